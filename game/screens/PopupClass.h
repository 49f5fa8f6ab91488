#pragma once

#include <vector>

#include "engine/base/Types.h"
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

struct PopupKind;

// The message popup: a panel that slides in over the current screen, shows one of its
// prepared messages (update required, reward, network error, not enough game money, the
// personal-information notice, level up, notice, daily attendance reward, help), waits for a
// button, slides out and posts "PopupClass" with the code of the button pressed (the kinds
// and codes are in PopupKinds and PopupNotifications).
//
// The caller sets g_nPopupIndex to the kind, creates the popup and adds it at z-order 1000,
// tag 1000. The kind is read once, when the popup is built, and kept: a popup opened over
// another one never changes the codes the first one posts.
//
// Life: entering (the 0.4 s entry slide; no button answers) -> ready -> leaving (the 0.4 s
// exit slide) -> removed, right after its notification. Each opening builds a new popup.
class PopupClass : public engine::Layer, public Popup {
public:
    static constexpr const char* kName = "PopupClass";
    static constexpr int kZOrder = 1000;
    static constexpr int kTag = 1000;

    // The popup for the kind in g_nPopupIndex; null for a number that is no kind or when the
    // kind's layout cannot be loaded (nothing is posted then).
    static PopupClass* create();
    // The same popup inside a scene node of its own; the popup removes that node with it.
    static engine::Scene* createScene();

    // The level before the game that raised it (stored, tenfold), for the next level-up
    // popup: it then shows every level's reward paid since. Read and forgotten by that popup;
    // without it the popup shows the reward of the player's level alone.
    static void SetLevelBeforeLevelUp(int storedLevel);

    bool init() override;
    void onEnterTransitionDidFinish() override;

    int GetKind() const override { return m_kind; }
    // The entry slide has finished, no page is sliding and no exit has begun: the buttons
    // answer.
    bool IsReady() const override { return m_state == State::kReady && !m_pageSliding; }
    // The page on top, for the paged kinds.
    int GetPage() const { return m_page; }

    engine::ui::Widget* GetRootWidget() const { return m_root; }
    engine::ui::Widget* GetPanel() const { return m_panel; }
    engine::ui::Button* GetButton(int tag) const;
    engine::ui::Widget* GetPageWidget(int page) const;

    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);

    // Entry and exit slides of the panel.
    static constexpr float kEntryOvershootSeconds = 0.3f;
    static constexpr float kEntrySettleSeconds = 0.1f;
    static constexpr float kExitWindUpSeconds = 0.1f;
    static constexpr float kExitSeconds = 0.3f;
    static constexpr float kPageSlideSeconds = 0.2f;

private:
    enum class State { kEntering, kReady, kLeaving };

    bool InitJson();
    void SettingPopup();
    void SetRewardContent();
    void SetLevelUpContent();
    void SetNoticeContent();
    void SetDailyContent();
    void AddTextTo(const char* widgetName, const std::string& text, const engine::Size& box);

    void CallbackReadyPopup();
    void HookButton(engine::ui::Button* button, bool touchable);
    bool IsPagedKind() const;
    bool GuardsOtherButtons() const;
    void OnTouchEnded(engine::ui::Button* button);
    void NextPage(engine::ui::Button* button);
    void PreviousPage(engine::ui::Button* button);
    void ShowPageButtons();
    void EnableButtons();
    void CallbackPageSlide();
    void EndPopupAction(int code);
    void CallbackEndPopup(int code);

    int m_kind = 0;
    const PopupKind* m_info = nullptr;
    State m_state = State::kEntering;
    engine::ui::Widget* m_root = nullptr;
    engine::ui::Widget* m_panel = nullptr;
    engine::ui::Button* m_mainButton = nullptr;
    std::vector<engine::ui::Button*> m_buttons;  // the main button first
    int m_page = 0;
    bool m_pageSliding = false;
    engine::Vec2 m_pageHome;           // where page 0 lay when the popup became ready
    engine::Node* m_holder = nullptr;  // the scene createScene made around the popup
};

}  // namespace game
