// The result screen as a player meets it: the built application under its script driver,
// the real Java desktop host, a quorvane-server this test starts on a free port with its own
// database. A game is played by the game-screen bot from the ready screen to its end; the
// result screen settles and saves it; what the server stored is read back through the
// protocol (quorvane-cli).
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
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

// A first start (terms, attendance reward of 1,000 game money) up to the ranking screen.
constexpr const char* kFirstStart =
    "until TitleScene 10\n"
    "wait 3\n"
    "tapw cb_personal\n"
    "until PopupClass 20\n"
    "tapw bt_ok\n"
    "until-text 10 Screen to touch.\n"
    "tap 360 640\n"
    "until RankingScene 20\n"
    "wait 2\n";

// The same device starting again the same day: no terms, no attendance reward.
constexpr const char* kReturningStart =
    "until TitleScene 10\n"
    "until-text 10 Screen to touch.\n"
    "tap 360 640\n"
    "until RankingScene 20\n"
    "wait 2\n";

// From the ranking screen through the ready screen to a game the bot plays, up to the
// result screen once it has settled and saved.
constexpr const char* kGameToResult =
    "tapw bt_start\n"
    "until ReadyGame 20\n"
    "wait 1\n"
    "tapw bt_start\n"
    "until GameLayer 20\n"
    "bot\n"
    "until GameResult 60\n"
    "state\n";

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The value of "KEY":"value" (a text) or "KEY":value (a number) in a JSON line.
std::string JsonValue(const std::string& json, const std::string& key) {
    const std::regex pattern("\"" + key + "\":\"?([^\",}]*)");
    std::smatch match;
    return std::regex_search(json, match, pattern) ? match[1].str() : "(missing)";
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

long long Number(const std::string& json, const std::string& key) {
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

// A returning player one point short of level 2: the bot's game raises the level, the
// result settles and saves it (profile, week's ranking, rank), boasting shares the score,
// OK shows the level-up popup and then the ranking screen; the server holds what the screens
// showed.
TEST_F(ResultFlowTest, AWholeLoopIsSettledSavedRankedAndReadBackThroughTheProtocol) {
    const ScriptResult first = Run(std::string(kFirstStart) + "state\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string change =
        Cli(std::string("user-change --player ") + kPlayerId + " NOW_EXP=99");
    ASSERT_EQ(JsonValue(change, "result_code"), "0000") << change;

    const ScriptResult run = Run(std::string(kReturningStart) + kGameToResult +
                                 "tapw bt_boast\n"
                                 "wait 1\n"
                                 "state\n"
                                 "tapw bt_ok\n"
                                 "until PopupClass 20\n"
                                 "state\n"
                                 "tapw bt_ok\n"
                                 "until RankingScene 30\n"
                                 "wait 2\n"
                                 "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 4u);
    const std::string& result = states[0];
    EXPECT_TRUE(Has(result, "\"popups\":[{\"name\":\"GameResult\",\"kind\":0}]")) << result;
    EXPECT_EQ(JsonValue(result, "saved"), "true") << result;
    const long long finalScore = Number(result, "finalScore");
    EXPECT_GT(finalScore, 0) << result;
    EXPECT_EQ(JsonValue(result, "nowRank"), "1") << result;
    EXPECT_GE(Number(result, "shownLevel"), 2) << result;
    EXPECT_EQ(Number(result, "shownExp"), Number(result, "exp")) << result;
    EXPECT_EQ(Number(result, "shownLevel"), Number(result, "level")) << result;

    // Boasting: the desktop host shares on standard output and gives the buttons back.
    bool shared = false;
    for (const std::string& line : run.lines) {
        shared = shared || Has(line, "Quorvane Tester 님의 점수 : ");
    }
    EXPECT_TRUE(shared);
    EXPECT_TRUE(Has(states[1], "\"popups\":[{\"name\":\"GameResult\",\"kind\":0}]")) << states[1];

    EXPECT_TRUE(Has(states[2], "{\"name\":\"PopupClass\",\"kind\":8}")) << states[2];
    const std::string& ranking = states[3];
    EXPECT_TRUE(Has(ranking, "\"scene\":\"RankingScene\"")) << ranking;

    // What the server holds, read through the protocol.
    const std::string profile = Profile();
    EXPECT_EQ(JsonValue(profile, "result_code"), "0000") << profile;
    EXPECT_EQ(JsonValue(profile, "PLAY_COUNT"), "1") << profile;
    EXPECT_EQ(JsonValue(profile, "HIGH_SCORE"), std::to_string(finalScore)) << profile;
    EXPECT_EQ(JsonValue(profile, "USER_LEVEL"), JsonValue(ranking, "level")) << profile;
    EXPECT_EQ(JsonValue(profile, "NOW_EXP"), JsonValue(ranking, "exp")) << profile;
    EXPECT_EQ(JsonValue(profile, "FREE_MONEY"), JsonValue(ranking, "money")) << profile;
    EXPECT_GT(Number(profile, "MAX_COMBO"), 0) << profile;
    const std::string week = Cli(std::string("rank-my --player ") + kPlayerId);
    EXPECT_TRUE(Has(week, "\"name\":\"Tester\",\"rank\":\"1\",\"score\":\"" +
                              std::to_string(finalScore) + "\""))
        << week;
    // The desktop host's leaderboard kept the score it was given.
    EXPECT_TRUE(Has(ReadText(m_dir.Path() + "/home/leaderboards.properties"),
                    "=" + std::to_string(finalScore)));
    // The game-ended statistic reached the server once (read once the server has stopped and
    // written its last batch).
    EXPECT_EQ(m_server->Terminate(), 0);
    const ProgramRun stats =
        RunProgram(BuiltProgramPath("quorvane-server"),
                   "admin --db " + m_dir.Path() + "/server.db stats show", m_dir.Path());
    EXPECT_TRUE(Has(stats.out, "8003\t1\n")) << stats.out;
}

}  // namespace
