// The result screen as a player meets it: the built application under its script driver,
// the real Java desktop host, a quorvane-server this test starts on a free port with its own
// database. A game is played by the game-screen bot from the ready screen to its end; the
// result screen settles and saves it; what the server stored is read back through the
// protocol (quorvane-cli).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <regex>
#include <string>

#include "FlowFixture.h"
#include "FlowScripts.h"
#include "support/BreakingProxy.h"
#include "support/LoopbackServer.h"
#include "support/ProgramRun.h"
#include "support/TextSearch.h"
#include "support/WireText.h"

namespace {

using quorvane::test::BreakingProxy;
using quorvane::test::DecipheredPayload;
using quorvane::test::Has;
using quorvane::test::LoopbackServer;
using quorvane::test::ScriptResult;

constexpr const char* kPlayerId = "gResultFlow00001";

// From the ranking screen through the ready screen to a game the bot plays, up to the
// game's hand-over, before the result has saved.
const std::string kGameToResultUnsaved = flow_script::RankingToReady() +
                                         "tapw bt_start\n"
                                         "until GameLayer 20\n"
                                         "bot\n";

// The same up to the result screen once it has settled and saved.
const std::string kGameToResult = kGameToResultUnsaved +
                                  "until GameResult 60\n"
                                  "state\n";

// The value of "KEY":"value" (a text) or "KEY":value (a number) in a JSON line.
std::string JsonValue(const std::string& json, const std::string& key) {
    const std::regex pattern("\"" + key + "\":\"?([^\",}]*)");
    std::smatch match;
    return std::regex_search(json, match, pattern) ? match[1].str() : "(missing)";
}

long long Number(const std::string& json, const std::string& key) {
    return std::atoll(JsonValue(json, key).c_str());
}

class ResultFlowTest : public FlowFixture {
protected:
    ResultFlowTest() : FlowFixture("ResultFlowKey001", kPlayerId) {}

    // A later start's game through the proxy, whose one broken step leaves the result at the
    // network popup, unsaved: the state line there (empty when the run went otherwise).
    std::string GameLeftAtTheResultsNetworkPopup(const BreakingProxy& proxy,
                                                 const std::string& home) {
        const ScriptResult failed =
            RunScriptOn(flow_script::LaterStartToRanking() + kGameToResultUnsaved +
                            "until PopupClass 60\n"
                            "state\n",
                        proxy.Address(), "en", home);
        EXPECT_EQ(failed.exitCode, 0) << failed.err;
        if (failed.StateLines().size() != 1u) {
            ADD_FAILURE() << "one state line expected: " << failed.err;
            return "";
        }
        const std::string popup = failed.StateLines()[0];
        EXPECT_TRUE(Has(popup, "{\"name\":\"PopupClass\",\"kind\":4}")) << popup;
        EXPECT_EQ(JsonValue(popup, "saved"), "false") << popup;
        EXPECT_EQ(proxy.Broken(), 1);
        return popup;
    }
};

// A returning player one point short of level 2: the bot's game raises the level, the
// result settles and saves it (profile, week's ranking, rank), boasting shares the score,
// OK shows the level-up popup and then the ranking screen; the server holds what the screens
// showed.
TEST_F(ResultFlowTest, AWholeLoopIsSettledSavedRankedAndReadBackThroughTheProtocol) {
    const ScriptResult first = Run(flow_script::FirstStartToRanking() + "state\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string change =
        Cli(std::string("user-change --player ") + kPlayerId + " NOW_EXP=99");
    ASSERT_EQ(JsonValue(change, "result_code"), "0000") << change;

    const ScriptResult run = Run(flow_script::LaterStartToRanking() + kGameToResult +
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
    EXPECT_TRUE(Has(quorvane::test::ReadFileText(m_dir.Path() + "/home/leaderboards.properties"),
                    "=" + std::to_string(finalScore)));
    // The game-ended statistic reached the server once (read once the server has stopped and
    // written its last batch).
    EXPECT_EQ(m_server->Terminate(), 0);
    const std::string stats = Admin("stats show");
    EXPECT_TRUE(Has(stats, "8003\t1\n")) << stats;
}

// The save chain's failures under a relay in front of the server: the result's save is cut
// once (no reply), the rank query after the ranking update is answered once without any
// entry. Each shows the network popup with the spinner; its button retries the failed step;
// the result is saved once, and the rank comes from the reply that placed the player.
TEST_F(ResultFlowTest, AFailedSaveOrRankQueryIsRetriedFromTheNetworkPopupAndSavedOnce) {
    const ScriptResult first = Run(flow_script::FirstStartToRanking() + "state\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    struct Counts {
        std::mutex mutex;
        int saves = 0;        // the result's saves received (with the play count)
        int savesPassed = 0;  // of them, forwarded to the server
        int rankQueries = 0;  // rank queries after the first forwarded save
    };
    auto counts = std::make_shared<Counts>();
    const int port = m_server->Port();
    LoopbackServer relay([port, counts](const std::string& request) {
        std::lock_guard<std::mutex> lock(counts->mutex);
        const std::string code = request.substr(0, 4);
        if (code == "0203" && Has(DecipheredPayload(request), "PLAY_COUNT=")) {
            if (++counts->saves == 1) {
                return std::string();  // cut: the connection closes without a reply
            }
            ++counts->savesPassed;
        } else if (code == "0103" && counts->savesPassed > 0) {
            if (++counts->rankQueries == 1) {
                return std::string("0000&20261231120000&");  // no entry places the player
            }
        }
        return BreakingProxy::Forward(port, request);
    });
    const ScriptResult run = RunFrom(flow_script::LaterStartToRanking() + kGameToResultUnsaved +
                                         "until PopupClass 60\n"
                                         "state\n"
                                         "tapw bt_ok\n"
                                         "until PopupClass 60\n"
                                         "state\n"
                                         "tapw bt_ok\n"
                                         "until GameResult 60\n"
                                         "state\n",
                                     "127.0.0.1:" + std::to_string(relay.Port()), "en");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 3u);
    for (int failure = 0; failure < 2; ++failure) {
        EXPECT_TRUE(Has(states[failure], "{\"name\":\"PopupClass\",\"kind\":4}"))
            << states[failure];
        EXPECT_EQ(JsonValue(states[failure], "saved"), "false") << states[failure];
    }
    const std::string& saved = states[2];
    EXPECT_EQ(JsonValue(saved, "saved"), "true") << saved;
    EXPECT_EQ(JsonValue(saved, "nowRank"), "1") << saved;
    const long long finalScore = Number(saved, "finalScore");
    {
        std::lock_guard<std::mutex> lock(counts->mutex);
        EXPECT_EQ(counts->saves, 2);
        EXPECT_EQ(counts->savesPassed, 1);
        EXPECT_EQ(counts->rankQueries, 2);
    }
    // The server holds the game once.
    const std::string profile = Profile();
    EXPECT_EQ(JsonValue(profile, "PLAY_COUNT"), "1") << profile;
    EXPECT_EQ(JsonValue(profile, "HIGH_SCORE"), std::to_string(finalScore)) << profile;
    EXPECT_EQ(JsonValue(profile, "USER_LEVEL"), JsonValue(saved, "level")) << profile;
    const std::string week = Cli(std::string("rank-my --player ") + kPlayerId);
    EXPECT_TRUE(Has(week, "\"rank\":\"1\",\"score\":\"" + std::to_string(finalScore) + "\""))
        << week;
}

// A game that clears the current mission (the second: twenty bombs made) shows the mission
// banner; the buttons stay off while it shows, even once the save has finished, and come on
// when it has gone. The mission index and its bonus are saved.
TEST_F(ResultFlowTest, AClearedMissionKeepsTheButtonsOffUntilItsBannerHasGone) {
    const ScriptResult first = Run(flow_script::FirstStartToRanking() + "state\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string change =
        Cli(std::string("user-change --player ") + kPlayerId + " MISSION_INDEX=1");
    ASSERT_EQ(JsonValue(change, "result_code"), "0000") << change;
    // A week's best beyond the game's reach: the save is the account change alone, done
    // well before the banner has gone.
    const std::string seeded =
        Cli(std::string("rank-update --player ") + kPlayerId + " --name Tester --score 100000000");
    ASSERT_EQ(JsonValue(seeded, "result_code"), "0000") << seeded;

    // The banner shows from 0.8 s to 3.1 s after the game's hand-over.
    const ScriptResult run = Run(flow_script::LaterStartToRanking() + kGameToResultUnsaved +
                                 "wait 2.7\n"
                                 "state\n"
                                 "until GameResult 60\n"
                                 "state\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_GE(Number(states[0], "bombs"), 200) << states[0];
    EXPECT_EQ(JsonValue(states[0], "missionBanner"), "true") << states[0];
    EXPECT_EQ(JsonValue(states[0], "saved"), "true") << states[0];
    EXPECT_EQ(JsonValue(states[0], "buttonsOn"), "false") << states[0];
    EXPECT_EQ(JsonValue(states[1], "missionBanner"), "false") << states[1];
    EXPECT_EQ(JsonValue(states[1], "saved"), "true") << states[1];
    EXPECT_EQ(JsonValue(states[1], "buttonsOn"), "true") << states[1];
    EXPECT_EQ(JsonValue(Profile(), "MISSION_INDEX"), "2");
}

// A game below the week's best on the same day sends no ranking update: the week keeps its
// score, and no rank from before the game stands for a climb.
TEST_F(ResultFlowTest, AGameBelowTheWeeksBestLeavesTheWeekAndTheRankAlone) {
    const ScriptResult first = Run(flow_script::FirstStartToRanking() + "state\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string seeded =
        Cli(std::string("rank-update --player ") + kPlayerId + " --name Tester --score 100000000");
    ASSERT_EQ(JsonValue(seeded, "result_code"), "0000") << seeded;
    const ScriptResult run = Run(flow_script::LaterStartToRanking() + kGameToResult);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> states = run.StateLines();
    ASSERT_EQ(states.size(), 1u);
    const std::string& result = states[0];
    EXPECT_EQ(JsonValue(result, "saved"), "true") << result;
    EXPECT_EQ(JsonValue(result, "nowRank"), "0") << result;
    EXPECT_LT(Number(result, "finalScore"), 100000000) << result;
    const std::string week = Cli(std::string("rank-my --player ") + kPlayerId);
    EXPECT_TRUE(Has(week, "\"score\":\"100000000\"")) << week;
    const std::string profile = Profile();
    EXPECT_EQ(JsonValue(profile, "PLAY_COUNT"), "1") << profile;
}

// The result's save cut without a reply, or stored by the server while its reply is lost, and
// the player leaving at the network popup instead of retrying. The save waits in the settings
// store: the next start sends it while the server still holds what it held before the game,
// and sends nothing when the server holds it already; either way the game counts once, the
// next start shows it, and the next game counts on top of it. A save the server refused (a
// decision) is not sent again. Each case is a player of its own on a device of its own.
TEST_F(ResultFlowTest, AResultSaveWithoutAnAnswerLeftAtThePopupCountsOnceAtTheNextStart) {
    const struct {
        const char* name;
        const char* player;
        BreakingProxy::Fault fault;
        const char* playCountAfterFailure;
        // Whether the game counts in the end (a refusal is the server's decision: nothing
        // waits for the next start then).
        bool counted;
    } cases[] = {
        {"reply lost", "gResultLost00001", BreakingProxy::Fault::LoseReply, "1", true},
        {"cut", "gResultCut000001", BreakingProxy::Fault::Cut, "0", true},
        {"refused", "gResultRefused01", BreakingProxy::Fault::Refuse, "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = DeviceOf(c.player);
        const auto profile = [&] { return Cli(std::string("user-query --player ") + c.player); };
        const auto settings = [&] { return quorvane::test::ReadFileText(home + "/settings.json"); };
        const ScriptResult first = RunAs(c.player, flow_script::FirstStartToRanking(), "en");
        ASSERT_EQ(first.exitCode, 0) << first.err;
        BreakingProxy proxy(m_server->Port(), [](const std::string& request) {
            return request.rfind("0203&", 0) == 0 && Has(DecipheredPayload(request), "PLAY_COUNT=");
        });
        proxy.Break(c.fault);
        const std::string popup = GameLeftAtTheResultsNetworkPopup(proxy, home);
        ASSERT_FALSE(popup.empty());
        const long long finalScore = Number(popup, "finalScore");
        EXPECT_EQ(JsonValue(profile(), "PLAY_COUNT"), c.playCountAfterFailure);
        EXPECT_EQ(Has(settings(), "result_pending_save"), c.counted) << settings();

        const ScriptResult next =
            RunAs(c.player, flow_script::LaterStartToRanking() + "state\n" + kGameToResult, "en");
        ASSERT_EQ(next.exitCode, 0) << next.err;
        ASSERT_EQ(next.StateLines().size(), 2u);
        const std::string ranking = next.StateLines()[0];
        if (c.counted) {
            EXPECT_EQ(JsonValue(ranking, "money"), JsonValue(popup, "money")) << ranking;
            EXPECT_EQ(JsonValue(ranking, "level"), JsonValue(popup, "level")) << ranking;
            EXPECT_EQ(JsonValue(ranking, "exp"), JsonValue(popup, "exp")) << ranking;
        }
        const std::string saved = next.StateLines()[1];
        EXPECT_EQ(JsonValue(saved, "saved"), "true") << saved;
        const std::string stored = profile();
        EXPECT_EQ(JsonValue(stored, "PLAY_COUNT"), c.counted ? "2" : "1") << stored;
        EXPECT_EQ(JsonValue(stored, "FREE_MONEY"), JsonValue(saved, "money")) << stored;
        if (c.counted) {
            EXPECT_GE(Number(stored, "HIGH_SCORE"), finalScore) << stored;
        }
        EXPECT_FALSE(Has(settings(), "result_pending_save")) << settings();
    }
}

// The game's weekly ranking update without an answer, the player leaving at the network popup:
// the update's reply lost (the server stored it) or its connection cut, the account change
// before it cut (the update never went out), the update refused. The update waits in the
// settings store; the next start sends it once while the server's week is still the game's, so
// the week's entry holds the game's score (the lost reply's score arriving twice leaves it as
// it was); a refusal is not sent again, and an entry of a week that has ended (its week set by
// hand in the device's settings) is dropped unsent. Each case is a player of its own.
TEST_F(ResultFlowTest, ARankingUpdateWithoutAnAnswerLeftAtThePopupIsSentOnceAtTheNextStart) {
    const auto isRankUpdate = [](const std::string& request) {
        return request.rfind("0199&", 0) == 0;
    };
    const auto isResultSave = [](const std::string& request) {
        return request.rfind("0203&", 0) == 0 && Has(DecipheredPayload(request), "PLAY_COUNT=");
    };
    const struct {
        const char* name;
        const char* player;
        bool breaksTheAccountChange;  // else the ranking update
        BreakingProxy::Fault fault;
        bool storedAtFailure;  // the week holds the score after the failed run
        bool earlierWeek;      // the kept entry's week is moved back before the next start
        int updatesAtNextStart;
    } cases[] = {
        {"update's reply lost", "gRankLost0000001", false, BreakingProxy::Fault::LoseReply, true,
         false, 1},
        {"update cut", "gRankCut00000001", false, BreakingProxy::Fault::Cut, false, false, 1},
        {"account change cut", "gRankAccountCut1", true, BreakingProxy::Fault::Cut, false, false,
         1},
        {"update refused", "gRankRefused0001", false, BreakingProxy::Fault::Refuse, false, false,
         0},
        {"earlier week", "gRankLastWeek001", false, BreakingProxy::Fault::Cut, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = DeviceOf(c.player);
        // The player's own week score: the first entry of the neighbourhood ("" for none).
        const auto ownWeekScore = [&] {
            const std::string week = Cli(std::string("rank-my --player ") + c.player);
            const std::regex own(R"re("entries":\[\{[^}]*"score":"([0-9]*)")re");
            std::smatch match;
            return std::regex_search(week, match, own) ? match[1].str() : "(no entries) " + week;
        };
        const auto settings = [&] { return quorvane::test::ReadFileText(home + "/settings.json"); };
        const ScriptResult first = RunAs(c.player, flow_script::FirstStartToRanking(), "en");
        ASSERT_EQ(first.exitCode, 0) << first.err;

        BreakingProxy proxy(m_server->Port(), c.breaksTheAccountChange
                                                  ? BreakingProxy::Picks(isResultSave)
                                                  : BreakingProxy::Picks(isRankUpdate));
        proxy.Break(c.fault);
        const std::string popup = GameLeftAtTheResultsNetworkPopup(proxy, home);
        ASSERT_FALSE(popup.empty());
        const long long finalScore = Number(popup, "finalScore");
        ASSERT_GT(finalScore, 0) << popup;
        const std::string scored = std::to_string(finalScore);
        EXPECT_EQ(ownWeekScore(), c.storedAtFailure ? scored : "");
        const bool kept = c.fault != BreakingProxy::Fault::Refuse;
        EXPECT_EQ(Has(settings(), "result_pending_rank"), kept) << settings();
        if (c.earlierWeek) {
            const std::string moved = std::regex_replace(
                settings(), std::regex(R"(weekEnd\\":\\"\d{8})"), R"(weekEnd\":\"20000102)");
            ASSERT_NE(moved, settings());
            m_dir.WriteFile(std::string("home-") + c.player + "/settings.json", moved);
        }

        // The next start, through a relay that counts the ranking updates it passes on.
        auto updates = std::make_shared<std::atomic<int>>(0);
        const int port = m_server->Port();
        LoopbackServer relay([port, updates, isRankUpdate](const std::string& request) {
            if (isRankUpdate(request)) {
                ++*updates;
            }
            return BreakingProxy::Forward(port, request);
        });
        const ScriptResult next =
            RunScriptOn(flow_script::LaterStartToRanking() + "state\n",
                        "127.0.0.1:" + std::to_string(relay.Port()), "en", home);
        ASSERT_EQ(next.exitCode, 0) << next.err;
        ASSERT_EQ(next.StateLines().size(), 1u);
        EXPECT_TRUE(Has(next.StateLines()[0], "\"scene\":\"RankingScene\""))
            << next.StateLines()[0];
        EXPECT_EQ(updates->load(), c.updatesAtNextStart);
        const bool weekHoldsTheGame = c.storedAtFailure || c.updatesAtNextStart == 1;
        EXPECT_EQ(ownWeekScore(), weekHoldsTheGame ? scored : "");
        EXPECT_FALSE(Has(settings(), "result_pending_rank")) << settings();
        // The game counts once in the profile (the account change cut before the update is
        // sent at that start too).
        EXPECT_EQ(JsonValue(Cli(std::string("user-query --player ") + c.player), "PLAY_COUNT"),
                  "1");
    }
}

}  // namespace
