// The game screen under the script driver, reached as a player reaches it (a first start
// through the title, the ranking and the ready screen, against a quorvane-server of the
// test's own and the real Java host): the game commands of quorvane-sim (cells, slots, the
// menu, settle, finish) and `bot`, which lets the game screen's bot play the running game to
// its hand-over. A game command with no game running is an error of the script.
#include <gtest/gtest.h>

#include <string>

#include "FlowFixture.h"
#include "FlowScripts.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::Has;
using quorvane::test::ScriptResult;

const std::string kToGame = flow_script::FirstStartToRanking() + flow_script::RankingToReady() +
                            "tapw bt_start\n"
                            "until GameLayer 20\n";

class GameScriptTest : public FlowFixture {
protected:
    GameScriptTest() : FlowFixture("GameScriptKey001", nullptr, "Scripted") {}
};

TEST_F(GameScriptTest, TheGameCommandsReachTheBoardAndTheBotPlaysToTheHandOver) {
    const ScriptResult run = Run(kToGame +
                                 "settle\n"
                                 "down 0 0\n"
                                 "move 1 1\n"
                                 "up\n"
                                 "press 2 2\n"
                                 "tap 0\n"
                                 "settle\n"
                                 "state\n"
                                 "bot\n"
                                 "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 2u);
    const std::string playing = run.StateLines()[0];
    EXPECT_TRUE(Has(playing, "\"scene\":\"GameLayer\"")) << playing;
    EXPECT_TRUE(Has(playing, "\"busy\":false,\"resolving\":false,\"timeUp\":false")) << playing;
    const std::string ended = run.StateLines()[1];
    EXPECT_TRUE(Has(ended, "\"timeUp\":true,\"gameOver\":true,\"finished\":true")) << ended;
    EXPECT_FALSE(Has(ended, "\"score\":0,")) << ended;
}

// The pause popup, opened by the menu button and by the back key, is a popup the driver sees
// and presses: "main" then "no" resumes, and the resumed game runs its clock again.
TEST_F(GameScriptTest, TheMenuButtonAndTheBackKeyOpenThePausePopupThatTheDriverPresses) {
    const ScriptResult run = Run(std::string(kToGame) +
                                 "settle\n"
                                 "menu\n"
                                 "until PopupPause 5\n"
                                 "state\n"
                                 "tapt 101\n"
                                 "tapt 103\n"
                                 "wait 0.5\n"
                                 "state\n"
                                 "back\n"
                                 "until PopupPause 5\n"
                                 "tapt 100\n"
                                 "wait 2\n"
                                 "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.StateLines().size(), 3u);
    EXPECT_TRUE(Has(run.StateLines()[0], "\"popups\":[{\"name\":\"PopupPause\",\"kind\":0}]"))
        << run.StateLines()[0];
    EXPECT_TRUE(Has(run.StateLines()[1], "\"popups\":[]")) << run.StateLines()[1];
    EXPECT_TRUE(Has(run.StateLines()[2], "\"popups\":[]")) << run.StateLines()[2];
    EXPECT_TRUE(Has(run.StateLines()[2], "\"timeUp\":false")) << run.StateLines()[2];
}

TEST_F(GameScriptTest, AGameCommandWithNoGameRunningIsAnError) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"down 0 0", "error: line 2: no game screen is running"},
        {"bot", "error: line 2: no game screen is running"},
        {"tap 1", "error: line 2: no game screen is running"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptResult run = Run(std::string("until TitleScene 10\n") + c.line + "\n");
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_TRUE(Has(run.err, c.error)) << run.err;
    }
}

}  // namespace
