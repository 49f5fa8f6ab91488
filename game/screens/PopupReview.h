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

// The review request the ready screen shows once, after the player's third game, at
// z-order 1000, tag 1000: "review now" (button 100) reports "PopupReview" 52, upon which the
// ready screen opens the store page through the host; "not now" (101) reports 53. Both after
// the exit slide.
//
// Layout "android/json/review.json", panel "review_bg". The buttons take presses once the
// entry slide is done; a press going down on one makes the other untouchable until it is
// cancelled, and the button that ends a press stays untouchable, so the popup cannot post
// twice. The full-screen root takes the touches that miss the buttons.
class PopupReview : public engine::Layer, public Popup {
public:
    static constexpr const char* kName = "PopupReview";
    static constexpr const char* kLayoutFile = "android/json/review.json";
    static constexpr const char* kPanelName = "review_bg";
    static constexpr int kReviewNowTag = 100;
    static constexpr int kNotNowTag = 101;
    static constexpr int kZOrder = 1000;
    static constexpr int kTag = 1000;

    // Null when the layout, its panel or a button cannot be loaded.
    static PopupReview* create();
    // The popup inside a scene node of its own; the popup removes that node with it.
    static engine::Scene* createScene();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    bool IsReady() const override { return m_state == State::kReady; }

    void CallbackReadyPopup();
    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);
    // Slides the panel out, then posts "PopupReview" with the code and removes the popup.
    void EndPopup(int code);
    void CallbackEndPopup(int code);

    engine::ui::Widget* GetRootWidget() const { return m_root; }
    engine::ui::Widget* GetPanel() const { return m_panel; }
    engine::ui::Button* GetButton(int tag) const;

private:
    enum class State { kEntering, kReady, kLeaving };

    State m_state = State::kEntering;
    engine::ui::Widget* m_root = nullptr;
    engine::ui::Widget* m_panel = nullptr;
    std::vector<engine::ui::Button*> m_buttons;  // 100, 101
    engine::Node* m_holder = nullptr;
};

}  // namespace game
