/*
 * Shows the purchasable packs, hands a chosen one to the host for payment and writes the resulting
 * credit to the player's account. Requests run elsewhere: a method starts one, and a scheduled
 * Check method polls until it has finished and picks the next step. The pack list must arrive
 * before the panel slides in and the buttons are armed. A paid purchase is kept as a pending
 * credit before its account update goes out, and is resolved only once the server is known to hold
 * it. m_busy keeps presses out while a purchase or a retry runs, and m_closing does so during the
 * exit.
 */
#include "screens/ItemStore.h"

#include <cstdlib>

#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"
#include "host/JniBridge.h"
#include "net/AccountProcess.h"
#include "net/OutsideWait.h"
#include "net/RequestRunner.h"
#include "net/StatisProcess.h"
#include "screens/PopupClass.h"
#include "screens/PopupHolder.h"
#include "screens/PopupNotifications.h"
#include "screens/StoreCredit.h"
#include "state/Globals.h"
#include "state/UserData.h"

namespace game {

namespace {

namespace pn = popup_notification;

constexpr const char* kResultOk = "0000";
constexpr const char* kLabelFont = "android/fonts/uni_font.fnt";
constexpr const char* kReplacesPrevious = "1";
constexpr int kNetworkPopupKind = 4;
// An index into the pack list counted from 0, so the list needs at least six entries before this
// pack can show.
constexpr int kReplacingEntry = 5;
// The last slot's picture while it shows the pack that takes the place of entry 4.
constexpr const char* kReplacingPackPicture = "android/json/item_store/img_buy_info_04.png";

// Reads leading digits only: "1200" gives 1200, "1,200" gives 1, and a text without a leading
// number gives 0.
std::int64_t NumberOf(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Limits the value instead of letting the cast change it: 3000000000 becomes 2147483647. Only the
// label texts pass through here; the purchase itself keeps the 64-bit numbers.
int ClampedInt(std::int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

// Returns null when the font cannot be loaded. PlaceAt accepts that, so a missing font costs the
// labels and not the store.
engine::Label* SlotLabel(const std::string& amountText, float scale) {
    engine::Label* label = engine::Label::createWithBMFont(kLabelFont, amountText);
    if (!label) {
        return nullptr;
    }
    label->enableShadow(engine::Color4B::BLACK, engine::Size(2.0f, -2.0f));
    label->setAdditionalKerning(3.0f);
    label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setScale(scale);
    return label;
}

// Puts the label where the marker lies, in the marker's parent.
void PlaceAt(engine::Label* label, engine::Node* parent, engine::Node* marker) {
    if (!label || !parent || !marker) {
        return;
    }
    label->setPosition(marker->getPosition());
    parent->addChild(label, 1);
}

}  // namespace

engine::Scene* ItemStore::createScene() {
    ItemStore* store = create();
    return store ? HoldInScene(store, store->m_holder) : nullptr;
}

ItemStore* ItemStore::create() {
    return engine::createAutoreleased<ItemStore>();
}

ItemStore::~ItemStore() {
    // The store can go while the host has not answered. BuyItem opened the outside wait, so it is
    // closed here; the asked purchase is deliberately not taken, so that a late answer can still
    // be credited.
    if (m_waitingForHost) {
        EndOutsideWait();
    }
    // The flag alone is not enough: it is cleared by the polls, so it can still be set after the
    // request itself has ended.
    const bool inFlight = m_requestInFlight && !IsRequestFinished();
    if (inFlight) {
        base::log("ItemStore::~ItemStore a store request is still running");
    }
    ReleaseWhenRequestEnds(g_payItemProcess, inFlight);
    g_payItemProcess = nullptr;
    // A store created later registers itself in init, and the end of an older one must not wipe
    // that entry.
    if (g_pItemStore == this) {
        g_pItemStore = nullptr;
    }
}

bool ItemStore::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName(kName);
    // The layout comes first, so that a store which cannot show itself returns before it registers
    // in g_pItemStore or replaces the pack list process.
    if (!InitJson()) {
        return false;
    }
    g_pItemStore = this;
    delete g_payItemProcess;
    g_payItemProcess = new CPayItemProcess();
    m_spinner = AddWaitingSpinner(this, g_halfScreen, kZOrder);
    SwallowInput();
    return true;
}

bool ItemStore::InitJson() {
    m_root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!m_root) {
        base::log("ItemStore::InitJson no layout %s", kLayoutFile);
        return false;
    }
    m_panel = engine::ui::Helper::seekWidgetByName(m_root, kPanelName);
    if (!m_panel) {
        base::log("ItemStore::InitJson %s has no panel %s", kLayoutFile, kPanelName);
        return false;
    }
    // Attached only after both lookups have succeeded, so a failed init leaves no half-usable
    // layout in the tree.
    addChild(m_root);
    m_panel->setEnabled(true);
    m_panel->setVisible(true);
    return true;
}

// Nothing beneath the store reacts while it shows: every touch outside its own buttons and
// the back key end here.
void ItemStore::SwallowInput() {
    m_touchListener = engine::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    // Returning true claims the touch; together with setSwallowTouches this keeps it from the
    // listeners behind.
    m_touchListener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_touchListener, this);
    m_keyListener = engine::EventListenerKeyboard::create();
    // Serves press and release alike, because a screen below may react to either. Other keys pass
    // through untouched.
    const auto swallowBack = [](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::KEY_BACK && event) {
            event->stopPropagation();
        }
    };
    m_keyListener->onKeyPressed = swallowBack;
    m_keyListener->onKeyReleased = swallowBack;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_keyListener, this);
}

void ItemStore::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The layer can enter more than once. A running request, a store in use or one that is closing
    // must not ask for the list again; after a failed list all three flags are false, so entering
    // again makes a new attempt.
    if (m_requestInFlight || m_ready || m_closing) {
        return;
    }
    m_requestInFlight = true;
    StartRequest(GetPayItemInfo);
    schedule(&ItemStore::CheckPayItemInfo, kPollSeconds);
}

void ItemStore::RemoveSpinner() {
    if (m_spinner) {
        m_spinner->stopAllActions();
        m_spinner->removeFromParent();
        m_spinner = nullptr;
    }
}

// --- the pack list --------------------------------------------------------------------

void ItemStore::CheckPayItemInfo(float) {
    if (!IsRequestFinished()) {
        return;
    }
    unschedule(&ItemStore::CheckPayItemInfo);
    m_requestInFlight = false;
    RemoveSpinner();
    // The error flag is tested first, since a result code says something only when a reply has
    // arrived. On failure the method returns before SlideIn, so no button gets armed.
    if (g_bCheckError || g_payItemProcess->GetResultCode() != kResultOk) {
        base::log("ItemStore::CheckPayItemInfo the pack list failed (%s)",
                  g_bCheckError ? g_payItemProcess->GetErrorText().c_str()
                                : g_payItemProcess->GetResultCode().c_str());
        ShowPopup(kNetworkPopupKind);
        return;
    }
    m_payItems = g_payItemProcess->GetPayItemList();
    // Buttons and cells are tagged in slot order: slot 1 has the first tag, slot 3 the first tag
    // plus 2. touchEvent turns the tag back into a slot the same way.
    for (int slot = 1; slot <= kSlots; ++slot) {
        const int entry = EntryOfSlot(slot);
        if (entry > 0) {
            const CPayItem& pack = m_payItems[static_cast<std::size_t>(entry)];
            SetItemText(pack.GetPrice(), pack.GetMoney(), kFirstPackTag + slot - 1,
                        kFirstCellTag + slot - 1);
        }
        if (entry == kReplacingEntry) {
            if (auto* cell = dynamic_cast<engine::ui::ImageView*>(
                    engine::ui::Helper::seekWidgetByTag(m_root, kFirstCellTag + slot - 1))) {
                cell->loadTexture(kReplacingPackPicture);
            }
        }
    }
    SlideIn();
}

// Maps a slot to its index in m_payItems, or -1 when it has no pack. Slot numbers start at 1, so
// entry 0 is never returned and callers test for greater than 0. With three entries (0 to 2), slot
// 2 gives 2 and slot 3 gives -1. The last slot gives entry 5 instead of its own when that entry
// exists and its switch is "1".
int ItemStore::EntryOfSlot(int slot) const {
    if (slot < 1 || slot > kSlots) {
        return -1;
    }
    const auto exists = [this](int entry) {
        return static_cast<std::size_t>(entry) < m_payItems.size();
    };
    if (slot == kSlots && exists(kReplacingEntry) &&
        m_payItems[kReplacingEntry].GetReplaceSwitch() == kReplacesPrevious) {
        return kReplacingEntry;
    }
    return exists(slot) ? slot : -1;
}

// The layout marks the label positions with children: tag 0 in the button for the price, tags 0
// and 1 in the cell for the large and the small amount. A missing marker drops only its own label.
void ItemStore::SetItemText(const std::string& price, const std::string& amount, int buttonTag,
                            int cellTag) {
    const int priceValue = ClampedInt(NumberOf(price));
    const int amountValue = ClampedInt(NumberOf(amount));
    engine::ui::Button* button = GetButton(buttonTag);
    if (button) {
        PlaceAt(SlotLabel(AddComma(priceValue), 0.4f), button, button->getChildByTag(0));
    }
    engine::Node* cell = engine::ui::Helper::seekWidgetByTag(m_root, cellTag);
    if (cell) {
        PlaceAt(SlotLabel(AddComma(amountValue), 0.55f), cell, cell->getChildByTag(0));
        PlaceAt(SlotLabel(AddComma(amountValue), 0.35f), cell, cell->getChildByTag(1));
    }
}

void ItemStore::SlideIn() {
    // The panel overshoots to x = 30 and settles at 0. Buttons are armed only after that, and
    // before RetryPending, which switches them off through the list ArmButtons fills.
    m_panel->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.3f, engine::Vec2(30.0f, 0.0f)),
        engine::MoveTo::create(0.1f, engine::Vec2(0.0f, 0.0f)), engine::CallFunc::create([this] {
            ArmButtons();
            m_ready = true;
            // A credit an earlier update could not store goes out before any new purchase.
            if (store_credit::Pending(g_pUserData->GetUserID())) {
                RetryPending();
            }
        })));
}

engine::ui::Button* ItemStore::GetButton(int tag) const {
    return ButtonWithTag(m_root, tag);
}

void ItemStore::ArmButtons() {
    // Emptied first, so that arming again does not list a button twice.
    m_buttons.clear();
    std::vector<int> tags{kCloseTag};
    for (int slot = 1; slot <= kSlots; ++slot) {
        // A slot without a pack keeps a button that does nothing.
        if (EntryOfSlot(slot) > 0) {
            tags.push_back(kFirstPackTag + slot - 1);
        }
    }
    for (int tag : tags) {
        engine::ui::Button* button = GetButton(tag);
        if (!button) {
            base::log("ItemStore::ArmButtons no button %d", tag);
            continue;
        }
        HookTouches(button, this);
        button->setTouchEnabled(true);
        m_buttons.push_back(button);
    }
}

void ItemStore::SetAllTouchable(bool touchable) {
    BlockMultiTouchButton(m_buttons, nullptr, touchable ? kTouchOnForAll : kTouchOffForAll);
}

// --- touches --------------------------------------------------------------------------

void ItemStore::touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<engine::ui::Button*>(widget);
    // m_busy spans the whole purchase, from the press to the stored or failed credit, so a touch
    // that still gets through starts nothing.
    if (!button || m_busy || m_closing) {
        return;
    }
    engine::RefPtr<ItemStore> keepAlive(this);
    if (!TouchEndsPress(m_buttons, button, type)) {
        return;
    }
    ClickSound();
    // Switched off at once against a second press. Each path below that keeps the store open leads
    // to SetAllTouchable(true) in the end.
    button->setTouchEnabled(false);
    const int tag = button->getTag();
    if (tag == kCloseTag) {
        EndPopup(pn::kStoreClosed);
        return;
    }
    // The inverse of the tagging in CheckPayItemInfo: the first pack tag plus 2 gives slot 3.
    const int entry = EntryOfSlot(tag - kFirstPackTag + 1);
    if (entry <= 0) {
        SetAllTouchable(true);
        return;
    }
    if (store_credit::Pending(g_pUserData->GetUserID())) {
        // The purchase the server has not stored yet goes first; the player buys again once
        // it is stored.
        RetryPending();
        return;
    }
    m_selectedEntry = entry;
    g_nBuyItemIndex = entry;
    // Set here rather than in BuyItem, so that presses during the delay are already dropped.
    m_busy = true;
    SetAllTouchable(false);
    scheduleOnce(&ItemStore::BuyTimer, kBuyDelaySeconds);
}

// --- the purchase ---------------------------------------------------------------------

void ItemStore::BuyTimer(float) {
    BuyItem();
}

void ItemStore::BuyItem() {
    // The selection is used as an index below, so it is checked again; 0 means nothing is
    // selected. The early return must undo the lock touchEvent has set.
    if (m_selectedEntry <= 0 || static_cast<std::size_t>(m_selectedEntry) >= m_payItems.size()) {
        m_busy = false;
        SetAllTouchable(true);
        return;
    }
    PostPopupCode(pn::kItemStore, pn::kStorePurchaseStarted);
    // The host answers later, through SendResult: until then the outside world is awaited.
    m_waitingForHost = true;
    // Every Begin needs one End. m_waitingForHost records that it is owed, and whichever comes
    // first of FailedResult, SuccessResult and the destructor pays it.
    BeginOutsideWait();
    const CPayItem& pack = m_payItems[static_cast<std::size_t>(m_selectedEntry)];
    // Kept apart from the store: an answer that comes once the store is gone still credits.
    store_credit::Ask(
        {g_pUserData->GetUserID(), NumberOf(pack.GetMoney()), NumberOf(pack.GetPrice())});
    // Comes last: an answer could arrive during the call, and it needs both the waiting flag and
    // the asked purchase in place.
    JniBridge::InAppBuyItem(pack.GetProductID());
}

void ItemStore::FailedResult() {
    // An answer nobody waits for, such as a repeated one, is ignored; otherwise the outside wait
    // would be ended twice.
    if (!m_waitingForHost) {
        return;
    }
    m_waitingForHost = false;
    EndOutsideWait();
    // The result is dropped on purpose: the failed purchase must not remain for a later answer to
    // credit.
    store_credit::TakeAsked();
    engine::RefPtr<ItemStore> keepAlive(this);
    PostPopupCode(pn::kItemStore, pn::kStorePurchaseAnswered);
    m_busy = false;
    SetAllTouchable(true);
}

void ItemStore::SuccessResult() {
    if (!m_waitingForHost) {
        return;
    }
    m_waitingForHost = false;
    EndOutsideWait();
    std::optional<AskedPurchase> purchase = store_credit::TakeAsked();
    // Receivers of the code may remove the store, and members are still used afterwards.
    engine::RefPtr<ItemStore> keepAlive(this);
    PostPopupCode(pn::kItemStore, pn::kStorePurchaseAnswered);
    if (!purchase) {
        // Nothing awaited (the answer was taken already): nothing to credit.
        m_busy = false;
        SetAllTouchable(true);
        return;
    }
    // The buttons stay locked from the press until the account update ends, so no second purchase
    // can slip in between.
    SendUserInfo(*purchase);
}

void ItemStore::SendUserInfo(const AskedPurchase& purchase) {
    const StoreCredit credit = store_credit::AddToRecord(*g_pUserData, purchase);
    // Kept before the update goes out (on disk before it is sent): a failure or a crash from
    // here on loses nothing.
    if (!store_credit::KeepPending(credit)) {
        base::log("ItemStore::SendUserInfo the purchase could not be kept as pending");
    }
    // The purchase was added to the player's record above, so CheckChangeUserInfo must not apply
    // it again.
    m_retrying = false;
    StartAccountUpdate(credit);
}

void ItemStore::StartAccountUpdate(const StoreCredit& credit) {
    m_busy = true;
    SetAllTouchable(false);
    // The request takes no credit argument, so the values have to be in the account process before
    // it starts.
    store_credit::SetAccountValues(*g_accountProcess, credit);
    m_requestInFlight = true;
    // The pending credit is on disk before its update goes out; the request thread waits.
    StartRequest(ChangeUserInfo, store_credit::WaitUntilKept);
    schedule(&ItemStore::CheckChangeUserInfo, kPollSeconds);
}

// The credit is sent again only after the server's profile says it still lacks it: another
// save since (the ready screen's start) may have carried it, and its values, sent again,
// would then undo what was spent since.
void ItemStore::RetryPending() {
    m_busy = true;
    m_retrying = true;
    SetAllTouchable(false);
    g_accountProcess->Clear();
    m_requestInFlight = true;
    StartRequest(GetUserInfo);
    schedule(&ItemStore::CheckPendingProfile, kPollSeconds);
}

void ItemStore::CheckPendingProfile(float) {
    if (!IsRequestFinished()) {
        return;
    }
    unschedule(&ItemStore::CheckPendingProfile);
    m_requestInFlight = false;
    if (g_bCheckError || g_accountProcess->GetResultCode() != kResultOk) {
        AccountUpdateFailed(g_bCheckError ? g_accountProcess->GetErrorText().c_str()
                                          : g_accountProcess->GetResultCode().c_str());
        return;
    }
    // Read again rather than carried over from RetryPending, as it may have been resolved while
    // the profile was on its way.
    std::optional<StoreCredit> credit = store_credit::Pending(g_pUserData->GetUserID());
    if (!credit) {
        CreditStored();
        return;
    }
    const std::int64_t serverPaid =
        NumberOf(g_accountProcess->GetProfileValue(ProfileKey::PaidMoney));
    const store_credit::StartDecision decision = store_credit::DecideAtStart(*credit, serverPaid);
    if (decision == store_credit::StartDecision::Send) {
        // m_retrying stays set, which makes CheckChangeUserInfo apply the credit to the local
        // record once the server has accepted it.
        StartAccountUpdate(*credit);
        return;
    }
    base::log("ItemStore::CheckPendingProfile the server already holds the purchase (%lld)",
              static_cast<long long>(serverPaid));
    store_credit::Resolve(*credit);
    CreditStored();
}

void ItemStore::CheckChangeUserInfo(float) {
    if (!IsRequestFinished()) {
        return;
    }
    unschedule(&ItemStore::CheckChangeUserInfo);
    m_requestInFlight = false;
    if (g_bCheckError) {
        AccountUpdateFailed(g_accountProcess->GetErrorText().c_str());
        return;
    }
    if (g_accountProcess->GetResultCode() != kResultOk) {
        AccountUpdateFailed(g_accountProcess->GetResultCode().c_str());
        return;
    }
    // Reached only after the server accepted the update. The failure paths return earlier and
    // leave the credit pending for another attempt.
    if (std::optional<StoreCredit> credit = store_credit::Pending(g_pUserData->GetUserID())) {
        if (m_retrying) {
            // A credit of an earlier run: the record read at the start lacks it.
            store_credit::ApplyToRecord(*g_pUserData, *credit);
        }
        store_credit::Resolve(*credit);
    }
    CreditStored();
}

void ItemStore::CreditStored() {
    m_busy = false;
    m_retrying = false;
    m_selectedEntry = 0;
    SetAllTouchable(true);
    // Posted last, when the state is reset: a receiver finds the store ready for a purchase, and
    // no member is used after it.
    PostPopupCode(pn::kItemStore, pn::kStoreAccountUpdated);
}

// The credit stays pending in the settings store; the buttons come back so the store can be
// closed (or the update tried again with the next purchase).
void ItemStore::AccountUpdateFailed(const char* why) {
    // Both the profile query and the update end here on failure, so this message stands for
    // either; the reason tells them apart only by its text.
    base::log(
        "ItemStore::CheckChangeUserInfo the account update failed (%s): the credit stays "
        "pending",
        why);
    m_busy = false;
    m_retrying = false;
    m_selectedEntry = 0;
    SetAllTouchable(true);
    ShowPopup(kNetworkPopupKind);
}

// --- closing --------------------------------------------------------------------------

void ItemStore::EndPopup(int code) {
    // Set before the animation and not reset here, so presses during the slide are ignored. The
    // code is posted only when the panel has left.
    m_closing = true;
    m_ready = false;
    SetAllTouchable(false);
    m_panel->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.1f, engine::Vec2(-30.0f, 0.0f)),
        engine::MoveTo::create(0.3f, engine::Vec2(720.0f, 0.0f)),
        engine::CallFunc::create([this, code] { CallbackEndPopup(code); })));
}

void ItemStore::CallbackEndPopup(int code) {
    // A receiver of the code may already remove the store, which must still exist for the removal
    // that follows.
    engine::RefPtr<ItemStore> keepAlive(this);
    PostPopupCode(pn::kItemStore, code);
    RemoveWithHolder(this, m_holder);
}

bool ItemStore::ShowPopup(int kind) {
    // create takes no argument, so the kind travels in this global and has to be set first.
    g_nPopupIndex = kind;
    if (PopupClass* popup = PopupClass::create()) {
        addChild(popup, kZOrder, kTag);
        return true;
    }
    base::log("ItemStore::ShowPopup no message popup of kind %d", kind);
    return false;
}

}  // namespace game
