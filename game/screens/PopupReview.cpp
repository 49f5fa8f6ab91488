/*
 * Carries the review question from its layout to one posted answer, through the states entering,
 * ready and leaving. init finds the panel and both buttons and keeps the buttons locked; the end
 * of the enter transition starts the entry slide, whose callback hooks the touches and sets the
 * ready state. A finished press leads to the exit slide, and only its callback posts the code and
 * removes the popup.
 */
#include "screens/PopupReview.h"

#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"
#include "screens/PopupHolder.h"
#include "screens/PopupNotifications.h"
#include "screens/PopupSlide.h"

namespace game {

PopupReview* PopupReview::create() {
    return engine::createAutoreleased<PopupReview>();
}

engine::Scene* PopupReview::createScene() {
    PopupReview* popup = create();
    return popup ? HoldInScene(popup, popup->m_holder) : nullptr;
}

bool PopupReview::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName(kName);
    engine::ui::Widget* root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!root) {
        base::log("PopupReview::init no layout %s", kLayoutFile);
        return false;
    }
    m_panel = engine::ui::Helper::seekWidgetByName(root, kPanelName);
    if (!m_panel) {
        base::log("PopupReview::init no panel %s", kPanelName);
        return false;
    }
    addChild(root);
    m_root = root;
    for (int tag : {kReviewNowTag, kNotNowTag}) {
        engine::ui::Button* button = GetButton(tag);
        if (!button) {
            // Without both answers the ready screen beneath would wait for ever.
            base::log("PopupReview::init no button %d", tag);
            return false;
        }
        button->setTouchEnabled(false);
        m_buttons.push_back(button);
    }
    return true;
}

engine::ui::Button* PopupReview::GetButton(int tag) const {
    return ButtonWithTag(m_panel, tag);
}

void PopupReview::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // A repeated call, during the slide or after it, must not start a second one:
    // CallbackReadyPopup would run again and hook the buttons twice.
    if (m_state != State::kEntering || m_panel->getNumberOfRunningActions() > 0) {
        return;
    }
    SlidePanelIn(m_panel, [this] { CallbackReadyPopup(); });
}

void PopupReview::CallbackReadyPopup() {
    for (engine::ui::Button* button : m_buttons) {
        HookTouches(button, this);
        button->setTouchEnabled(true);
    }
    m_state = State::kReady;
}

void PopupReview::touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<engine::ui::Button*>(widget);
    if (!button || m_state != State::kReady) {
        return;
    }
    if (TouchEndsPress(m_buttons, button, type)) {
        button->setTouchEnabled(false);
        EndPopup(button->getTag() == kReviewNowTag ? popup_notification::kReviewNow
                                                   : popup_notification::kReviewNotNow);
    }
}

void PopupReview::EndPopup(int code) {
    // Set before the slide starts, so touchEvent turns down presses while the panel is still
    // moving out.
    m_state = State::kLeaving;
    SlidePanelOut(m_panel, [this, code] { CallbackEndPopup(code); });
}

void PopupReview::CallbackEndPopup(int code) {
    // The removal may drop the last reference while this method is still running; the extra one
    // holds the object until it returns.
    engine::RefPtr<PopupReview> keepAlive(this);
    PostPopupCode(popup_notification::kPopupReview, code);
    RemoveWithHolder(this, m_holder);
}

}  // namespace game
