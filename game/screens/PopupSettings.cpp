/*
 * Shows the options as check boxes and carries each switch to the settings store, the option's
 * flag in memory and, for music and effects, the audio volume. init fills the boxes from the store
 * and locks the widgets; the end of the entry slide unlocks them. The close button locks them
 * again and starts the exit slide, whose callback posts the code and removes the popup. The option
 * number alone ties together a box, its store key and its flag.
 */
#include "screens/PopupSettings.h"

#include "app/Options.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"
#include "screens/PopupHolder.h"
#include "screens/PopupNotifications.h"
#include "screens/PopupSlide.h"
#include "state/Globals.h"

namespace game {

namespace {

// Falls back on the engine's own instance while the global is null, so a volume change always has
// somewhere to go.
engine::AudioEngine* Audio() {
    return g_pAudio ? g_pAudio : engine::AudioEngine::getInstance();
}

engine::UserDefault* SettingsStore() {
    return g_pUserKey ? g_pUserKey : engine::UserDefault::getInstance();
}

}  // namespace

PopupSettings* PopupSettings::create() {
    return engine::createAutoreleased<PopupSettings>();
}

engine::Scene* PopupSettings::createScene() {
    PopupSettings* popup = create();
    return popup ? HoldInScene(popup, popup->m_holder) : nullptr;
}

bool PopupSettings::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName(kName);
    if (!InitJson()) {
        return false;
    }
    for (int number = 0; number < kOptionCount; ++number) {
        engine::ui::CheckBox* box = GetCheckBox(kFirstBoxTag + number);
        // A missing box costs only its own option: it is logged and left out of m_boxes, and the
        // others still work.
        if (!box) {
            base::log("PopupSettings::init no check box %d", kFirstBoxTag + number);
            continue;
        }
        // An option that was never stored shows as on. The state is set before the listener is
        // added, so filling the box cannot be taken for a switch by the player.
        box->setSelected(SettingsStore()->getBoolForKey(OptionKey(number).c_str(), true));
        box->addEventListener(
            [this](engine::ui::CheckBox* sender, engine::ui::CheckBox::EventType type) {
                selectedStateEvent(sender, type);
            });
        m_boxes.push_back(box);
    }
    m_closeButton = GetButton(kCloseTag);
    if (!m_closeButton) {
        // Without it the popup could never close and the screen beneath would stay locked.
        base::log("PopupSettings::init no close button %d", kCloseTag);
        return false;
    }
    // SetTouchable uses the close button without a null check, so this has to follow the test
    // above.
    SetTouchable(false);
    return true;
}

bool PopupSettings::InitJson() {
    engine::ui::Widget* root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!root) {
        base::log("PopupSettings::InitJson no layout %s", kLayoutFile);
        return false;
    }
    m_panel = engine::ui::Helper::seekWidgetByName(root, kPanelName);
    if (!m_panel) {
        base::log("PopupSettings::InitJson no panel %s", kPanelName);
        return false;
    }
    addChild(root);
    m_root = root;
    return true;
}

engine::ui::CheckBox* PopupSettings::GetCheckBox(int tag) const {
    return m_panel ? dynamic_cast<engine::ui::CheckBox*>(
                         engine::ui::Helper::seekWidgetByTag(m_panel, tag))
                   : nullptr;
}

engine::ui::Button* PopupSettings::GetButton(int tag) const {
    return ButtonWithTag(m_panel, tag);
}

void PopupSettings::SetTouchable(bool touchable) {
    m_closeButton->setTouchEnabled(touchable);
    for (engine::ui::CheckBox* box : m_boxes) {
        box->setTouchEnabled(touchable);
    }
}

void PopupSettings::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // The running-action test covers a repeated call during the slide, when the state is still
    // kEntering; the state test covers later ones.
    if (m_state != State::kEntering || m_panel->getNumberOfRunningActions() > 0) {
        return;
    }
    SlidePanelIn(m_panel, [this] { CallbackReadyPopup(); });
}

void PopupSettings::CallbackReadyPopup() {
    HookTouches(m_closeButton, this);
    SetTouchable(true);
    m_state = State::kReady;
}

void PopupSettings::selectedStateEvent(engine::ui::CheckBox* box,
                                       engine::ui::CheckBox::EventType type) {
    // Box 12 gives option 2. A number without a flag ends here, before anything is stored.
    const int number = box->getTag() - kFirstBoxTag;
    bool* flag = OptionFlag(number);
    if (!flag) {
        return;
    }
    const bool on = type == engine::ui::CheckBox::EventType::SELECTED;
    SettingsStore()->setBoolForKey(OptionKey(number).c_str(), on);
    *flag = on;
    // The options mute rather than stop: off sets volume 0, on sets full volume, with no level
    // between.
    const float volume = on ? 1.0f : 0.0f;
    if (number == kOptionMusic) {
        Audio()->setBackgroundMusicVolume(volume);
    } else if (number == kOptionEffects) {
        Audio()->setEffectsVolume(volume);
    }
}

void PopupSettings::touchEvent(engine::ui::Widget* widget,
                               engine::ui::Widget::TouchEventType type) {
    // Only a completed press closes the popup; one that is cancelled changes nothing.
    if (widget != m_closeButton || m_state != State::kReady ||
        type != engine::ui::Widget::TouchEventType::ENDED) {
        return;
    }
    ClickSound();
    SetTouchable(false);
    EndPopupAction(popup_notification::kSettingsClosed);
}

void PopupSettings::EndPopupAction(int code) {
    m_state = State::kLeaving;
    SlidePanelOut(m_panel, [this, code] { CallbackEndPopup(code); });
}

void PopupSettings::CallbackEndPopup(int code) {
    // Keeps the popup alive to the end of this method, since the removal may release the last
    // other reference.
    engine::RefPtr<PopupSettings> keepAlive(this);
    PostPopupCode(popup_notification::kPopupSettings, code);
    RemoveWithHolder(this, m_holder);
}

}  // namespace game
