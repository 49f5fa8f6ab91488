#pragma once

// A backend with no window and no pixels, stepped with fixed frames: for tests, the
// simulator and the bot. Touches are injected at design points (converted to window pixels
// through the director's viewport, as a real window would report them) and keys as the
// platform would report them; both are delivered at the start of the next step.

#include <cstdint>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/backend/Backend.h"

namespace engine {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(const Size& framePixels = Size(720.0f, 1280.0f));

    // --- stepping ----------------------------------------------------------------------
    // One frame of dt seconds; false (and nothing done) once Director::end() was asked for.
    bool step(float dt = 1.0f / 60.0f);
    // Up to `frames` frames; stops early when the director's end is requested. Returns the
    // number of frames run.
    uint64_t runFrames(uint64_t frames, float dt = 1.0f / 60.0f);
    // As many frames of dt as make up `seconds` (rounded to the nearest frame).
    uint64_t advanceSeconds(double seconds, float dt = 1.0f / 60.0f);

    // --- input, delivered on the next step ----------------------------------------------
    void touchDown(const Vec2& designPoint, int touchId = 0);
    void touchMove(const Vec2& designPoint, int touchId = 0);
    void touchUp(const Vec2& designPoint, int touchId = 0);
    void touchCancel(const Vec2& designPoint, int touchId = 0);
    // Down and up at the same point, both in the next step.
    void tap(const Vec2& designPoint, int touchId = 0);
    void keyDown(KeyCode key);
    void keyUp(KeyCode key);
    // Down and up, both in the next step.
    void pressKey(KeyCode key);
    // The mouse wheel turned by `lines` over the point (positive: away from the user).
    void mouseWheel(const Vec2& designPoint, float lines);
    void requestQuit();
    void enterBackground();
    void enterForeground();
    void resizeFrame(const Size& framePixels);

    // --- what was shown ---------------------------------------------------------------
    uint64_t getPresentedFrames() const { return _presentedFrames; }
    size_t getLastCommandCount() const { return _lastCommandCount; }
    size_t getLastTriangleCount() const { return _lastTriangleCount; }
    const DrawList& getLastDrawList() const { return _loop.getDrawList(); }

    // --- Backend -----------------------------------------------------------------------
    Size getFrameSize() const override { return _frameSize; }
    void pollEvents(std::vector<BackendEvent>& events) override;
    void present(const DrawList& drawList) override;
    bool isRealTime() const override { return false; }
    double nowSeconds() const override { return _steppedSeconds; }
    void waitUntil(double) override {}

private:
    void queueTouch(BackendEvent::Type type, const Vec2& designPoint, int touchId);
    void queueKey(BackendEvent::Type type, KeyCode key);

    Size _frameSize;
    std::vector<BackendEvent> _pending;
    FrameLoop _loop;
    double _steppedSeconds = 0.0;
    uint64_t _presentedFrames = 0;
    size_t _lastCommandCount = 0;
    size_t _lastTriangleCount = 0;
};

}  // namespace engine
