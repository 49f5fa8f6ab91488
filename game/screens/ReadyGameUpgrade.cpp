// The ready screen's ability upgrades: the hanging sign, the window that drops from the top,
// the choice of an ability and the purchase of its next level, saved to the game server at
// once behind a confirmation panel shown for at least one second.
#include <cstdio>
#include <optional>
#include <string>

#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "net/AccountProcess.h"
#include "net/RequestRunner.h"
#include "screens/AbilityUpgrade.h"
#include "screens/PendingSave.h"
#include "screens/ReadyGame.h"
#include "screens/StoreCredit.h"
#include "state/Globals.h"

namespace game {

namespace {

namespace au = ability_upgrade;
using engine::ui::Button;
using engine::ui::Widget;

constexpr const char* kTextFont = "android/fonts/uni_font.fnt";
// Tags 0 to 2 are unique only among the children of one parent. The text box hangs under the
// window, the level holder under an ability's box and the picture for the highest level under the
// buy button, so all three can use 0.
constexpr int kTextBoxTag = 0;
constexpr int kLevelHolderTag = 0;
constexpr int kPriceHolderTag = 1;
constexpr int kSelectionFrameTag = 2;
constexpr int kMaxPictureTag = 0;
constexpr float kSignX = 144.0f;
constexpr float kScreenTop = 1280.0f;
constexpr float kPollSeconds = 0.1f;
constexpr float kConfirmMinimumSeconds = 1.0f;

// The longest int takes 11 characters; with "LV " and the terminator that makes 15, so 16 bytes
// hold any level.
std::string LevelText(int plainLevel) {
    char text[16];
    std::snprintf(text, sizeof text, "LV %d", plainLevel);
    return text;
}

// Gives null for a missing holder, a missing child or a child that is not a label, so callers need
// to test the result only.
engine::Label* LabelOf(engine::Node* holder) {
    return holder ? dynamic_cast<engine::Label*>(holder->getChildByTag(ReadyGame::kLabelTag))
                  : nullptr;
}

}  // namespace

// Looks the box up afresh on each call, by its tag inside the window; null when the window or the
// box is not in the layout.
Widget* ReadyGame::AbilityBox(int ability) const {
    Widget* window = engine::ui::Helper::seekWidgetByName(m_root, "img_upgrade");
    return window ? dynamic_cast<Widget*>(window->getChildByTag(kAbilityBoxTagBase + ability))
                  : nullptr;
}

float ReadyGame::UpgradeWindowHeight() const {
    Widget* window = engine::ui::Helper::seekWidgetByName(m_root, "img_upgrade");
    return window ? window->getContentSize().height : 0.0f;
}

void ReadyGame::SetUpgradeWindow() {
    using namespace engine;
    if (auto* mobile = dynamic_cast<Button*>(ui::Helper::seekWidgetByName(m_root, "bt_mobile"))) {
        HookButton(mobile, true, m_mainButtons);
    }
    // The three turns add up to zero (-3, +6, -3 degrees), so the endless swing returns to its
    // starting angle every four seconds and never drifts.
    if (Widget* sign = ui::Helper::seekWidgetByName(m_root, "panel_upgrade")) {
        sign->runAction(RepeatForever::create(Sequence::create(RotateBy::create(1.0f, -3.0f),
                                                               RotateBy::create(2.0f, 6.0f),
                                                               RotateBy::create(1.0f, -3.0f))));
    }
    Widget* window = ui::Helper::seekWidgetByName(m_root, "img_upgrade");
    if (!window) {
        return;
    }
    // The label gets kLabelTag because SetTextBox and GetTextBoxText find it again by that tag.
    AddLabel(window->getChildByTag(kTextBoxTag), kTextFont, au::Prompt(IsKorean()), 0.5f, 5.0f,
             kLabelTag);
    if (auto* close = dynamic_cast<Button*>(ui::Helper::seekWidgetByName(window, "bt_close"))) {
        HookButton(close, true, m_upgradeButtons);
        close->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(1.0f, 0.9f, 0.95f),
                                                                ScaleTo::create(1.0f, 1.0f, 1.0f),
                                                                DelayTime::create(0.1f))));
    }
    for (int ability = 0; ability < au::kAbilities; ++ability) {
        SetAbilityBox(ability);
    }
}

// Prepares one box from the level in the player record. Below the maximum both buttons are hooked
// and join m_upgradeButtons; at the maximum they stay out of that list, so turning the whole list
// on later cannot wake them.
void ReadyGame::SetAbilityBox(int ability) {
    Widget* box = AbilityBox(ability);
    if (!box) {
        return;
    }
    const int level = au::LevelOf(*g_pUserData, ability);
    auto* buy = dynamic_cast<Button*>(box->getChildByName("bt_upgrade"));
    auto* select = dynamic_cast<Button*>(box->getChildByName("bt_item"));
    if (level >= au::kMaxLevel) {
        if (buy) {
            if (engine::Node* max = buy->getChildByTag(kMaxPictureTag)) {
                max->setVisible(true);
            }
            buy->setTouchEnabled(false);
        }
        if (select) {
            select->setTouchEnabled(false);
        }
        // No next level: the price holder goes with its price.
        if (engine::Node* holder = box->getChildByTag(kPriceHolderTag)) {
            holder->setVisible(false);
        }
    } else {
        HookButton(buy, true, m_upgradeButtons);
        HookButton(select, true, m_upgradeButtons);
        // The price shown belongs to the next level: a box at level 3 shows the price of level 4.
        // Prices are tenfold, hence the division by 10.
        AddLabel(box->getChildByTag(kPriceHolderTag), kTextFont,
                 AddComma(au::PriceOf(*g_pUserData, level + 1) / 10), 0.5f, 5.0f, kLabelTag);
    }
    AddLabel(box->getChildByTag(kLevelHolderTag), kTextFont, LevelText(level), 0.4f, 5.0f,
             kLabelTag);
}

// Brings the sign back after the window has gone. CallbackResumeMobile ends this path in both
// cases, directly when there is no sign to move, because it is what clears m_signAway and turns
// the buttons on again.
void ReadyGame::HangSign() {
    m_signAway = true;
    Widget* sign = engine::ui::Helper::seekWidgetByName(m_root, "panel_upgrade");
    if (!sign) {
        CallbackResumeMobile();
        return;
    }
    if (Widget* mobile = engine::ui::Helper::seekWidgetByName(sign, "bt_mobile")) {
        mobile->setTouchEnabled(false);
    }
    using namespace engine;
    // The sign goes to y = 1340 first and then up to its resting place at 1350, which gives a
    // small bounce.
    sign->runAction(Sequence::create(MoveTo::create(0.3f, Vec2(kSignX, kScreenTop + 60.0f)),
                                     MoveTo::create(0.1f, Vec2(kSignX, kScreenTop + 70.0f)),
                                     DelayTime::create(0.1f),
                                     CallFunc::create([this] { CallbackResumeMobile(); })));
}

void ReadyGame::CallbackResumeMobile() {
    m_signAway = false;
    // -1 is no ability's index: the text no longer belongs to a selected ability.
    SetTextBox(-1);
    BlockMultiTouchButton(m_upgradeButtons, nullptr, kTouchOnForAll);
    // The sign may come back while a popup is open (the review request at entry): what lies
    // beneath it stays untouchable until the popup closes.
    if (!m_overlayOpen) {
        BlockMultiTouchButton(m_mainButtons, nullptr, kTouchOnForAll);
    }
}

// First step of a chain in which each animation's last action starts the next: the sign leaves
// upwards, CallbackUpgradeButton drops the window, CallbackImgUpgrade turns its buttons on.
// m_signAway stays set through all of it, until CallbackResumeMobile clears it after closing.
void ReadyGame::OpenUpgradeWindow(Button* button) {
    ClickSound();
    m_signAway = true;
    button->setTouchEnabled(false);
    // The window covers the screen: none of the main buttons react until it closes.
    BlockMultiTouchButton(m_mainButtons, nullptr, kTouchOffForAll);
    Widget* sign = engine::ui::Helper::seekWidgetByName(m_root, "panel_upgrade");
    if (!sign) {
        CallbackUpgradeButton();
        return;
    }
    using namespace engine;
    sign->runAction(Sequence::create(
        MoveTo::create(0.3f,
                       Vec2(sign->getPositionX(), sign->getContentSize().height + kScreenTop)),
        DelayTime::create(0.1f), CallFunc::create([this] { CallbackUpgradeButton(); })));
}

// The window stops 10 above the lowest point of its drop: with a height of 800 it falls to y = 880
// and rests at 890.
void ReadyGame::CallbackUpgradeButton() {
    Widget* window = engine::ui::Helper::seekWidgetByName(m_root, "img_upgrade");
    if (!window) {
        return;
    }
    using namespace engine;
    const float h = UpgradeWindowHeight();
    window->runAction(
        Sequence::create(MoveTo::create(0.3f, Vec2(g_halfWidth, kScreenTop - h / 2)),
                         MoveTo::create(0.1f, Vec2(g_halfWidth, kScreenTop - h / 2 + 10.0f)),
                         CallFunc::create([this] { CallbackImgUpgrade(); })));
}

// Runs as the last action of the drop, so the upgrade buttons are turned on only when the window
// has come to rest.
void ReadyGame::CallbackImgUpgrade() {
    BlockMultiTouchButton(m_upgradeButtons, nullptr, kTouchOnForAll);
}

void ReadyGame::CloseUpgradeWindow(Button* button) {
    ClickSound();
    // A second tap during the slide would start another closing sequence. CallbackResumeMobile
    // turns the button on again through m_upgradeButtons, ready for the next opening.
    button->setTouchEnabled(false);
    Widget* window = engine::ui::Helper::seekWidgetByName(m_root, "img_upgrade");
    if (!window) {
        CallbackCloseImgUpgrade();
        return;
    }
    using namespace engine;
    // The reverse of the drop: with a height of 800 the window dips from 890 to 870 and then
    // leaves to y = 1680.
    const float h = UpgradeWindowHeight();
    window->runAction(
        Sequence::create(MoveTo::create(0.1f, Vec2(g_halfWidth, kScreenTop - h / 2 - 10.0f)),
                         MoveTo::create(0.3f, Vec2(g_halfWidth, kScreenTop + h / 2)),
                         CallFunc::create([this] { CallbackCloseImgUpgrade(); })));
}

// The frame may still be shrinking from 1.1 when another ability is chosen. Stopping the action
// and resetting the scale keeps a half-finished size from lasting, and hiding the frame lets
// SelectUpgrade animate it again.
void ReadyGame::HideSelectionFrame(int ability) {
    Widget* box = AbilityBox(ability);
    if (engine::Node* frame = box ? box->getChildByTag(kSelectionFrameTag) : nullptr) {
        frame->stopAllActions();
        frame->setScale(1.0f);
        frame->setVisible(false);
    }
}

void ReadyGame::CallbackCloseImgUpgrade() {
    for (int ability = 0; ability < au::kAbilities; ++ability) {
        HideSelectionFrame(ability);
    }
    HangSign();
}

// The button's tag carries the ability: tag less kSelectAbilityTagBase is its index. The tapped
// button is off only while the choice is applied; the last call turns the whole list on again.
void ReadyGame::OnSelectAbility(Button* button) {
    ClickSound();
    button->setTouchEnabled(false);
    const int ability = button->getTag() - kSelectAbilityTagBase;
    SetTextBox(ability);
    SelectUpgrade(ability + kAbilityBoxTagBase);
    BlockMultiTouchButton(m_upgradeButtons, nullptr, kTouchOnForAll);
}

// Takes a box tag, not an ability index, so callers add kAbilityBoxTagBase. One pass hides the
// other frames and shows the chosen one, which leaves at most one visible.
void ReadyGame::SelectUpgrade(int boxTag) {
    for (int ability = 0; ability < au::kAbilities; ++ability) {
        if (ability + kAbilityBoxTagBase != boxTag) {
            HideSelectionFrame(ability);
            continue;
        }
        Widget* box = AbilityBox(ability);
        engine::Node* frame = box ? box->getChildByTag(kSelectionFrameTag) : nullptr;
        // A frame already visible is left alone, so choosing the same ability twice does not
        // replay the animation.
        if (frame && !frame->isVisible()) {
            frame->setVisible(true);
            frame->setScale(1.1f);
            frame->runAction(engine::ScaleTo::create(0.2f, 1.0f));
        }
    }
}

void ReadyGame::SetTextBox(int ability) {
    Widget* window = engine::ui::Helper::seekWidgetByName(m_root, "img_upgrade");
    if (engine::Label* label = LabelOf(window ? window->getChildByTag(kTextBoxTag) : nullptr)) {
        label->setString(au::Description(*g_pUserData, ability, IsKorean()));
    }
}

std::string ReadyGame::GetTextBoxText() const {
    Widget* window = engine::ui::Helper::seekWidgetByName(m_root, "img_upgrade");
    engine::Label* label = LabelOf(window ? window->getChildByTag(kTextBoxTag) : nullptr);
    return label ? label->getString() : std::string();
}

// State 0 shows the panel, any other value hides it and also moves it 720 to the left. Both ways
// reset the panel's pictures, so a finished purchase leaves no completion picture for the next
// one.
void ReadyGame::SetConfirm(int state) {
    Widget* panel = engine::ui::Helper::seekWidgetByName(m_root, "panel_confirm");
    if (!panel) {
        return;
    }
    const bool shown = state == 0;
    panel->setVisible(shown);
    panel->setPosition(shown ? 0.0f : -720.0f, 0.0f);
    // While the save is out the panel waits; it tells of the upgrade only once the server has
    // accepted it (ShowUpgradeDone).
    if (engine::Node* done = panel->getChildByName("img_upgrade_complete")) {
        done->setVisible(false);
    }
    if (engine::Node* wait = panel->getChildByName("img_confirm_wait")) {
        wait->setVisible(shown);
        // Stopped before it may start again, so that two endless rotations never run on the
        // picture together.
        wait->stopAllActions();
        if (shown) {
            wait->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        }
    }
}

void ReadyGame::ShowUpgradeDone() {
    Widget* panel = engine::ui::Helper::seekWidgetByName(m_root, "panel_confirm");
    if (!panel) {
        return;
    }
    if (engine::Node* wait = panel->getChildByName("img_confirm_wait")) {
        wait->stopAllActions();
        wait->setVisible(false);
    }
    if (engine::Node* done = panel->getChildByName("img_upgrade_complete")) {
        done->setVisible(true);
    }
}

// Buys the next level in two phases: this method checks the money, sends the new level and the
// reduced money, and starts two polls; the player record changes only in CommitUpgrade, once
// CheckChangeUserInfo has seen the server accept.
void ReadyGame::BuyLevel(Button* button) {
    engine::AudioEngine::getInstance()->playEffect("android/sound/effect_upgrade.ogg");
    RemoveKeyboard();
    m_confirmSeconds = 0.0f;
    const int ability = button->getTag() - kBuyLevelTagBase;
    m_selectedAbility = ability;
    SetTextBox(ability);
    button->setTouchEnabled(false);
    SelectUpgrade(ability + kAbilityBoxTagBase);

    UserData& user = *g_pUserData;
    const int level = au::LevelOf(user, ability);
    // Nothing is left to buy: the buttons and the keyboard come back and no request is sent.
    if (level >= au::kMaxLevel) {
        BlockMultiTouchButton(m_upgradeButtons, nullptr, kTouchOnForAll);
        SetKeyboard();
        return;
    }
    g_accountProcess->Clear();
    g_accountProcess->SetProfileValue(au::FieldOf(ability), std::to_string(level + 1));
    const int price = au::PriceOf(user, level + 1);
    m_upgradeSavePending = true;
    const int bought = user.GetTempBuyMoney();
    // The working copies are tested, not the real money, so what the items chosen on this screen
    // already cost cannot be spent a second time.
    if (!MoneyCovers(bought, user.GetTempMoney(), price)) {
        engine::AudioEngine::getInstance()->playEffect("android/sound/effect_popup_noti.ogg");
        ShowPopup(kNoMoneyPopup);
        g_accountProcess->Clear();
        return;
    }
    SetConfirm(0);
    // The level's price only: items bought on this screen stay in the working copies, where
    // the back key can still drop them.
    m_upgradePayment = PayBoughtMoneyFirst(bought, price);
    // The server gets absolute amounts in shown units, taken from the real money. With 5000 free,
    // 300 bought, no items chosen and a price of 1000, the payment is 300 bought and 700 free, so
    // 430 free and 0 bought are sent.
    g_accountProcess->SetProfileValue(
        ProfileKey::FreeMoney,
        std::to_string((user.GetMoney() - m_upgradePayment.freeTenfold) / 10));
    g_accountProcess->SetProfileValue(
        ProfileKey::PaidMoney,
        std::to_string((user.GetBuyMoney() - m_upgradePayment.boughtTenfold) / 10));
    // The bought money comes from the record, which holds any store credit still pending: the
    // save carries the credit, its purchase count too. It is kept until the server answers,
    // so that the next start knows, should the answer be lost, whether the server has it.
    if (std::optional<StoreCredit> credit = store_credit::Pending(user.GetUserID())) {
        g_accountProcess->SetProfileValue(ProfileKey::ItemBuyCount,
                                          std::to_string(credit->countAfter));
    }
    // The entry is built from the values in g_accountProcess, so it has to come after the last
    // SetProfileValue. If it cannot be kept, the save still goes out, with a warning in the log.
    if (!pending_save::Keep(
            pending_save::kUpgradeKey,
            pending_save::FromAccountValues(user, user.GetUserID(), *g_accountProcess))) {
        base::logAt(base::LogLevel::Warning,
                    "ReadyGame::BuyLevel the upgrade's save cannot be kept until it is answered");
    }
    m_overlayOpen = true;
    StartRequest(ChangeUserInfo, pending_save::UpgradeKeptOnDisk);
    // The first poll waits for the server's answer and commits or reports failure; the second
    // closes the panel after the commit and the minimum time.
    schedule(&ReadyGame::CheckChangeUserInfo, kPollSeconds);
    schedule(&ReadyGame::CheckConfirm, kPollSeconds);
}

// Takes the payment from the real money and from the working copies alike, so the cost of items
// not yet saved remains as the difference between them. With 5000 real and 4000 working free
// money, a free share of 700 leaves 4300 and 3300.
void ReadyGame::CommitUpgrade() {
    m_upgradeSavePending = false;
    UserData& user = *g_pUserData;
    user.SetMoney(user.GetMoney() - m_upgradePayment.freeTenfold);
    user.SetBuyMoney(user.GetBuyMoney() - m_upgradePayment.boughtTenfold);
    user.SetTempMoney(user.GetTempMoney() - m_upgradePayment.freeTenfold);
    user.SetTempBuyMoney(user.GetTempBuyMoney() - m_upgradePayment.boughtTenfold);
    m_upgradePayment = {};

    const int ability = m_selectedAbility;
    const int level = au::LevelOf(user, ability) + 1;
    // The record must hold the new level before the price and text are refreshed, since both are
    // computed from it.
    au::SetLevelOf(user, ability, level);
    if (Widget* box = AbilityBox(ability)) {
        if (engine::Label* label = LabelOf(box->getChildByTag(kLevelHolderTag))) {
            label->setString(LevelText(level));
        }
        engine::Label* price = LabelOf(box->getChildByTag(kPriceHolderTag));
        if (level < au::kMaxLevel) {
            if (price) {
                price->setString(AddComma(au::PriceOf(user, level + 1) / 10));
            }
        } else {
            auto* buy = dynamic_cast<Button*>(box->getChildByName("bt_upgrade"));
            auto* select = dynamic_cast<Button*>(box->getChildByName("bt_item"));
            if (engine::Node* max = buy ? buy->getChildByTag(kMaxPictureTag) : nullptr) {
                max->setVisible(true);
            }
            if (price) {
                price->setVisible(false);
            }
            if (engine::Node* holder = box->getChildByTag(kPriceHolderTag)) {
                holder->setVisible(false);
            }
            if (engine::Node* frame = box->getChildByTag(kSelectionFrameTag)) {
                frame->setVisible(false);
            }
            // Both buttons leave the list as well as being turned off: CheckConfirm soon turns on
            // everything in m_upgradeButtons and would otherwise make them touchable again.
            for (Button* done : {buy, select}) {
                std::erase(m_upgradeButtons, done);
                if (done) {
                    done->setTouchEnabled(false);
                }
            }
        }
    }
    UpdateCoinbar();
    ShowUpgradeDone();
}

void ReadyGame::CheckConfirm(float dt) {
    m_confirmSeconds += dt;
    // Ends only once the level was committed: a failed save stops this poll and leaves the
    // panel up under the network popup.
    if (!IsRequestFinished() || m_upgradeSavePending ||
        m_confirmSeconds <= kConfirmMinimumSeconds) {
        return;
    }
    unschedule(&ReadyGame::CheckConfirm);
    m_overlayOpen = false;
    BlockMultiTouchButton(m_upgradeButtons, nullptr, kTouchOnForAll);
    SetConfirm(1);
    SetKeyboard();
    // Written again because the description is made from the player record, which now holds the
    // raised level.
    SetTextBox(m_selectedAbility);
}

}  // namespace game
