#pragma once

#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Widget.h"
#include "screens/Popup.h"

namespace engine {
class Scene;
}  // namespace engine
namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace game {

// The settings popup of the ranking and ready screens, at z-order 1000, tag 1000: four
// on/off options, each stored in the settings store the moment it is switched (see
// app/Options.h), with the music and effect volumes following at once. Closing only tells
// the screen beneath: "PopupSettings" 12 after the exit slide.
//
// Layout "android/json/settings.json", panel "settings_group": check boxes 10 to 13 for the
// options 0 to 3 and the close button 100. The layout's full-screen root takes every touch
// that the panel's widgets do not, so nothing beneath reacts while the popup is open. The
// boxes and the close button stay untouchable until the entry slide is done, and become
// untouchable again with the first press of the close button, so it cannot post twice.
class PopupSettings : public engine::Layer, public Popup {
public:
    static constexpr const char* kName = "PopupSettings";
    static constexpr const char* kLayoutFile = "android/json/settings.json";
    static constexpr const char* kPanelName = "settings_group";
    static constexpr int kCloseTag = 100;
    static constexpr int kFirstBoxTag = 10;  // box 10 + n holds option n
    static constexpr int kZOrder = 1000;
    static constexpr int kTag = 1000;

    // Null when the layout or its panel cannot be loaded.
    static PopupSettings* create();
    // The popup inside a scene node of its own; the popup removes that node with it.
    static engine::Scene* createScene();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    bool IsReady() const override { return m_state == State::kReady; }

    void CallbackReadyPopup();
    // The boxes' handler: stores option n of box 10 + n, sets its flag and, for music and
    // effects, the volume. Other tags are ignored.
    void selectedStateEvent(engine::ui::CheckBox* box, engine::ui::CheckBox::EventType type);
    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);
    // Slides the panel out, then posts "PopupSettings" with the code and removes the popup.
    void EndPopupAction(int code);
    void CallbackEndPopup(int code);

    engine::ui::Widget* GetRootWidget() const { return m_root; }
    engine::ui::Widget* GetPanel() const { return m_panel; }
    engine::ui::CheckBox* GetCheckBox(int tag) const;
    engine::ui::Button* GetButton(int tag) const;

private:
    enum class State { kEntering, kReady, kLeaving };

    bool InitJson();
    void SetTouchable(bool touchable);

    State m_state = State::kEntering;
    engine::ui::Widget* m_root = nullptr;
    engine::ui::Widget* m_panel = nullptr;
    engine::ui::Button* m_closeButton = nullptr;
    std::vector<engine::ui::CheckBox*> m_boxes;  // 10 to 13, the missing ones left out
    engine::Node* m_holder = nullptr;
};

}  // namespace game
