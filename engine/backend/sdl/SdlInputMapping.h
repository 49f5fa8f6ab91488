#pragma once

// Turns SDL events into the engine's backend events, the way a phone would report them:
// the left mouse button is the one touch (press, drag with the button held, release, in
// window pixels), Escape and Backspace arrive as themselves (the dispatcher makes them the
// back key), closing the window is QUIT, minimising and restoring are the background and
// foreground changes, a new window size is FRAME_RESIZED.

#include <SDL.h>

#include <vector>

#include "engine/backend/Backend.h"
#include "engine/input/KeyCode.h"

namespace engine {

// The engine key for an SDL key, or KEY_NONE for keys the engine does not report.
KeyCode keyCodeFromSdl(SDL_Keycode key);

class SdlInputMapping {
public:
    // Appends what the event means to the engine (nothing for events it ignores).
    // `framePixels` is the drawable size after the event, reported with resizes.
    void translate(const SDL_Event& event, const Size& framePixels, std::vector<BackendEvent>& out);

    bool isTouchDown() const { return _touchDown; }

private:
    void translateWindowEvent(const SDL_WindowEvent& event, const Size& framePixels,
                              std::vector<BackendEvent>& out);
    void cancelTouch(std::vector<BackendEvent>& out);

    bool _touchDown = false;
    Vec2 _lastTouchPixels;
    // Where the mouse pointer was last seen, pressed or not: the wheel turns over it.
    Vec2 _pointerPixels;
    bool _inBackground = false;
};

}  // namespace engine
