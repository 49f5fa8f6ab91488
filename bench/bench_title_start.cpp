// From the title screen's first step to its touch prompt, for a returning player on the day
// of an earlier start, against a quorvane-server on this machine and the desktop host in its
// JVM: version check, sign-in, push id, profile and time, item catalogue, level table,
// notice, rewards and the preloading of every picture (the texture cache is emptied before
// each start). Frames run at 60 a second in real time, as on a device, so the 0.1 s polls
// count as they would there; the logo and the title's opening fades are not counted (the
// clock starts when the version-check text shows). Goal: under 1 s. The JVM can be created
// once per process, so each run of this program times one of the two server settings:
//   bench_title_start --benchmark_filter=quiet_ms:10

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/GameApplication.h"
#include "app/PreloadList.h"
#include "engine/app/FrameLoop.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/events/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/textures/TextureCache.h"
#include "host/JavaHost.h"
#include "net/ServerEnv.h"
#include "screens/PopupClass.h"
#include "screens/PopupNotifications.h"
#include "screens/TitleScene.h"
#include "state/Globals.h"
#include "support/ProgramRun.h"
#include "support/ServerProcess.h"
#include "util/LinkSettings.h"

using namespace game;

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrameLimit = 60 * 60;  // a start that takes a minute has failed

TitleScene* RunningTitle() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        return nullptr;
    }
    for (engine::Node* child : scene->getChildren()) {
        if (auto* title = dynamic_cast<TitleScene*>(child)) {
            return title;
        }
    }
    return nullptr;
}

bool ShowsPrompt(const TitleScene* title) {
    const std::string& text = title->GetMessageLine()->getString();
    return text == title_text::kTouchPrompt.english || text == title_text::kTouchPrompt.korean;
}

// One start of the title screen, frames paced to real time. The popups of a first start are
// answered with their close codes. Returns the seconds from the version check to the prompt,
// or a negative number when the prompt never came.
double OneStart(engine::FrameLoop& loop) {
    engine::TextureCache::getInstance()->removeAllTextures();
    g_strImgFiles.assign(kPreloadImagePaths.begin(), kPreloadImagePaths.end());
    engine::Director::getInstance()->replaceScene(TitleScene::createScene());
    Clock::time_point due = Clock::now();
    Clock::time_point started{};
    bool counting = false;
    for (int frame = 0; frame < kFrameLimit; ++frame) {
        loop.runFrame(kFrame);
        TitleScene* title = RunningTitle();
        if (title && !counting && !title->GetMessageLine()->getString().empty()) {
            counting = true;
            started = Clock::now();
        }
        if (title && ShowsPrompt(title)) {
            return std::chrono::duration<double>(Clock::now() - started).count();
        }
        if (engine::Node* holder = title ? title->getChildByTag(PopupClass::kTag) : nullptr) {
            const auto* popup = holder->getChildren().empty()
                                    ? nullptr
                                    : dynamic_cast<PopupClass*>(holder->getChildren().front());
            const int code = popup && popup->GetKind() == 9 ? popup_notification::kNoticeClosed
                                                            : popup_notification::kAttendanceClosed;
            title->removeChild(holder);
            engine::NotificationCenter::getInstance()->postNotification(
                popup_notification::kPopupClass, std::to_string(code));
        }
        due += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(due);
    }
    return -1.0;
}

void BM_TitleToTouchPrompt(benchmark::State& state) {
    char home[] = "/tmp/bench-title-start-XXXXXX";
    if (mkdtemp(home) == nullptr || setenv("QUORVANE_HOME", home, 1) != 0) {
        state.SkipWithError("no scratch folder for the settings");
        return;
    }
    const std::string key = ReadFieldKeySetting();
    const std::string database = std::string(home) + "/server.db";
    // The server's quiet window decides when a request whose last field has no closing "&"
    // (the version check, the notice and reward queries) is whole: 300 ms by default, for
    // mobile networks; a server beside the game can take 10 ms, as the one of `make run` does.
    quorvane::test::ServerProcess server(database, key,
                                         {"--quiet-ms", std::to_string(state.range(0))});
    if (server.Port() == 0) {
        state.SkipWithError("the server did not start");
        return;
    }
    quorvane::test::RunProgram(quorvane::test::BuiltProgramPath("quorvane-server"),
                               "admin --db " + database + " notice clear", home);
    g_SrvEnv.SetServerTable("127.0.0.1", server.Port());
    std::unique_ptr<JavaHost> host = JavaHost::Create();
    if (!host) {
        state.SkipWithError("no Java host");
        return;
    }
    host->StartHost();
    engine::FileUtils::getInstance()->setSearchPaths({QUORVANE_ASSET_ROOT});
    engine::HeadlessBackend backend(kWindowFrameSize);
    GameApplication application([] { return engine::Scene::create(); });
    if (!application.launch(backend)) {
        state.SkipWithError("the application did not launch");
        return;
    }
    engine::UserDefault::getInstance()->setBoolForKey(TitleScene::kTermsAgreedKey, true);
    engine::FrameLoop loop(backend);
    // The first start creates the player and gives today's attendance reward; the timed
    // starts are the same player's later starts of the day.
    if (OneStart(loop) < 0) {
        state.SkipWithError("the first start never reached the prompt");
        return;
    }
    for (auto _ : state) {
        const double seconds = OneStart(loop);
        if (seconds < 0) {
            state.SkipWithError("a start never reached the prompt");
            break;
        }
        state.SetIterationTime(seconds);
    }
    engine::Director::getInstance()->reset();
}

// One JVM per process: run one quiet window per invocation (--benchmark_filter=.../300 or
// .../10).
BENCHMARK(BM_TitleToTouchPrompt)
    ->ArgName("quiet_ms")
    ->Arg(300)
    ->Arg(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
