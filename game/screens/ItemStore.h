#pragma once

#include <string>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"
#include "net/PayItemProcess.h"
#include "screens/Popup.h"
#include "screens/StoreCredit.h"
#include "state/HostScreens.h"

namespace engine {
class Scene;
class Sprite;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
}  // namespace engine
namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace game {

// The game-money store, laid over the ranking or the ready screen at z 1000, tag 1000. It
// lists the server's four packs, buys one through the host's billing, credits it to the
// player's record, stores the record on the server and tells the screen beneath through the
// notification "ItemStore": 41 purchase started, 44 billing answered, 45 account stored,
// 42 closed.
//
// Life: loading (spinner, no handlers) -> ready (slid in, buttons live) -> buying (all
// locked until the host answers) -> crediting (locked until the account update ends) ->
// ready; close -> exit slide -> removed after posting 42.
//
// A credit the billing confirmed is kept as pending in the settings store until the server
// has stored it (screens/StoreCredit.h): a failed account update shows the network popup and
// gives the buttons back; the pending credit goes out again on the next store opening and at
// the next start. The purchase asked of the host is kept apart from the store
// (store_credit::Ask): a confirmation that comes once the store is gone is credited to the
// record and kept pending the same way.
//
// Layout "android/json/item_store.json": panel "item_store_group"; buttons 10 (close) and
// 101-104 (slots 1-4), each with a child 0 marking the price label; cells 11-14 with children
// 0 and 1 marking the two money labels.
class ItemStore : public engine::Layer, public Popup, public HostPurchaseScreen {
public:
    static constexpr const char* kName = "ItemStore";
    static constexpr const char* kLayoutFile = "android/json/item_store.json";
    static constexpr const char* kPanelName = "item_store_group";
    static constexpr int kCloseTag = 10;
    static constexpr int kFirstPackTag = 101;
    static constexpr int kSlots = 4;
    static constexpr int kFirstCellTag = 11;
    static constexpr int kZOrder = 1000;
    static constexpr int kTag = 1000;
    static constexpr float kPollSeconds = 0.1f;
    static constexpr float kBuyDelaySeconds = 0.15f;

    // The store inside a scene node of its own, which it removes with itself. Null when the
    // layout cannot be loaded.
    static engine::Scene* createScene();
    static ItemStore* create();

    ItemStore() = default;
    ~ItemStore() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;

    void SetItemText(const std::string& price, const std::string& amount, int buttonTag,
                     int cellTag);
    void CheckPayItemInfo(float dt);
    void BuyTimer(float dt);
    void BuyItem();
    void SuccessResult() override;
    void FailedResult() override;
    void SendUserInfo(const AskedPurchase& purchase);
    void CheckChangeUserInfo(float dt);
    void EndPopup(int code);
    void CallbackEndPopup(int code);
    bool ShowPopup(int kind);

    void touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type);

    // Popup: ready once slid in with its buttons live (not while a purchase runs).
    bool IsReady() const override { return m_ready && !m_busy; }

    // The pack list entry a slot (1 to 4) stands for: slot 4 stands for entry 5 when entry 5
    // exists and its switch is "1". -1 when the slot has no pack.
    int EntryOfSlot(int slot) const;
    const std::vector<CPayItem>& GetPayItemList() const { return m_payItems; }
    int GetSelectedEntry() const { return m_selectedEntry; }
    engine::ui::Button* GetButton(int tag) const;
    engine::ui::Widget* GetPanel() const { return m_panel; }

private:
    bool InitJson();
    void SlideIn();
    void ArmButtons();
    void SetAllTouchable(bool touchable);
    void RemoveSpinner();
    void StartAccountUpdate(const StoreCredit& credit);
    void RetryPending();
    void CheckPendingProfile(float dt);
    void CreditStored();
    void AccountUpdateFailed(const char* why);
    void SwallowInput();

    engine::Node* m_holder = nullptr;
    engine::ui::Widget* m_root = nullptr;
    engine::ui::Widget* m_panel = nullptr;
    engine::Sprite* m_spinner = nullptr;
    std::vector<CPayItem> m_payItems;
    std::vector<engine::ui::Button*> m_buttons;
    engine::EventListenerKeyboard* m_keyListener = nullptr;
    engine::EventListenerTouchOneByOne* m_touchListener = nullptr;
    int m_selectedEntry = 0;
    bool m_ready = false;
    // A purchase or an account update is under way: every button stays locked.
    bool m_busy = false;
    bool m_waitingForHost = false;
    // The update under way sends a credit of an earlier try, not the purchase just made.
    bool m_retrying = false;
    bool m_requestInFlight = false;
    bool m_closing = false;
};

}  // namespace game
