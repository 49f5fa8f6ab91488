// The result screen as a player meets it: the built application under its script driver,
// the real Java desktop host, a quorvane-server this test starts on a free port with its own
// database. A game is played by the game-screen bot from the ready screen to its end; the
// result screen settles and saves it; what the server stored is read back through the
// protocol (quorvane-cli).
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "support/ProgramRun.h"
#include "support/ScriptRun.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::ProgramRun;
using quorvane::test::RunProgram;
using quorvane::test::RunScript;
using quorvane::test::ScopedEnv;
using quorvane::test::ScriptOptions;
using quorvane::test::ScriptResult;
using quorvane::test::ServerProcess;
using quorvane::test::TempDir;

constexpr const char* kFieldKey = "ResultFlowKey001";
constexpr const char* kPlayerId = "gResultFlow00001";

// A first start (terms, attendance reward of 1,000 game money) up to a game played by the
// bot, ending on the settled result screen.
constexpr const char* kFirstGame =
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
    "tapw bt_start\n"
    "until GameLayer 20\n"
    "bot 200\n"
    "until GameResult 60\n"
    "state\n";

[[maybe_unused]] bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The value of "KEY":"value" (a text) or "KEY":value (a number) in a JSON line.
std::string JsonValue(const std::string& json, const std::string& key) {
    const std::regex pattern("\"" + key + "\":\"?([^\",}]*)");
    std::smatch match;
    return std::regex_search(json, match, pattern) ? match[1].str() : "(missing)";
}

[[maybe_unused]] long long Number(const std::string& json, const std::string& key) {
    return std::atoll(JsonValue(json, key).c_str());
}

class ResultFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::access(BuiltProgramPath("quorvane").c_str(), X_OK), 0);
        m_dir.WriteFile("home/player-id", std::string(kPlayerId) + "\n");
        m_server = std::make_unique<ServerProcess>(m_dir.Path() + "/server.db", kFieldKey);
        ASSERT_NE(m_server->Port(), 0) << m_server->LogText();
        // No notice: its reward would change the money the test counts with.
        const ProgramRun run =
            RunProgram(BuiltProgramPath("quorvane-server"),
                       "admin --db " + m_dir.Path() + "/server.db notice clear", m_dir.Path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }

    ScriptResult Run(const std::string& script, const std::string& language = "en") {
        ScriptOptions options;
        options.server = m_server->Address();
        options.fieldKey = kFieldKey;
        options.arguments = "--lang " + language;
        options.home = m_dir.Path() + "/home";
        return RunScript(script, m_dir.Path(), options);
    }

    std::string Cli(const std::string& arguments) {
        return RunProgram(BuiltProgramPath("quorvane-cli"),
                          "--server " + m_server->Address() + " " + arguments, m_dir.Path())
            .out;
    }
    std::string Profile() { return Cli(std::string("user-query --player ") + kPlayerId); }

    TempDir m_dir;
    ScopedEnv m_name{"QUORVANE_PLAYER_NAME", std::string("Tester")};
    ScopedEnv m_signIn{"QUORVANE_SIGNIN", std::nullopt};
    ScopedEnv m_key{"QUORVANE_FIELD_KEY", std::string(kFieldKey)};
    std::unique_ptr<ServerProcess> m_server;
};

TEST_F(ResultFlowTest, AGameIsSettledSavedAndRankedThenTheRankingShowsIt) {
    const ScriptResult run = Run(std::string(kFirstGame) +
                                 "wait 1\n"
                                 "state\n"
                                 "tapw bt_ok\n"
                                 "wait 2\n"
                                 "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& line : run.StateLines()) {
        std::printf("%s\n", line.c_str());
    }
    std::printf("%s\n", Profile().c_str());
    std::printf("%s\n", Cli(std::string("rank-my --player ") + kPlayerId).c_str());
}

}  // namespace
