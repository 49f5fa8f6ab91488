// One whole loop of the product played by its bot, headless, against a quorvane-server on
// this machine and the desktop host in its JVM: from the logo through a new player's first
// start (terms, attendance, notice, touch prompt), the ranking screen, the ready screen, a
// game (the game screen's bot), the result, the level-up and rank-up screens when they come,
// and back to the ranking screen. Each iteration is one run of `quorvane --headless --bot
// --games 1` on a device of its own (a fresh settings folder): its wall time per loop and the
// worst frame of every screen, as the bot measures them (the frames themselves, without the
// waits that keep game time from outrunning the server's answers), the frames between two
// screens too (LoadingScene: the scene loader, where the next screen is built;
// TransitionFade: the fade); beside each, as cpu_ms_, the most processor time the frame-loop
// thread used in one frame (a frame's wall time on a shared machine also holds the time
// others had its core). Goals: no frame of any screen over 2 ms; a whole loop under 2 s of wall
// time besides the game's own 60 s, which runs as fast as the machine allows. Two servers: one with
// its default quiet window for a request whose last field is open (the version check, the notice
// and the rewards each wait it out), and one with the 10 ms window make run's server uses.
//   bench_bot_loop --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/ServerProcess.h"
#include "support/TestEnvironment.h"

namespace {

using quorvane::test::BuiltProgramPath;
using quorvane::test::ProgramRun;
using quorvane::test::ProgramRunOptions;
using quorvane::test::RunProgram;
using quorvane::test::ServerProcess;
using quorvane::test::TempDir;

constexpr const char* kFieldKey = "BenchBotLoop0001";

// "bot: loop 1 took 1.234 s of wall time", "bot: worst frame of NAME: 0.123 ms" and "bot:
// most processor time in a frame of NAME: 0.100 ms".
void ReadReport(const std::string& err, double& loopSeconds,
                std::map<std::string, double>& worstMilliseconds,
                std::map<std::string, double>& worstCpuMilliseconds) {
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        double value = 0.0;
        char name[128] = {};
        if (std::sscanf(line.c_str(), "bot: loop %*d took %lf s", &value) == 1) {
            loopSeconds = value;
        } else if (std::sscanf(line.c_str(), "bot: worst frame of %127[^:]: %lf ms", name,
                               &value) == 2) {
            double& worst = worstMilliseconds[name];
            worst = std::max(worst, value);
        } else if (std::sscanf(line.c_str(),
                               "bot: most processor time in a frame of %127[^:]: %lf ms", name,
                               &value) == 2) {
            double& worst = worstCpuMilliseconds[name];
            worst = std::max(worst, value);
        }
    }
}

void BM_WholeLoopByTheBot(benchmark::State& state, std::vector<std::string> serverArguments) {
    TempDir dir;
    ServerProcess server(dir.Path() + "/server.db", kFieldKey, serverArguments);
    if (server.Port() == 0) {
        state.SkipWithError("the server did not start");
        return;
    }
    std::map<std::string, double> worst;
    std::map<std::string, double> worstCpu;
    double totalLoop = 0.0;
    int runs = 0;
    for (auto _ : state) {
        TempDir home;
        ProgramRunOptions options;
        options.environment = {{"QUORVANE_HOME", home.Path()},
                               {"QUORVANE_FIELD_KEY", kFieldKey},
                               {"QUORVANE_PLAYER_NAME", "Bench"},
                               {"SDL_AUDIODRIVER", "dummy"}};
        const ProgramRun run =
            RunProgram(BuiltProgramPath("quorvane"),
                       "--headless --lang en --bot --games 1 --server " + server.Address(),
                       home.Path(), options);
        if (run.exitCode != 0) {
            state.SkipWithError(("the bot did not finish its loop: " + run.err).c_str());
            return;
        }
        double loop = 0.0;
        ReadReport(run.err, loop, worst, worstCpu);
        totalLoop += loop;
        ++runs;
    }
    state.counters["loop_s"] = runs ? totalLoop / runs : 0.0;
    for (const auto& [screen, milliseconds] : worst) {
        state.counters["worst_ms_" + screen] = milliseconds;
    }
    for (const auto& [screen, milliseconds] : worstCpu) {
        state.counters["cpu_ms_" + screen] = milliseconds;
    }
}
BENCHMARK_CAPTURE(BM_WholeLoopByTheBot, server_default_quiet, std::vector<std::string>{})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_WholeLoopByTheBot, quiet_10ms_as_make_run,
                  std::vector<std::string>{"--quiet-ms", "10"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
