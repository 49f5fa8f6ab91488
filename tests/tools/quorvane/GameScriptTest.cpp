// The game screen under the script driver, reached as a player reaches it (a first start
// through the title, the ranking and the ready screen, against a quorvane-server of the
// test's own and the real Java host): the game commands of quorvane-sim (cells, slots, the
// menu, settle, finish) and `bot`, which lets the game screen's bot play the running game to
// its hand-over. A game command with no game running is an error of the script.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/ProgramRun.h"
#include "support/ScriptRun.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::Has;
using quorvane::test::IsRunnable;
using quorvane::test::RunScript;
using quorvane::test::ScopedEnv;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::ServerProcess;
using quorvane::test::TempDir;

constexpr const char* kFieldKey = "GameScriptKey001";

constexpr const char* kToGame =
    "until TitleScene 10\n"
    "wait 3\n"
    "tapw cb_personal\n"
    "until PopupClass 20\n"
    "tapw bt_ok\n"
    "until-text 20 Screen to touch.\n"
    "tap 360 640\n"
    "until RankingScene 20\n"
    "wait 2\n"
    "tapw bt_start\n"
    "until ReadyGame 20\n"
    "wait 1\n"
    "tapw bt_start\n"
    "until GameLayer 20\n";

class GameScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IsRunnable(BuiltProgramPath("quorvane")));
        m_server = std::make_unique<ServerProcess>(m_dir.Path() + "/server.db", kFieldKey);
        ASSERT_NE(m_server->Port(), 0) << m_server->LogText();
        ASSERT_EQ(quorvane::test::RunProgram(
                      BuiltProgramPath("quorvane-server"),
                      "admin --db " + m_dir.Path() + "/server.db notice clear", m_dir.Path())
                      .exitCode,
                  0);
    }

    ScriptResult Run(const std::string& script) {
        ScriptOptions options;
        options.server = m_server->Address();
        options.fieldKey = kFieldKey;
        options.arguments = "--lang en";
        options.home = m_dir.Path() + "/home";
        return RunScript(script, m_dir.Path(), options);
    }

    TempDir m_dir;
    ScopedEnv m_name{"QUORVANE_PLAYER_NAME", std::string("Scripted")};
    ScopedEnv m_signIn{"QUORVANE_SIGNIN", std::nullopt};
    ScopedEnv m_key{"QUORVANE_FIELD_KEY", std::string(kFieldKey)};
    std::unique_ptr<ServerProcess> m_server;
};

TEST_F(GameScriptTest, TheGameCommandsReachTheBoardAndTheBotPlaysToTheHandOver) {
    const ScriptResult run = Run(std::string(kToGame) +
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
