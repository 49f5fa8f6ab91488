#pragma once

// The application object: the game derives from it and fills in the three hooks. There is
// one at a time (getInstance), created by main or the host.

#include <cstdint>
#include <limits>

namespace engine {

class Backend;

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, or nullptr.
    static Application* getInstance();

    // Sets up the first scene; false aborts the start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Tells the director the backend's frame size and calls applicationDidFinishLaunching.
    bool launch(Backend& backend);
    // launch(), then frames until Director::end() (or the window closes, or maxFrames have
    // run), then Director::reset(). A real-time backend is paced by the animation interval
    // with the measured dt; any other is stepped with dt = the animation interval.
    // Returns 0, or 1 when launching failed.
    int run(Backend& backend, uint64_t maxFrames = std::numeric_limits<uint64_t>::max());
};

}  // namespace engine
