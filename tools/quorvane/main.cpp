// quorvane: the game on a desktop. This program is the host: it starts the host activity's
// JVM (when built with the host bridge), constructs the application object and runs the
// frame loop on its main thread, the frame-loop thread of the game.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QuorvaneOptions.h"
#include "ShellCheckScene.h"
#include "app/GameApplication.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"
#include "engine/platform/Log.h"
#include "net/LinkSettings.h"
#include "net/ServerEnv.h"
#include "util/Log.h"

#ifdef QUORVANE_WITH_HOST
#include "host/JavaHost.h"
#endif

namespace {

constexpr int kExitUsage = 2;

// The first scene by name; empty (the application's default: the logo screen) for "logo".
GameApplication::SceneFactory FirstSceneFactory(const std::string& name) {
    if (name == "logo") {
        if (!IsLogoSceneBuilt()) {
            throw UsageError("--scene logo: the logo screen is not part of this build");
        }
        return {};
    }
    if (name == "shell-check") {
        return [] { return ShellCheckScene::createScene(); };
    }
    throw UsageError("--scene \"" + name + "\" is not a scene (logo, shell-check)");
}

void ApplyLanguage(const QuorvaneOptions& options) {
    if (!options.language) {
        return;
    }
    const auto language = engine::Language::fromCode(*options.language);
    if (!language || (*options.language != "ko" && *options.language != "en")) {
        throw UsageError("--lang \"" + *options.language + "\" is neither ko nor en");
    }
    engine::Language::setOverride(language);
}

void ApplyServer(const QuorvaneOptions& options) {
    if (!options.server) {
        return;
    }
    const std::optional<ServerEndpoint> server = ParseServerEndpoint(*options.server);
    if (!server) {
        throw UsageError("--server \"" + *options.server + "\" is not HOST:PORT");
    }
    g_SrvEnv.SetServerTable(server->address.c_str(), server->port);
}

// The generated assets of this build, unless QUORVANE_ASSETS names others.
void UseAssetRoot() {
    const char* override = std::getenv("QUORVANE_ASSETS");
    if (override == nullptr || *override == '\0') {
        engine::FileUtils::getInstance()->setSearchPaths({QUORVANE_ASSET_ROOT});
    }
}

#ifdef QUORVANE_WITH_HOST
std::unique_ptr<JavaHost> StartJavaHost(const QuorvaneOptions& options) {
    if (!options.withHost) {
        return nullptr;
    }
    std::unique_ptr<JavaHost> host = JavaHost::Create();
    if (!host) {
        QLog("quorvane: no Java host; host calls answer 0/false");
        return nullptr;
    }
    host->StartHost();
    return host;
}
#endif

std::unique_ptr<engine::Backend> MakeHeadlessSurface(const std::string&,
                                                     const engine::Size& framePixels) {
    return std::make_unique<engine::HeadlessBackend>(framePixels);
}

int RunGame(const QuorvaneOptions& options) {
    GameApplication::SceneFactory firstScene = FirstSceneFactory(
        options.scene.empty() ? (IsLogoSceneBuilt() ? "logo" : "shell-check") : options.scene);
    ApplyLanguage(options);
    ApplyServer(options);
    UseAssetRoot();
    if (options.offscreen || options.screenshotPath) {
        throw UsageError(
            "--offscreen and --screenshot need the SDL backend, which this build lacks");
    }

#ifdef QUORVANE_WITH_HOST
    const std::unique_ptr<JavaHost> host = StartJavaHost(options);
#endif
    GameApplication application(std::move(firstScene));
    const std::uint64_t maxFrames = options.maxFrames.value_or(UINT64_MAX);
    // The desktop surface is made by start-up itself: the host supplies none.
    return application.Run(nullptr, MakeHeadlessSurface, maxFrames);
}

}  // namespace

int main(int argc, char** argv) {
    SetLogSink([](const std::string& line) { engine::log("%s", line.c_str()); });
    try {
        const QuorvaneOptions options =
            ParseQuorvaneOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(QuorvaneUsage(), stdout);
            return 0;
        }
        return RunGame(options);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quorvane: %s\n%s", error.what(), QuorvaneUsage());
        return kExitUsage;
    }
}
