// The ready screen's item slots as a player meets them: tapping items and slots, the
// working money and stock, the refunds, the re-equipping at entry and the guard of the
// buttons under an open overlay.
#include <gtest/gtest.h>

#include "ReadyGameFixture.h"
#include "app/UiHelpers.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/Language.h"
#include "engine/scene/Layer.h"
#include "engine/text/Label.h"
#include "engine/ui/UI.h"
#include "screens/PopupClass.h"
#include "screens/PopupKinds.h"
#include "screens/PopupNotifications.h"
#include "screens/ReadyGame.h"
#include "state/Globals.h"

using namespace game;

namespace {

using game::ReadyGame;

// Indexes count from 0, so this is the last of the nine items, code 0009.
constexpr int kFreeItem = 8;  // price 0

class ReadyGameItems : public ReadyGameFixture {
protected:
    // Works on the item's index, not its code; a second tap on the same item takes it off again.
    void TapItem(int item) { TapTag(ReadyGame::kItemTagBase + item); }
    void TapSlot(int slot) { TapTag(ReadyGame::kSlotTagBase + slot); }
    std::string Coinbar() const { return LabelText(ByName("img_coinbar")); }
    // Item index per slot from left to right, -1 for an empty one. It reads the global that the
    // screen also uses to remember items for its next opening.
    std::vector<int> Slots() const { return g_vtSlotIndex; }
};

TEST_F(ReadyGameItems, AFreeItemShowsFreeIsAlwaysBoughtAndRefundsNothing) {
    // With no money of either kind and no stock, only a price of 0 can let the item be equipped.
    SetMoney(0, 0);
    ASSERT_NE(Open(), nullptr);
    auto* price = dynamic_cast<engine::ui::Widget*>(
        ByTag(ReadyGame::kItemTagBase + kFreeItem)->getChildByName("img_price"));
    EXPECT_EQ(LabelText(price), "Free");
    EXPECT_EQ(LabelText(dynamic_cast<engine::ui::Widget*>(
                  ByTag(ReadyGame::kItemTagBase + 0)->getChildByName("img_price"))),
              "500");

    TapItem(kFreeItem);
    EXPECT_TRUE(m_ready->IsItemSelected(kFreeItem));
    EXPECT_EQ(Slots(), (std::vector<int>{kFreeItem, -1, -1}));
    EXPECT_EQ(g_UserData.GetTempMoney(), 0);
    EXPECT_EQ(g_UserData.GetTempBuyMoney(), 0);
    EXPECT_EQ(Plays("android/sound/effect_item_select.ogg"), 1u);
    // The fixture selects Korean and builds each explanation from a fixed word and the item's
    // code, so the text shows which item was explained.
    EXPECT_EQ(m_ready->GetExplanationText(), "설명 0009");

    TapItem(kFreeItem);  // tapping an equipped item unequips it
    EXPECT_FALSE(m_ready->IsItemSelected(kFreeItem));
    EXPECT_EQ(Slots(), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(g_UserData.GetTempMoney(), 0);
    EXPECT_EQ(g_UserData.GetTempBuyMoney(), 0);
    EXPECT_EQ(Plays("android/sound/effect_item_unselect.ogg"), 1u);
}

// The price comes out of the bought money until that is empty, and the rest out of the free money.
// Unequipping has to return the same split: for the first case 300 go back to bought and 200 to
// free, not 500 to one kind.
TEST_F(ReadyGameItems, BoughtMoneyIsSpentFirstAndTheRefundIsExact) {
    struct Case {
        int freeShown, boughtShown, item;
        int freeAfter, boughtAfter;  // shown
        const char* coinbarAfter;
    };
    const Case cases[] = {
        {1000, 300, 0, 800, 0, "800"},     // 300 bought + 200 free for a price of 500
        {0, 600, 0, 0, 100, "100"},        // all from bought money
        {1000, 0, 0, 500, 0, "500"},       // all from free money
        {2000, 500, 7, 1700, 0, "1,700"},  // 800 = 500 bought + 300 free
    };
    // Each pass opens a new screen whose working money starts from the real money just set. The
    // slot tap at the end empties the slots again, so the next pass has nothing to equip at entry.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freeShown << " free, " << c.boughtShown << " bought");
        SetMoney(c.freeShown, c.boughtShown);
        ASSERT_NE(Open(), nullptr);
        TapItem(c.item);
        ASSERT_TRUE(m_ready->IsItemSelected(c.item));
        // The case holds shown units and the record tenths: 800 shown is compared as 8000.
        EXPECT_EQ(g_UserData.GetTempMoney(), c.freeAfter * 10);
        EXPECT_EQ(g_UserData.GetTempBuyMoney(), c.boughtAfter * 10);
        EXPECT_EQ(Coinbar(), c.coinbarAfter);
        // The real money is untouched until the server accepts the start.
        EXPECT_EQ(g_UserData.GetMoney(), c.freeShown * 10);
        EXPECT_EQ(g_UserData.GetBuyMoney(), c.boughtShown * 10);

        TapSlot(0);  // tapping the occupied slot unequips its item
        EXPECT_FALSE(m_ready->IsItemSelected(c.item));
        EXPECT_EQ(g_UserData.GetTempMoney(), c.freeShown * 10);
        EXPECT_EQ(g_UserData.GetTempBuyMoney(), c.boughtShown * 10);
        // The bar shows both kinds as one sum, so the first case reads 1,300 again after the
        // refund.
        EXPECT_EQ(Coinbar(), std::string(AddComma(c.freeShown + c.boughtShown)));
    }
}

// Item 1 costs 300 and the player has nothing, so the item can only come from the stock. Equipping
// takes the working count from 10 tenths to 0, which hides the badge, and unequipping puts the 10
// back.
TEST_F(ReadyGameItems, AnItemOfStockOneHidesItsBadgeWhileEquipped) {
    SetMoney(0, 0);
    SetStock(1, 1);
    ASSERT_NE(Open(), nullptr);
    engine::ui::Widget* badge = ItemChild(1, ReadyGame::kBadgeTag);
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(LabelText(badge), "1");
    // Item 2 has no stock, so its badge is hidden from the start.
    EXPECT_FALSE(ItemChild(2, ReadyGame::kBadgeTag)->isVisible());

    TapItem(1);
    EXPECT_TRUE(m_ready->IsItemSelected(1));
    EXPECT_FALSE(badge->isVisible());
    // The hidden badge is disabled as well as invisible.
    EXPECT_FALSE(badge->isEnabled());
    EXPECT_EQ(g_UserData.GetTempItemCount(1), 0);
    EXPECT_EQ(g_UserData.GetItemCount(1), 10);  // the stock itself waits for the server
    EXPECT_EQ(g_UserData.GetTempMoney(), 0);

    TapSlot(0);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(LabelText(badge), "1");
    EXPECT_EQ(g_UserData.GetTempItemCount(1), 10);
}

TEST_F(ReadyGameItems, TheFourthItemFindsTheSlotsFullAndAnEmptySlotDoesNothing) {
    // Enough for all four items: the first three cost 500 + 300 + 400 = 1200, which leaves 3800
    // for the fourth at 200. Its refusal can therefore only come from the full slots.
    SetMoney(5000, 0);
    ASSERT_NE(Open(), nullptr);
    TapSlot(1);  // empty: nothing happens
    EXPECT_EQ(Slots(), (std::vector<int>{-1, -1, -1}));
    for (int item : {0, 1, 2}) {
        TapItem(item);
    }
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 2}));
    const int moneyBefore = g_UserData.GetTempMoney();
    TapItem(3);
    EXPECT_FALSE(m_ready->IsItemSelected(3));
    EXPECT_EQ(m_ready->GetExplanationText(), "아이템 슬롯이 꽉 찼습니다.");
    EXPECT_EQ(Plays("android/sound/effect_item_full.ogg"), 1u);
    // The refusal has to come before any payment, so the working money stays as it was.
    EXPECT_EQ(g_UserData.GetTempMoney(), moneyBefore);

    // Freeing the middle slot lets the next item take it.
    TapSlot(1);
    // The item goes into the first empty slot, here the middle one; the items on either side keep
    // their places.
    TapItem(3);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 3, 2}));
}

// At entry the screen reads the remembered indexes from g_vtSlotIndex, tries each in turn and
// leaves in the same global what it could equip. An item in stock is taken from there; one without
// stock must cost less than the working money that is left.
TEST_F(ReadyGameItems, RememberedItemsAreEquippedAgainWhileTheWorkingMoneyCoversThem) {
    struct Case {
        const char* name;
        int freeShown;
        std::vector<int> stock;  // shown stock of items 0 to 3
        std::vector<int> remembered;
        std::vector<int> equipped;
    };
    const Case cases[] = {
        // Priced exactly the total money: not bought again (strict comparison).
        {"price equal to the money", 500, {0, 0, 0, 0}, {0, -1, -1}, {-1, -1, -1}},
        {"price below the money", 501, {0, 0, 0, 0}, {0, -1, -1}, {0, -1, -1}},
        // The second item is compared with what the first left in the working copies
        // (400 of 800): not bought, and no not-enough-money popup at entry.
        {"second item over what the first left", 800, {0, 0, 0, 0}, {2, 0, -1}, {2, -1, -1}},
        // A dropped item lets the next one move up a slot; stock needs no money.
        {"stock moves up", 0, {0, 0, 0, 2}, {0, 3, -1}, {3, -1, -1}},
        {"an item remembered twice is equipped once", 0, {0, 0, 0, 2}, {3, 3, -1}, {3, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMoney(c.freeShown, 0);
        // The player record lives on from case to case, so each one states all four counts, zeros
        // included.
        for (int item = 0; item < 4; ++item) {
            SetStock(item, c.stock[static_cast<size_t>(item)]);
        }
        // Has to be set before Open(), since the entry reads it and then overwrites it with the
        // result.
        g_vtSlotIndex = c.remembered;
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(Slots(), c.equipped);
        // An item that cannot be paid for at entry is dropped silently. A popup here would also
        // leave the keyboard off.
        EXPECT_EQ(m_ready->getChildByTag(ReadyGame::kOverlayTag), nullptr);
        EXPECT_TRUE(m_ready->IsKeyboardOn());
    }
}

// The two comparisons differ at equality. The total is 300 + 200 = 500, exactly the price of item
// 0: the entry wants more than the price and drops the item, while a tap accepts an equal amount
// and spends everything down to 0.
TEST_F(ReadyGameItems, ARememberedItemPricedAtTheWholeMoneyCanStillBeBoughtByHand) {
    SetMoney(300, 200);
    g_vtSlotIndex = {0, -1, -1};
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(m_ready->IsItemSelected(0));
    TapItem(0);
    EXPECT_TRUE(m_ready->IsItemSelected(0));
    EXPECT_EQ(g_UserData.GetTempMoney() + g_UserData.GetTempBuyMoney(), 0);
}

// 2,000,000,000 tenths of each kind: their plain int sum would overflow and read as too
// little money.
TEST_F(ReadyGameItems, MoneyNearTheIntRangeOfEachKindStillBuysItems) {
    // Stored as 2,000,000,000 each, which still fits an int of at most 2,147,483,647, while the
    // sum of 4,000,000,000 does not.
    SetMoney(200000000, 200000000);
    g_vtSlotIndex = {0, -1, -1};
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Slots(), (std::vector<int>{0, -1, -1}));
    TapItem(1);
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, -1}));
    EXPECT_EQ(m_ready->getChildByTag(ReadyGame::kOverlayTag), nullptr);
    // Item 0 was bought at entry for 5000 tenths and item 1 by the tap for 3000. The bought money
    // covers both, so the free money stays whole.
    EXPECT_EQ(g_UserData.GetTempBuyMoney(), 2000000000 - 5000 - 3000);
    EXPECT_EQ(g_UserData.GetTempMoney(), 2000000000);
}

// The catalogue may be longer than the row of buttons, so an index has to be checked against the
// buttons and not only against the catalogue. Index 10 is a valid catalogue entry here but has no
// button.
TEST_F(ReadyGameItems, ACatalogueOfMoreThanNineItemsOnlyReachesTheNineButtons) {
    for (int extra = 0; extra < 3; ++extra) {
        ITEMINFO info;
        info.itemCode = "001" + std::to_string(extra);
        g_Iteminfo.push_back(info);
    }
    SetMoney(1000, 0);
    g_vtSlotIndex = {10, 1, -1};  // an index past the buttons is dropped
    ASSERT_NE(Open(), nullptr);
    // Item 1 was remembered in the second slot and moves up to the first because the index before
    // it was dropped.
    EXPECT_EQ(Slots(), (std::vector<int>{1, -1, -1}));
    // Called directly, as there is no button to tap for this index.
    m_ready->UseItem(10, true);
    EXPECT_EQ(Slots(), (std::vector<int>{1, -1, -1}));
}

TEST_F(ReadyGameItems, TheMissionBadgeShowsWhileMissionsRemain) {
    struct Case {
        int missionShown;
        bool badge;
    };
    // The change lies between 17 and 18 shown, stored as 170 and 180. Reading the stored number
    // without dividing it by ten would already hide the badge at 17.
    for (const Case& c : {Case{0, true}, Case{17, true}, Case{18, false}, Case{180, false}}) {
        SCOPED_TRACE(c.missionShown);
        g_UserData.SetMissionIndex(c.missionShown * 10);
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(ByName("img_mission_new")->isVisible(), c.badge);
    }
}

TEST_F(ReadyGameItems, ALevelTableThatIsMissingShowsAnEmptyBarInsteadOfDividingByZero) {
    // Removes the entries the fixture added, so the current level has no amount to divide by. The
    // screen still has to open.
    g_UserData.ClearLevelExp();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(LabelText(ByName("ProgressBar_lv")), "0%");
}

TEST_F(ReadyGameItems, TheLevelBarShowsThePercentOfTheCurrentLevel) {
    ASSERT_NE(Open(), nullptr);  // level 3, 50 of 400
    // 50 of 400 is 12.5 percent; the bar drops the fraction and does not round up to 13.
    EXPECT_EQ(LabelText(ByName("ProgressBar_lv")), "12%");
    EXPECT_EQ(LabelText(ByName("img_lv")), "3");
}

// An overlay standing in for the store: a plain layer.
engine::Node* MakeOverlay() {
    // The layer posts no notification and does not close itself, so the tests that use it send the
    // codes and remove it by hand.
    return engine::Layer::create();
}

TEST_F(ReadyGameItems, NothingBeneathAnOpenStoreReactsUntilItCloses) {
    // Has to be set before the coin button is tapped, as the fixture starts with no links and the
    // button would then open nothing.
    ReadyGame::Links().createItemStore = MakeOverlay;
    SetMoney(1000, 0);
    ASSERT_NE(Open(), nullptr);
    TapTag(ReadyGame::kCoinTag);
    ASSERT_NE(m_ready->getChildByTag(ReadyGame::kOverlayTag), nullptr);
    EXPECT_FALSE(m_ready->IsKeyboardOn());
    for (engine::ui::Button* button : m_ready->GetMainButtons()) {
        EXPECT_FALSE(button->isTouchEnabled()) << button->getName();
    }
    TapItem(0);
    EXPECT_FALSE(m_ready->IsItemSelected(0));
    // The key is ignored while the keyboard is off; otherwise it would leave the screen under the
    // open store.
    BackKey();
    EXPECT_TRUE(ReadyGameIsShowing());

    // The store's own updates reach the money display; its close gives everything back.
    g_UserData.SetTempBuyMoney(20000);
    g_pNoti->postNotification(popup_notification::kItemStore,
                              std::to_string(popup_notification::kStoreAccountUpdated));
    EXPECT_EQ(Coinbar(), "3,000");
    // The overlay is taken away first and the closing code sent after it, since the code alone is
    // what gives the buttons and the keyboard back.
    m_ready->getChildByTag(ReadyGame::kOverlayTag)->removeFromParent();
    g_pNoti->postNotification(popup_notification::kItemStore,
                              std::to_string(popup_notification::kStoreClosed));
    EXPECT_TRUE(m_ready->IsKeyboardOn());
    TapItem(0);
    EXPECT_TRUE(m_ready->IsItemSelected(0));
}

TEST_F(ReadyGameItems, NothingBeneathTheNotEnoughMoneyPopupReactsUntilItsNo) {
    // 400 in all against a price of 500: neither kind nor their sum is enough, so the tap opens
    // the popup instead of equipping.
    SetMoney(300, 100);
    ASSERT_NE(Open(), nullptr);
    TapItem(0);  // 500 of 400
    EXPECT_FALSE(m_ready->IsItemSelected(0));
    EXPECT_EQ(m_ready->GetExplanationText(), "게임머니가 부족합니다. \n충전 하시겠습니까?");
    EXPECT_EQ(Plays("android/sound/effect_popup_noti.ogg"), 1u);
    auto* popup = dynamic_cast<game::PopupClass*>(m_ready->getChildByTag(ReadyGame::kOverlayTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetKind(), ReadyGame::kNoMoneyPopup);
    // Lets the popup finish appearing; its buttons are tapped only once it reports that it is
    // ready.
    Frames(40);
    ASSERT_TRUE(popup->IsReady());
    for (engine::ui::Button* button : m_ready->GetMainButtons()) {
        EXPECT_FALSE(button->isTouchEnabled()) << button->getName();
    }
    EXPECT_FALSE(m_ready->IsKeyboardOn());

    TapNode(popup->GetButton(game::SecondButtonTag(ReadyGame::kNoMoneyPopup)));
    Frames(40);
    // Comparing the whole list also shows that the popup reported once and not twice.
    EXPECT_EQ(m_popupClassCodes, (std::vector<std::string>{"1043"}));
    EXPECT_EQ(m_ready->getChildByTag(ReadyGame::kOverlayTag), nullptr);
    EXPECT_TRUE(m_ready->IsKeyboardOn());
    TapItem(1);  // 300 of 400
    EXPECT_TRUE(m_ready->IsItemSelected(1));
    // The 300 take all 100 bought and 200 of the free money, so 100 shown, or 1000 tenths, remain.
    EXPECT_EQ(g_UserData.GetTempMoney() + g_UserData.GetTempBuyMoney(), 1000);
}

// The help popup takes the buttons and the keyboard like the other overlays, and its main button
// is the one that closes it. Both the start button and the help button that opened it have to
// answer again afterwards.
TEST_F(ReadyGameItems, HelpOpensTheHelpPopupAndItsCloseGivesTheButtonsBack) {
    ASSERT_NE(Open(), nullptr);
    TapTag(ReadyGame::kHelpTag);
    auto* popup = dynamic_cast<game::PopupClass*>(m_ready->getChildByTag(ReadyGame::kOverlayTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetKind(), ReadyGame::kHelpPopup);
    EXPECT_FALSE(m_ready->IsKeyboardOn());
    EXPECT_FALSE(ByName("bt_start")->isTouchEnabled());
    // The popup needs these frames to appear before its button is tapped, and as many again after
    // the tap to go away.
    Frames(40);
    TapNode(popup->GetButton(game::MainButtonTag(ReadyGame::kHelpPopup)));
    Frames(40);
    EXPECT_EQ(m_popupClassCodes, (std::vector<std::string>{"1202"}));
    EXPECT_TRUE(m_ready->IsKeyboardOn());
    EXPECT_TRUE(ByName("bt_start")->isTouchEnabled());
    EXPECT_TRUE(ByName("bt_help")->isTouchEnabled());
}

// No link is set here, so the mission button has no overlay to open. The press has still locked
// the other buttons, and without an overlay there is no closing code to free them, so the screen
// has to do that itself.
TEST_F(ReadyGameItems, AButtonWhoseOverlayIsNotBuiltPlaysTheClickAndGivesTheOthersBack) {
    ASSERT_NE(Open(), nullptr);
    // Counted as a difference, so clicks played before the tap do not matter.
    const size_t clicks = ClickSounds();
    TapTag(ReadyGame::kMissionTag);
    EXPECT_EQ(ClickSounds(), clicks + 1);
    EXPECT_EQ(m_ready->getChildByTag(ReadyGame::kOverlayTag), nullptr);
    EXPECT_TRUE(m_ready->IsKeyboardOn());
    for (engine::ui::Button* button : m_ready->GetMainButtons()) {
        EXPECT_TRUE(button->isTouchEnabled()) << button->getName();
    }
}

// The lock starts at the press and not at the release, so a second finger cannot start another
// button meanwhile. A cancelled press has to undo it too, or the screen would stay locked.
TEST_F(ReadyGameItems, APressDownLocksTheOtherButtonsUntilItIsCancelled) {
    ASSERT_NE(Open(), nullptr);
    engine::ui::Widget* item = ByTag(ReadyGame::kItemTagBase + 0);
    // A bare press without a release; Tap would complete it.
    m_backend.touchDown(CentreOf(item));
    Frames();
    for (engine::ui::Button* button : m_ready->GetMainButtons()) {
        // True for the pressed button alone: it keeps its touch so that it can receive the end of
        // its own press.
        EXPECT_EQ(button->isTouchEnabled(), button == item) << button->getName();
    }
    m_backend.touchCancel(CentreOf(item));
    Frames();
    for (engine::ui::Button* button : m_ready->GetMainButtons()) {
        EXPECT_TRUE(button->isTouchEnabled()) << button->getName();
    }
}

TEST_F(ReadyGameItems, TheReviewRequestAfterTheThirdGameHoldsTheButtonsUntilItIsAnswered) {
    ReadyGame::Links().createReviewPopup = MakeOverlay;
    // Tenfold, so three games. The entry reads the count and opens the request during Open(),
    // which is why both the link and the count are set before it.
    g_UserData.SetPlayCount(30);
    ASSERT_NE(Open(), nullptr);
    // The flag marks the request as made and keeps later openings from making it again.
    EXPECT_TRUE(g_bShowReview);
    ASSERT_NE(m_ready->getChildByTag(ReadyGame::kOverlayTag), nullptr);
    EXPECT_FALSE(m_ready->IsKeyboardOn());
    // The sign came down meanwhile; the buttons beneath the request stay off.
    for (engine::ui::Button* button : m_ready->GetMainButtons()) {
        EXPECT_FALSE(button->isTouchEnabled()) << button->getName();
    }
    g_pNoti->postNotification(popup_notification::kPopupReview,
                              std::to_string(popup_notification::kReviewNotNow));
    EXPECT_TRUE(m_ready->IsKeyboardOn());
    EXPECT_TRUE(ByName("bt_start")->isTouchEnabled());
}

TEST_F(ReadyGameItems, TheReviewRequestIsNotMadeAgainNorForOtherPlayCounts) {
    ReadyGame::Links().createReviewPopup = MakeOverlay;
    // The flag stays false through these passes, so it is the play count alone that holds the
    // request back.
    for (int plays : {2, 4, 8}) {
        g_UserData.SetPlayCount(plays * 10);
        ASSERT_NE(Open(), nullptr);
        EXPECT_EQ(m_ready->getChildByTag(ReadyGame::kOverlayTag), nullptr) << plays;
    }
    // The opposite case: the count is now right at three games, and only the flag stops the
    // request.
    g_bShowReview = true;
    g_UserData.SetPlayCount(30);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(m_ready->getChildByTag(ReadyGame::kOverlayTag), nullptr);
}

// Either answer gives back every main button, the slots, the items and the sign included,
// which the request took. Without a host (as here) the review page's end is not awaited.
TEST_F(ReadyGameItems, EitherAnswerToTheReviewRequestGivesBackEveryMainButton) {
    for (int answer : {popup_notification::kReviewNotNow, popup_notification::kReviewNow}) {
        SCOPED_TRACE(answer);
        ReadyGame::Links().createReviewPopup = MakeOverlay;
        // The pass before set this flag, which would suppress the second request.
        g_bShowReview = false;
        // The pass before left item 1 equipped. With 1000 to spend it would be equipped again at
        // entry, and the tap below would then take it off.
        g_vtSlotIndex.assign(3, -1);
        g_UserData.SetPlayCount(30);
        SetMoney(1000, 0);
        ASSERT_NE(Open(), nullptr);
        ASSERT_NE(m_ready->getChildByTag(ReadyGame::kOverlayTag), nullptr);
        m_ready->removeChildByTag(ReadyGame::kOverlayTag);
        g_pNoti->postNotification(popup_notification::kPopupReview, std::to_string(answer));
        EXPECT_TRUE(m_ready->IsKeyboardOn());
        // With an empty list the loop below would check nothing and still pass.
        ASSERT_FALSE(m_ready->GetMainButtons().empty());
        for (engine::ui::Button* button : m_ready->GetMainButtons()) {
            EXPECT_TRUE(button->isTouchEnabled()) << button->getName();
        }
        // A real tap shows that the item also reacts, beyond its touch being enabled.
        TapItem(1);
        EXPECT_EQ(Slots(), (std::vector<int>{1, -1, -1}));
    }
}

}  // namespace

namespace {

// A catalogue explanation longer than its box, in both languages, breaks into lines that all
// lie inside the explanation box (and so inside the design screen).
TEST_F(ReadyGameItems, ALongItemExplanationWrapsInsideItsBox) {
    const struct {
        std::string korean;
        std::string english;
    } texts = {
        "시계를 5초 동안 한 번 멈춥니다. 4초가 남으면 저절로 쓰입니다. 한 번 더 길게 씁니다.",
        "Stops the clock for 5 seconds once; used by itself when 4 seconds are left, "
        "and this sentence runs on a little longer."};
    for (const auto language : {engine::LanguageType::KOREAN, engine::LanguageType::ENGLISH}) {
        SCOPED_TRACE(static_cast<int>(language));
        // Set before Open() so that the new screen is built in this language. SetUp puts Korean
        // back for the next test.
        g_CurrentLanguage = static_cast<int>(language);
        g_Iteminfo[4].explanationKorean = texts.korean;
        g_Iteminfo[4].explanationEnglish = texts.english;
        // Item 4 costs 600, so the tap equips it and shows its explanation, not the text about
        // missing money.
        SetMoney(5000, 0);
        g_vtSlotIndex = {-1, -1, -1};  // nothing re-equipped from the language before
        ASSERT_NE(Open(), nullptr);
        TapItem(4);
        engine::ui::Widget* box = ByName("img_ready_game_item_explanation");
        ASSERT_NE(box, nullptr);
        auto* label = dynamic_cast<engine::Label*>(box->getChildByTag(ReadyGame::kLabelTag));
        ASSERT_NE(label, nullptr);
        // Wrapping changes only the layout: the label's string stays the catalogue's text, with no
        // line breaks added and nothing cut off.
        EXPECT_EQ(label->getString(),
                  language == engine::LanguageType::KOREAN ? texts.korean : texts.english);
        // Proves that the text really was too long for one line; otherwise the bounds below would
        // say nothing about wrapping.
        EXPECT_GT(label->getStringNumLines(), 1);
        // The rectangle is in the coordinates of the label's parent, so the box itself runs from 0
        // to its content size on both axes.
        const engine::Rect inBox = label->getBoundingBox();
        EXPECT_GE(inBox.getMinX(), 0.0f);
        EXPECT_LE(inBox.getMaxX(), box->getContentSize().width);
        EXPECT_GE(inBox.getMinY(), 0.0f);
        EXPECT_LE(inBox.getMaxY(), box->getContentSize().height);
    }
}

}  // namespace
