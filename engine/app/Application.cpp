/*
 * Keeps the pointer to the live application and drives the main loop. launch gives the director
 * its frame size before the game's hook runs, so the hook can already rely on it.
 */
#include "engine/app/Application.h"

#include <algorithm>
#include <cassert>

#include "engine/app/FrameLoop.h"
#include "engine/backend/Backend.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
Application* g_application = nullptr;

// A frame after a long stall (a debugger, a suspended laptop) advances at most this much, so
// timers and animations do not leap.
constexpr double kLongestFrameSeconds = 0.25;
}  // namespace

Application::Application() {
    assert(!g_application);
    g_application = this;
}

Application::~Application() {
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() {
    return g_application;
}

bool Application::launch(Backend& backend) {
    Director::getInstance()->setFrameSize(backend.getFrameSize());
    return applicationDidFinishLaunching();
}

int Application::run(Backend& backend, uint64_t maxFrames) {
    if (!launch(backend)) {
        return 1;
    }
    Director* director = Director::getInstance();
    FrameLoop loop(backend);
    double previous = backend.nowSeconds();
    // The end request is checked before each frame, so one made during launch runs no frames but
    // still reaches the reset.
    for (uint64_t frame = 0; frame < maxFrames && !director->isEndRequested(); ++frame) {
        const double interval = director->getAnimationInterval();
        if (!backend.isRealTime()) {
            loop.runFrame(static_cast<float>(interval));
            continue;
        }
        const double frameStart = backend.nowSeconds();
        // After a 3 second stall the frame gets 0.25. previous still moves to the real frame
        // start, so the other 2.75 seconds are dropped, not caught up later.
        const double dt = std::clamp(frameStart - previous, 0.0, kLongestFrameSeconds);
        previous = frameStart;
        loop.runFrame(static_cast<float>(dt));
        // Counted from the frame's start, so the time spent on the frame is part of the interval.
        backend.waitUntil(frameStart + interval);
    }
    director->reset();
    return 0;
}

}  // namespace engine
