// The ready screen's ability upgrades as a player meets them, on an account the test
// prepared on the real server: the text box's two number forms around the tens in both
// languages, each level saved at once with its own price, MAX at level 30 leaving the box
// without touch, the confirmation panel holding the window for at least one second, and a
// level the money does not cover. What the server stored is read back through the protocol.
#include <string>
#include <vector>

#include "ReadyFlowFixture.h"

namespace {

using quorvane::test::ScriptResult;

using ReadyUpgradeFlow = ReadyFlowFixture;

TEST_F(ReadyUpgradeFlow, TimeLevelsAroundTheTensAreDescribedBoughtAndSavedAtTheirPrice) {
    const struct {
        const char* language;
        int level;
        const char* before;  // the next level described before the purchase
        const char* after;   // and after it
        int price;
        // After the thirtieth level the box takes no touch: the script's last tap fails.
        bool maxAfter;
    } cases[] = {
        {"ko", 9, "시간이 1초 증가해요.", "시간이 1.1초 증가해요.", 2600, false},
        {"en", 10, "Time +1.1 s per game.", "Time +1.2 s per game.", 3000, false},
        {"ko", 29, "시간이 3초 증가해요.", "시간이 3초 증가해요.", 9000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " level " + std::to_string(c.level));
        ASSERT_NO_FATAL_FAILURE(StartServer("server-" + std::to_string(c.level) + ".db"));
        ASSERT_NO_FATAL_FAILURE(
            Prepare("ADD_LV_1=" + std::to_string(c.level) + " ADD_LV_2=3 FREE_MONEY=9000"));
        const ScriptResult run =
            Run("tapw bt_mobile\n"
                "wait 1\n"
                "tapt 404\n"
                "state\n"
                "tapt 401\n"
                "wait 1.5\n"
                "state\n"
                "tapt 404\n",
                c.language);
        const int money = 9000 + kAttendanceMoney - c.price;
        if (c.maxAfter) {
            EXPECT_EQ(run.exitCode, 4);
            EXPECT_TRUE(Has(run.err, "tag 404 cannot be pressed")) << run.err;
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.err;
        }
        const std::vector<std::string> states = run.StateLines();
        ASSERT_EQ(states.size(), 2u) << run.err;
        EXPECT_TRUE(Has(states[0], c.before)) << states[0];
        EXPECT_TRUE(Has(states[0], "LV " + std::to_string(c.level))) << states[0];
        EXPECT_TRUE(Has(states[1], c.after)) << states[1];
        EXPECT_TRUE(Has(states[1], "\"workingMoney\":" + std::to_string(money) +
                                       ",\"abilities\":[" + std::to_string(c.level + 1) + ",3,0]"))
            << states[1];
        EXPECT_TRUE(Has(states[1], "LV " + std::to_string(c.level + 1))) << states[1];
        EXPECT_EQ(Stored("ADD_LV_1"), std::to_string(c.level + 1));
        EXPECT_EQ(Stored("ADD_LV_2"), "3");
        EXPECT_EQ(Stored("FREE_MONEY"), std::to_string(money));
    }
}

TEST_F(ReadyUpgradeFlow, AnAbilityAtLevelThirtyShowsMaxFromTheStartAndTakesNoPurchase) {
    ASSERT_NO_FATAL_FAILURE(Prepare("ADD_LV_3=30 FREE_MONEY=20000"));
    const ScriptResult run =
        Run("tapw bt_mobile\n"
            "wait 1\n"
            "state\n"
            "tapt 403\n");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_TRUE(Has(run.err, "tag 403 cannot be pressed")) << run.err;
    ASSERT_EQ(run.StateLines().size(), 1u) << run.err;
    const std::string state = run.StateLines()[0];
    EXPECT_TRUE(Has(state, "\"abilities\":[0,0,30]")) << state;
    EXPECT_TRUE(Has(state, "LV 30")) << state;
    // The two boxes below thirty show the price of their first level; the third shows none.
    EXPECT_TRUE(Has(state, "\"LV 0\",\"300\",\"LV 0\",\"300\",\"LV 30\",\"500\"")) << state;
    EXPECT_EQ(Stored("ADD_LV_3"), "30");
    EXPECT_EQ(Stored("FREE_MONEY"), "21000");
}

// The server answers at once, yet the window's buttons stay without touch until the panel
// has been up for a second.
TEST_F(ReadyUpgradeFlow, TheConfirmationPanelHoldsTheWindowForAtLeastOneSecond) {
    const struct {
        const char* wait;
        int exitCode;
    } cases[] = {{"0.8", 4}, {"1.3", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        ASSERT_NO_FATAL_FAILURE(StartServer(std::string("server-") + c.wait + ".db"));
        ASSERT_NO_FATAL_FAILURE(Prepare(""));
        const ScriptResult run = Run(std::string("tapw bt_mobile\n"
                                                 "wait 1\n"
                                                 "tapt 401\n"
                                                 "wait ") +
                                     c.wait +
                                     "\n"
                                     "state\n"
                                     "tapt 402\n"
                                     "wait 1.5\n"
                                     "state\n");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::vector<std::string> states = run.StateLines();
        ASSERT_GE(states.size(), 1u) << run.err;
        // The level is the server's before the panel goes.
        EXPECT_TRUE(Has(states[0], "\"abilities\":[1,0,0]")) << states[0];
        if (c.exitCode == 4) {
            EXPECT_TRUE(Has(run.err, "tag 402 cannot be pressed")) << run.err;
            EXPECT_EQ(Stored("ADD_LV_2"), "0");
        } else {
            ASSERT_EQ(states.size(), 2u);
            EXPECT_TRUE(Has(states[1], "\"workingMoney\":400,\"abilities\":[1,1,0]")) << states[1];
            EXPECT_EQ(Stored("ADD_LV_2"), "1");
        }
        EXPECT_EQ(Stored("ADD_LV_1"), "1");
    }
}

TEST_F(ReadyUpgradeFlow, ALevelTheMoneyDoesNotCoverOpensThePopupAndChargesNothing) {
    ASSERT_NO_FATAL_FAILURE(Prepare("ADD_LV_1=29"));
    const ScriptResult run =
        Run("tapw bt_mobile\n"
            "wait 1\n"
            "tapt 401\n"  // 9,000 of the 1,000
            "until PopupClass 5\n"
            "state\n"
            "tapw bt_cancel\n"
            "wait 1\n"
            "tapt 402\n"  // the window's buttons are back: 300 buys a level
            "wait 1.5\n"
            "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(Has(states[0], "\"kind\":5")) << states[0];
    EXPECT_TRUE(Has(states[0], "\"workingMoney\":1000,\"abilities\":[29,0,0]")) << states[0];
    EXPECT_TRUE(Has(states[1], "\"workingMoney\":700,\"abilities\":[29,1,0]")) << states[1];
    EXPECT_EQ(Stored("ADD_LV_1"), "29");
    EXPECT_EQ(Stored("ADD_LV_2"), "1");
    EXPECT_EQ(Stored("FREE_MONEY"), "700");
}

// The popup's yes opens the store; once it closes the window's buttons are back and the
// level is bought with the money bought there first (pack 2: 3,300).
TEST_F(ReadyUpgradeFlow, MoneyBoughtInTheStoreTheUpgradesPopupOpensBuysTheLevel) {
    quorvane::test::ScopedEnv billing{"QUORVANE_BILLING", std::string("accept")};
    ASSERT_NO_FATAL_FAILURE(Prepare("ADD_LV_1=9"));
    const ScriptResult run =
        Run("tapw bt_mobile\n"
            "wait 1\n"
            "tapt 401\n"  // 2,600 of the 1,000
            "until PopupClass 5\n"
            "tapw bt_ok\n"
            "until ItemStore 20\n"
            "wait 2\n"
            "tapw bt_buy_2\n"
            "wait 2\n"
            "tapw bt_store_close\n"
            "wait 1\n"
            "state\n"
            "tapt 401\n"
            "wait 1.5\n"
            "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(Has(states[0], "\"popups\":[]")) << states[0];
    EXPECT_TRUE(Has(states[0], "\"workingMoney\":4300,\"abilities\":[9,0,0]")) << states[0];
    EXPECT_TRUE(Has(states[1], "\"workingMoney\":1700,\"abilities\":[10,0,0]")) << states[1];
    EXPECT_EQ(Stored("ADD_LV_1"), "10");
    EXPECT_EQ(Stored("PAID_MONEY"), "700");
    EXPECT_EQ(Stored("FREE_MONEY"), "1000");
}

// The game that follows counts what was chosen: 60 s, 10 s more for the time item, and the
// time level bought on the screen (level 10: 1 s).
TEST_F(ReadyUpgradeFlow, TheGameStartedAfterwardsCountsTheTimeItemAndTheLevelBought) {
    ASSERT_NO_FATAL_FAILURE(Prepare("ADD_LV_1=9 FREE_MONEY=3000"));
    const ScriptResult run =
        Run("tapw bt_mobile\n"
            "wait 1\n"
            "tapt 401\n"
            "wait 1.5\n"
            "tapt 400\n"
            "wait 1\n"
            "tapw bt_item_1\n"
            "state\n"
            "tapw bt_start\n"
            "wait 2\n"
            "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_TRUE(Has(states[0], "\"slots\":[1,-1,-1],\"workingMoney\":1100,\"abilities\":[10,0,0]"))
        << states[0];
    EXPECT_TRUE(Has(states[1], "\"limit\":710,")) << states[1];
    EXPECT_EQ(Stored("ADD_LV_1"), "10");
    EXPECT_EQ(Stored("FREE_MONEY"), "1100");
}

}  // namespace
