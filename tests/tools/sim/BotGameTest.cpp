// The bot plays whole games headless through the game's touch handlers.
#include <gtest/gtest.h>

#include <string>

#include "SimDriverFixture.h"
#include "tools/sim/BotGame.h"

namespace {

using BotGameTest = SimDriverFixture;

TEST_F(BotGameTest, AWholeGameEndsWithPlausibleCounters) {
    m_driver->SetItems({3, 4, 1});  // shuffles, the clock stop, ten more seconds
    BotPlayer bot;
    BotGameResult result;
    std::string error;
    ASSERT_TRUE(PlayBotGame(*m_driver, bot, result, error)) << error;
    EXPECT_TRUE(result.finished);
    const SimState& end = result.final;
    EXPECT_TRUE(end.finished);
    EXPECT_TRUE(end.timeUp);
    EXPECT_TRUE(end.gameOver);
    EXPECT_EQ(end.limitTenths, 700.0f);
    EXPECT_LE(end.remainTenths, 0.0f);
    EXPECT_GT(end.score, 0);
    EXPECT_GT(end.exp, 0);
    EXPECT_GE(end.combo, 20);  // every chain is two stars at least
    EXPECT_GT(result.counters.chains + result.counters.loops + result.counters.detonations, 10);
    // Each loop the bot traced made a bomb, but for one the clock may have cut short.
    EXPECT_LE(end.bombs, 10 * result.counters.loops);
    EXPECT_GE(end.bombs, 10 * (result.counters.loops - 1));
    EXPECT_LE(result.counters.shuffles, 3);
    EXPECT_EQ(result.counters.clockStops, 1);
    EXPECT_GT(result.simulatedSeconds, 70.0);  // at least the playing time

    const std::string line = FormatBotGameJson(1, result);
    EXPECT_EQ(line.rfind("{\"game\":1,\"score\":" + std::to_string(end.score) + ",", 0), 0u)
        << line;
    EXPECT_NE(line.find("\"finished\":true}"), std::string::npos) << line;
}

TEST_F(BotGameTest, ASecondGameStartsAfreshOnTheSameDriver) {
    BotPlayer bot;
    BotGameResult first;
    BotGameResult second;
    std::string error;
    ASSERT_TRUE(PlayBotGame(*m_driver, bot, first, error)) << error;
    m_driver->SetSeed(kSeedSeconds + 1);
    ASSERT_TRUE(PlayBotGame(*m_driver, bot, second, error)) << error;
    EXPECT_TRUE(second.finished);
    EXPECT_GT(second.final.score, 0);
    // The counters are the second game's own, as are the record's per-game values.
    ASSERT_GT(first.counters.loops, 1);
    EXPECT_LE(second.final.bombs, 10 * second.counters.loops);
    EXPECT_GE(second.final.bombs, 10 * (second.counters.loops - 1));
}

}  // namespace
