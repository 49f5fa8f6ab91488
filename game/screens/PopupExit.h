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

// The exit popup of the ranking screen, opened by its back key at z-order 1000, tag 1000:
// asks whether to quit the application and reports through the notification "PopupExit":
//   32 quit (button 100), 33 stay (button 101).
// The ranking screen quits or registers its back key again; the popup only asks.
//
// Layout "android/json/exit.json". The buttons answer at once: there is no entry slide, so
// the popup is ready as soon as it is built. A press going down on one button makes the
// other untouchable until the press is cancelled; the button that ends a press stays
// untouchable, so the popup cannot post twice.
class PopupExit : public engine::Layer, public Popup {
public:
    static constexpr const char* kName = "PopupExit";
    static constexpr const char* kLayoutFile = "android/json/exit.json";
    static constexpr int kQuitTag = 100;
    static constexpr int kStayTag = 101;
    static constexpr int kZOrder = 1000;
    static constexpr int kTag = 1000;

    // Null when the layout cannot be loaded.
    static PopupExit* create();
    // The popup inside a scene node of its own; the popup removes that node with it.
    static engine::Scene* createScene();

    bool init() override;

    // Always true once built: the buttons answer from the first frame.
    bool IsReady() const override { return m_root != nullptr; }

    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);
    // Posts "PopupExit" with the code and removes the popup at once.
    void EndPopup(int code);

    engine::ui::Widget* GetRootWidget() const { return m_root; }
    engine::ui::Button* GetButton(int tag) const;

private:
    bool InitJson();
    void HookButtons();

    engine::ui::Widget* m_root = nullptr;
    std::vector<engine::ui::Button*> m_buttons;  // 100, 101
    engine::Node* m_holder = nullptr;
};

}  // namespace game
