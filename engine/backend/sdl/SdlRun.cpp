/*
 * Creates the backend, registers any screenshot request before the application starts its loop,
 * and turns the outcome into an exit status.
 */
#include "engine/backend/sdl/SdlRun.h"

#include "base/Log.h"
#include "engine/app/Application.h"

namespace engine {

int runOnSdlBackend(Application& application, const ScreenshotOptions& options,
                    SdlBackendOptions backendOptions, uint64_t maxFrames) {
    // Overrides the caller's offscreen setting with the one in options.
    backendOptions.offscreen = options.offscreen;
    std::unique_ptr<SdlBackend> backend = SdlBackend::create(backendOptions);
    // Retries only after a windowed attempt; a failed offscreen attempt would just fail again.
    if (!backend && !backendOptions.offscreen) {
        base::log("runOnSdlBackend no window can be opened; rendering offscreen");
        backendOptions.offscreen = true;
        backend = SdlBackend::create(backendOptions);
    }
    if (!backend) {
        return 1;
    }
    if (options.wantsScreenshot()) {
        backend->requestScreenshot(options.screenshotPath, options.afterSeconds);
    }
    if (application.run(*backend, maxFrames) != 0) {
        return 1;
    }
    // Checked only after a successful run, so a launch failure reports 1, not 2.
    if (options.wantsScreenshot() && !backend->isScreenshotWritten()) {
        base::log("runOnSdlBackend screenshot %s was not written", options.screenshotPath.c_str());
        return 2;
    }
    return 0;
}

}  // namespace engine
