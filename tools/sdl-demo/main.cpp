// quorvane-sdl-demo [--offscreen] [--screenshot PATH [--after S]]
// Shows the demo scene in a window (or offscreen) on the desktop backend.

#include <cstdio>
#include <string>

#include "DemoScene.h"
#include "engine/app/Application.h"
#include "engine/backend/sdl/ScreenshotOptions.h"
#include "engine/backend/sdl/SdlRun.h"
#include "engine/scene/Director.h"

namespace {

class DemoApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->setDesignResolutionSize(720.0f, 1280.0f, engine::ResolutionPolicy::SHOW_ALL);
        director->runWithScene(demo::createDemoScene());
        return true;
    }
    void applicationDidEnterBackground() override {
        engine::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        engine::Director::getInstance()->startAnimation();
    }
};

}  // namespace

int main(int argc, char** argv) {
    engine::ScreenshotOptions options;
    std::string error;
    if (!engine::parseScreenshotOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "quorvane-sdl-demo: %s\n", error.c_str());
        std::fprintf(stderr,
                     "usage: quorvane-sdl-demo [--offscreen] [--screenshot PATH [--after S]]\n");
        return 2;
    }
    DemoApplication application;
    engine::SdlBackendOptions backend;
    backend.windowTitle = "Quorvane SDL demo";
    return engine::runOnSdlBackend(application, options, backend);
}
