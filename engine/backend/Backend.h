#pragma once

// The small interface between the engine and a platform: one implementation per platform
// (engine/backend/sdl for a desktop window, engine/backend/headless for tests and the bot).
// A backend owns the window (or none), turns its input into BackendEvents in window pixels,
// and shows the draw list of each frame. It never calls into the scene graph itself: the
// frame loop (engine/app/FrameLoop.h) does.

#include <vector>

#include "engine/base/Types.h"
#include "engine/input/KeyCode.h"

namespace engine {

class DrawList;

struct BackendEvent {
    enum class Type {
        TOUCH_DOWN,
        TOUCH_MOVE,
        TOUCH_UP,
        TOUCH_CANCEL,
        KEY_DOWN,
        KEY_UP,
        QUIT,              // the window was closed
        ENTER_BACKGROUND,  // the app went out of sight (minimised)
        ENTER_FOREGROUND,
        FRAME_RESIZED,
        MOUSE_WHEEL,  // windowPixels: the pointer; wheelLines: positive away from the user
    };

    Type type = Type::QUIT;
    int touchId = 0;
    Vec2 windowPixels;  // touches: x right, y down from the window's top-left corner
    KeyCode key = KeyCode::KEY_NONE;
    Size frameSize;  // FRAME_RESIZED: the new size in pixels
    float wheelLines = 0.0f;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The drawable area in pixels.
    virtual Size getFrameSize() const = 0;
    // Appends the events that arrived since the last call, oldest first.
    virtual void pollEvents(std::vector<BackendEvent>& events) = 0;
    // Shows one frame.
    virtual void present(const DrawList& drawList) = 0;

    // Real-time backends pace frames by the clock; the others are stepped with fixed dt.
    virtual bool isRealTime() const = 0;
    // Monotonic seconds (real-time backends; the headless one counts its stepped time).
    virtual double nowSeconds() const = 0;
    // Blocks until nowSeconds() reaches the given time; returns at once when not real time.
    virtual void waitUntil(double seconds) = 0;
};

}  // namespace engine
