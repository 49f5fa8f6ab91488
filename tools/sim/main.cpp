// quorvane-sim: the game screen headless, driven by a script of commands or by the bot.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/sim/BotGame.h"
#include "tools/sim/GameDriver.h"
#include "tools/sim/SimOptions.h"
#include "tools/sim/SimScript.h"

namespace {

// Exit status when a script line was refused, the script file could not be opened or a bot game
// failed; wrong arguments give kExitUsage instead.
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

int RunScript(const SimOptions& options) {
    GameDriver driver;
    SimScript script(driver, std::cout, std::cerr);
    if (options.scriptPath.empty() || options.scriptPath == "-") {
        // The count of refused lines is reduced to 0 or 1, since a system that keeps only eight
        // bits of the status would show 256 as success.
        return script.Run(std::cin) == 0 ? 0 : kExitFailed;
    }
    std::ifstream file(options.scriptPath);
    if (!file) {
        std::cerr << "error: cannot read " << options.scriptPath << '\n';
        return kExitFailed;
    }
    return script.Run(file) == 0 ? 0 : kExitFailed;
}

// One driver and one bot serve all the games; items and levels are set once, and only the seed is
// set anew before each game.
int RunBot(const SimOptions& options) {
    GameDriver driver;
    GameDriver::PreloadImages();
    driver.SetItems(options.items);
    driver.SetLevels(options.levels[0], options.levels[1], options.levels[2]);
    // The clock is read once, before the loop, so the seeds stay consecutive however long a game
    // takes: from 100, three games use 100, 101 and 102.
    const std::int64_t firstSeed =
        options.seed.value_or(static_cast<std::int64_t>(std::time(nullptr)));
    BotPlayer bot;
    int status = 0;
    for (int game = 0; game < options.games; ++game) {
        driver.SetSeed(firstSeed + game);
        BotGameResult result;
        std::string error;
        // A failed game doesn't stop the series. Its result line is still printed, keeping one
        // output line per game, and the status stays failed even if later games succeed.
        if (!PlayBotGame(driver, bot, result, error)) {
            std::cerr << "error: game " << game + 1 << ": " << error << '\n' << std::flush;
            status = kExitFailed;
        }
        std::cout << FormatBotGameJson(game + 1, result) << '\n' << std::flush;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const SimOptions options = ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(SimUsage(), stdout);
            return 0;
        }
        return options.bot ? RunBot(options) : RunScript(options);
    } catch (const SimUsageError& error) {
        std::fprintf(stderr, "quorvane-sim: %s\n%s", error.what(), SimUsage());
        return kExitUsage;
    }
}
