// The ready screen's item slots: equipping from the stock or by buying one use, unequipping
// with the exact refund, and re-equipping what the last visit chose.
#include <algorithm>
#include <cstdio>

#include "app/UiHelpers.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "screens/ReadyGame.h"
#include "state/Globals.h"

namespace game {

namespace {

using engine::ui::Button;
using engine::ui::Widget;

constexpr const char* kCountFont = "android/fonts/out_statis_font.fnt";
constexpr const char* kTextFont = "android/fonts/uni_font.fnt";
constexpr float kExplanationScale = 0.5f;
// The part of the explanation box's width its lines may take; the rest is its margins.
constexpr float kExplanationWidthShare = 0.94f;
// Where an unequipped item's picture waits, outside the screen.
constexpr float kPictureAsideX = -720.0f;
constexpr float kPictureAsideY = 640.0f;

void PlayEffect(const char* path) {
    engine::AudioEngine::getInstance()->playEffect(path);
}

// Money and stock counts are both kept tenfold, so the integer division drops a partial unit: 35
// gives "3". Sixteen characters hold any 32-bit number with its sign and the closing zero.
std::string CountText(int tenfold) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", tenfold / 10);
    return text;
}

}  // namespace

int ReadyGame::CatalogueSize() const {
    // The layout has one button per item index 0 to 8: a longer catalogue shows its first
    // nine items only.
    return std::min(static_cast<int>(g_Iteminfo.size()), UserData::kItemKinds);
}

// The search runs by tag from the layout root, and the callers in this file test the result for
// null before they use it.
Widget* ReadyGame::ItemButton(int item) const {
    return engine::ui::Helper::seekWidgetByTag(m_root, kItemTagBase + item);
}

Widget* ReadyGame::ItemPicture(int item) const {
    return engine::ui::Helper::seekWidgetByTag(m_root, kItemPictureTagBase + item);
}

void ReadyGame::SetItemButtons() {
    for (int item = 0; item < UserData::kItemKinds; ++item) {
        auto* button = dynamic_cast<Button*>(ItemButton(item));
        if (!button) {
            continue;
        }
        if (item >= CatalogueSize()) {
            // No catalogue entry: the button stays without a handler and without touch.
            button->setTouchEnabled(false);
            continue;
        }
        // An item with zero stock gets no badge label here; ShowBadge creates one if the count
        // later reaches a full use.
        if (g_pUserData->GetTempItemCount(item) != 0) {
            if (Widget* badge = dynamic_cast<Widget*>(button->getChildByTag(kBadgeTag))) {
                badge->setEnabled(true);
                badge->setVisible(true);
                AddLabel(badge, kCountFont, CountText(g_pUserData->GetTempItemCount(item)), 0.5f,
                         0.0f, kLabelTag);
            }
        }
        const int price = g_Iteminfo[static_cast<size_t>(item)].priceTenfold;
        // The price label is fixed at entry: 0 reads "Free", while 1500 is divided by ten and
        // reads as 150.
        AddLabel(button->getChildByName("img_price"), kTextFont,
                 price == 0 ? std::string("Free") : std::string(AddComma(price / 10)), 0.5f, 5.0f,
                 kLabelTag);
        HookButton(button, true, m_mainButtons);
    }
}

// Only buttons with a catalogue entry are switched. Those past its end stay untouchable, as
// SetItemButtons left them, because they have no handler.
void ReadyGame::SetItemSlotEnable(bool on) {
    for (int item = 0; item < CatalogueSize(); ++item) {
        if (Widget* button = ItemButton(item)) {
            button->setTouchEnabled(on);
        }
    }
}

// g_vtSlotIndex is both the memory of the last visit and the live slot table, so this reads the
// old choice while UseItem writes the new one. Filled slots close up to the front: with all slots
// free, {-1, 4, 2} becomes {4, 2, -1}. An item is claimed into its own slot or an earlier one, so
// an entry not yet read is not overwritten.
void ReadyGame::SetDefaultItem() {
    if (g_vtSlotIndex.size() < static_cast<size_t>(kSlots)) {
        g_vtSlotIndex.resize(kSlots, -1);
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        const int item = g_vtSlotIndex[static_cast<size_t>(slot)];
        if (item < 0) {
            continue;
        }
        // The entry must be cleared before UseItem, which may write the same item back into this
        // very slot. Clearing it first also forgets an item that cannot be equipped now.
        g_vtSlotIndex[static_cast<size_t>(slot)] = -1;
        // An index past the catalogue is no longer an item; an item remembered twice is
        // equipped once (equipping it again would take it off).
        if (item >= CatalogueSize() || m_itemSelected[static_cast<size_t>(item)]) {
            continue;
        }
        // Affordability is tested here because UseItem answers a lack of money with a popup, which
        // should not greet the player on entry. An item that fails the test is simply left out.
        const int price = g_Iteminfo[static_cast<size_t>(item)].priceTenfold;
        // The purchase is paid from the working copies, so the comparison is made with them:
        // an item bought again by an earlier slot has already taken its share.
        if (g_pUserData->GetTempItemCount(item) >= 10 ||
            MoneyExceeds(g_pUserData->GetTempBuyMoney(), g_pUserData->GetTempMoney(), price)) {
            UseItem(item, false);
        }
    }
}

// Takes the lowest free slot, so a gap left by an unequipped item is filled first. When all are
// taken it returns -1 and changes nothing. g_vtSlotIndex must already have kSlots entries, which
// SetDefaultItem ensures.
int ReadyGame::SetItemSlot(int item) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!m_slotUsed[static_cast<size_t>(slot)]) {
            m_slotUsed[static_cast<size_t>(slot)] = true;
            g_vtSlotIndex[static_cast<size_t>(slot)] = item;
            return slot;
        }
    }
    return -1;
}

// Works as a toggle: a selected item is taken off, any other is equipped. Stock is used before
// money, and ten units of stock are one use. In both cases the slot is claimed before anything is
// deducted, so a full row of slots costs the player nothing.
void ReadyGame::UseItem(int item, bool withSound) {
    if (item < 0 || item >= CatalogueSize()) {
        return;
    }
    const size_t k = static_cast<size_t>(item);
    if (m_itemSelected[k]) {
        UnSelectSlot(item);
        return;
    }
    UserData& user = *g_pUserData;
    if (user.GetTempItemCount(item) >= 10) {
        const int slot = ClaimSlot(item, withSound);
        if (slot < 0) {
            return;
        }
        user.ChangeTempItemCount(item, user.GetTempItemCount(item) - 10);
        // Marks the slot as filled from the stock. UnSelectSlot reads this to return the use
        // instead of money.
        m_stockItem[static_cast<size_t>(slot)] = item;
        ShowBadge(item);
        ShowItemExplanation(item);
        return;
    }

    const int price = g_Iteminfo[k].priceTenfold;
    const int bought = user.GetTempBuyMoney();
    const int free = user.GetTempMoney();
    // Money is tested before a slot is claimed, since a claim would already mark the item as
    // equipped. With full slots and too little money, the player therefore gets the popup and not
    // the slot-full text.
    if (!MoneyCovers(bought, free, price)) {
        SetExplanation(IsKorean() ? "게임머니가 부족합니다. \n충전 하시겠습니까?"
                                  : "Coin is low, Would you like to purchase?");
        SetItemSlotEnable(false);
        PlayEffect("android/sound/effect_popup_noti.ogg");
        ShowPopup(kNoMoneyPopup);
        return;
    }
    const int slot = ClaimSlot(item, withSound);
    if (slot < 0) {
        return;
    }
    const MoneyPayment payment = PayBoughtMoneyFirst(bought, price);
    user.SetTempBuyMoney(bought - payment.boughtTenfold);
    user.SetTempMoney(free - payment.freeTenfold);
    // The two parts are kept per slot because the price alone does not tell how it was split. If
    // 500 was paid as 300 bought and 200 free, unequipping returns exactly 300 and 200 to their
    // own balances.
    m_boughtMoneyPaid[static_cast<size_t>(slot)] = payment.boughtTenfold;
    m_freeMoneyPaid[static_cast<size_t>(slot)] = payment.freeTenfold;
    UpdateCoinbar();
    ShowItemExplanation(item);
}

// Joins the bookkeeping of SetItemSlot with the display of ShowEquipped. On -1 the caller must
// stop before it deducts stock or money.
int ReadyGame::ClaimSlot(int item, bool withSound) {
    const int slot = SetItemSlot(item);
    m_itemSlot[static_cast<size_t>(item)] = slot;
    if (slot < 0) {
        ShowSlotFull(withSound);
        return slot;
    }
    if (withSound) {
        PlayEffect("android/sound/effect_item_select.ogg");
    }
    ShowEquipped(item, slot);
    return slot;
}

void ReadyGame::ShowSlotFull(bool withSound) {
    if (withSound) {
        PlayEffect("android/sound/effect_item_full.ogg");
    }
    SetExplanation(IsKorean() ? "아이템 슬롯이 꽉 찼습니다." : "Item slot is full");
}

void ReadyGame::ShowEquipped(int item, int slot) {
    // The record holds 10, one tenfold use, for an equipped item; UnSelectSlot sets it back to 0.
    g_pUserData->SetUserItemIndex(item, 10);
    m_itemSelected[static_cast<size_t>(item)] = true;
    Widget* picture = ItemPicture(item);
    Widget* slotButton = engine::ui::Helper::seekWidgetByTag(m_root, kSlotTagBase + slot);
    if (picture && slotButton) {
        picture->setEnabled(true);
        picture->setVisible(true);
        picture->setPosition(slotButton->getPosition());
    }
    Widget* button = ItemButton(item);
    if (!button) {
        return;
    }
    if (engine::Node* mark = button->getChildByTag(kSelectedMarkTag)) {
        mark->setVisible(true);
    }
    if (engine::Node* glow = button->getChildByTag(kGlowTag)) {
        glow->setVisible(true);
        // The glow starts a tenth too large and settles to normal size in 0.2 seconds.
        // UnSelectSlot stops this action and resets the scale, in case the item is taken off
        // midway.
        glow->setScale(1.1f);
        glow->runAction(engine::ScaleTo::create(0.2f, 1.0f));
    }
}

// Must follow each change of the working stock. A count going from 20 to 10 shows "1"; below 10 no
// full use is left and the badge disappears.
void ReadyGame::ShowBadge(int item) {
    Widget* button = ItemButton(item);
    auto* badge = button ? dynamic_cast<Widget*>(button->getChildByTag(kBadgeTag)) : nullptr;
    if (!badge) {
        return;
    }
    const int count = g_pUserData->GetTempItemCount(item);
    if (count < 10) {
        badge->setEnabled(false);
        badge->setVisible(false);
        return;
    }
    badge->setEnabled(true);
    badge->setVisible(true);
    if (auto* label = dynamic_cast<engine::Label*>(badge->getChildByTag(kLabelTag))) {
        label->setString(CountText(count));
    } else {
        AddLabel(badge, kCountFont, CountText(count), 0.5f, 0.0f, kLabelTag);
    }
}

// Reverses UseItem from what the slot recorded, not from the current price or stock. The bound is
// the size of the per-item arrays, and a negative item, as an empty slot entry holds, is ignored.
void ReadyGame::UnSelectSlot(int item) {
    if (item < 0 || item >= UserData::kItemKinds) {
        return;
    }
    const size_t k = static_cast<size_t>(item);
    const int slot = m_itemSlot[k];
    ShowDefaultExplanation();
    g_pUserData->SetUserItemIndex(item, 0);
    if (Widget* button = ItemButton(item)) {
        if (engine::Node* mark = button->getChildByTag(kSelectedMarkTag)) {
            mark->setVisible(false);
        }
        if (engine::Node* glow = button->getChildByTag(kGlowTag)) {
            glow->setVisible(false);
            glow->stopAllActions();
            glow->setScale(1.0f);
        }
    }
    PlayEffect("android/sound/effect_item_unselect.ogg");
    m_itemSelected[k] = false;
    // Without a valid slot there is no payment record, so only the display and the selection are
    // reset and nothing is refunded.
    if (slot < 0 || slot >= kSlots) {
        return;
    }
    const size_t s = static_cast<size_t>(slot);
    if (m_stockItem[s] >= 0) {
        const int stocked = m_stockItem[s];
        g_pUserData->ChangeTempItemCount(stocked, g_pUserData->GetTempItemCount(stocked) + 10);
        m_stockItem[s] = -1;
        ShowBadge(item);
    }
    // A slot filled from the stock has zero in both amounts, so these additions change nothing for
    // it.
    g_pUserData->SetTempBuyMoney(g_pUserData->GetTempBuyMoney() + m_boughtMoneyPaid[s]);
    g_pUserData->SetTempMoney(g_pUserData->GetTempMoney() + m_freeMoneyPaid[s]);
    // The amounts must be cleared with the slot. Otherwise a later item equipped here from the
    // stock, which does not write them, would be refunded money it never cost.
    m_boughtMoneyPaid[s] = 0;
    m_freeMoneyPaid[s] = 0;
    UpdateCoinbar();
    m_slotUsed[s] = false;
    // Clearing the entry also keeps SetDefaultItem from equipping the item again on the next
    // visit.
    g_vtSlotIndex[s] = -1;
    m_itemSlot[k] = -1;
    if (Widget* picture = ItemPicture(item)) {
        picture->setPosition(kPictureAsideX, kPictureAsideY);
    }
}

void ReadyGame::OnItemPressed(int item) {
    UseItem(item, true);
    // When the item opened the not-enough-money popup, the popup gives the buttons back.
    if (!m_overlayOpen) {
        BlockMultiTouchButton(m_mainButtons, nullptr, kTouchOnForAll);
    }
}

// Pressing a filled slot empties it; g_vtSlotIndex leads from the slot to its item, as m_itemSlot
// leads back. Unequipping opens no popup, so the buttons are given back at once.
void ReadyGame::OnSlotPressed(int slot) {
    if (IsSlotUsed(slot)) {
        UnSelectSlot(g_vtSlotIndex[static_cast<size_t>(slot)]);
    }
    BlockMultiTouchButton(m_mainButtons, nullptr, kTouchOnForAll);
}

// The label is made on the first call and reused afterwards, so the wrap width is set just once.
// For a box 600 wide it is 600 * 0.94 / 0.5 = 1128 label units, drawn at half scale as 564.
void ReadyGame::SetExplanation(const std::string& text) {
    Widget* holder =
        engine::ui::Helper::seekWidgetByName(m_root, "img_ready_game_item_explanation");
    if (!holder) {
        return;
    }
    if (auto* label = dynamic_cast<engine::Label*>(holder->getChildByTag(kLabelTag))) {
        label->setString(text);
    } else if (engine::Label* made =
                   AddLabel(holder, kTextFont, text, kExplanationScale, 5.0f, kLabelTag)) {
        // The catalogue's explanations come as one line from the server: wrapped at the
        // box's inner width (in the label's own units, before its scale), so a long one
        // breaks into lines inside the box instead of running past it and off the screen.
        made->setMaxLineWidth(holder->getContentSize().width * kExplanationWidthShare /
                              kExplanationScale);
    }
}

void ReadyGame::ShowDefaultExplanation() {
    SetExplanation(IsKorean() ? "아이템을 사용하면 더 많은 점수를 \n획득할 수 있습니다."
                              : "Please, select an item available in the game.");
}

// The index is not checked here; UseItem has already tested it against the catalogue.
void ReadyGame::ShowItemExplanation(int item) {
    const ITEMINFO& info = g_Iteminfo[static_cast<size_t>(item)];
    SetExplanation(IsKorean() ? info.explanationKorean : info.explanationEnglish);
}

std::string ReadyGame::GetExplanationText() const {
    Widget* holder =
        engine::ui::Helper::seekWidgetByName(m_root, "img_ready_game_item_explanation");
    auto* label = holder ? dynamic_cast<engine::Label*>(holder->getChildByTag(kLabelTag)) : nullptr;
    return label ? label->getString() : std::string();
}

// Called after each change of the working money. Free and bought money are truncated separately
// before they are added, so 19 and 19 show as 2, not 3.
void ReadyGame::UpdateCoinbar() {
    Widget* holder = engine::ui::Helper::seekWidgetByName(m_root, "img_coinbar");
    auto* label = holder ? dynamic_cast<engine::Label*>(holder->getChildByTag(kLabelTag)) : nullptr;
    if (label) {
        label->setString(AddComma(ShownWorkingMoney()));
    }
}

}  // namespace game
