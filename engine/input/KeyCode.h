#pragma once

// Keys the engine reports. Backends report what was pressed; the dispatcher hands the back
// key to listeners as KEY_BACK whether it came as the platform's back button, Escape or
// Backspace.

namespace engine {

enum class KeyCode {
    KEY_NONE,
    KEY_BACK,
    KEY_ESCAPE,
    KEY_BACKSPACE,
    KEY_ENTER,
    KEY_SPACE,
    KEY_TAB,
    KEY_MENU,
    KEY_LEFT_ARROW,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_A,
    KEY_B,
    KEY_C,
    KEY_D,
    KEY_E,
    KEY_F,
    KEY_G,
    KEY_H,
    KEY_I,
    KEY_J,
    KEY_K,
    KEY_L,
    KEY_M,
    KEY_N,
    KEY_O,
    KEY_P,
    KEY_Q,
    KEY_R,
    KEY_S,
    KEY_T,
    KEY_U,
    KEY_V,
    KEY_W,
    KEY_X,
    KEY_Y,
    KEY_Z,
    KEY_0,
    KEY_1,
    KEY_2,
    KEY_3,
    KEY_4,
    KEY_5,
    KEY_6,
    KEY_7,
    KEY_8,
    KEY_9,
    KEY_F1,
    KEY_F2,
    KEY_F3,
    KEY_F4,
    KEY_F5,
    KEY_F6,
    KEY_F7,
    KEY_F8,
    KEY_F9,
    KEY_F10,
    KEY_F11,
    KEY_F12,
};

// Escape and Backspace become KEY_BACK; other keys are unchanged.
constexpr KeyCode toListenerKeyCode(KeyCode reported) {
    return reported == KeyCode::KEY_ESCAPE || reported == KeyCode::KEY_BACKSPACE ? KeyCode::KEY_BACK
                                                                                 : reported;
}

}  // namespace engine
