#pragma once

// The one director: owns the running scene, the scheduler, the action manager and the
// event dispatcher, and advances them by the dt it is handed.
//
// A frame (see engine/app/FrameLoop.h) is: backend input -> dispatcher, tick(dt), visit into
// a draw list, backend present. tick(dt) alone is what tests and the bot step:
//   1. run the functions queued by runOnFrameLoop (from any thread), in queue order;
//   2. advance the scheduler (the action manager first, then updates and timers);
//   3. advance a running fade transition;
//   4. switch to a scene handed to replaceScene during or before this tick;
//   5. drain the autorelease pool.
// runWithScene enters the first scene at once. A switch without a transition exits, cleans
// up and releases the old scene before the new scene enters; a scene that enters in a tick
// is drawn as built, and its actions first advance in the next tick. A touch held when the
// scene switches (or a fade starts) is cancelled first.

#include <functional>
#include <mutex>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class DrawList;
class EventDispatcher;
class Scene;
class Scheduler;
class TransitionFade;

enum class ResolutionPolicy {
    SHOW_ALL,   // whole design area visible, uniform scale, bars where the aspect differs
    NO_BORDER,  // fills the frame, uniform scale, the design area's overflow is cut
};

class Director {
public:
    // Created on first use and never destroyed, so objects released during static
    // destruction still find it.
    static Director* getInstance();

    // --- scenes ------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    // `scene` may be a TransitionFade wrapping the new scene.
    void replaceScene(Scene* scene);
    // During a transition this is the transition scene itself.
    Scene* getRunningScene() const { return _runningScene; }
    bool isInTransition() const;
    // A scene handed to replaceScene that has not entered yet.
    bool hasSceneToEnter() const { return _nextScene.get() != nullptr; }

    // --- frame loop --------------------------------------------------------------------
    void tick(float dt);
    // Draws the running scene into `drawList` (cleared first).
    void visitRunningScene(DrawList& drawList);
    // Thread-safe: `fn` runs on the frame-loop thread at the start of the next tick.
    void runOnFrameLoop(std::function<void()> fn);

    // Seconds between frames for real-time backends (default 1/60).
    void setAnimationInterval(double seconds) { _animationIntervalSeconds = seconds; }
    double getAnimationInterval() const { return _animationIntervalSeconds; }
    // A stopped frame loop still takes input but does not tick or draw.
    void stopAnimation() { _animationStopped = true; }
    void startAnimation() { _animationStopped = false; }
    bool isAnimationStopped() const { return _animationStopped; }
    // Asks the frame loop to finish: the running scene exits and the loop returns.
    void end() { _endRequested = true; }
    bool isEndRequested() const { return _endRequested; }
    // Exits and releases every scene and clears schedules, actions, listeners and queued
    // functions: what end() does once the loop stops, and what tests do between cases.
    void reset();

    uint64_t getTotalFrames() const { return _totalFrames; }
    // Sum of the dt of every tick since the last reset.
    double getTotalTimeSeconds() const { return _totalTimeSeconds; }

    // --- screen geometry -------------------------------------------------------------
    // Window size in pixels, told by the backend.
    void setFrameSize(const Size& framePixels);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    // The design-space rectangle that is on screen.
    Size getVisibleSize() const { return _visibleSize; }
    Vec2 getVisibleOrigin() const { return _visibleOrigin; }
    Size getWinSize() const { return _designSize; }
    // Pixels per design point, and where design (0, 0) lands: window pixel x of the left
    // edge, and of the bottom edge counted from the window's bottom.
    float getDesignScale() const { return _designScale; }
    Vec2 getViewportOffsetPixels() const { return _viewportOffset; }
    // Window pixels (y down from the top) to design points (y up), and back.
    Vec2 convertWindowToDesign(const Vec2& windowPixels) const;
    Vec2 convertDesignToWindow(const Vec2& designPoint) const;

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director() = delete;

    void runQueuedFunctions();
    void switchToNextScene();
    void advanceTransition(float dt);
    void finishTransition(TransitionFade* transition);
    void updateViewport();

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;

    std::mutex _queueMutex;
    std::vector<std::function<void()>> _queue;

    double _animationIntervalSeconds = 1.0 / 60.0;
    bool _animationStopped = false;
    bool _endRequested = false;
    uint64_t _totalFrames = 0;
    double _totalTimeSeconds = 0.0;

    Size _frameSize{720.0f, 1280.0f};
    Size _designSize{720.0f, 1280.0f};
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    Size _visibleSize{720.0f, 1280.0f};
    Vec2 _visibleOrigin;
    float _designScale = 1.0f;
    Vec2 _viewportOffset;
};

}  // namespace engine
