// The ready screen's ability upgrades: the text box's two number forms, the purchase of a
// level saved at once behind a panel that stays at least one second (virtual time), MAX at
// level 30, and the save's failure path. The server is a loopback stand-in whose reply the
// test sets; what the screen sent is read back deciphered.
#include <gtest/gtest.h>

#include "ReadyGameFixture.h"
#include "engine/events/NotificationCenter.h"
#include "engine/ui/UI.h"
#include "net/ServerEnv.h"
#include "screens/AbilityUpgrade.h"
#include "screens/ReadyGame.h"
#include "state/Globals.h"
#include "support/RefusingPort.h"
#include "support/SettableReplyServer.h"
#include "support/WireText.h"

using namespace game;

namespace {

using game::ReadyGame;
using quorvane::test::DecipheredPayload;
using quorvane::test::EndsWithSeparatorOrCipherBlocks;
using quorvane::test::SettableReplyServer;

// Abilities count from 0 here while the request's ADD_LV_ keys count from 1, so kTime is sent as
// ADD_LV_1 and ability 2 as ADD_LV_3.
constexpr int kTime = 0;

class ReadyGameUpgrade : public ReadyGameFixture {
protected:
    void SetUp() override {
        // The base goes first, so the loopback address written next is the one in force when a
        // test opens the screen.
        ReadyGameFixture::SetUp();
        g_SrvEnv.SetServerTable("127.0.0.1", m_server.Port());
    }

    // Needs an open screen, because the node found by name is dereferenced unchecked.
    engine::ui::Widget* Box(int ability) const {
        return dynamic_cast<engine::ui::Widget*>(
            ByName("img_upgrade")->getChildByTag(ReadyGame::kAbilityBoxTagBase + ability));
    }
    // Tag 0 is the level label, 1 the price of the next level and 2 the frame shown while the
    // ability is chosen.
    engine::ui::Widget* BoxChild(int ability, int tag) const {
        return dynamic_cast<engine::ui::Widget*>(Box(ability)->getChildByTag(tag));
    }
    engine::ui::Widget* BoxButton(int ability, const char* name) const {
        return dynamic_cast<engine::ui::Widget*>(Box(ability)->getChildByName(name));
    }
    bool PanelShown() const {
        engine::ui::Widget* panel = ByName("panel_confirm");
        // Visibility alone is not enough: a panel that is visible but away from x = 0 counts as
        // not shown.
        return panel->isVisible() && panel->getPositionX() == 0.0f;
    }
    bool UpgradeDoneShown() const {
        return ByName("panel_confirm")->getChildByName("img_upgrade_complete")->isVisible();
    }
    // Reads only the latest request, so a test has to wait for its own request before calling
    // this.
    std::string LastPayload() const { return DecipheredPayload(m_server.LastRequest()); }
    bool IsUpgradeButton(const engine::ui::Widget* widget) const {
        for (engine::ui::Button* button : m_ready->GetUpgradeButtons()) {
            if (button == widget) {
                return true;
            }
        }
        return false;
    }
    // Buys the next level of the ability and lets the save answer.
    void BuyLevel(int ability) {
        // A failed ASSERT leaves only this helper, not the test that called it; the checks after
        // the call still run.
        TapTag(ReadyGame::kBuyLevelTagBase + ability);
        ASSERT_TRUE(WaitForRequest());
    }

    // GoogleTest builds a new fixture for each test, so the recorded requests start empty; the
    // test that expects no request at all relies on that.
    SettableReplyServer m_server{EndsWithSeparatorOrCipherBlocks};
};

TEST(AbilityUpgradeText, TheTimeBonusUsesWholeSecondsAtEveryTenthLevel) {
    struct Case {
        int ability;
        int plainLevel;
        const char* korean;
    };
    // The text describes the level after plainLevel. Time gains 0.1 seconds a level, so 9 leads to
    // level 10 and a whole "1초", while 10 leads to "1.1초". Ability 1 gains 5 points a level (29
    // gives 30 * 5 = 150) and ability 2 gains 10. Level 30 has no successor and keeps its own
    // text; ability -1 means nothing is chosen.
    const Case cases[] = {
        {0, 0, "시간이 0.1초 증가해요."},
        {0, 9, "시간이 1초 증가해요."},
        {0, 10, "시간이 1.1초 증가해요."},
        {0, 29, "시간이 3초 증가해요."},
        {0, 30, "시간이 3초 증가해요."},  // still describes level 30
        {1, 0, "별자리 점수가 5점 증가해요."},
        {1, 29, "별자리 점수가 150점 증가해요."},
        {2, 4, "콤보 점수가 50점 증가해요."},
        {2, 30, "콤보 점수가 300점 증가해요."},
        {-1, 5, "강화 선택"},
    };
    for (const Case& c : cases) {
        UserData user;
        // SetLevelOf takes the plain level, unlike the SetUserLevelPlus... setters used below,
        // which take it tenfold. It is also called with ability -1 and has to tolerate that.
        game::ability_upgrade::SetLevelOf(user, c.ability, c.plainLevel);
        EXPECT_EQ(game::ability_upgrade::Description(user, c.ability, true), c.korean)
            << c.ability << " at " << c.plainLevel;
    }
}

TEST_F(ReadyGameUpgrade, TheWindowShowsEachLevelAndTheNextPriceAndDescribesTheChoice) {
    // Levels are stored tenfold: 90 is level 9 and 100 is level 10.
    g_UserData.SetUserLevelPlusTimeLevel(90);
    g_UserData.SetUserLevelPlusDefaultScoreLevel(100);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(LabelText(BoxChild(0, 0)), "LV 9");
    EXPECT_EQ(LabelText(BoxChild(0, 1)), "2,600");  // the price of level 10
    EXPECT_EQ(LabelText(BoxChild(1, 0)), "LV 10");
    EXPECT_EQ(LabelText(BoxChild(1, 1)), "3,000");
    // Ability 2 was not raised, so its box offers level 1 at 300.
    EXPECT_EQ(LabelText(BoxChild(2, 1)), "300");

    OpenUpgradeWindow();
    EXPECT_EQ(m_ready->GetTextBoxText(), "강화 선택");
    TapNode(BoxButton(kTime, "bt_item"));
    EXPECT_EQ(m_ready->GetTextBoxText(), "시간이 1초 증가해요.");
    EXPECT_TRUE(BoxChild(0, 2)->isVisible());
    // Choosing another ability must move the frame, not add a second one. Level 10 leads to 11,
    // hence 11 * 5 = 55 points.
    TapNode(BoxButton(1, "bt_item"));
    EXPECT_EQ(m_ready->GetTextBoxText(), "별자리 점수가 55점 증가해요.");
    EXPECT_FALSE(BoxChild(0, 2)->isVisible());
    EXPECT_TRUE(BoxChild(1, 2)->isVisible());

    // Closing hides the frames and brings the sign back.
    TapTag(ReadyGame::kCloseTag);
    m_backend.advanceSeconds(1.5);
    EXPECT_FALSE(BoxChild(1, 2)->isVisible());
    EXPECT_EQ(m_ready->GetTextBoxText(), "강화 선택");
    EXPECT_TRUE(ByName("bt_start")->isTouchEnabled());
}

TEST_F(ReadyGameUpgrade, ALevelIsSavedBehindAPanelShownAtLeastOneSecond) {
    SetMoney(500, 200);
    ASSERT_NE(Open(), nullptr);
    OpenUpgradeWindow();
    // Tapped directly instead of through BuyLevel, so the panel can be checked before the reply is
    // processed.
    TapTag(ReadyGame::kBuyLevelTagBase + kTime);
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(UpgradeDoneShown());  // nothing is told before the server has answered
    EXPECT_FALSE(m_ready->IsKeyboardOn());
    ASSERT_TRUE(WaitForRequest());  // the server has answered at once
    // Money and level travel as plain numbers, not tenfold, and carry the state after the
    // purchase: the 200 bought money goes first, then 100 of the 500 free.
    EXPECT_EQ(LastPayload(), "0000&ready-player&PAID_MONEY=0&FREE_MONEY=400&ADD_LV_1=1&");

    // The reply is in, yet at 0.9 seconds the panel must still stand. The further 0.3 brings the
    // total to 1.2, past the one-second minimum.
    m_backend.advanceSeconds(0.9);
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(UpgradeDoneShown());
    EXPECT_EQ(g_UserData.GetUserLevelPlusTimeLevel(), 10);  // committed on the answer
    m_backend.advanceSeconds(0.3);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(m_ready->IsKeyboardOn());
    EXPECT_EQ(m_ready->GetTextBoxText(), "시간이 0.2초 증가해요.");
    // 200 bought and 500 free money for a level of 300: 0 bought, 400 free.
    EXPECT_EQ(g_UserData.GetBuyMoney(), 0);
    EXPECT_EQ(g_UserData.GetMoney(), 4000);
    EXPECT_EQ(g_UserData.GetTempMoney(), 4000);
    EXPECT_EQ(LabelText(BoxChild(0, 0)), "LV 1");
    EXPECT_EQ(LabelText(BoxChild(0, 1)), "400");
    EXPECT_EQ(LabelText(ByName("img_coinbar")), "400");
    EXPECT_EQ(Plays("android/sound/effect_upgrade.ogg"), 1u);
}

TEST_F(ReadyGameUpgrade, TheTimeLevelsAroundTheTensAreBoughtAtTheirPriceAndDescribedAfter) {
    struct Case {
        int level;
        int priceShown;  // of level + 1
        const char* payload;
        const char* textAfter;
        const char* nextPrice;
    };
    // Each payload follows from the 10,000 free money set for every round: at level 9 the price is
    // 2,600, which leaves 7,400 and sends level 10. The last row reaches level 30, where no next
    // price exists.
    const Case cases[] = {
        {9, 2600, "0000&ready-player&PAID_MONEY=0&FREE_MONEY=7400&ADD_LV_1=10&",
         "시간이 1.1초 증가해요.", "3,000"},
        {10, 3000, "0000&ready-player&PAID_MONEY=0&FREE_MONEY=7000&ADD_LV_1=11&",
         "시간이 1.2초 증가해요.", "3,400"},
        {29, 9000, "0000&ready-player&PAID_MONEY=0&FREE_MONEY=1000&ADD_LV_1=30&",
         "시간이 3초 증가해요.", "(hidden)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetMoney(10000, 0);
        g_UserData.SetUserLevelPlusTimeLevel(c.level * 10);
        ASSERT_NE(Open(), nullptr);
        OpenUpgradeWindow();
        BuyLevel(kTime);
        EXPECT_EQ(LastPayload(), c.payload);
        m_backend.advanceSeconds(1.2);
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(g_UserData.GetUserLevelPlusTimeLevel(), (c.level + 1) * 10);
        // Stored money is tenfold too: (10000 - 2600) * 10 = 74000 for the first row.
        EXPECT_EQ(g_UserData.GetMoney(), (10000 - c.priceShown) * 10);
        EXPECT_EQ(m_ready->GetTextBoxText(), c.textAfter);
        EXPECT_EQ(BoxChild(0, 1)->isVisible() ? LabelText(BoxChild(0, 1)) : "(hidden)",
                  c.nextPrice);
    }
}

TEST_F(ReadyGameUpgrade, TheThirtiethLevelShowsMaxAndLeavesTheBoxWithoutTouch) {
    // Exactly the price of level 30, so this also proves that money equal to the price is enough
    // and leaves 0.
    SetMoney(9000, 0);
    g_UserData.SetUserLevelPlusScoreLevel(290);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(LabelText(BoxChild(2, 1)), "9,000");
    OpenUpgradeWindow();
    BuyLevel(2);
    EXPECT_EQ(LastPayload(), "0000&ready-player&PAID_MONEY=0&FREE_MONEY=0&ADD_LV_3=30&");
    m_backend.advanceSeconds(1.2);
    engine::ui::Widget* buy = BoxButton(2, "bt_upgrade");
    engine::ui::Widget* select = BoxButton(2, "bt_item");
    // Child 0 of the buy button is the MAX mark, which takes the place of the price.
    EXPECT_TRUE(buy->getChildByTag(0)->isVisible());
    EXPECT_FALSE(BoxChild(2, 1)->getChildByTag(ReadyGame::kLabelTag)->isVisible());
    EXPECT_FALSE(BoxChild(2, 1)->isVisible());
    EXPECT_FALSE(BoxChild(2, 2)->isVisible());
    EXPECT_EQ(LabelText(BoxChild(2, 0)), "LV 30");
    // Leaving the button list and losing touch are checked separately, since either could hold
    // without the other.
    EXPECT_FALSE(IsUpgradeButton(buy));
    EXPECT_FALSE(IsUpgradeButton(select));
    EXPECT_FALSE(buy->isTouchEnabled());
    EXPECT_FALSE(select->isTouchEnabled());
    EXPECT_TRUE(BoxButton(1, "bt_upgrade")->isTouchEnabled());

    // The next visit shows MAX from the start.
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(BoxButton(2, "bt_upgrade")->getChildByTag(0)->isVisible());
    EXPECT_FALSE(BoxButton(2, "bt_upgrade")->isTouchEnabled());
    // A screen opened at level 30 has no price label at all, whereas after the purchase above the
    // label still existed and was merely hidden.
    EXPECT_EQ(LabelText(BoxChild(2, 1)), "(no label)");
    EXPECT_FALSE(BoxChild(2, 1)->isVisible());
    // Each remaining box contributes two buttons, select and buy: 1 + 2 * 2 = 5.
    EXPECT_EQ(m_ready->GetUpgradeButtons().size(), 5u);  // close and the two other boxes
}

TEST_F(ReadyGameUpgrade, AnUpgradeCommitsItsOwnPriceOnlyNotTheItemsChosenOnTheScreen) {
    SetMoney(1000, 300);
    ASSERT_NE(Open(), nullptr);
    TapTag(ReadyGame::kItemTagBase + 0);  // 500: 300 bought + 200 free, working copies only
    ASSERT_EQ(g_UserData.GetTempMoney(), 8000);
    OpenUpgradeWindow();
    BuyLevel(kTime);  // 300, all from free money since the working bought money is spent
    // The request starts from the real 1,000 free and 300 bought money and takes off only the
    // upgrade's 300 free. The item's 500 must not show up here, as it is spent in the working
    // copies alone.
    EXPECT_EQ(LastPayload(), "0000&ready-player&PAID_MONEY=300&FREE_MONEY=700&ADD_LV_1=1&");
    m_backend.advanceSeconds(1.2);
    EXPECT_EQ(g_UserData.GetBuyMoney(), 3000);
    EXPECT_EQ(g_UserData.GetMoney(), 7000);
    EXPECT_EQ(g_UserData.GetTempBuyMoney(), 0);
    // The working free money was 800 after the item and loses the upgrade's 300 as well: 500,
    // stored as 5000.
    EXPECT_EQ(g_UserData.GetTempMoney(), 5000);
    EXPECT_EQ(LabelText(ByName("img_coinbar")), "500");

    // Unequipping the item refunds it exactly into what the server now holds.
    TapTag(ReadyGame::kCloseTag);
    m_backend.advanceSeconds(1.5);
    TapTag(ReadyGame::kSlotTagBase + 0);
    // The refund returns 300 bought and 200 free, so 0 + 300 and 500 + 200 meet the real 300 and
    // 700.
    EXPECT_EQ(g_UserData.GetTempBuyMoney(), g_UserData.GetBuyMoney());
    EXPECT_EQ(g_UserData.GetTempMoney(), g_UserData.GetMoney());
}

TEST_F(ReadyGameUpgrade, AFailedSaveKeepsTheRealMoneyAndLevelAndTheScreenHeld) {
    struct Case {
        const char* name;
        bool refused;  // transport failure instead of a refusing result code
    };
    for (const Case& c : {Case{"result code", false}, Case{"transport", true}}) {
        SCOPED_TRACE(c.name);
        // Declared outside the choice below so that the port stays reserved for the whole round,
        // whichever case runs.
        quorvane::test::RefusingPort refusing;
        g_SrvEnv.SetServerTable("127.0.0.1", c.refused ? refusing.Port() : m_server.Port());
        m_server.Answer("9999&0");
        SetMoney(1000, 200);
        ASSERT_NE(Open(), nullptr);
        OpenUpgradeWindow();
        BuyLevel(kTime);
        // Well past the one-second minimum, so a panel still standing is held by the failure and
        // not by the timer.
        m_backend.advanceSeconds(3.0);
        EXPECT_EQ(g_UserData.GetMoney(), 10000);
        EXPECT_EQ(g_UserData.GetBuyMoney(), 2000);
        EXPECT_EQ(g_UserData.GetUserLevelPlusTimeLevel(), 0);
        EXPECT_EQ(LabelText(BoxChild(0, 0)), "LV 0");
        EXPECT_TRUE(PanelShown());  // the network popup's button ends the application
        EXPECT_FALSE(UpgradeDoneShown());
        EXPECT_FALSE(m_ready->IsKeyboardOn());
        // With the keyboard off, the back key must not leave the screen.
        BackKey();
        EXPECT_TRUE(ReadyGameIsShowing());
        m_server.Answer("0000&0");
    }
}

TEST_F(ReadyGameUpgrade, ALevelThatCostsMoreThanTheMoneyIsNeitherChargedNorSent) {
    // 200 in total against a price of 300.
    SetMoney(100, 100);
    ASSERT_NE(Open(), nullptr);
    OpenUpgradeWindow();
    TapTag(ReadyGame::kBuyLevelTagBase + kTime);
    m_backend.advanceSeconds(0.5);
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(Plays("android/sound/effect_popup_noti.ogg"), 1u);
    // With the popup up the save still counts as pending. Removing the overlay and posting its
    // code by hand replaces the tap on "no", and only then must the window be free again.
    if (m_ready->getChildByTag(ReadyGame::kOverlayTag)) {
        // The not-enough-money popup: its "no" gives the window back.
        EXPECT_TRUE(m_ready->IsUpgradeSavePending());
        m_ready->getChildByTag(ReadyGame::kOverlayTag)->removeFromParent();
        g_pNoti->postNotification("PopupClass", "1043");
    }
    EXPECT_FALSE(m_ready->IsUpgradeSavePending());
    EXPECT_TRUE(m_ready->IsKeyboardOn());
    EXPECT_TRUE(BoxButton(kTime, "bt_upgrade")->isTouchEnabled());
    // Compares the sum of both working moneys, (100 + 100) * 10, so nothing was charged.
    EXPECT_EQ(g_UserData.GetTempMoney() + g_UserData.GetTempBuyMoney(), 2000);
    EXPECT_EQ(g_UserData.GetUserLevelPlusTimeLevel(), 0);
}

}  // namespace
