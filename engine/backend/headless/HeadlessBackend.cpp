/*
 * Simulates a platform by queuing injected input in one ordered list and driving its own frame
 * loop by hand. Each step advances a counted clock and runs the loop, which calls back into
 * pollEvents and, unless the frame is skipped, present. No input takes effect until a step drains
 * the queue.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"

namespace engine {

HeadlessBackend::HeadlessBackend(const Size& framePixels) : _frameSize(framePixels), _loop(*this) {}

bool HeadlessBackend::step(float dt) {
    Director* director = Director::getInstance();
    if (director->isEndRequested()) {
        return false;
    }
    // Advanced before the frame runs, so nowSeconds() read during the frame already includes dt.
    // It also advances when the loop skips drawing.
    _steppedSeconds += dt;
    _loop.runFrame(dt);
    return true;
}

// The frame in which the end is requested still counts: with a quit queued, asking for 10 frames
// returns 1.
uint64_t HeadlessBackend::runFrames(uint64_t frames, float dt) {
    uint64_t done = 0;
    while (done < frames && step(dt)) {
        ++done;
    }
    return done;
}

uint64_t HeadlessBackend::advanceSeconds(double seconds, float dt) {
    // Rounding matters because dt is a float: 1 second divided by 1.0f / 60.0f gives slightly
    // under 60, which truncation would turn into 59. The cast to unsigned needs a non-negative
    // quotient, and dt must not be zero.
    const auto frames = static_cast<uint64_t>(std::llround(seconds / dt));
    return runFrames(frames, dt);
}

void HeadlessBackend::queueTouch(BackendEvent::Type type, const Vec2& designPoint, int touchId) {
    BackendEvent event;
    event.type = type;
    event.touchId = touchId;
    // Converted when queued, but converted back only on delivery, so the director's frame size
    // should not change in between; step once after resizeFrame before queuing touches.
    event.windowPixels = Director::getInstance()->convertDesignToWindow(designPoint);
    _pending.push_back(event);
}

void HeadlessBackend::mouseWheel(const Vec2& designPoint, float lines) {
    BackendEvent event;
    event.type = BackendEvent::Type::MOUSE_WHEEL;
    event.windowPixels = Director::getInstance()->convertDesignToWindow(designPoint);
    event.wheelLines = lines;
    _pending.push_back(event);
}

void HeadlessBackend::queueKey(BackendEvent::Type type, KeyCode key) {
    BackendEvent event;
    event.type = type;
    event.key = key;
    _pending.push_back(event);
}

void HeadlessBackend::touchDown(const Vec2& designPoint, int touchId) {
    queueTouch(BackendEvent::Type::TOUCH_DOWN, designPoint, touchId);
}

void HeadlessBackend::touchMove(const Vec2& designPoint, int touchId) {
    queueTouch(BackendEvent::Type::TOUCH_MOVE, designPoint, touchId);
}

void HeadlessBackend::touchUp(const Vec2& designPoint, int touchId) {
    queueTouch(BackendEvent::Type::TOUCH_UP, designPoint, touchId);
}

void HeadlessBackend::touchCancel(const Vec2& designPoint, int touchId) {
    queueTouch(BackendEvent::Type::TOUCH_CANCEL, designPoint, touchId);
}

void HeadlessBackend::tap(const Vec2& designPoint, int touchId) {
    touchDown(designPoint, touchId);
    touchUp(designPoint, touchId);
}

void HeadlessBackend::keyDown(KeyCode key) {
    queueKey(BackendEvent::Type::KEY_DOWN, key);
}

void HeadlessBackend::keyUp(KeyCode key) {
    queueKey(BackendEvent::Type::KEY_UP, key);
}

void HeadlessBackend::pressKey(KeyCode key) {
    keyDown(key);
    keyUp(key);
}

void HeadlessBackend::requestQuit() {
    BackendEvent event;
    event.type = BackendEvent::Type::QUIT;
    _pending.push_back(event);
}

void HeadlessBackend::enterBackground() {
    BackendEvent event;
    event.type = BackendEvent::Type::ENTER_BACKGROUND;
    _pending.push_back(event);
}

void HeadlessBackend::enterForeground() {
    BackendEvent event;
    event.type = BackendEvent::Type::ENTER_FOREGROUND;
    _pending.push_back(event);
}

void HeadlessBackend::resizeFrame(const Size& framePixels) {
    // getFrameSize() reports the new size at once, while the director learns of it on the next
    // step.
    _frameSize = framePixels;
    BackendEvent event;
    event.type = BackendEvent::Type::FRAME_RESIZED;
    event.frameSize = framePixels;
    _pending.push_back(event);
}

void HeadlessBackend::pollEvents(std::vector<BackendEvent>& events) {
    events.insert(events.end(), _pending.begin(), _pending.end());
    // Emptied before the loop handles the batch, so input queued from within a handler waits for
    // the next step.
    _pending.clear();
}

void HeadlessBackend::present(const DrawList& drawList) {
    // Skipped frames never get here, so this can lag behind the number of steps and the counts
    // below keep their last values.
    ++_presentedFrames;
    _lastCommandCount = drawList.commands().size();
    _lastTriangleCount = drawList.triangleCount();
}

}  // namespace engine
