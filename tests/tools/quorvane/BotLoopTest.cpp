// The whole product played by its bot (`quorvane --bot`), headless or offscreen, against a
// quorvane-server this test starts on a free port with its own database and the real Java
// desktop host: a new player's first start, then game after game from the ranking screen
// through the ready screen, the game, the result, the level-up popup and the rank-up screen
// back to the ranking screen. What the server stored afterwards is read back through the
// protocol (quorvane-cli).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "support/ProgramRun.h"
#include "support/TextSearch.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::Has;
using quorvane::test::JsonText;
using quorvane::test::ProgramRun;
using quorvane::test::RunProgram;

constexpr const char* kPlayerId = "gBotLoopPlayer01";

struct GameLine {
    long long score = 0;
    int level = 0;
    long long money = 0;
    int rank = 0;
};

long long Number(const std::string& grouped) {
    std::string digits;
    for (char c : grouped) {
        if (c != ',') {
            digits += c;
        }
    }
    return std::atoll(digits.c_str());
}

// The bot's "game N: score S, level L, money M, rank R" lines, in order.
std::vector<GameLine> GameLines(const std::string& out) {
    static const std::regex line(
        R"(game (\d+): score ([\d,]+), level (\d+), money ([\d,]+), rank (\d+))");
    std::vector<GameLine> games;
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it) {
        const std::smatch& m = *it;
        games.push_back({Number(m[2]), std::atoi(m[3].str().c_str()), Number(m[4]),
                         std::atoi(m[5].str().c_str())});
    }
    return games;
}

// The catalogue's notice stays: the bot meets the product as it ships.
class BotLoopTest : public FlowFixture {
protected:
    BotLoopTest() : FlowFixture("BotLoopFieldKey1", kPlayerId) { m_keepNotice = true; }

    ProgramRun Bot(const std::string& arguments) {
        quorvane::test::ProgramRunOptions options;
        options.environment = {{"QUORVANE_HOME", Home()}, {"SDL_AUDIODRIVER", "dummy"}};
        return RunProgram(BuiltProgramPath("quorvane"),
                          "--lang en --server " + m_server->Address() + " --bot " + arguments,
                          m_dir.Path(), options);
    }
};

TEST_F(BotLoopTest, ThreeWholeLoopsEndWithoutAnErrorAndTheServerHoldsTheirResults) {
    const ProgramRun run = Bot("--headless --games 3");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_FALSE(Has(run.err, "error:")) << run.err;
    const std::vector<GameLine> games = GameLines(run.out);
    ASSERT_EQ(games.size(), 3u) << run.out;
    long long best = 0;
    for (const GameLine& game : games) {
        EXPECT_GT(game.score, 0);
        EXPECT_GE(game.level, 1);
        best = std::max(best, game.score);
    }
    // After the first game the player holds this week's first place, alone on the server.
    EXPECT_EQ(games.back().rank, 1);

    const std::string profile = Cli(std::string("user-query --player ") + kPlayerId);
    EXPECT_EQ(JsonText(profile, "result_code"), "0000") << profile;
    EXPECT_EQ(JsonText(profile, "HIGH_SCORE"), std::to_string(best)) << profile;
    EXPECT_EQ(JsonText(profile, "USER_LEVEL"), std::to_string(games.back().level)) << profile;
    const std::string week = Cli(std::string("rank-my --player ") + kPlayerId);
    EXPECT_TRUE(Has(week, std::to_string(best))) << week;
}

// The player stood fourth this week behind three seeded players; the game's score passes
// them all, so the rank-up screen shows three places gained and the player who stood one
// place above before the game.
TEST_F(BotLoopTest, TheRankUpScreenAfterPassingSeededRivalsShowsThePlacesGained) {
    Seed("rival-one", "First", 300);
    Seed("rival-two", "Second", 200);
    Seed("rival-three", "Third", 150);
    Seed(kPlayerId, "Tester", 100);
    const std::string shots = m_dir.Path() + "/shots";
    const ProgramRun run = Bot("--offscreen --games 1 --shots " + shots);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_TRUE(Has(run.err, "bot: rank-up screen: places -3; mine #1 Tester ")) << run.err;
    EXPECT_TRUE(Has(run.err, "; rival #3 Third 150\n")) << run.err;
    const std::vector<GameLine> games = GameLines(run.out);
    ASSERT_EQ(games.size(), 1u) << run.out;
    EXPECT_EQ(games[0].rank, 1);

    bool rankupShot = false;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        rankupShot = rankupShot || Has(entry.path().filename().string(), "RankupScene");
    }
    EXPECT_TRUE(rankupShot) << "no screenshot of the rank-up screen in " << shots;
    const std::string week = Cli(std::string("rank-my --player ") + kPlayerId);
    EXPECT_TRUE(Has(week, std::to_string(games[0].score))) << week;
}

}  // namespace
