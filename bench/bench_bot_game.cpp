// A whole bot game headless: the game screen on fixed 1/60 s frames, played by the bot
// through the touch handlers from the ready banner to the hand-over to the result screen,
// with the shuffle, the clock stop and the time item in the slots. The preload list is loaded
// first, as the title screen does before any game. One iteration is one game (each with its
// own seed). Reported:
//   game_s_per_wall_s  simulated game seconds per wall-clock second
//   frame_mean_us, frame_worst_us  the cost of one frame of play (tick, draw list, present)
//   frame_worst_at_s  when the worst frame ran, in game seconds since the driver began
//   frames_over_1ms  frames of play that took longer than 1 ms
//   start_worst_us  the worst frame of a game's start, which builds the screen
//   think_mean_us, think_worst_us  the bot's decision per frame, outside the frame
// Goal: the worst frame under 1 ms, the mean under 50 microseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "tools/sim/BotPlayer.h"
#include "tools/sim/GameDriver.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point began) {
    return std::chrono::duration<double>(Clock::now() - began).count();
}

void BM_BotGame(benchmark::State& state) {
    GameDriver driver;
    // As in the game, the title screen has loaded the preload list before the first game.
    GameDriver::PreloadImages();
    driver.SetItems({3, 4, 1});
    BotPlayer bot;
    std::int64_t seed = 1419000000;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    double thinkSeconds = 0.0;
    double thinkWorstSeconds = 0.0;
    std::uint64_t thinks = 0;
    for (auto _ : state) {
        driver.SetSeed(seed++);
        bot.NewGame();
        const double simulatedBefore = driver.SimulatedSeconds();
        const Clock::time_point began = Clock::now();
        std::string error;
        if (!driver.Start(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        while (!driver.IsFinished() &&
               driver.SimulatedSeconds() - simulatedBefore < GameDriver::kFinishLimitSeconds) {
            const Clock::time_point thinking = Clock::now();
            const BotAction action = bot.Next(driver.View());
            const double thought = SecondsSince(thinking);
            thinkSeconds += thought;
            thinkWorstSeconds = std::max(thinkWorstSeconds, thought);
            ++thinks;
            driver.Apply(action);
        }
        wallSeconds += SecondsSince(began);
        simulatedSeconds += driver.SimulatedSeconds() - simulatedBefore;
        if (!driver.IsFinished()) {
            state.SkipWithError("the game did not end");
            return;
        }
    }
    const FrameCost& cost = driver.Cost();
    state.counters["game_s_per_wall_s"] = wallSeconds > 0.0 ? simulatedSeconds / wallSeconds : 0.0;
    state.counters["game_s"] = simulatedSeconds / static_cast<double>(state.iterations());
    state.counters["frames"] = static_cast<double>(cost.frames);
    state.counters["frame_mean_us"] = cost.MeanSeconds() * 1e6;
    state.counters["frame_worst_us"] = cost.worstSeconds * 1e6;
    state.counters["frame_worst_at_s"] = cost.worstAtSimulatedSeconds;
    state.counters["frames_over_1ms"] = static_cast<double>(cost.framesOverOneMillisecond);
    state.counters["start_worst_us"] = driver.StartCost().worstSeconds * 1e6;
    state.counters["think_mean_us"] = thinks ? thinkSeconds / static_cast<double>(thinks) * 1e6 : 0;
    state.counters["think_worst_us"] = thinkWorstSeconds * 1e6;
}

BENCHMARK(BM_BotGame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
