#include "screens/PopupPause.h"

#include <string>

#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/Language.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"
#include "screens/PopupHolder.h"
#include "state/Globals.h"

namespace game {

namespace {

constexpr const char* kQuestionEnglish = "Back to the main screen?\nThe game in progress ends.";

void Post(int code) {
    PostPopupCode(PopupPause::kNotificationName, code);
}

// Sets the position as well as the flags, so that a group resting off screen comes into view.
void ShowGroup(engine::ui::Widget* group) {
    group->setEnabled(true);
    group->setVisible(true);
    group->setPosition(PopupPause::kGroupShownX, 0.0f);
}

}  // namespace

engine::Scene* PopupPause::createScene() {
    PopupPause* popup = create();
    return popup ? HoldInScene(popup, popup->m_holder) : nullptr;
}

PopupPause* PopupPause::create() {
    return engine::createAutoreleased<PopupPause>();
}

bool PopupPause::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("PopupPause");
    // Without its layout there is no popup: nothing is posted, so the game screen is not
    // left paused with nothing on top to resume it.
    if (!InitJson()) {
        return false;
    }
    // The game screen pauses its own tree, which this popup is not yet part of, so the popup
    // keeps running.
    Post(kCodeOpened);
    HookButtons({kResumeTag, kMainTag}, m_pauseButtons);
    HookButtons({kYesTag, kNoTag}, m_yesNoButtons);
    ShowGroup(m_pauseGroup);
    return true;
}

bool PopupPause::InitJson() {
    m_root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!m_root) {
        base::log("PopupPause::InitJson no layout %s", kLayoutFile);
        return false;
    }
    addChild(m_root);
    m_pauseGroup = engine::ui::Helper::seekWidgetByName(m_root, "pause_group");
    m_yesNoGroup = engine::ui::Helper::seekWidgetByName(m_root, "yes_no_group");
    if (!m_pauseGroup || !m_yesNoGroup) {
        base::log("PopupPause::InitJson %s lacks pause_group or yes_no_group", kLayoutFile);
        return false;
    }
    // The layout's question is Korean; its pictures find their English forms themselves.
    if (g_CurrentLanguage != static_cast<int>(engine::LanguageType::KOREAN)) {
        if (auto* question = dynamic_cast<engine::ui::Text*>(
                engine::ui::Helper::seekWidgetByName(m_root, "txt_to_main"))) {
            question->setString(kQuestionEnglish);
        }
    }
    return true;
}

void PopupPause::HookButtons(const std::vector<int>& tags, std::vector<engine::ui::Button*>& list) {
    for (int tag : tags) {
        engine::ui::Button* button = ButtonWithTag(m_root, tag);
        if (!button) {
            base::log("PopupPause::HookButtons no button %d", tag);
            continue;
        }
        button->setTouchEnabled(true);
        HookTouches(button, this);
        list.push_back(button);
    }
}

// A tag other than 102 or 103 counts as part of the first group.
std::vector<engine::ui::Button*>& PopupPause::ListOf(engine::ui::Widget* widget) {
    return widget->getTag() == kYesTag || widget->getTag() == kNoTag ? m_yesNoButtons
                                                                     : m_pauseButtons;
}

void PopupPause::touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<engine::ui::Button*>(widget);
    if (!button) {
        return;
    }
    // Closing removes the popup from inside this handler: keep it alive until it returns.
    engine::RefPtr<PopupPause> keepAlive(this);
    if (TouchEndsPress(ListOf(button), button, type)) {
        OnTouchEnded(button);
    }
}

void PopupPause::OnTouchEnded(engine::ui::Button* button) {
    ClickSound();
    // Comes before the action, so the same button cannot answer a second tap once its press has
    // counted.
    button->setTouchEnabled(false);
    switch (button->getTag()) {
        case kResumeTag:
        case kNoTag:
            EndPopup(kCodeResume);
            break;
        case kMainTag:
            AskMainScreen();
            break;
        case kYesTag:
            EndPopup(kCodeToMain);
            break;
        default:
            break;
    }
}

// The question replaces the first group within the same popup.
void PopupPause::AskMainScreen() {
    // Moved aside, not hidden: the group keeps its enabled and visible flags.
    m_pauseGroup->setPosition(kGroupAsideX, 0.0f);
    ShowGroup(m_yesNoGroup);
}

void PopupPause::EndPopup(int code) {
    Post(code);
    RemoveWithHolder(this, m_holder);
}

}  // namespace game
