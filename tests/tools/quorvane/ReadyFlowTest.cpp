// The ready screen as a player meets it: the built application under its script driver, the
// real Java desktop host, a quorvane-server this test starts on a free port with its own
// database. A first start goes through the title and the ranking screen to the ready screen;
// what the server stored afterwards is read back through the protocol (quorvane-cli).
#include <unistd.h>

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
using quorvane::test::JsonText;
using quorvane::test::ProgramRun;
using quorvane::test::RunProgram;
using quorvane::test::RunScript;
using quorvane::test::ScopedEnv;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::ServerProcess;
using quorvane::test::TempDir;

constexpr const char* kFieldKey = "ReadyFlowKey0001";
constexpr const char* kPlayerId = "gReadyFlow000001";

// A first start (terms, attendance reward of 1,000 game money) up to the ready screen.
constexpr const char* kToReadyScreen =
    "until TitleScene 10\n"
    "wait 3\n"
    "tapw cb_personal\n"
    "until PopupClass 20\n"
    "tapw bt_ok\n"
    "until-text 10 Screen to touch.\n"
    "tap 360 640\n"
    "until RankingScene 20\n"
    "wait 2\n"
    "tapw bt_start\n"
    "until ReadyGame 20\n"
    "wait 1\n"
    "state\n";

class ReadyFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IsRunnable(BuiltProgramPath("quorvane")));
        m_dir.WriteFile("home/player-id", std::string(kPlayerId) + "\n");
        m_server = std::make_unique<ServerProcess>(m_dir.Path() + "/server.db", kFieldKey);
        ASSERT_NE(m_server->Port(), 0) << m_server->LogText();
        // No notice: its reward would change the money the test counts with.
        const ProgramRun run =
            RunProgram(BuiltProgramPath("quorvane-server"),
                       "admin --db " + m_dir.Path() + "/server.db notice clear", m_dir.Path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    ScriptResult Run(const std::string& afterReady) {
        ScriptOptions options;
        options.server = m_server->Address();
        options.fieldKey = kFieldKey;
        options.arguments = "--lang en";
        options.home = m_dir.Path() + "/home";
        return RunScript(std::string(kToReadyScreen) + afterReady, m_dir.Path(), options);
    }

    std::string Profile() {
        return RunProgram(BuiltProgramPath("quorvane-cli"),
                          "--server " + m_server->Address() + " user-query --player " + kPlayerId,
                          m_dir.Path())
            .out;
    }

    TempDir m_dir;
    ScopedEnv m_name{"QUORVANE_PLAYER_NAME", std::string("Tester")};
    ScopedEnv m_signIn{"QUORVANE_SIGNIN", std::nullopt};
    ScopedEnv m_key{"QUORVANE_FIELD_KEY", std::string(kFieldKey)};
    std::unique_ptr<ServerProcess> m_server;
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
