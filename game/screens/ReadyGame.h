#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "screens/ReadyPayment.h"
#include "state/HostScreens.h"
#include "state/UserData.h"

namespace engine {
class EventListenerKeyboard;
class Label;
class Node;
class Scene;
class Sprite;
}  // namespace engine
namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace game {

// Overlays of the ready screen that other screens provide. An empty link means that the
// overlay is not part of this build: its button plays the click and nothing else. The
// store's empty link means the game-money store itself.
struct ReadyGameLinks {
    std::function<engine::Node*()> createItemStore;
    std::function<engine::Node*()> createMissionPopup;
    std::function<engine::Node*()> createSettingsPopup;
    // The review request after the third game.
    std::function<engine::Node*()> createReviewPopup;
};

// The ready screen, shown before every game: three item slots filled from the stock or by
// buying one use with game money, the three ability upgrades, and the buttons to start, to
// open the store, the missions, the settings and the help.
//
// Every purchase on this screen works on the working copies of the money and the stock in
// the player record; the real values change only once the game server has accepted the new
// values: at the start of a game (everything chosen), or when an ability level is bought
// (that level's price only). The back key drops the working copies.
//
// Money is tenfold in the record and shown divided by ten, free plus bought, each truncated.
//
// Layout "android/json/ready_game.json": start 100 ("bt_start"), "bt_coin" 101,
// "bt_mission" 102, "bt_option" 103, "bt_help" 104, "bt_playgame" 105 (no action of its
// own), slots 200 to 202, item buttons 300 + item (children 11 selected mark, 12 glow,
// 21 stock badge, "img_price"), item pictures 1000 + item, the labels' holders
// "img_ready_game_item_explanation", "img_lv", "img_coinbar", "ProgressBar_lv",
// "img_mission_new"; the upgrade sign "panel_upgrade" with "bt_mobile" 107, the window
// "img_upgrade" (text box 0, ability boxes 10 to 12 with "bt_upgrade" 401 to 403, "bt_item"
// 404 to 406, level holder 0, price holder 1, selection frame 2; "bt_close" 400) and the
// confirmation panel "panel_confirm".
class ReadyGame : public engine::Layer, public HostButtonScreen {
public:
    static constexpr const char* kLayoutFile = "android/json/ready_game.json";
    static constexpr int kSlots = 3;
    static constexpr int kOverlayZ = 1000;
    static constexpr int kOverlayTag = 1000;
    // Popup kinds of the message popup.
    static constexpr int kNetworkPopup = 4;
    static constexpr int kNoMoneyPopup = 5;
    static constexpr int kHelpPopup = 12;

    static constexpr int kStartTag = 100;
    static constexpr int kCoinTag = 101;
    static constexpr int kMissionTag = 102;
    static constexpr int kOptionTag = 103;
    static constexpr int kHelpTag = 104;
    static constexpr int kMobileTag = 107;
    static constexpr int kSlotTagBase = 200;
    static constexpr int kItemTagBase = 300;
    static constexpr int kCloseTag = 400;
    static constexpr int kBuyLevelTagBase = 401;
    static constexpr int kSelectAbilityTagBase = 404;
    static constexpr int kItemPictureTagBase = 1000;
    static constexpr int kSelectedMarkTag = 11;
    static constexpr int kGlowTag = 12;
    static constexpr int kBadgeTag = 21;
    static constexpr int kLabelTag = 100000;
    static constexpr int kAbilityBoxTagBase = 10;

    static ReadyGameLinks& Links();
    static engine::Node* CreateItemStore();

    static engine::Scene* createScene();
    static ReadyGame* create();
    ~ReadyGame() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Items and slots.
    void SetDefaultItem();
    int SetItemSlot(int item);
    void SetItemSlotEnable(bool on);
    void UseItem(int item, bool withSound);
    void UnSelectSlot(int item);

    // Start and save.
    void CheckChangeUserInfo(float dt);
    static void ReadySendStatis();
    void SetCircleProgress();

    // Overlays, input and notifications.
    void ShowPopup(int kind);
    void Notification(const std::string& payload);
    void SetKeyboard();
    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);
    void AddTouchKeyEvent() override;
    // The host's generic button restore reaches every screen; nothing is locked for it here.
    void SetButton() override {}

    // Ability upgrades.
    void SelectUpgrade(int boxTag);
    void SetTextBox(int ability);
    void SetConfirm(int state);
    void CheckConfirm(float dt);
    void CallbackUpgradeButton();
    void CallbackImgUpgrade();
    void CallbackCloseImgUpgrade();
    void CallbackResumeMobile();

    // Read-outs for tests and the script driver.
    engine::ui::Widget* GetRootWidget() const { return m_root; }
    bool IsSlotUsed(int slot) const;
    bool IsItemSelected(int item) const;
    // The working money shown: free plus bought, each divided by ten and truncated.
    static int ShownWorkingMoney();
    bool IsUpgradeSavePending() const { return m_upgradeSavePending; }
    int GetSelectedAbility() const { return m_selectedAbility; }
    bool IsKeyboardOn() const { return m_keyboardListener != nullptr; }
    const std::vector<engine::ui::Button*>& GetMainButtons() const { return m_mainButtons; }
    const std::vector<engine::ui::Button*>& GetUpgradeButtons() const { return m_upgradeButtons; }
    std::string GetExplanationText() const;
    std::string GetTextBoxText() const;

private:
    // The device language selects the Korean texts.
    static bool IsKorean();

    // Entry.
    void ResetSlots();
    bool InitJson();
    void SetDecorations();
    void SetSlotButtons();
    void SetItemButtons();
    void SetTopLabels();
    void SetMissionBadge();
    void ObserveNotifications();
    void SetTextProperties(engine::Label* label, engine::Node* holder, float scale);
    engine::Label* AddLabel(engine::Node* holder, const std::string& font, const std::string& text,
                            float scale, float kerning, int tag);
    void HookButton(engine::ui::Button* button, bool pressedEffect,
                    std::vector<engine::ui::Button*>& list);

    // Items.
    int CatalogueSize() const;
    engine::ui::Widget* ItemButton(int item) const;
    engine::ui::Widget* ItemPicture(int item) const;
    // Claims the first free slot and shows the item in it; -1 (the slot-full text) when none.
    int ClaimSlot(int item, bool withSound);
    void ShowEquipped(int item, int slot);
    void ShowBadge(int item);
    void ShowSlotFull(bool withSound);
    void SetExplanation(const std::string& text);
    void ShowItemExplanation(int item);
    void ShowDefaultExplanation();
    void UpdateCoinbar();
    void OnItemPressed(int item);
    void OnSlotPressed(int slot);

    // Start.
    void StartGame(engine::ui::Button* button);
    void CommitItemsAndPlay();
    void OpenGameScreen();

    // Overlays.
    void OpenOverlay(engine::ui::Button* button,
                     const std::function<engine::Node*()>& createOverlay);
    void AddOverlay(engine::Node* overlay);
    void OpenStoreFromPopup();
    void RestoreAfterStore();
    void RestoreMainButtons();
    void RemoveKeyboard();
    void OnBackKey();
    void ShowReviewOrButtons();
    // The review popup's review button: the host's review page, whose end the host reports.
    void ShowReviewPage();
    void EndReviewWait();

    // Upgrades.
    void SetUpgradeWindow();
    void SetAbilityBox(int ability);
    engine::ui::Widget* AbilityBox(int ability) const;
    void HangSign();
    void OpenUpgradeWindow(engine::ui::Button* button);
    void CloseUpgradeWindow(engine::ui::Button* button);
    void OnSelectAbility(engine::ui::Button* button);
    void BuyLevel(engine::ui::Button* button);
    void CommitUpgrade();
    void ShowUpgradeDone();
    void HideSelectionFrame(int ability);
    float UpgradeWindowHeight() const;
    std::vector<engine::ui::Button*>& ListOf(int tag);
    void OnTouchEnded(engine::ui::Button* button);

    engine::ui::Widget* m_root = nullptr;
    std::array<bool, kSlots> m_slotUsed{};
    std::array<int, kSlots> m_freeMoneyPaid{};    // tenfold
    std::array<int, kSlots> m_boughtMoneyPaid{};  // tenfold
    std::array<int, kSlots> m_stockItem{-1, -1, -1};
    std::array<int, UserData::kItemKinds> m_itemSlot{};
    std::array<bool, UserData::kItemKinds> m_itemSelected{};
    std::vector<engine::ui::Button*> m_mainButtons;
    std::vector<engine::ui::Button*> m_upgradeButtons;
    bool m_upgradeSavePending = false;
    engine::Sprite* m_spinner = nullptr;
    int m_selectedAbility = -1;
    float m_confirmSeconds = 0.0f;

    // The part of the working money the upgrade being saved takes; the real money loses only
    // this when the server accepts the level.
    MoneyPayment m_upgradePayment;
    // A message popup or another overlay is open over the screen: nothing beneath reacts.
    bool m_overlayOpen = false;
    // The upgrade sign is not hanging at rest (coming down, lifted, or its window open): the
    // main buttons are off until it is back (CallbackResumeMobile).
    bool m_signAway = false;
    // The host owes the end of its review flow (SetButtonEnable 11000).
    bool m_awaitingReviewEnd = false;
    engine::EventListenerKeyboard* m_keyboardListener = nullptr;
    std::vector<engine::ui::Button*> m_hookedByTouchKeyEvent;
};

}  // namespace game
