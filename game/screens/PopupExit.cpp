/*
 * Asks the quit question and turns one button press into one posted code. init loads the layout
 * and then hooks the two buttons, whose touches arrive in touchEvent. A finished press goes on to
 * EndPopup, which posts the code and takes the popup away, together with its own scene when
 * createScene made one.
 */
#include "screens/PopupExit.h"

#include <string>

#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"
#include "screens/PopupHolder.h"
#include "screens/PopupNotifications.h"
#include "state/Globals.h"

namespace game {

namespace {

engine::NotificationCenter* Notifications() {
    return g_pNoti ? g_pNoti : engine::NotificationCenter::getInstance();
}

}  // namespace

PopupExit* PopupExit::create() {
    return engine::createAutoreleased<PopupExit>();
}

engine::Scene* PopupExit::createScene() {
    PopupExit* popup = create();
    // The popup keeps the scene in m_holder, so closing it removes the scene too and leaves no
    // empty node over the screen.
    return popup ? HoldInScene(popup, popup->m_holder) : nullptr;
}

bool PopupExit::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName(kName);
    if (!InitJson()) {
        return false;
    }
    HookButtons();
    return true;
}

bool PopupExit::InitJson() {
    engine::ui::Widget* root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!root) {
        base::log("PopupExit::InitJson no layout %s", kLayoutFile);
        return false;
    }
    addChild(root);
    m_root = root;
    return true;
}

engine::ui::Button* PopupExit::GetButton(int tag) const {
    return ButtonWithTag(m_root, tag);
}

void PopupExit::HookButtons() {
    for (int tag : {kQuitTag, kStayTag}) {
        engine::ui::Button* button = GetButton(tag);
        if (!button) {
            base::log("PopupExit::HookButtons no button %d", tag);
            // A button absent from the layout is logged and skipped; the popup still opens with
            // the other one.
            continue;
        }
        button->setTouchEnabled(true);
        HookTouches(button, this);
        m_buttons.push_back(button);
    }
}

void PopupExit::touchEvent(engine::ui::Widget* widget, engine::ui::Widget::TouchEventType type) {
    auto* button = dynamic_cast<engine::ui::Button*>(widget);
    if (!button) {
        return;
    }
    // Closing removes the popup from inside this handler: keep it alive until it returns.
    engine::RefPtr<PopupExit> keepAlive(this);
    if (TouchEndsPress(m_buttons, button, type)) {
        // Touch goes off before the code is posted, so a further tap cannot start a second close.
        button->setTouchEnabled(false);
        EndPopup(button->getTag() == kQuitTag ? popup_notification::kExitQuit
                                              : popup_notification::kExitStay);
    }
}

void PopupExit::EndPopup(int code) {
    // This method can also be called directly, without the reference touchEvent holds, and removal
    // may release the popup while it is still running here.
    engine::RefPtr<PopupExit> keepAlive(this);
    Notifications()->postNotification(popup_notification::kPopupExit, std::to_string(code));
    RemoveWithHolder(this, m_holder);
}

}  // namespace game
