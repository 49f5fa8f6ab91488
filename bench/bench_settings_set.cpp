// One set of the settings store on the calling thread (the game thread in the game), with
// the store's file in a folder of its own on this machine's disk: the time the caller waits
// for setBoolForKey. Goal: far under a frame (16.7 ms), and no part of it the disk's. A
// second case measures a flush after one set: what waiting until the value is on disk costs
// (the background request runner waits so for the records a request counts on).
//   bench_settings_set --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include "engine/platform/UserDefault.h"
#include "support/TestEnvironment.h"

namespace {

using quorvane::test::TempDir;

// The file as the game holds it after a first start: the options, the markers and the
// link settings, so a write has the usual size.
void FillLikeTheGame(engine::UserDefault& store) {
    store.setBoolForKey("app_state", true);
    for (const char* option : {"option_0", "option_1", "option_2", "option_3"}) {
        store.setBoolForKey(option, true);
    }
    store.setStringForKey("server", "127.0.0.1:7101");
    store.setStringForKey("field_key", "0123456789abcdef");
    store.flush();
}

void BM_OneSetOnTheCallersThread(benchmark::State& state) {
    TempDir dir;
    engine::UserDefault store(dir.Path() + "/settings.json");
    FillLikeTheGame(store);
    bool value = false;
    for (auto _ : state) {
        value = !value;
        benchmark::DoNotOptimize(store.setBoolForKey("Used_App", value));
    }
    store.flush();  // after the timed loop: the writes it asked for
}
BENCHMARK(BM_OneSetOnTheCallersThread)->Unit(benchmark::kMicrosecond);

void BM_SetAndFlush(benchmark::State& state) {
    TempDir dir;
    engine::UserDefault store(dir.Path() + "/settings.json");
    FillLikeTheGame(store);
    bool value = false;
    for (auto _ : state) {
        value = !value;
        store.setBoolForKey("Used_App", value);
        benchmark::DoNotOptimize(store.flush());
    }
}
BENCHMARK(BM_SetAndFlush)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
