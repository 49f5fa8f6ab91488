// The review request on the ready screen after the third game, as a player meets it on an
// account the test prepared on the real server, with the real Java desktop host: the popup
// holds the screen, either answer gives back every button and the back key (the review page
// through the host's end of its flow), and the request is made once a run and for the third
// game only.
#include <string>
#include <vector>

#include "FlowScripts.h"
#include "ReadyFlowFixture.h"

namespace {

using quorvane::test::ScriptResult;

using ReadyReviewFlow = ReadyFlowFixture;

TEST_F(ReadyReviewFlow, EitherAnswerGivesBackTheWholeScreenAndTheRequestComesOnce) {
    const struct {
        const char* button;
        bool reviewPage;
    } cases[] = {{"bt_review", true}, {"bt_later", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NO_FATAL_FAILURE(StartServer(std::string("server-") + c.button + ".db"));
        ASSERT_NO_FATAL_FAILURE(Prepare("PLAY_COUNT=3"));
        const ScriptResult run = Run(std::string("until PopupReview 10\n"
                                                 "wait 1\n"
                                                 "state\n"
                                                 "back\n"  // the screen beneath keeps still
                                                 "wait 1\n"
                                                 "state\n"
                                                 "tapw ") +
                                     c.button +
                                     "\n"
                                     "wait 2\n"
                                     "tapw bt_item_1\n"
                                     "tapw bt_mobile\n"
                                     "wait 1\n"
                                     "tapt 400\n"
                                     "wait 1\n"
                                     "state\n" +
                                     flow_script::ReadyAgain() +
                                     "wait 1\n"
                                     "state\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> states = run.StateLines();
        ASSERT_EQ(states.size(), 4u);
        EXPECT_TRUE(Has(states[0], "{\"name\":\"PopupReview\"")) << states[0];
        EXPECT_TRUE(Has(states[1], "\"scene\":\"ReadyGame\"")) << states[1];
        EXPECT_TRUE(Has(states[1], "{\"name\":\"PopupReview\"")) << states[1];
        EXPECT_TRUE(Has(states[2], "\"popups\":[]")) << states[2];
        EXPECT_TRUE(Has(states[2], "\"slots\":[1,-1,-1],\"workingMoney\":700")) << states[2];
        // The second visit of the run asks no more and equips the remembered item again.
        EXPECT_TRUE(Has(states[3], "\"popups\":[]")) << states[3];
        EXPECT_TRUE(Has(states[3], "\"money\":1000")) << states[3];
        EXPECT_TRUE(Has(states[3], "\"slots\":[1,-1,-1],\"workingMoney\":700")) << states[3];
        EXPECT_EQ(Has(run.err, "DesktopHost showReview"), c.reviewPage) << run.err;
    }
}

TEST_F(ReadyReviewFlow, OnlyTheThirdGameIsFollowedByTheRequest) {
    for (const int playCount : {2, 8}) {
        SCOPED_TRACE(playCount);
        ASSERT_NO_FATAL_FAILURE(StartServer("server-" + std::to_string(playCount) + ".db"));
        ASSERT_NO_FATAL_FAILURE(Prepare("PLAY_COUNT=" + std::to_string(playCount)));
        const ScriptResult run = Run("wait 2\nstate\ntapw bt_item_1\nstate\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> states = run.StateLines();
        ASSERT_EQ(states.size(), 2u);
        EXPECT_TRUE(Has(states[0], "\"scene\":\"ReadyGame\",\"popups\":[]")) << states[0];
        EXPECT_TRUE(Has(states[1], "\"slots\":[1,-1,-1]")) << states[1];
    }
}

}  // namespace
