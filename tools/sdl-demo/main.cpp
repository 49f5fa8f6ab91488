// quorvane-sdl-demo [--offscreen] [--screenshot PATH [--after S]] [--assets DIR]
// Shows the demo scene in a window (or offscreen) on the desktop backend; with --assets,
// the scene of the game's generated art found under DIR (the build tree's assets/).

#include <cstdio>
#include <string>

#include "DemoScene.h"
#include "GameArtScene.h"
#include "engine/app/Application.h"
#include "engine/backend/sdl/ScreenshotOptions.h"
#include "engine/backend/sdl/SdlRun.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

namespace {

class DemoApplication : public engine::Application {
public:
    explicit DemoApplication(std::string assetRoot) : _assetRoot(std::move(assetRoot)) {}

    // Returning false reports that no scene could be built, and runWithScene is then not reached.
    // An empty asset root selects the built-in demo scene.
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(720.0f, 1280.0f, engine::ResolutionPolicy::SHOW_ALL);
        engine::Scene* scene = nullptr;
        if (_assetRoot.empty()) {
            scene = demo::createDemoScene();
        } else {
            // The search path has to be in place before createGameArtScene runs, because that
            // scene's art lies under the given directory.
            engine::FileUtils::getInstance()->addSearchPath(_assetRoot, true);
            scene = demo::createGameArtScene();
        }
        if (!scene) {
            return false;
        }
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        engine::Director::getInstance()->startAnimation();
    }

private:
    std::string _assetRoot;
};

// The value of "--assets DIR" or "--assets=DIR", or "".
std::string assetRootArgument(int argc, char** argv) {
    const std::string option = "--assets";
    // The scan starts at 1 to pass over the program name, and the first match wins.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == option && i + 1 < argc) {
            return argv[i + 1];
        }
        // rfind with position 0 tests for a prefix. For "--assets=out" the option has 8
        // characters, so substr(9) skips the "=" and yields "out".
        if (argument.rfind(option + "=", 0) == 0) {
            return argument.substr(option.size() + 1);
        }
    }
    return "";
}

constexpr const char* kUsage =
    "usage: quorvane-sdl-demo [--offscreen] [--screenshot PATH [--after S]] [--assets DIR]\n"
    "Shows the engine's demo scene in a window until it is closed.\n"
    "  --offscreen        render into an offscreen frame (no display needed)\n"
    "  --screenshot PATH  write the frame shown after --after S seconds (default 3) as PNG\n"
    "                     and end\n"
    "  --assets DIR       show the game's generated art found under DIR instead (default:\n"
    "                     the demo scene)\n";

// The first argument the demo does not know (the screenshot options and --assets it does),
// or "".
std::string unknownArgument(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool withValue =
            argument == "--screenshot" || argument == "--after" || argument == "--assets";
        // The next argument is this option's value and must not be judged as an option: in
        // "--screenshot shot.png" the extra step passes over shot.png.
        if (withValue) {
            ++i;
            continue;
        }
        // In the joined form the value is part of the same argument, so nothing further is
        // skipped.
        const bool joined = argument.rfind("--screenshot=", 0) == 0 ||
                            argument.rfind("--after=", 0) == 0 ||
                            argument.rfind("--assets=", 0) == 0;
        if (argument != "--offscreen" && !joined) {
            return argument;
        }
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    // Help is looked for before anything is validated, so it works beside an unknown option too.
    // It goes to stdout with status 0, while a refused command line goes to stderr with status 2.
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    engine::ScreenshotOptions options;
    std::string error;
    // The unknown argument is checked first. A message set here short-circuits the condition
    // below, so the screenshot parser does not run and cannot overwrite it.
    const std::string unknown = unknownArgument(argc, argv);
    if (!unknown.empty()) {
        error = "unknown option \"" + unknown + "\"";
    }
    // The screenshot options' own check fills `error` when it refuses them.
    if (!error.empty() || !engine::parseScreenshotOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "quorvane-sdl-demo: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    // The application and both option objects are locals of main, so they stay alive for the whole
    // of the run call below.
    DemoApplication application(assetRootArgument(argc, argv));
    engine::SdlBackendOptions backend;
    backend.windowTitle = "Quorvane SDL demo";
    return engine::runOnSdlBackend(application, options, backend);
}
