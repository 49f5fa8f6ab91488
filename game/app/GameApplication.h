#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/app/Application.h"
#include "engine/base/Types.h"

namespace engine {
class Backend;
class Scene;
}  // namespace engine

namespace game {

// The drawing surface start-up makes when the host has not supplied one.
inline constexpr const char* kWindowTitle = "Quorvane";
inline constexpr engine::Size kWindowFrameSize{720.0f, 1280.0f};
// The design screen: portrait, shown whole (show-all).
inline constexpr engine::Size kDesignResolution{720.0f, 1280.0f};
inline constexpr double kFrameIntervalSeconds = 1.0 / 60.0;

// The application object, one per process. Construction records the start of the run; the
// launch runs the start-up sequence (account object, "8007" statistic, design resolution,
// engine singletons and window metrics, options, preload list, item slots, frame interval,
// first scene); background and foreground pause and resume the frame loop and the audio;
// destruction empties the item slots and catalogues and deletes the account object.
class GameApplication : public engine::Application {
public:
    using SceneFactory = std::function<engine::Scene*()>;
    // Makes the surface (window or offscreen frame) for the title and frame size in pixels;
    // the maker keeps it and keeps it alive until Run returns. Null when none can be made.
    using SurfaceFactory =
        std::function<engine::Backend*(const std::string& title, const engine::Size& framePixels)>;

    // `firstScene` builds the first screen; empty means the logo screen.
    explicit GameApplication(SceneFactory firstScene = {});
    ~GameApplication() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // The host's entry: runs the frame loop on `hostSurface`, or, when the host supplies none
    // (null), on a surface that `makeSurface` creates titled kWindowTitle with
    // kWindowFrameSize: the first step of start-up, before the engine launches the rest.
    // Returns 0, or 1 when there is no surface or the launch failed.
    int Run(engine::Backend* hostSurface, const SurfaceFactory& makeSurface,
            std::uint64_t maxFrames = std::numeric_limits<std::uint64_t>::max());

private:
    SceneFactory m_firstScene;
};

// Leaves the application when the player confirms it: sends the "8004" statistic with the
// run length in whole seconds, empties the item slots and the catalogues and asks the engine
// to end.
void EndGame();

}  // namespace game
