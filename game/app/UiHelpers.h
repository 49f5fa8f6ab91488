#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
namespace engine::ui {
class Button;
}  // namespace engine::ui

namespace game {

// Small helpers that every screen uses. They keep no state apart from the one text buffer
// of each number-formatting function.

// The point (width x ratio.x, height x ratio.y) in the node's own coordinates; (0.5, 0.5) is
// its centre, where a child is put to centre it in its parent.
engine::Vec2 GetParentPos(const engine::Node* node, const engine::Vec2& ratio);

// The text with every character outside "0" to "9" removed; an empty (or null) text gives
// an empty text. The result lives in this function's own buffer and is overwritten by its
// next call.
const char* GetOnlyNumber(const char* text);

// n with a "," before every group of three digits counted from the right, "-" in front when
// negative: 1234567 -> "1,234,567", -1234 -> "-1,234". Displays pass the tenfold stored value
// times 0.1, truncated. The result lives in this function's own buffer (not GetOnlyNumber's,
// which this function uses and so overwrites) until its next call.
const char* AddComma(int n);

// Posts the notification `name` (an overlay's class name) with the code as "%d" text, through
// the notification centre start-up stored (the engine's own when there is none yet).
void PostPopupCode(const char* name, int code);

// The button click effect, once, at pitch 1, centred, full gain.
void ClickSound();

// Stops the current music, starts `path` and sets the music volume to 1 or, with the music
// option off, 0: the music always runs, the option decides whether it is heard.
void PlayBGM(const char* path, bool loop);

// The guard against two buttons of a screen reacting at once, by mode:
//   kTouchOffExceptSender: touch off for every button except the sender (a press went down on
//     the sender);
//   kTouchOnForAll: touch on for every button (the press was cancelled or its action has
//     finished);
//   kTouchOffForAll: touch off for every button, the sender included;
//   any other mode: nothing.
// The sender may be null.
constexpr int kTouchOffExceptSender = 0;
constexpr int kTouchOnForAll = 1;
constexpr int kTouchOffForAll = 2;
void BlockMultiTouchButton(const std::vector<engine::ui::Button*>& buttons,
                           engine::ui::Button* sender, int mode);

// The button tagged `tag` in the widget tree under root; null when there is none (or no root).
engine::ui::Button* ButtonWithTag(engine::ui::Widget* root, int tag);

// Hands every touch of the button to the screen's touchEvent and gives the button its
// pressed look; whether it takes presses yet is the screen's to set.
template <typename Screen>
void HookTouches(engine::ui::Button* button, Screen* screen) {
    button->addTouchEventListener(
        [screen](engine::ui::Widget* sender, engine::ui::Widget::TouchEventType type) {
            screen->touchEvent(sender, type);
        });
    button->setPressedActionEnabled(true);
}

// One touch of a button of a guarded list: a press going down turns off every other button of
// the list, a cancelled press turns them all on again. True for the release that ends the
// press, which the caller answers.
bool TouchEndsPress(const std::vector<engine::ui::Button*>& buttons, engine::ui::Button* button,
                    engine::ui::Widget::TouchEventType type);

// The waiting spinner of every screen that waits for the server: "android/textures/
// circle_progress.png" at `position`, one turn per second for ever, added to `parent` at
// `zOrder`. Null (nothing added) when the picture cannot be loaded.
engine::Sprite* AddWaitingSpinner(engine::Node* parent, const engine::Vec2& position, int zOrder);

// A label in the named system font and size, wrapped to `dimensions` and placed in them by
// the two alignments.
engine::Label* SetDefaultFont(const std::string& text, const std::string& fontName, float fontSize,
                              const engine::Size& dimensions,
                              engine::TextHAlignment horizontalAlignment,
                              engine::TextVAlignment verticalAlignment);

// A boxed system-font label whose text the box wraps (a name wider than its box) is set a
// point smaller at a time until the text is one line, so it never spills out of the box;
// a text that fits keeps its size.
void KeepOnOneLine(engine::Label* label);

}  // namespace game
