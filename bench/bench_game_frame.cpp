// Frame cost of the game screen rendered offscreen with SDL's software renderer, the path a
// window takes when no GL is available: one iteration is one whole frame (tick, the visit
// that fills the draw list, and the rasterising into the offscreen surface), with the board
// idle after its entry. Goal: under 10 ms a frame, so that a software-rendered window holds
// 60 frames a second with room to spare.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/GameApplication.h"
#include "engine/app/FrameLoop.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "play/GameLayer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_GameScreenFrameOffscreen(benchmark::State& state) {
    // The game's settings go to a folder of the bench's own, never the developer's.
    char home[] = "/tmp/bench-game-frame-XXXXXX";
    if (mkdtemp(home) == nullptr || setenv("QUORVANE_HOME", home, 1) != 0) {
        state.SkipWithError("no scratch folder for the settings");
        return;
    }
    engine::FileUtils::getInstance()->setSearchPaths({QUORVANE_ASSET_ROOT});
    engine::SdlBackendOptions options;
    options.offscreen = true;
    options.installAudio = false;
    std::string error;
    std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::create(options, &error);
    if (!backend) {
        state.SkipWithError(("no offscreen backend: " + error).c_str());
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
    engine::Director::getInstance()->reset();
}
BENCHMARK(BM_GameScreenFrameOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
