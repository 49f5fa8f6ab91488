// Frame cost of the game screen on SDL's software renderer, offscreen and in a window (the
// path a window takes when no GL is available): one iteration is one whole frame (tick, the
// visit that fills the draw list, the rasterising, and in a window the copy to the screen),
// with the board idle after its entry. Goal: under 10 ms a frame, so that a software-rendered
// window holds 60 frames a second with room to spare.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>

#include "AnchorReporter.h"
#include "app/GameApplication.h"
#include "engine/app/FrameLoop.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "play/GameLayer.h"

using namespace game;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

// Runs the game screen on a backend made with `options` and times whole frames.
void RunGameScreenFrames(benchmark::State& state, engine::SdlBackendOptions options) {
    // The game's settings go to a folder of the bench's own, never the developer's.
    char home[] = "/tmp/bench-game-frame-XXXXXX";
    if (mkdtemp(home) == nullptr || setenv("QUORVANE_HOME", home, 1) != 0) {
        state.SkipWithError("no scratch folder for the settings");
        return;
    }
    engine::FileUtils::getInstance()->setSearchPaths({QUORVANE_ASSET_ROOT});
    options.installAudio = false;
    std::string error;
    std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::create(options, &error);
    if (!backend) {
        state.SkipWithError(("no backend: " + error).c_str());
        return;
    }
    GameApplication application([] { return GameLayer::createScene(); });
    if (!application.launch(*backend)) {
        state.SkipWithError("the game did not launch");
        return;
    }
    engine::FrameLoop loop(*backend);
    for (int i = 0; i < 240; ++i) {  // past the entry: the board is dealt and the clock runs
        loop.runFrame(kFrame);
    }
    for (auto _ : state) {
        loop.runFrame(kFrame);
    }
    state.counters["triangles"] = static_cast<double>(loop.getDrawList().triangleCount());
    state.counters["fps_bound"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    engine::Director::getInstance()->reset();
}

void BM_GameScreenFrameOffscreen(benchmark::State& state) {
    engine::SdlBackendOptions options;
    options.offscreen = true;
    RunGameScreenFrames(state, options);
}
BENCHMARK(BM_GameScreenFrameOffscreen)->Unit(benchmark::kMillisecond);

// The same frames in a window on SDL's software renderer (what a machine without GL gets),
// without the wait for the next frame's time, so that the rate shown is the most the window
// could hold. Wall time, since the display server draws part of each frame. Needs a display
// (DISPLAY, for example Xvfb); skipped without one.
void BM_GameScreenFrameWindowSoftware(benchmark::State& state) {
    setenv("SDL_RENDER_DRIVER", "software", 1);
    engine::SdlBackendOptions options;
    options.offscreen = false;
    RunGameScreenFrames(state, options);
    unsetenv("SDL_RENDER_DRIVER");
}
BENCHMARK(BM_GameScreenFrameWindowSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return quorvane_bench::RunWithAnchors(
        argc, argv, {},
        {{"BM_GameScreenFrameOffscreen", kFrameBudgetSeconds, "the 60 Hz frame"},
         {"BM_GameScreenFrameWindowSoftware/real_time", kFrameBudgetSeconds, "the 60 Hz frame"}});
}
