#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "screens/Popup.h"

namespace engine {
class Scene;
}  // namespace engine
namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace game {

// The pause popup of the game screen: laid over it at z-order 1000 by the pause button and
// the back key. It offers resume, or a return to the main screen after a yes/no question,
// and reports through the notification "PopupPause" with a decimal code:
//   21 when it is created (the game screen pauses everything),
//   22 "yes" to the main screen,
//   23 resume, or "no".
// The game screen does the pausing and resuming; the popup only asks and reports.
//
// Layout "android/json/pause.json": the group "pause_group" holds the buttons 100 (resume)
// and 101 (main), the group "yes_no_group" the buttons 102 (yes) and 103 (no). Each group is
// one guard list: a press going down on one button makes the other button of its list
// untouchable until the press is cancelled; the button that ends a press stays untouchable,
// so a popup that closed cannot post twice.
class PopupPause : public engine::Layer, public Popup {
public:
    static constexpr const char* kNotificationName = "PopupPause";
    static constexpr const char* kLayoutFile = "android/json/pause.json";
    static constexpr int kCodeOpened = 21;
    static constexpr int kCodeToMain = 22;
    static constexpr int kCodeResume = 23;

    static constexpr int kResumeTag = 100;
    static constexpr int kMainTag = 101;
    static constexpr int kYesTag = 102;
    static constexpr int kNoTag = 103;

    // The groups' resting places: on screen, and off it to the left.
    static constexpr float kGroupShownX = 0.0f;
    static constexpr float kGroupAsideX = -720.0f;

    // A scene node holding one popup; the game screen adds it with z-order 1000. Null when
    // the layout cannot be loaded.
    static engine::Scene* createScene();
    static PopupPause* create();

    bool init() override;
    // Its buttons take presses from the moment it is built: it has no entry slide.
    bool IsReady() const override { return m_root != nullptr; }

    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);
    // Posts "PopupPause" with the code and removes the popup at once (no slide).
    void EndPopup(int code);

    engine::ui::Widget* GetRootWidget() const { return m_root; }
    engine::ui::Widget* GetPauseGroup() const { return m_pauseGroup; }
    engine::ui::Widget* GetYesNoGroup() const { return m_yesNoGroup; }

private:
    bool InitJson();
    void HookButtons(const std::vector<int>& tags, std::vector<engine::ui::Button*>& list);
    std::vector<engine::ui::Button*>& ListOf(engine::ui::Widget* widget);
    void OnTouchEnded(engine::ui::Button* button);
    void AskMainScreen();

    engine::ui::Widget* m_root = nullptr;
    engine::ui::Widget* m_pauseGroup = nullptr;
    engine::ui::Widget* m_yesNoGroup = nullptr;
    std::vector<engine::ui::Button*> m_pauseButtons;  // 100, 101
    std::vector<engine::ui::Button*> m_yesNoButtons;  // 102, 103
    // The scene createScene made around the popup; removed with it.
    engine::Node* m_holder = nullptr;
};

}  // namespace game
