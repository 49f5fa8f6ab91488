// The ranking screen as a player meets it: the built application under its script driver,
// from the logo through the title's first start to the ranking screen, against a
// quorvane-server this test starts with players seeded through the protocol (quorvane-cli);
// the week switch, the back key with the exit popup, staying and quitting; what the server
// holds is read back through the protocol afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlowFixture.h"
#include "FlowScripts.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::Has;
using quorvane::test::JsonText;
using quorvane::test::ScriptResult;

constexpr const char* kPlayerId = "gRankingFlow0001";

class RankingFlowTest : public FlowFixture {
protected:
    RankingFlowTest() : FlowFixture("RankingFlowKey01", kPlayerId) {}
};

TEST_F(RankingFlowTest, TheWeeksListsTheSwitchAndTheExitPopupThroughTheScriptDriver) {
    Seed("alpha", "Alpha", 30000);
    Seed("beta", "Beta", 2000);
    Seed("gamma", "Gamma", 100);
    const ScriptResult run = Run(flow_script::FirstStartToRanking() +
                                 "wait 1\n"
                                 "state\n"
                                 "tapw bt_last_rank\n"
                                 "state\n"
                                 "tapw bt_last_rank\n"
                                 "back\n"
                                 "until PopupExit 5\n"
                                 "state\n"
                                 "tapw bt_stay\n"
                                 "state\n"
                                 "back\n"
                                 "until PopupExit 5\n"
                                 "tapw bt_quit\n"
                                 "state\n");
    // The last state line cannot be printed: quitting ended the application.
    EXPECT_EQ(run.exitCode, 4) << run.err;
    EXPECT_TRUE(Has(run.err, "the application has ended")) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 4u) << run.err;

    const std::string& thisWeek = states[0];
    EXPECT_TRUE(Has(thisWeek, "\"scene\":\"RankingScene\"")) << thisWeek;
    EXPECT_TRUE(Has(thisWeek, "\"popups\":[]")) << thisWeek;
    for (const char* text : {"\"Alpha\"", "\"30,000\"", "\"Beta\"", "\"2,000\"", "\"Gamma\"",
                             "\"N/A\"", "\"Tester\"", "\"Remain Time "}) {
        EXPECT_TRUE(Has(thisWeek, text)) << text << " in " << thisWeek;
    }
    // Last week nobody played: no countdown, no names.
    const std::string& lastWeek = states[1];
    EXPECT_FALSE(Has(lastWeek, "Remain Time")) << lastWeek;
    EXPECT_FALSE(Has(lastWeek, "\"Alpha\"")) << lastWeek;
    EXPECT_TRUE(Has(lastWeek, "\"N/A\"")) << lastWeek;

    EXPECT_TRUE(Has(states[2], "{\"name\":\"PopupExit\",\"kind\":0}")) << states[2];
    EXPECT_TRUE(Has(states[3], "\"popups\":[]")) << states[3];
    EXPECT_TRUE(Has(states[3], "\"Remain Time ")) << states[3];

    // The ranking screen only reads: the player's record and the board are as they were.
    const std::string profile = Cli(std::string("user-query --player ") + kPlayerId);
    EXPECT_EQ(JsonText(profile, "FREE_MONEY"), "1000") << profile;
    const std::string board = Cli(std::string("rank-all --player ") + kPlayerId);
    EXPECT_TRUE(Has(board, "Alpha")) << board;
    EXPECT_FALSE(Has(board, "Tester")) << board;
}

}  // namespace
