// The ranking screen as a player meets it: the built application under its script driver,
// from the logo through the title's first start to the ranking screen, against a
// quorvane-server this test starts with players seeded through the protocol (quorvane-cli);
// the week switch, the back key with the exit popup, staying and quitting; what the server
// holds is read back through the protocol afterwards.
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/ScriptRun.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::Has;
using quorvane::test::IsRunnable;
using quorvane::test::JsonText;
using quorvane::test::ProgramRun;
using quorvane::test::RunProgram;
using quorvane::test::RunScript;
using quorvane::test::ScopedEnv;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::ServerProcess;
using quorvane::test::TempDir;

constexpr const char* kFieldKey = "RankingFlowKey01";
constexpr const char* kPlayerId = "gRankingFlow0001";

// The first start up to the ranking screen, as a new player makes it.
constexpr const char* kToRanking =
    "until TitleScene 10\n"
    "wait 3\n"
    "tapw cb_personal\n"
    "until PopupClass 20\n"
    "tapw bt_ok\n"
    "until-text 10 Screen to touch.\n"
    "tap 360 640\n"
    "until RankingScene 20\n"
    "wait 3\n";

class RankingFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IsRunnable(BuiltProgramPath("quorvane")));
        m_dir.WriteFile("home/player-id", std::string(kPlayerId) + "\n");
        m_server = std::make_unique<ServerProcess>(m_dir.Path() + "/server.db", kFieldKey);
        ASSERT_NE(m_server->Port(), 0) << m_server->LogText();
        // The catalogue's notice would add a popup of its own to the first start.
        RunProgram(BuiltProgramPath("quorvane-server"),
                   "admin --db " + m_dir.Path() + "/server.db notice clear", m_dir.Path());
    }

    std::string Cli(const std::string& arguments) {
        const ProgramRun run =
            RunProgram(BuiltProgramPath("quorvane-cli"),
                       "--server " + m_server->Address() + " " + arguments, m_dir.Path());
        EXPECT_EQ(run.exitCode, 0) << arguments << run.err;
        return run.out;
    }

    void Seed(const std::string& id, const std::string& name, int score) {
        Cli("user-insert --player " + id + " --name " + name);
        const std::string reply = Cli("rank-update --player " + id + " --name " + name +
                                      " --score " + std::to_string(score));
        EXPECT_EQ(JsonText(reply, "result_code"), "0000") << reply;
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
    ScopedEnv m_name{"QUORVANE_PLAYER_NAME", std::string("Tester")};
    ScopedEnv m_signIn{"QUORVANE_SIGNIN", std::nullopt};
    // quorvane-cli enciphers the seeding requests with the key the server was given.
    ScopedEnv m_key{"QUORVANE_FIELD_KEY", std::string(kFieldKey)};
    std::unique_ptr<ServerProcess> m_server;
};

TEST_F(RankingFlowTest, TheWeeksListsTheSwitchAndTheExitPopupThroughTheScriptDriver) {
    Seed("alpha", "Alpha", 30000);
    Seed("beta", "Beta", 2000);
    Seed("gamma", "Gamma", 100);
    const ScriptResult run = Run(std::string(kToRanking) +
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
