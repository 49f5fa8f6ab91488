/*
 * Runs a bot through one whole game, frame by frame, and turns the outcome into a line of JSON.
 * Each turn of the loop hands the bot a fresh view and gives its answer to the driver, which runs
 * one frame for it.
 */
#include "tools/sim/BotGame.h"

#include <cstdio>

#include "tools/sim/GameDriver.h"

bool PlayBotGame(GameDriver& driver, BotPlayer& bot, BotGameResult& result, std::string& error) {
    // Cleared first, so a game that cannot start leaves an empty result and not that of the game
    // before.
    result = {};
    bot.NewGame();
    // The driver's clock runs on from game to game, so times are differences; taken before Start,
    // this one includes the wait for play to begin.
    const double startedAt = driver.SimulatedSeconds();
    if (!driver.Start(error)) {
        return false;
    }
    const double limit = startedAt + GameDriver::kFinishLimitSeconds;
    while (!driver.IsFinished() && driver.SimulatedSeconds() < limit) {
        driver.Apply(bot.Next(driver.View()));
    }
    // Filled in also when the limit was hit, so a caller can see how far the game came.
    result.final = driver.State();
    result.counters = bot.Counters();
    result.simulatedSeconds = driver.SimulatedSeconds() - startedAt;
    result.finished = driver.IsFinished();
    if (!result.finished) {
        error = "bot: the game did not end within 1800 s";
    }
    return result.finished;
}

std::string FormatBotGameJson(int gameNumber, const BotGameResult& result) {
    const SimState& s = result.final;
    const BotCounters& c = result.counters;
    char line[512];
    std::snprintf(line, sizeof line,
                  "{\"game\":%d,\"score\":%d,\"money\":%d,\"exp\":%d,\"combo\":%d,\"bombs\":%d,"
                  "\"chains\":%d,\"loops\":%d,\"detonations\":%d,\"shuffles\":%d,"
                  "\"clockStops\":%d,\"seconds\":%.2f,\"finished\":%s}",
                  gameNumber, s.score, s.money, s.exp, s.combo, s.bombs, c.chains, c.loops,
                  c.detonations, c.shuffles, c.clockStops, result.simulatedSeconds,
                  result.finished ? "true" : "false");
    return line;
}
