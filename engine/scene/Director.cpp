/*
 * Steps the game one frame at a time and keeps the mapping between window pixels and design
 * points. A scene change has two phases: replaceScene only parks the scene in _nextScene, and
 * switchToNextScene, called by tick or for the first scene by runWithScene, carries it out. While
 * a fade runs, the transition itself sits in _runningScene, until finishTransition puts the
 * incoming scene there. Size and policy changes go through updateViewport, whose scale and offset
 * the two convert functions use. Only the function queue is locked, so everything else belongs on
 * the frame-loop thread.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/TransitionFade.h"

namespace engine {

namespace {
// The member initialisers in the header repeat these defaults, so change both together, or a
// director after reset() differs from a fresh one.
constexpr double kDefaultAnimationIntervalSeconds = 1.0 / 60.0;
constexpr Size kDefaultSize{720.0f, 1280.0f};

// Null for a null scene as well as for a plain one, so callers can pass an empty _runningScene.
TransitionFade* asTransition(Scene* scene) {
    return dynamic_cast<TransitionFade*>(scene);
}

void exitAndClean(Scene& scene) {
    scene.onExitTransitionDidStart();
    scene.onExit();
    scene.cleanup();
}
}  // namespace

Director* Director::getInstance() {
    static Director* const instance = new Director();
    return instance;
}

Director::Director() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    _eventDispatcher = new EventDispatcher();
    ActionManager* actions = _actionManager;
    // Actions advance inside _scheduler->update(), which is why tick has no call for them.
    _scheduler->scheduleUpdate([actions](float dt) { actions->update(dt); }, _actionManager,
                               Scheduler::PRIORITY_SYSTEM, false);
    updateViewport();
}

// --- scenes ----------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    // With a scene already running this is a plain replaceScene, and a null scene ends there too
    // and is ignored.
    if (_runningScene || !scene) {
        replaceScene(scene);
        return;
    }
    // The first scene enters at once, so the first tick already advances it.
    _nextScene = scene;
    switchToNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (scene) {
        // The last call before the switch wins: an earlier waiting scene is dropped without
        // entering. Null leaves the waiting scene as it is.
        _nextScene = scene;
    }
}

bool Director::isInTransition() const {
    return asTransition(_runningScene) != nullptr;
}

void Director::switchToNextScene() {
    // Taken out first, so a replaceScene made by the callbacks below counts as a new request and
    // waits for the next tick.
    RefPtr<Scene> next = std::move(_nextScene);
    if (TransitionFade* current = asTransition(_runningScene)) {
        // A new scene while fading: the fade ends at once.
        if (!current->hasSwapped()) {
            // The whole duration carries a fade from any point in its first half past the
            // midpoint, where the scenes swap.
            current->step(current->getDuration());
        }
        // From here _runningScene is the scene the old fade led to, and it is left below like any
        // other.
        finishTransition(current);
    }
    if (TransitionFade* transition = asTransition(next)) {
        // The old screen hears the end of a touch it holds, then nothing during the fade.
        _eventDispatcher->cancelActiveTouch();
        // Stays off until finishTransition or reset turns it on again.
        _eventDispatcher->setEnabled(false);
        // Must come before _runningScene is overwritten. The out scene is null when the very first
        // scene is a fade.
        transition->setOutScene(_runningScene);  // exited by the transition at its midpoint
        _runningScene = next;
        transition->onEnter();
        return;
    }
    _eventDispatcher->cancelActiveTouch();
    // The move empties _runningScene, so getRunningScene() gives null inside the old scene's exit
    // callbacks.
    if (RefPtr<Scene> old = std::move(_runningScene)) {
        exitAndClean(*old);
    }  // released here, before the new scene enters
    _runningScene = next;
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

// Gets tick's own dt, not one passed on by the scheduler, so the scheduler's time scale does not
// change the speed of a fade.
void Director::advanceTransition(float dt) {
    if (TransitionFade* transition = asTransition(_runningScene)) {
        transition->step(dt);
        if (transition->isFinished()) {
            finishTransition(transition);
        }
    }
}

void Director::finishTransition(TransitionFade* transition) {
    // _runningScene may hold the last reference to the transition, and the assignment below drops
    // it while the transition still has to exit.
    RefPtr<TransitionFade> keepAlive(transition);
    RefPtr<Scene> in = transition->getInScene();
    _runningScene = in;
    transition->onExit();
    transition->cleanup();
    _eventDispatcher->setEnabled(true);
    // The incoming scene gets no onEnter here, only this last callback, and input is already on
    // when it runs.
    in->onEnterTransitionDidFinish();
}

// --- frame loop ------------------------------------------------------------------------

void Director::tick(float dt) {
    // Counted before any callback runs: a function queued before the first tick reads 1 frame and
    // a total time of dt.
    ++_totalFrames;
    _totalTimeSeconds += dt;
    runQueuedFunctions();
    _scheduler->update(dt);
    advanceTransition(dt);
    // A scene handed over during this tick enters after the update, so its first drawn frame
    // shows it as built and its actions first advance in the next tick.
    if (_nextScene) {
        switchToNextScene();
    }
    // Last, so objects autoreleased during the tick, also by a scene's onEnter, outlive the
    // switch.
    AutoreleasePool::current().drain();
}

void Director::runQueuedFunctions() {
    std::vector<std::function<void()>> queued;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        // Swapped out so the functions run without the lock; one that calls runOnFrameLoop would
        // otherwise block on the mutex its own thread holds.
        queued.swap(_queue);
    }
    // Functions queued by these run in the next tick.
    for (auto& fn : queued) {
        fn();
    }
}

void Director::runOnFrameLoop(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(_queueMutex);
    _queue.push_back(std::move(fn));
}

void Director::visitRunningScene(DrawList& drawList) {
    // Cleared even without a running scene, so the previous frame's commands do not linger.
    drawList.clear();
    if (_runningScene) {
        _runningScene->visit(drawList, AffineTransform::IDENTITY);
    }
}

void Director::reset() {
    _nextScene.reset();
    if (RefPtr<Scene> running = std::move(_runningScene)) {
        if (TransitionFade* transition = asTransition(running)) {
            transition->abandon();
        }
        exitAndClean(*running);
    }
    _eventDispatcher->cancelActiveTouch();
    _eventDispatcher->removeAllEventListeners();
    // A reset in the middle of a fade would otherwise leave input off.
    _eventDispatcher->setEnabled(true);
    _actionManager->removeAllActions();
    _scheduler->unscheduleAll();
    _scheduler->setTimeScale(1.0f);
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _queue.clear();
    }
    AutoreleasePool::current().drain();
    _animationIntervalSeconds = kDefaultAnimationIntervalSeconds;
    _animationStopped = false;
    _endRequested = false;
    _totalFrames = 0;
    _totalTimeSeconds = 0.0;
    // The real window size is forgotten too, so a window of another size has to be reported again
    // with setFrameSize.
    _frameSize = kDefaultSize;
    _designSize = kDefaultSize;
    _policy = ResolutionPolicy::SHOW_ALL;
    updateViewport();
}

// --- screen geometry -------------------------------------------------------------------

void Director::setFrameSize(const Size& framePixels) {
    _frameSize = framePixels;
    updateViewport();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _designSize = Size(width, height);
    _policy = policy;
    updateViewport();
}

void Director::updateViewport() {
    // Keeps the scale above zero, since both the code below and convertWindowToDesign divide by
    // it.
    if (_designSize.width <= 0 || _designSize.height <= 0 || _frameSize.width <= 0 ||
        _frameSize.height <= 0) {
        _designScale = 1.0f;
        _visibleSize = _designSize;
        _visibleOrigin = Vec2::ZERO;
        _viewportOffset = Vec2::ZERO;
        return;
    }
    const float scaleX = _frameSize.width / _designSize.width;
    const float scaleY = _frameSize.height / _designSize.height;
    // For a 1080x2160 frame and a 720x1280 design the scales are 1.5 and 1.6875. SHOW_ALL takes
    // 1.5 and leaves bars of 120 pixels below and above. NO_BORDER takes 1.6875, which shows
    // 640x1280 points from origin (40, 0), with a viewport offset of -67.5 pixels in x.
    if (_policy == ResolutionPolicy::SHOW_ALL) {
        _designScale = std::min(scaleX, scaleY);
        _visibleSize = _designSize;
        _visibleOrigin = Vec2::ZERO;
    } else {
        _designScale = std::max(scaleX, scaleY);
        _visibleSize = Size(_frameSize.width / _designScale, _frameSize.height / _designScale);
        _visibleOrigin = Vec2((_designSize.width - _visibleSize.width) * 0.5f,
                              (_designSize.height - _visibleSize.height) * 0.5f);
    }
    // Centred: equal bars (SHOW_ALL) or equal overflow (NO_BORDER) on both sides.
    _viewportOffset = Vec2((_frameSize.width - _designSize.width * _designScale) * 0.5f,
                           (_frameSize.height - _designSize.height * _designScale) * 0.5f);
}

// With the SHOW_ALL numbers above, window (540, 960) is 1200 from the bottom and gives design
// (360, 720). Nothing is clamped: a point on a bar lands outside the design area.
Vec2 Director::convertWindowToDesign(const Vec2& windowPixels) const {
    const float fromBottom = _frameSize.height - windowPixels.y;
    return {(windowPixels.x - _viewportOffset.x) / _designScale,
            (fromBottom - _viewportOffset.y) / _designScale};
}

Vec2 Director::convertDesignToWindow(const Vec2& designPoint) const {
    return {designPoint.x * _designScale + _viewportOffset.x,
            _frameSize.height - (designPoint.y * _designScale + _viewportOffset.y)};
}

}  // namespace engine
