// The ready screen: entry, input, overlays and notifications. Items and slots are in
// ReadyGameItems.cpp, the start and its save in ReadyGameStart.cpp, the ability upgrades
// in ReadyGameUpgrade.cpp.
#include "screens/ReadyGame.h"

#include <algorithm>
#include <cstdlib>

#include "app/GameApplication.h"
#include "app/LoadingScene.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Language.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "host/JniBridge.h"
#include "net/OutsideWait.h"
#include "screens/ItemStore.h"
#include "screens/PopupClass.h"
#include "screens/PopupMission.h"
#include "screens/PopupNotifications.h"
#include "screens/PopupReview.h"
#include "screens/PopupSettings.h"
#include "screens/RankingScene.h"
#include "state/Globals.h"

namespace game {

namespace {

namespace pn = popup_notification;
using engine::ui::Button;
using engine::ui::Widget;

// ObserveNotifications and onExit both walk this list, so a name added here is registered and
// removed alike.
constexpr const char* kObservedNames[] = {pn::kItemStore, pn::kPopupSettings, pn::kPopupClass,
                                          pn::kPopupReview, pn::kPopupMission};

// The main buttons that take touch only once the entry transition is over.
constexpr const char* kLateButtonNames[] = {"bt_playgame", "bt_start", "bt_coin",
                                            "bt_mission",  "bt_help",  "bt_option"};

}  // namespace

// Built on the first call and shared by all ready screens. The reference is writable, so a
// replaced factory applies to later calls. createItemStore is left empty on purpose of the
// fallback in CreateItemStore.
ReadyGameLinks& ReadyGame::Links() {
    static ReadyGameLinks links = [] {
        ReadyGameLinks built;
        built.createMissionPopup = [] { return PopupMission::createScene(); };
        built.createSettingsPopup = [] { return PopupSettings::createScene(); };
        built.createReviewPopup = [] { return PopupReview::createScene(); };
        return built;
    }();
    return links;
}

// The store of the build unless a link stands in for it.
engine::Node* ReadyGame::CreateItemStore() {
    const ReadyGameLinks& links = Links();
    return links.createItemStore ? links.createItemStore() : ItemStore::createScene();
}

engine::Scene* ReadyGame::createScene() {
    engine::Scene* scene = engine::Scene::create();
    ReadyGame* layer = create();
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

ReadyGame* ReadyGame::create() {
    return engine::createAutoreleased<ReadyGame>();
}

ReadyGame::~ReadyGame() {
    // Closes a review wait still open when the screen goes away, so that BeginOutsideWait keeps
    // its matching end.
    EndReviewWait();
    // A screen built but never entered still observes its notifications.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    // Another ready screen may have put itself into the global since; its pointer must survive the
    // end of this one.
    if (g_pReadyGame == this) {
        g_pReadyGame = nullptr;
    }
}

bool ReadyGame::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("ReadyGame");
    g_pReadyGame = this;
    // Item counts and both kinds of money are copied to working values. The coin bar shows these
    // copies, and leaving with the back key simply abandons them.
    g_pUserData->CopyTempItemCount();
    g_pUserData->SetTempMoney(g_pUserData->GetMoney());
    g_pUserData->SetTempBuyMoney(g_pUserData->GetBuyMoney());
    m_selectedAbility = -1;
    m_confirmSeconds = 0.0f;

    ResetSlots();
    // Everything after this looks widgets up in m_root, so a missing layout ends the build here.
    if (!InitJson()) {
        return false;
    }
    SetDecorations();
    SetSlotButtons();
    SetItemButtons();
    ShowDefaultExplanation();
    SetTopLabels();
    SetUpgradeWindow();
    SetMissionBadge();
    ObserveNotifications();
    SetDefaultItem();
    return true;
}

// Puts the screen and the item choice in the player record back to nothing chosen. Slot and item
// numbers start at 0, so -1 stands for none; the paid amounts start at 0.
void ReadyGame::ResetSlots() {
    m_slotUsed.fill(false);
    m_freeMoneyPaid.fill(0);
    m_boughtMoneyPaid.fill(0);
    m_stockItem.fill(-1);
    g_pUserData->SetItemAllClear();
    m_itemSlot.fill(-1);
    m_itemSelected.fill(false);
}

bool ReadyGame::InitJson() {
    m_root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!m_root) {
        base::log("ReadyGame::InitJson no layout %s", kLayoutFile);
        return false;
    }
    addChild(m_root);
    // All three slots accept items: the third slot's lock is never shown.
    if (Widget* lock = engine::ui::Helper::seekWidgetByName(m_root, "img_lock")) {
        lock->setVisible(false);
        lock->setEnabled(false);
    }
    return true;
}

void ReadyGame::SetDecorations() {
    using namespace engine;
    if (Widget* start = ui::Helper::seekWidgetByTag(m_root, kStartTag)) {
        // A two-second pulse between the full size and a slightly squeezed one.
        start->runAction(RepeatForever::create(Sequence::create(
            ScaleTo::create(1.0f, 0.9f, 0.95f), ScaleTo::create(1.0f, 1.0f, 1.0f))));
    }
    if (Widget* option = ui::Helper::seekWidgetByName(m_root, "bt_option")) {
        // One full turn in 30 seconds, 12 degrees a second.
        option->runAction(RepeatForever::create(RotateBy::create(30.0f, 360.0f)));
    }
}

// Ignores null, so callers can pass the result of a failed dynamic_cast or lookup directly. Being
// listed is what puts a button under the shared locking of BlockMultiTouchButton.
void ReadyGame::HookButton(Button* button, bool pressedEffect, std::vector<Button*>& list) {
    if (!button) {
        return;
    }
    button->addTouchEventListener(
        [this](Widget* sender, Widget::TouchEventType type) { touchEvent(sender, type); });
    button->setPressedActionEnabled(pressedEffect);
    button->setTouchEnabled(true);
    // AddTouchKeyEvent can run more than once on the same buttons, for example after the review
    // flow; the search keeps each of them in the list once.
    if (std::find(list.begin(), list.end(), button) == list.end()) {
        list.push_back(button);
    }
}

// Hooked while the screen is built, unlike the buttons of kLateButtonNames. The slot number is
// added to the tag base here and subtracted again in OnTouchEnded.
void ReadyGame::SetSlotButtons() {
    for (int slot = 0; slot < kSlots; ++slot) {
        HookButton(
            dynamic_cast<Button*>(engine::ui::Helper::seekWidgetByTag(m_root, kSlotTagBase + slot)),
            false, m_mainButtons);
    }
}

// Needs a label and a holder that are not null; AddLabel checks both before calling.
void ReadyGame::SetTextProperties(engine::Label* label, engine::Node* holder, float scale) {
    label->setScale(scale);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setColor(engine::Color3B::WHITE);
    label->setPosition(GetParentPos(holder, engine::Vec2(0.5f, 0.5f)));
    holder->addChild(label);
}

// Returns null, with nothing added, when the holder is missing or the label cannot be made. The
// tag goes on the label itself, so it can be found again among the holder's children.
engine::Label* ReadyGame::AddLabel(engine::Node* holder, const std::string& font,
                                   const std::string& text, float scale, float kerning, int tag) {
    if (!holder) {
        return nullptr;
    }
    engine::Label* label = engine::Label::createWithBMFont(font, text);
    if (!label) {
        return nullptr;
    }
    label->setAdditionalKerning(kerning);
    label->setTag(tag);
    SetTextProperties(label, holder, scale);
    return label;
}

void ReadyGame::SetTopLabels() {
    const UserData& user = *g_pUserData;
    // The level is stored in tenths: 120 is shown as 12.
    AddLabel(engine::ui::Helper::seekWidgetByName(m_root, "img_lv"),
             "android/fonts/out_statis_font.fnt", std::to_string(user.GetLevel() / 10), 0.4f, 3.0f,
             kLabelTag);
    AddLabel(engine::ui::Helper::seekWidgetByName(m_root, "img_coinbar"),
             "android/fonts/out_statis_font.fnt", AddComma(ShownWorkingMoney()), 0.5f, 3.0f,
             kLabelTag);

    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(
        engine::ui::Helper::seekWidgetByName(m_root, "ProgressBar_lv"));
    if (!bar) {
        return;
    }
    const int level = user.GetLevel() / 10;
    const int exp = user.GetExp() / 10;
    // GetLevelExp takes the level already divided by ten, but its result is in tenths like the
    // experience. Stored values of 450 and 1200 become 45 and 120, and 45 * 100 / 120 gives 37,
    // the fraction being dropped.
    const int requirement = user.GetLevelExp(level) / 10;
    // A missing level table (requirement 0 or less) shows an empty bar rather than
    // dividing by zero.
    const int percent = requirement > 0 ? exp * 100 / requirement : 0;
    bar->setPercent(static_cast<float>(std::clamp(percent, 0, 100)));
    char text[32];
    // "MAX" needs both the top level and experience exactly equal to that level's requirement. The
    // stored values are compared, before any division.
    if (user.GetLevel() == user.GetMaxLevel() && user.GetExp() == user.GetLevelExp(level)) {
        std::snprintf(text, sizeof text, "MAX");
    } else {
        std::snprintf(text, sizeof text, "%d%%", percent);
    }
    AddLabel(bar, "android/fonts/out_statis_font.fnt", text, 0.4f, 3.0f, kLabelTag);
}

void ReadyGame::SetMissionBadge() {
    Widget* badge = engine::ui::Helper::seekWidgetByName(m_root, "img_mission_new");
    // The mission index is in tenths too: 179 gives 17 and still shows the badge, 180 gives 18 and
    // leaves it as the layout has it.
    if (!badge || g_pUserData->GetMissionIndex() / 10 > 17) {
        return;
    }
    badge->setVisible(true);
    badge->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeOut::create(0.6f), engine::FadeIn::create(1.4f))));
}

// Registered once, while the screen is built, with the screen itself as the key that onExit and
// the destructor use for removal. The names differ by sender, but all lead to Notification, which
// goes by the code in the payload.
void ReadyGame::ObserveNotifications() {
    for (const char* name : kObservedNames) {
        g_pNoti->addObserver(this, name,
                             [this](const std::string& payload) { Notification(payload); });
    }
}

void ReadyGame::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The main buttons of kLateButtonNames have no listener before this point; they get one from
    // AddTouchKeyEvent, either directly or once the review popup has been answered.
    HangSign();
    ShowReviewOrButtons();
}

void ReadyGame::ShowReviewOrButtons() {
    const ReadyGameLinks& links = Links();
    // The play count is in tenths, so stored values 30 to 39 count as the third game.
    // g_bShowReview keeps the request from coming again on a later visit, and is set only when a
    // popup was really made, so a failed one doesn't use up the chance.
    if (g_pUserData->GetPlayCount() / 10 == 3 && !g_bShowReview && links.createReviewPopup) {
        if (engine::Node* review = links.createReviewPopup()) {
            g_bShowReview = true;
            AddOverlay(review);
            return;
        }
    }
    AddTouchKeyEvent();
}

void ReadyGame::onExit() {
    RemoveKeyboard();
    for (const char* name : kObservedNames) {
        g_pNoti->removeObserver(this, name);
    }
    engine::Layer::onExit();
}

// Runs after the player agreed to review. Touch and back key are still off here and return through
// AddTouchKeyEvent.
void ReadyGame::ShowReviewPage() {
    if (!JniBridge::IsHostRunning()) {
        // No host to show the page, nor to report its end: the screen comes back at once.
        AddTouchKeyEvent();
        return;
    }
    // The buttons come back when the host reports the end of its review flow; until then the
    // world outside is awaited, so a driver running ahead of real time waits for the host.
    if (!m_awaitingReviewEnd) {
        // The flag pairs one BeginOutsideWait with one EndOutsideWait, even if the page is
        // requested again before the host answers. The wait is opened before the host is called,
        // so an early answer finds it open.
        m_awaitingReviewEnd = true;
        BeginOutsideWait();
    }
    JniBridge::showReview();
}

// Does nothing without an open wait, so the destructor and AddTouchKeyEvent can call it
// unconditionally.
void ReadyGame::EndReviewWait() {
    if (m_awaitingReviewEnd) {
        m_awaitingReviewEnd = false;
        EndOutsideWait();
    }
}

void ReadyGame::AddTouchKeyEvent() {
    // Comes before the overlay check, because the host's review flow is over even when a popup
    // delays the return of the buttons.
    EndReviewWait();
    // The host's end of the review flow may arrive while a popup is open: what lies beneath
    // stays untouchable until the popup closes.
    if (m_overlayOpen) {
        return;
    }
    SetKeyboard();
    for (const char* name : kLateButtonNames) {
        // Hooking a button a second time is harmless, as HookButton doesn't list it twice.
        HookButton(dynamic_cast<Button*>(engine::ui::Helper::seekWidgetByName(m_root, name)), true,
                   m_mainButtons);
    }
    // After the review request every main button comes back, the slots, the items and the
    // sign too, which the request had taken. While the sign is away (coming down, lifted, or
    // the window open) they wait for its return, which gives them back.
    BlockMultiTouchButton(m_mainButtons, nullptr, m_signAway ? kTouchOffForAll : kTouchOnForAll);
}

void ReadyGame::SetKeyboard() {
    // Drops an earlier listener first, so that one release of the back key never reaches OnBackKey
    // twice.
    RemoveKeyboard();
    m_keyboardListener = engine::EventListenerKeyboard::create();
    m_keyboardListener->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::KEY_BACK) {
            OnBackKey();
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_keyboardListener, this);
}

void ReadyGame::RemoveKeyboard() {
    // Opening an overlay from a button removes the listener twice, in OpenOverlay and again in
    // AddOverlay; the null check lets the second call pass.
    if (m_keyboardListener) {
        getEventDispatcher()->removeEventListener(m_keyboardListener);
        m_keyboardListener = nullptr;
    }
}

std::vector<Button*>& ReadyGame::ListOf(int tag) {
    // Every tag from kCloseTag to the last of the three ability buttons counts as part of the
    // upgrade window. A new main button needs a tag outside this range, or a press on it would
    // lock the wrong list.
    return tag >= kCloseTag && tag <= kSelectAbilityTagBase + 2 ? m_upgradeButtons : m_mainButtons;
}

void ReadyGame::touchEvent(Widget* widget, Widget::TouchEventType type) {
    auto* button = dynamic_cast<Button*>(widget);
    if (!button) {
        return;
    }
    // Leaving the screen from inside this handler releases it: keep it alive until it returns.
    engine::RefPtr<ReadyGame> keepAlive(this);
    switch (type) {
        case Widget::TouchEventType::BEGAN:
            // A press locks the other buttons of the same list, so two fingers cannot trigger two
            // actions. A cancelled touch unlocks them here, while after a completed one the action
            // chosen in OnTouchEnded is responsible for giving them back.
            BlockMultiTouchButton(ListOf(button->getTag()), button, kTouchOffExceptSender);
            break;
        case Widget::TouchEventType::CANCELED:
            BlockMultiTouchButton(ListOf(button->getTag()), nullptr, kTouchOnForAll);
            break;
        case Widget::TouchEventType::ENDED:
            OnTouchEnded(button);
            break;
        case Widget::TouchEventType::MOVED:
            break;
    }
}

// Single tags are matched first, then ranges, where subtracting the base yields the index:
// kSlotTagBase + 2 is slot 2. A new branch must also see to it that the buttons locked by the
// press come back.
void ReadyGame::OnTouchEnded(Button* button) {
    const int tag = button->getTag();
    const ReadyGameLinks& links = Links();
    if (tag == kStartTag) {
        StartGame(button);
    } else if (tag == kCoinTag) {
        OpenOverlay(button, &ReadyGame::CreateItemStore);
    } else if (tag == kMissionTag) {
        OpenOverlay(button, links.createMissionPopup);
    } else if (tag == kOptionTag) {
        OpenOverlay(button, links.createSettingsPopup);
    } else if (tag == kHelpTag) {
        // Help is a message popup chosen by kind, so it goes through ShowPopup instead of
        // OpenOverlay and repeats the click and the locking steps here.
        ClickSound();
        RemoveKeyboard();
        button->setTouchEnabled(false);
        ShowPopup(kHelpPopup);
    } else if (tag == kMobileTag) {
        OpenUpgradeWindow(button);
    } else if (tag >= kSlotTagBase && tag < kSlotTagBase + kSlots) {
        OnSlotPressed(tag - kSlotTagBase);
    } else if (tag >= kItemTagBase && tag < kItemTagBase + UserData::kItemKinds) {
        OnItemPressed(tag - kItemTagBase);
    } else if (tag == kCloseTag) {
        CloseUpgradeWindow(button);
    } else if (tag >= kBuyLevelTagBase && tag < kBuyLevelTagBase + 3) {
        BuyLevel(button);
    } else if (tag >= kSelectAbilityTagBase && tag < kSelectAbilityTagBase + 3) {
        OnSelectAbility(button);
    } else {
        // A button without an action of its own ("bt_playgame"): the others come back.
        BlockMultiTouchButton(ListOf(tag), nullptr, kTouchOnForAll);
    }
}

void ReadyGame::OpenOverlay(Button* button, const std::function<engine::Node*()>& createOverlay) {
    ClickSound();
    // The overlay is made before anything is switched off, so when there is none the back key is
    // still live and just the buttons need restoring.
    engine::Node* overlay = createOverlay ? createOverlay() : nullptr;
    if (!overlay) {
        // Not part of this build: the click was all; the press let the others go.
        BlockMultiTouchButton(m_mainButtons, nullptr, kTouchOnForAll);
        return;
    }
    RemoveKeyboard();
    button->setTouchEnabled(false);
    AddOverlay(overlay);
}

void ReadyGame::AddOverlay(engine::Node* overlay) {
    // Whatever opened the overlay, nothing beneath it reacts until it reports its end.
    m_overlayOpen = true;
    RemoveKeyboard();
    // Both lists are locked, since an overlay can be opened from the main screen or from the
    // upgrade window.
    BlockMultiTouchButton(m_mainButtons, nullptr, kTouchOffForAll);
    BlockMultiTouchButton(m_upgradeButtons, nullptr, kTouchOffForAll);
    addChild(overlay, kOverlayZ, kOverlayTag);
}

void ReadyGame::RestoreMainButtons() {
    // Without this OnBackKey would go on ignoring the key, and AddTouchKeyEvent would keep
    // returning early.
    m_overlayOpen = false;
    BlockMultiTouchButton(m_mainButtons, nullptr, kTouchOnForAll);
    SetKeyboard();
}

void ReadyGame::RestoreAfterStore() {
    m_overlayOpen = false;
    // A pending upgrade save means the upgrade window is still in front, so its buttons come back
    // and the main ones beneath stay locked. The flag is cleared so that the next close restores
    // the main buttons.
    if (m_upgradeSavePending) {
        m_upgradeSavePending = false;
        BlockMultiTouchButton(m_upgradeButtons, nullptr, kTouchOnForAll);
    } else {
        BlockMultiTouchButton(m_mainButtons, nullptr, kTouchOnForAll);
    }
    SetKeyboard();
}

// The money popup's yes leads here. AddOverlay sets the overlay state again for the store, so the
// screen stays locked between the two.
void ReadyGame::OpenStoreFromPopup() {
    engine::Node* store = CreateItemStore();
    if (!store) {
        // The store cannot be shown: the popup's yes ends like its no.
        RestoreAfterStore();
        return;
    }
    AddOverlay(store);
}

void ReadyGame::Notification(const std::string& payload) {
    engine::RefPtr<ReadyGame> keepAlive(this);
    // The payload is a number written as text. atoi turns text that doesn't start with a number
    // into 0, and codes without a case are ignored.
    switch (std::atoi(payload.c_str())) {
        case pn::kSettingsClosed:
        case pn::kMissionClosed:
        case pn::kHelpClosed:
            RestoreMainButtons();
            break;
        case pn::kStorePurchaseStarted:
            // Halts this layer while the purchase is under way; the answer code further down
            // resumes it, so the two must arrive as a pair.
            pause();
            break;
        case pn::kStoreClosed:
        case pn::kMoneyCancelled:
            // Closing the store and declining the money popup end the same way, because both may
            // have been reached from the upgrade window.
            RestoreAfterStore();
            break;
        case pn::kStorePurchaseAnswered:
            resume();
            break;
        case pn::kStoreAccountUpdated:
            UpdateCoinbar();
            break;
        case pn::kReviewNow:
            // Cleared first because ShowReviewPage may call AddTouchKeyEvent immediately, which
            // returns without arming anything while an overlay counts as open.
            m_overlayOpen = false;
            ShowReviewPage();
            break;
        case pn::kReviewNotNow:
            m_overlayOpen = false;
            AddTouchKeyEvent();
            break;
        case pn::kNetworkClosed:
            EndGame();
            break;
        case pn::kMoneyToStore:
            OpenStoreFromPopup();
            break;
        default:
            break;
    }
}

void ReadyGame::ShowPopup(int kind) {
    // PopupClass::create takes no argument, so the kind is handed over through this global and has
    // to be set beforehand.
    g_nPopupIndex = kind;
    engine::Node* popup = PopupClass::create();
    if (!popup) {
        base::log("ReadyGame::ShowPopup no message popup of kind %d", kind);
        // Without the popup nothing would ever give the screen back.
        if (kind == kNoMoneyPopup) {
            RestoreAfterStore();
        } else if (kind == kHelpPopup) {
            RestoreMainButtons();
        }
        return;
    }
    AddOverlay(popup);
}

void ReadyGame::OnBackKey() {
    // An open overlay has priority: the key must not leave the screen beneath it.
    if (m_overlayOpen) {
        return;
    }
    // Removed before the scene change, so another release of the key while the loader takes over
    // cannot request it again.
    RemoveKeyboard();
    // Nothing is saved: the working copies are dropped and the next visit copies the real
    // values again.
    g_pDirector->replaceScene(LoadingScene<RankingScene>::scene());
}

// A slot number out of range, including the -1 used for none, counts as unused instead of reading
// past the array.
bool ReadyGame::IsSlotUsed(int slot) const {
    return slot >= 0 && slot < kSlots && m_slotUsed[static_cast<size_t>(slot)];
}

// Treats item numbers out of range in the same way: not selected.
bool ReadyGame::IsItemSelected(int item) const {
    return item >= 0 && item < UserData::kItemKinds && m_itemSelected[static_cast<size_t>(item)];
}

bool ReadyGame::IsKorean() {
    return g_CurrentLanguage == static_cast<int>(engine::LanguageType::KOREAN);
}

int ReadyGame::ShownWorkingMoney() {
    // Both balances are in tenths and are divided before they are added, so their fractions never
    // combine: 15 and 25 show as 1 + 2 = 3, not 4.
    return g_pUserData->GetTempMoney() / 10 + g_pUserData->GetTempBuyMoney() / 10;
}

}  // namespace game
