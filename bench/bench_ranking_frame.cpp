// Frame cost of the ranking screen on the headless backend with both top-50 lists and both
// own-place areas filled (50 rows each, names in the system font) and the countdown ticking:
// one iteration is one frame (tick and the visit that fills the draw list). The four lists
// come from a loopback server answering one reply of 50 entries. Goal: a mean frame under
// 100 microseconds.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "net/RequestRunner.h"
#include "net/ServerEnv.h"
#include "screens/RankingScene.h"
#include "state/Globals.h"
#include "support/SettableReplyServer.h"
#include "util/MyEncoding.h"

using namespace game;

namespace {

std::string FiftyEntries() {
    std::string reply = "0000&0&20260916100000&";
    for (int i = 0; i < 50; ++i) {
        const std::string name =
            CMyEncoding::CharStr2HexStr(("플레이어 " + std::to_string(i)).c_str());
        reply += name + "^" + std::to_string(i + 1) + "^" + std::to_string(100000 - i * 37) + "&";
    }
    return reply;
}

void BM_RankingScreenFrame(benchmark::State& state) {
    char home[] = "/tmp/bench-ranking-frame-XXXXXX";
    if (mkdtemp(home) == nullptr || setenv("QUORVANE_HOME", home, 1) != 0) {
        state.SkipWithError("no scratch folder for the settings");
        return;
    }
    engine::FileUtils::getInstance()->setSearchPaths({QUORVANE_ASSET_ROOT});
    quorvane::test::SettableReplyServer server;
    server.Answer(FiftyEntries());
    g_SrvEnv.SetServerTable("127.0.0.1", server.Port());
    g_pUserData->SetUserID("bench-player");

    engine::HeadlessBackend backend;
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    engine::Scene* holder = RankingScene::createScene();
    if (!holder) {
        state.SkipWithError("no ranking screen");
        return;
    }
    director->runWithScene(holder);
    auto* screen = dynamic_cast<RankingScene*>(holder->getChildren().front());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!screen->IsReady() && std::chrono::steady_clock::now() < deadline) {
        while (!IsRequestFinished() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        backend.step();
    }
    if (!screen->IsReady()) {
        state.SkipWithError("the lists did not arrive");
        return;
    }
    for (auto _ : state) {
        backend.step();
    }
    state.counters["triangles"] = static_cast<double>(backend.getLastTriangleCount());
    director->reset();
}
BENCHMARK(BM_RankingScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
