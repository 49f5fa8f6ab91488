#pragma once

// Runs an application on the desktop backend as the command line asks: offscreen or in a
// window, with the screenshot request of ScreenshotOptions. A window that cannot be opened
// (no display) falls back to offscreen rendering, so the game still runs (and can still
// write its screenshot) on a machine without one.

#include <cstdint>
#include <limits>

#include "engine/backend/sdl/ScreenshotOptions.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace engine {

class Application;

// Exit status: 0 after a normal end (and the screenshot written, when one was asked for);
// 1 when the application failed to launch or no backend could be made; 2 when the
// screenshot could not be written or the game ended before it was due.
int runOnSdlBackend(Application& application, const ScreenshotOptions& options,
                    SdlBackendOptions backendOptions = {},
                    uint64_t maxFrames = std::numeric_limits<uint64_t>::max());

}  // namespace engine
