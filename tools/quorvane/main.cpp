// quorvane: the game on a desktop. This program is the host: it starts the host activity's
// JVM (when built with the host bridge), constructs the application object and runs the
// frame loop on its main thread, the frame-loop thread of the game.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "PracticeMode.h"
#include "ProductBot.h"
#include "QuorvaneOptions.h"
#include "ScriptSession.h"
#include "ShellCheckScene.h"
#include "app/GameApplication.h"
#include "base/Log.h"
#include "base/SettingsFile.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"
#include "engine/platform/UserDefault.h"
#include "net/ServerEnv.h"
#include "tools/sim/InjectedInputBackend.h"
#include "util/LinkSettings.h"

#ifdef QUORVANE_WITH_HOST
#include "host/HostBilling.h"
#include "host/JavaHost.h"
#endif

using namespace game;

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitNoScreenshot = 3;
constexpr int kExitNoDisplay = 5;
constexpr double kDefaultScreenshotAfterSeconds = 3.0;

// The first scene by name; empty (the application's default: the logo screen) for "logo".
GameApplication::SceneFactory FirstSceneFactory(const std::string& name) {
    if (name == "logo") {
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
    std::string why;
    const std::optional<ServerEndpoint> server = ParseServerEndpoint(*options.server, &why);
    if (!server) {
        throw UsageError("--server \"" + *options.server + "\": " + why);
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
    // The game's frames never wait for the host's Java code: the calls whose answer the game
    // does not read run on the host's call thread, in order.
    JavaHostOptions hostOptions;
    hostOptions.callsOnHostThread = true;
    std::unique_ptr<JavaHost> host = JavaHost::Create(hostOptions);
    if (!host) {
        base::log("quorvane: no Java host; host calls answer 0/false");
        return nullptr;
    }
    host->StartHost();
    return host;
}
#endif

// The surfaces this host can make when start-up asks for one, kept until the run ends.
class DesktopSurfaces {
public:
    explicit DesktopSurfaces(const QuorvaneOptions& options) : m_options(options) {}

    // With the practice bot, the surface is wrapped so that the bot's touches join its input;
    // with a script, so that the script drives the frames.
    engine::Backend* Make(const std::string& title, const engine::Size& framePixels,
                          PracticeMode* practice, ScriptSession* script, ProductBot* bot) {
        engine::Backend* surface = MakeSurface(title, framePixels);
        if (surface && bot) {
            return bot->Wrap(*surface,
                             [this](const std::string& path, std::function<void(bool)> done) {
                                 return CaptureNextFrame(path, std::move(done));
                             });
        }
        if (surface && script) {
            return script->Wrap(*surface,
                                [this](const std::string& path, std::function<void(bool)> done) {
                                    return CaptureNextFrame(path, std::move(done));
                                });
        }
        if (!surface || !practice || !m_options.bot) {
            return surface;
        }
        m_injected = std::make_unique<InjectedInputBackend>(*surface);
        practice->SetInjector(m_injected.get());
        return m_injected.get();
    }

    // Writes the next frame shown (a renderer's only); false when there is none.
    bool SaveScreenshot(const std::string& path) {
        if (!m_sdl) {
            return false;
        }
        m_sdl->captureNextFrame(path, [path](bool written) {
            if (!written) {
                base::log("quorvane: the screenshot %s was not written", path.c_str());
            }
        });
        return true;
    }

    // Writes the next frame shown and tells `done` whether it was written; false when there
    // is no renderer.
    bool CaptureNextFrame(const std::string& path, std::function<void(bool)> done) {
        if (!m_sdl) {
            return false;
        }
        m_sdl->captureNextFrame(path, std::move(done));
        return true;
    }

    // --window found no display to open its window on.
    bool NoDisplay() const { return m_noDisplay; }

    // True unless a screenshot was asked for and not written.
    bool ScreenshotDone() const {
        if (!m_options.screenshotPath) {
            return true;
        }
        return m_sdl && m_sdl->isScreenshotWritten();
    }

private:
    engine::Backend* MakeSurface(const std::string& title, const engine::Size& framePixels) {
        if (!m_options.headless) {
            return MakeSdl(title, framePixels);
        }
        m_headless = std::make_unique<engine::HeadlessBackend>(framePixels);
        return m_headless.get();
    }

    // A window, or the offscreen frame when asked for or when no window can be opened.
    engine::Backend* MakeSdl(const std::string& title, const engine::Size& framePixels) {
        engine::SdlBackendOptions sdlOptions;
        sdlOptions.offscreen = m_options.offscreen;
        sdlOptions.offscreenFramePixels = framePixels;
        sdlOptions.designSize = kDesignResolution;
        sdlOptions.windowTitle = title;
        std::string error;
        m_sdl = engine::SdlBackend::create(sdlOptions, &error);
        if (!m_sdl && m_options.windowOnly) {
            std::fprintf(stderr, "quorvane: no display to open a window on (%s)\n", error.c_str());
            m_noDisplay = true;
            return nullptr;
        }
        if (!m_sdl && !sdlOptions.offscreen) {
            base::log("quorvane: no window (%s); rendering offscreen", error.c_str());
            sdlOptions.offscreen = true;
            m_sdl = engine::SdlBackend::create(sdlOptions, &error);
        }
        if (!m_sdl) {
            base::log("quorvane: no SDL surface (%s)", error.c_str());
            return nullptr;
        }
        // Offscreen, only the frames written as screenshots are worth drawing: a run that
        // writes them plays at the speed of the headless one.
        if (m_sdl->isOffscreen() && (m_options.screenshotPath || m_options.shotsDirectory ||
                                     m_options.script || m_options.bot)) {
            m_sdl->setDrawOnDemand(true);
        }
#ifdef QUORVANE_WITH_HOST
        // A person at the window answers the host's billing dialog there.
        HostBilling::UseDialog(!m_sdl->isOffscreen());
#endif
        if (m_options.screenshotPath) {
            m_sdl->requestScreenshot(
                *m_options.screenshotPath,
                m_options.screenshotAfterSeconds.value_or(kDefaultScreenshotAfterSeconds));
        }
        return m_sdl.get();
    }

    std::unique_ptr<engine::SdlBackend> m_sdl;
    const QuorvaneOptions& m_options;
    std::unique_ptr<engine::HeadlessBackend> m_headless;
    std::unique_ptr<InjectedInputBackend> m_injected;
    bool m_noDisplay = false;
};

PracticeOptions PracticeOptionsOf(const QuorvaneOptions& options) {
    PracticeOptions practice;
    practice.items = options.playItems;
    practice.bot = options.bot;
    practice.games = options.games;
    practice.shotsDirectory = options.shotsDirectory.value_or("");
    return practice;
}

// --verbose: the host's per-call lines and the link's and the engine's detail too. The level
// (from --verbose, else from its setting, the variable or the settings file's key) travels to
// the Java host through the environment it inherits, read once when it starts.
void ApplyVerbosity(const QuorvaneOptions& options) {
    if (options.verbose) {
        base::setLogLevel(base::LogLevel::Verbose);
    }
    ::setenv(base::kLogLevelEnvVar, base::logLevelName(base::logLevel()), 1);
}

ProductBotOptions ProductBotOptionsOf(const QuorvaneOptions& options) {
    ProductBotOptions bot;
    bot.games = options.games.value_or(1);
    bot.shotsDirectory = options.shotsDirectory.value_or("");
    // In a window a person watches the bot at the game's own pace.
    bot.realTime = !options.headless && !options.offscreen;
    return bot;
}

int RunGame(const QuorvaneOptions& options) {
    // Practice, the script and the bot outlive the application and the surfaces they hook
    // into.
    std::unique_ptr<PracticeMode> practice;
    std::unique_ptr<ScriptSession> script;
    std::unique_ptr<ProductBot> bot;
    if (options.bot && !options.play) {
        bot = std::make_unique<ProductBot>(ProductBotOptionsOf(options), std::cout, std::cerr);
    }
    if (options.script) {
        try {
            script = std::make_unique<ScriptSession>(*options.script);
        } catch (const std::runtime_error& error) {
            throw UsageError(error.what());
        }
    }
    GameApplication::SceneFactory firstScene;
    if (options.play) {
        practice = std::make_unique<PracticeMode>(PracticeOptionsOf(options));
        firstScene = [&practice] { return practice->CreateFirstScene(); };
    } else {
        firstScene = FirstSceneFactory(options.scene.empty() ? "logo" : options.scene);
    }
    ApplyLanguage(options);
    ApplyServer(options);
    ApplyVerbosity(options);
    UseAssetRoot();

#ifdef QUORVANE_WITH_HOST
    const std::unique_ptr<JavaHost> host = StartJavaHost(options);
#endif
    // Declared before the application, so the surface outlives it.
    DesktopSurfaces surfaces(options);
    if (practice) {
        practice->SetScreenshotWriter(
            [&surfaces](const std::string& path) { return surfaces.SaveScreenshot(path); });
    }
    GameApplication application(std::move(firstScene));
    // The host supplies no surface: start-up makes one, titled and sized as the game asks.
    const int status = application.Run(
        nullptr,
        [&surfaces, &practice, &script, &bot](const std::string& title,
                                              const engine::Size& framePixels) {
            return surfaces.Make(title, framePixels, practice.get(), script.get(), bot.get());
        },
        options.maxFrames.value_or(UINT64_MAX));
    if (surfaces.NoDisplay()) {
        return kExitNoDisplay;
    }
    if (status != 0) {
        return status;
    }
    if (script) {
        return script->Finish();
    }
    if (bot) {
        return bot->Finish();
    }
    if (!surfaces.ScreenshotDone()) {
        base::log("quorvane: the screenshot %s was not written", options.screenshotPath->c_str());
        return kExitNoScreenshot;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const QuorvaneOptions options =
            ParseQuorvaneOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(QuorvaneUsage().c_str(), stdout);
            return 0;
        }
        base::SettingSources settings;
        base::applyLogLevelSetting(settings);
        // The settings store is the file's one writer: it moves a broken file aside and keeps
        // what can be read of it before the host and the screens read their settings.
        engine::UserDefault::getInstance();
        const int status = RunGame(options);
        // Whatever the store has not written yet is written before the program ends.
        engine::UserDefault::destroyInstance();
        return status;
    } catch (const UsageError& error) {
        std::fprintf(stderr, "quorvane: %s\n%s", error.what(), QuorvaneUsage().c_str());
        return kExitUsage;
    }
}
