/*
 * Gives screens their shared steps for number text, sound, popup notifications, button guarding
 * and small display nodes. AddComma builds on GetOnlyNumber, and both return pointers into
 * unlocked static strings, so two threads must not call them at once. A guarded press runs through
 * TouchEndsPress, which has BlockMultiTouchButton switch the other buttons off on touch down and
 * all back on after a cancel. Sound and notifications go through the stored globals when set,
 * otherwise through the engine's own instances.
 */
#include "app/UiHelpers.h"

#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/events/NotificationCenter.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIHelper.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kClickEffect = "android/sound/effect_click.ogg";
constexpr size_t kCommaGroupDigits = 3;

// Before start-up has stored the audio engine, the installed one.
engine::AudioEngine* Audio() {
    return g_pAudio ? g_pAudio : engine::AudioEngine::getInstance();
}

}  // namespace

engine::Vec2 GetParentPos(const engine::Node* node, const engine::Vec2& ratio) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width * ratio.x, size.height * ratio.y);
}

const char* GetOnlyNumber(const char* text) {
    static std::string digits;
    // Null is swapped for "" because assigning a null char pointer to a std::string is undefined.
    digits = text ? text : "";
    // From the last character to the first, so each erase leaves the unscanned part in place.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] < '0' || digits[i] > '9') {
            digits.erase(i, 1);
        }
    }
    return digits.c_str();
}

const char* AddComma(int n) {
    static std::string grouped;
    // The longest int text, "-2147483648", takes 11 characters and the terminator, so it fits.
    char decimal[16];
    std::snprintf(decimal, sizeof(decimal), "%d", n);
    // Dropping the sign here leaves digits alone to be counted: -1234 is grouped as "1,234" and
    // gets its "-" back below. Working on the text also avoids negating INT_MIN, which would
    // overflow.
    grouped = GetOnlyNumber(decimal);
    // Insert from the right while more than one group's digits remain to the left.
    for (size_t insertAt = grouped.size(); insertAt > kCommaGroupDigits;) {
        // 1234567 has 7 digits: commas go in at 4, then at 1, where the loop stops. With 123 it
        // never starts, so no comma leads the number.
        insertAt -= kCommaGroupDigits;
        grouped.insert(insertAt, 1, ',');
    }
    if (n < 0) {
        grouped.insert(0, 1, '-');
    }
    return grouped.c_str();
}

void PostPopupCode(const char* name, int code) {
    engine::NotificationCenter* centre =
        g_pNoti ? g_pNoti : engine::NotificationCenter::getInstance();
    centre->postNotification(name, std::to_string(code));
}

void ClickSound() {
    Audio()->playEffect(kClickEffect, false, 1.0f, 0.0f, 1.0f);
}

void PlayBGM(const char* path, bool loop) {
    engine::AudioEngine* audio = Audio();
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic(path ? path : "", loop);
    // The option is read once per start; changing it later does not alter the volume through this
    // function.
    audio->setBackgroundMusicVolume(g_bSoundBGM ? 1.0f : 0.0f);
}

void BlockMultiTouchButton(const std::vector<engine::ui::Button*>& buttons,
                           engine::ui::Button* sender, int mode) {
    for (engine::ui::Button* button : buttons) {
        if (!button) {
            continue;
        }
        switch (mode) {
            case kTouchOffExceptSender:
                // A null sender matches no button, so the whole list goes off.
                if (button != sender) {
                    button->setTouchEnabled(false);
                }
                break;
            case kTouchOnForAll:
                button->setTouchEnabled(true);
                break;
            case kTouchOffForAll:
                button->setTouchEnabled(false);
                break;
            default:
                return;
        }
    }
}

engine::ui::Button* ButtonWithTag(engine::ui::Widget* root, int tag) {
    // The cast also gives null when the tag belongs to a widget that is not a button.
    return root ? dynamic_cast<engine::ui::Button*>(engine::ui::Helper::seekWidgetByTag(root, tag))
                : nullptr;
}

bool TouchEndsPress(const std::vector<engine::ui::Button*>& buttons, engine::ui::Button* button,
                    engine::ui::Widget::TouchEventType type) {
    switch (type) {
        case engine::ui::Widget::TouchEventType::BEGAN:
            BlockMultiTouchButton(buttons, button, kTouchOffExceptSender);
            return false;
        case engine::ui::Widget::TouchEventType::CANCELED:
            BlockMultiTouchButton(buttons, nullptr, kTouchOnForAll);
            return false;
        case engine::ui::Widget::TouchEventType::ENDED:
            // The other buttons are still off here; the caller turns them on again once its action
            // is done.
            return true;
        case engine::ui::Widget::TouchEventType::MOVED:
            break;
    }
    return false;
}

engine::Label* SetDefaultFont(const std::string& text, const std::string& fontName, float fontSize,
                              const engine::Size& dimensions,
                              engine::TextHAlignment horizontalAlignment,
                              engine::TextVAlignment verticalAlignment) {
    return engine::Label::createWithSystemFont(text, fontName, fontSize, dimensions,
                                               horizontalAlignment, verticalAlignment);
}

void KeepOnOneLine(engine::Label* label) {
    // Below this a name is no longer readable; it is the smallest size tried.
    constexpr float kSmallestSize = 8.0f;
    if (!label) {
        return;
    }
    float size = label->getSystemFontSize();
    // The line count is asked again after each step. From size 10 it tries 9, then 8, and stops
    // there even if the text still wraps; a label already at 8 or less is left alone.
    while (label->getStringNumLines() > 1 && size > kSmallestSize) {
        size -= 1.0f;
        label->setSystemFontSize(size);
    }
}

engine::Sprite* AddWaitingSpinner(engine::Node* parent, const engine::Vec2& position, int zOrder) {
    engine::Sprite* spinner = engine::Sprite::create("android/textures/circle_progress.png");
    // A null parent also gives null, since nothing would hold the spinner.
    if (!spinner || !parent) {
        return nullptr;
    }
    spinner->setPosition(position);
    spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
    parent->addChild(spinner, zOrder);
    return spinner;
}

}  // namespace game
