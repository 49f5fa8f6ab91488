#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "screens/Popup.h"

namespace engine {
class Label;
class Scene;
}  // namespace engine
namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace game {

// The mission popup of the ranking and ready screens, at z-order 1000, tag 1000: the
// eighteen missions as two pages of nine cells, the current mission's cover blinking, the
// explanation of the mission whose cell was touched, and, once a page is behind the player,
// the bonus the cleared missions give. Closing posts "PopupMission" 62 after the exit slide.
//
// Progress comes from the player record's mission index (missions cleared, tenfold), held
// to 0 to 18 whatever the server sent: cleared / 9 is the progress page (2 = all cleared)
// and cleared % 9 the current mission's cell on it.
//
// Layout "android/json/mission.json", panel "panel_popup": close 100, page buttons 101
// (left) and 102 (right), cells 200 to 208 each with its cover (child tag 0), the page
// decorations 500 + page and 1000 + page, "img_explanation" holding the explanation and
// "img_black" for the page change.
class PopupMission : public engine::Layer, public Popup {
public:
    static constexpr const char* kName = "PopupMission";
    static constexpr const char* kLayoutFile = "android/json/mission.json";
    static constexpr const char* kPanelName = "panel_popup";
    static constexpr int kCloseTag = 100;
    static constexpr int kLeftTag = 101;
    static constexpr int kRightTag = 102;
    static constexpr int kFirstCellTag = 200;
    static constexpr int kCellsPerPage = 9;
    static constexpr int kCoverTag = 0;
    static constexpr int kFirstDecorationTag = 500;
    static constexpr int kSecondDecorationTag = 1000;
    static constexpr int kZOrder = 1000;
    static constexpr int kTag = 1000;

    // Null when the layout or one of its named widgets is missing.
    static PopupMission* create();
    // The popup inside a scene node of its own; the popup removes that node with it.
    static engine::Scene* createScene();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    bool IsReady() const override { return m_state == State::kReady; }

    void SetNextMissionAction();
    void CheckLeftRightButton();
    void SetLeftRightButton();
    void CallbackReadyPopup();
    // Redraws the cells, the page buttons, the explanation and the decorations for the shown
    // page; `direction` is +1 after a step to the left, -1 after one to the right.
    void CallbackSetNextImage(int direction);
    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);
    void EndPopup(int code);
    void CallbackEndPopup(int code);

    int GetProgressPage() const { return m_progressPage; }
    int GetCurrentSlot() const { return m_currentSlot; }
    int GetShownPage() const { return m_shownPage; }
    bool IsAllCleared() const { return m_allCleared; }
    std::string GetExplanation() const;
    engine::ui::Widget* GetRootWidget() const { return m_root; }
    engine::ui::Widget* GetPanel() const { return m_panel; }
    engine::ui::Button* GetButton(int tag) const;
    // The cover of cell `slot` (0 to 8).
    engine::ui::Widget* GetCover(int slot) const;
    engine::ui::Widget* GetDecoration(int tag) const;
    // Whether the cover of cell `slot` (0 to 8) is blinking.
    bool IsBlinking(int slot) const;

private:
    enum class State { kEntering, kReady, kChangingPage, kLeaving };

    bool InitJson();
    void ArmButton(engine::ui::Button* button);
    void ShowMissionText(int missionIndex);
    void ShowAllClearedText();
    void ShowCellPictures();
    void StopBlinking();
    void SetListTouchable(const std::vector<engine::ui::Button*>& list, bool touchable);
    void ChangePage(engine::ui::Button* pressed, int step);

    State m_state = State::kEntering;
    int m_progressPage = 0;
    int m_currentSlot = 0;
    int m_shownPage = 0;
    bool m_allCleared = false;
    engine::ui::Widget* m_root = nullptr;
    engine::ui::Widget* m_panel = nullptr;
    engine::ui::Widget* m_black = nullptr;
    engine::Label* m_explanation = nullptr;
    std::vector<engine::ui::Button*> m_buttons;      // close, then the nine cells
    std::vector<engine::ui::Button*> m_pageButtons;  // left, right (when the player has two pages)
    engine::Node* m_holder = nullptr;
};

}  // namespace game
