// The ready screen as a player meets it: the built application under its script driver, the
// real Java desktop host, a quorvane-server this test starts on a free port with its own
// database. A first start goes through the title and the ranking screen to the ready screen;
// what the server stored afterwards is read back through the protocol (quorvane-cli).
#include <gtest/gtest.h>

#include <string>

#include "FlowFixture.h"
#include "FlowScripts.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::Has;
using quorvane::test::JsonText;
using quorvane::test::ScriptResult;

class ReadyFlowTest : public FlowFixture {
protected:
    ReadyFlowTest() : FlowFixture("ReadyFlowKey0001", "gReadyFlow000001") {}

    // A first start (terms, attendance reward of 1,000 game money) up to the ready screen,
    // its state, then `afterReady`.
    ScriptResult Run(const std::string& afterReady) {
        return FlowFixture::Run(flow_script::FirstStartToRanking() + flow_script::RankingToReady() +
                                "state\n" + afterReady);
    }
};

TEST_F(ReadyFlowTest, ItemsBoughtOnTheReadyScreenAreSavedByTheStartAndUsedInTheGame) {
    const ScriptResult run =
        Run("tapw bt_item_1\n"
            "tapw bt_item_3\n"
            "state\n"
            "tapw bt_start\n"
            "wait 4\n"
            "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 3u);
    const std::string ready = run.StateLines()[0];
    EXPECT_TRUE(Has(ready, "\"scene\":\"ReadyGame\"")) << ready;
    EXPECT_TRUE(Has(ready, "\"slots\":[-1,-1,-1],\"workingMoney\":1000,\"abilities\":[0,0,0]"))
        << ready;
    EXPECT_TRUE(Has(run.StateLines()[1], "\"slots\":[1,3,-1],\"workingMoney\":500"))
        << run.StateLines()[1];
    EXPECT_TRUE(Has(run.StateLines()[2], "\"game\":")) << run.StateLines()[2];

    const std::string profile = Profile();
    EXPECT_EQ(JsonText(profile, "result_code"), "0000") << profile;
    EXPECT_EQ(JsonText(profile, "FREE_MONEY"), "500") << profile;
    EXPECT_EQ(JsonText(profile, "PAID_MONEY"), "0") << profile;
}

TEST_F(ReadyFlowTest, TheBackKeyDropsWhatWasBoughtAndLeavesTheServersMoneyUntouched) {
    const ScriptResult run =
        Run("tapw bt_item_0\n"
            "tapw bt_item_1\n"
            "state\n"
            "back\n"
            "until RankingScene 20\n"
            "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 3u);
    EXPECT_TRUE(Has(run.StateLines()[1], "\"workingMoney\":200")) << run.StateLines()[1];
    EXPECT_TRUE(Has(run.StateLines()[2], "\"money\":1000")) << run.StateLines()[2];
    EXPECT_EQ(JsonText(Profile(), "FREE_MONEY"), "1000");
}

TEST_F(ReadyFlowTest, AnUpgradeIsSavedWithItsOwnPriceOnly) {
    const ScriptResult run =
        Run("tapw bt_item_0\n"
            "tapw bt_mobile\n"
            "wait 1\n"
            "tapt 401\n"
            "wait 2\n"
            "state\n"
            "back\n"
            "until RankingScene 20\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 2u);
    // 1,000 - 500 for the item - 300 for the level, of which only the level is kept.
    EXPECT_TRUE(Has(run.StateLines()[1], "\"workingMoney\":200,\"abilities\":[1,0,0]"))
        << run.StateLines()[1];
    const std::string profile = Profile();
    EXPECT_EQ(JsonText(profile, "FREE_MONEY"), "700") << profile;
    EXPECT_EQ(JsonText(profile, "ADD_LV_1"), "1") << profile;
}

}  // namespace
