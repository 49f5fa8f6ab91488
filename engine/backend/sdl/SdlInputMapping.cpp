/*
 * Turns each SDL event into at most one backend event, appended to the caller's vector. State kept
 * between calls decides what counts: _touchDown pairs presses with releases, _inBackground merges
 * the several SDL events that report the same change, and two stored positions serve events that
 * carry none of their own. translate handles input and application events and passes window events
 * to translateWindowEvent, which can end a touch through cancelTouch. Events must be fed in the
 * order SDL delivered them, or these flags no longer match the real state.
 */
#include "engine/backend/sdl/SdlInputMapping.h"

namespace engine {

namespace {

struct KeyRow {
    SDL_Keycode sdl;
    KeyCode engine;
};

// Searched before the letter, digit and function-key ranges, for keys that follow no shared order.
// Return and keypad Enter both become KEY_ENTER, so an engine key cannot be mapped back to a
// single SDL key.
constexpr KeyRow kKeyTable[] = {
    {SDLK_AC_BACK, KeyCode::KEY_BACK},
    {SDLK_ESCAPE, KeyCode::KEY_ESCAPE},
    {SDLK_BACKSPACE, KeyCode::KEY_BACKSPACE},
    {SDLK_RETURN, KeyCode::KEY_ENTER},
    {SDLK_KP_ENTER, KeyCode::KEY_ENTER},
    {SDLK_SPACE, KeyCode::KEY_SPACE},
    {SDLK_TAB, KeyCode::KEY_TAB},
    {SDLK_MENU, KeyCode::KEY_MENU},
    {SDLK_LEFT, KeyCode::KEY_LEFT_ARROW},
    {SDLK_RIGHT, KeyCode::KEY_RIGHT_ARROW},
    {SDLK_UP, KeyCode::KEY_UP_ARROW},
    {SDLK_DOWN, KeyCode::KEY_DOWN_ARROW},
};

// The id is fixed at 0 because the mouse stands in for a single finger; down, move, up and cancel
// must share it to belong to one touch.
BackendEvent touchEvent(BackendEvent::Type type, const Vec2& windowPixels) {
    BackendEvent event;
    event.type = type;
    event.touchId = 0;
    event.windowPixels = windowPixels;
    return event;
}

BackendEvent plainEvent(BackendEvent::Type type) {
    BackendEvent event;
    event.type = type;
    return event;
}

}  // namespace

// Tries the table row by row, then the three contiguous ranges. KEY_NONE tells translate to report
// nothing for the key.
KeyCode keyCodeFromSdl(SDL_Keycode key) {
    for (const KeyRow& row : kKeyTable) {
        if (row.sdl == key) {
            return row.engine;
        }
    }
    // Letters, digits and function keys are contiguous in both enumerations.
    if (key >= SDLK_a && key <= SDLK_z) {
        // The distance from SDLK_a is added to KEY_A: for SDLK_c it is 2, giving the third letter.
        // Reordering the letters in KeyCode would silently map keys wrongly; the digit and F-key
        // branches depend on their order in the same way.
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_F1) + (key - SDLK_F1));
    }
    return KeyCode::KEY_NONE;
}

void SdlInputMapping::translate(const SDL_Event& event, const Size& framePixels,
                                std::vector<BackendEvent>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // A second left press during a touch is ignored, so a TOUCH_DOWN is not repeated
            // before the current touch has ended.
            if (event.button.button == SDL_BUTTON_LEFT && !_touchDown) {
                _touchDown = true;
                _lastTouchPixels =
                    Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                out.push_back(touchEvent(BackendEvent::Type::TOUCH_DOWN, _lastTouchPixels));
            }
            break;
        case SDL_MOUSEWHEEL: {
            // A wheel turned "natural" reports its lines the other way round.
            const float lines = static_cast<float>(event.wheel.y) *
                                (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            // Purely sideways scrolling has y equal to 0 and is dropped here. With a flipped
            // wheel, y = -2 becomes 2 lines.
            if (lines != 0.0f) {
                BackendEvent wheel;
                wheel.type = BackendEvent::Type::MOUSE_WHEEL;
                // The position comes from the last motion event, since button events do not update
                // _pointerPixels; before any motion it is still the default Vec2.
                wheel.windowPixels = _pointerPixels;
                wheel.wheelLines = lines;
                out.push_back(wheel);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            _pointerPixels =
                Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
            // Motion with no button held only moves the remembered pointer, because a finger that
            // is not touching reports nothing.
            if (_touchDown) {
                _lastTouchPixels =
                    Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                out.push_back(touchEvent(BackendEvent::Type::TOUCH_MOVE, _lastTouchPixels));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only when its press is still active. After a focus loss or a move
            // to the background the flag is already false, so the late button-up is dropped
            // instead of ending a touch twice.
            if (event.button.button == SDL_BUTTON_LEFT && _touchDown) {
                _touchDown = false;
                _lastTouchPixels =
                    Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                out.push_back(touchEvent(BackendEvent::Type::TOUCH_UP, _lastTouchPixels));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key repeats on a desktop; a phone's back button reports one press.
            if (event.key.repeat != 0) {
                // Leaves the switch, so holding a key yields one KEY_DOWN and later one KEY_UP.
                break;
            }
            const KeyCode key = keyCodeFromSdl(event.key.keysym.sym);
            if (key != KeyCode::KEY_NONE) {
                BackendEvent keyEvent =
                    plainEvent(event.type == SDL_KEYDOWN ? BackendEvent::Type::KEY_DOWN
                                                         : BackendEvent::Type::KEY_UP);
                keyEvent.key = key;
                out.push_back(keyEvent);
            }
            break;
        }
        case SDL_QUIT:
            out.push_back(plainEvent(BackendEvent::Type::QUIT));
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            // Shares _inBackground with the window events below, so whichever report comes first
            // sends ENTER_BACKGROUND and the rest add nothing.
            if (!_inBackground) {
                _inBackground = true;
                _touchDown = false;  // the frame loop cancels the touch on the way out
                out.push_back(plainEvent(BackendEvent::Type::ENTER_BACKGROUND));
            }
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            if (_inBackground) {
                _inBackground = false;
                out.push_back(plainEvent(BackendEvent::Type::ENTER_FOREGROUND));
            }
            break;
        case SDL_WINDOWEVENT:
            translateWindowEvent(event.window, framePixels, out);
            break;
        default:
            break;
    }
}

void SdlInputMapping::translateWindowEvent(const SDL_WindowEvent& event, const Size& framePixels,
                                           std::vector<BackendEvent>& out) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            // Minimising may produce both MINIMIZED and HIDDEN; the flag lets only the first
            // through.
            if (!_inBackground) {
                _inBackground = true;
                _touchDown = false;  // the frame loop cancels the touch on the way out
                out.push_back(plainEvent(BackendEvent::Type::ENTER_BACKGROUND));
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Restoring from maximised also says RESTORED: only a way back from the
            // background is a foreground change.
            if (_inBackground) {
                _inBackground = false;
                out.push_back(plainEvent(BackendEvent::Type::ENTER_FOREGROUND));
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            BackendEvent resized = plainEvent(BackendEvent::Type::FRAME_RESIZED);
            // Uses the caller's drawable size, not the size in the event, which is in window
            // units: on a high-density display an 800 by 600 window can have 1600 by 1200 pixels.
            resized.frameSize = framePixels;
            out.push_back(resized);
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
            cancelTouch(out);
            break;
        default:
            break;
    }
}

// A drag that loses the window (another window took the focus) ends as cancelled, so no
// button fires on a release the game never saw.
void SdlInputMapping::cancelTouch(std::vector<BackendEvent>& out) {
    // Without an active touch nothing is sent. A focus event carries no position, so the cancel
    // reuses the last one seen by a press or drag.
    if (_touchDown) {
        _touchDown = false;
        out.push_back(touchEvent(BackendEvent::Type::TOUCH_CANCEL, _lastTouchPixels));
    }
}

}  // namespace engine
