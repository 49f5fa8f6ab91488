/*
 * Asks the player to confirm or cancel a purchase in a modal dialog drawn over the running scene,
 * and reports the choice to the host. Show builds the dialog and returns without waiting; the
 * answer comes later from a button, the back key or the next Show, and all of these go through
 * Answer. The dialog's tag is the shared state: it marks a dialog that is still unanswered.
 * Replies and the window setting leave through CallHost, which posts them rather than calling the
 * host directly.
 */
#include "host/HostBilling.h"

#include "base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Language.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "host/HostCallThread.h"
#include "host/HostSettings.h"
#include "host/JniCaller.h"

namespace game {

namespace HostBilling {

namespace {

// The dialog's answers and the window setting travel with the other host calls, in order.
void CallHost(const char* method, bool flag) {
    // The class path is taken when the call is posted, not when it runs. Of method only the
    // pointer is captured, so it must outlive the posted call; the callers here pass string
    // literals.
    PostHostCall([method, flag, cls = CurrentHostSettings().hostClassPath] {
        JniCaller::jniCommonVoidCall(method, cls.c_str(), flag);
    });
}

// Above every screen's popups (z 1000) and the host's notice (5000).
constexpr int kZOrder = 6000;
// Show finds an open dialog by this tag and Answer accepts only a node that carries it, so nothing
// else added directly to the scene may use it.
constexpr int kTag = 6000;
constexpr float kPanelWidth = 600.0f;
constexpr float kPanelHeight = 400.0f;
constexpr const char* kConfirmPicture = "android/host/bt_billing_confirm_00.png";
constexpr const char* kConfirmPressedPicture = "android/host/bt_billing_confirm_01.png";
constexpr const char* kCancelPicture = "android/host/bt_billing_cancel_00.png";
constexpr const char* kCancelPressedPicture = "android/host/bt_billing_cancel_01.png";

// The pointers refer to string literals, so a Texts can be returned and copied freely.
struct Texts {
    const char* title;
    const char* question;
    const char* confirm;
    const char* cancel;
};

Texts DialogTexts() {
    if (engine::Language::getCurrentLanguage() == engine::LanguageType::KOREAN) {
        return {"결제 (데스크톱)", "이 상품을 구매하시겠습니까?", "구매", "취소"};
    }
    return {"Billing (desktop)", "Buy this product?", "Buy", "Cancel"};
}

// The answer goes to the host once, whichever way the dialog ends.
void Answer(engine::Node* dialog, bool confirmed) {
    if (dialog->getTag() != kTag) {
        return;
    }
    // Clearing the tag first makes a second call for the same dialog, such as a back key after a
    // button, return at the check above.
    dialog->setTag(0);
    base::log("HostBilling the purchase was %s in the window",
              confirmed ? "confirmed" : "cancelled");
    CallHost("BillingAnswer", confirmed);
    dialog->removeFromParent();
}

// The box is 552 wide and 2.6 times the font size high, which leaves room for a long text to wrap:
// size 28 gives a height of 72.8.
engine::Label* Text(const std::string& text, float size, const engine::Color4B& colour) {
    engine::Label* label = engine::Label::createWithSystemFont(
        text, "", size, engine::Size(kPanelWidth - 48.0f, size * 2.6f),
        engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    label->setTextColor(colour);
    return label;
}

engine::ui::Button* ChoiceButton(engine::Node* dialog, const char* name, const char* normal,
                                 const char* pressed, const char* title, bool confirms) {
    engine::ui::Button* button = engine::ui::Button::create(normal, pressed);
    button->setName(name);
    button->setTitleText(title);
    button->setTitleFontSize(30.0f);
    button->setTitleColor(engine::Color3B::WHITE);
    button->setPressedActionEnabled(true);
    button->setTouchEnabled(true);
    // The listener holds a plain pointer to the dialog, which works because the button sits inside
    // that dialog and goes away with it.
    button->addTouchEventListener(
        [dialog, confirms](engine::ui::Widget*, engine::ui::Widget::TouchEventType type) {
            // Only a completed press answers; the start of a press or a move does nothing.
            if (type == engine::ui::Widget::TouchEventType::ENDED) {
                Answer(dialog, confirms);
            }
        });
    return button;
}

}  // namespace

// Returns the open dialog, or null when no scene is running, in which case the refusal has already
// been posted. The scene holds the dialog and Answer removes it, so the pointer should not be used
// after the answer.
engine::Node* Show(const std::string& productId) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        base::log("HostBilling no screen to ask on: the purchase of %s is declined",
                  productId.c_str());
        CallHost("BillingAnswer", false);
        return nullptr;
    }
    if (engine::Node* previous = scene->getChildByTag(kTag)) {
        // One purchase at a time: an unanswered dialog ends as a cancel.
        Answer(previous, false);
    }
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    const Texts texts = DialogTexts();
    auto* dialog = engine::Layer::create();
    dialog->setName(kNodeName);
    // The dim is a sibling of the panel, so its opacity does not carry over to the panel.
    dialog->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 150)));

    // Nothing beneath the dialog takes a touch; the back key cancels it.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // Returning true claims the touch, which is what lets the swallowing above take effect.
    touches->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    dialog->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, dialog);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [dialog](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::KEY_BACK) {
            event->stopPropagation();
            Answer(dialog, false);
        }
    };
    // The press is stopped as well as the release, so that the screen beneath does not see half of
    // a back key stroke.
    keys->onKeyPressed = [](engine::KeyCode key, engine::Event* event) {
        if (key == engine::KeyCode::KEY_BACK) {
            event->stopPropagation();
        }
    };
    dialog->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, dialog);

    auto* panel =
        engine::LayerColor::create(engine::Color4B(250, 250, 252, 255), kPanelWidth, kPanelHeight);
    panel->setPosition((screen.width - kPanelWidth) * 0.5f, (screen.height - kPanelHeight) * 0.5f);
    dialog->addChild(panel);
    auto* band = engine::LayerColor::create(engine::Color4B(32, 33, 36, 255), kPanelWidth, 72.0f);
    band->setPosition(0.0f, kPanelHeight - 72.0f);
    panel->addChild(band);
    engine::Label* title = Text(texts.title, 28.0f, engine::Color4B(255, 255, 255, 255));
    // The band covers heights 328 to 400 of the panel, so 364 is its middle.
    title->setPosition(kPanelWidth * 0.5f, kPanelHeight - 36.0f);
    panel->addChild(title);
    engine::Label* product = Text(productId, 34.0f, engine::Color4B(32, 33, 36, 255));
    product->setPosition(kPanelWidth * 0.5f, kPanelHeight - 130.0f);
    panel->addChild(product);
    engine::Label* question = Text(texts.question, 28.0f, engine::Color4B(80, 80, 90, 255));
    question->setPosition(kPanelWidth * 0.5f, kPanelHeight - 200.0f);
    panel->addChild(question);

    engine::ui::Button* cancel = ChoiceButton(dialog, kCancelName, kCancelPicture,
                                              kCancelPressedPicture, texts.cancel, false);
    // The buttons mirror each other about the panel's middle at 300: cancel at 162, confirm at
    // 438.
    cancel->setPosition(engine::Vec2(kPanelWidth * 0.27f, 70.0f));
    panel->addChild(cancel);
    engine::ui::Button* confirm = ChoiceButton(dialog, kConfirmName, kConfirmPicture,
                                               kConfirmPressedPicture, texts.confirm, true);
    confirm->setPosition(engine::Vec2(kPanelWidth * 0.73f, 70.0f));
    panel->addChild(confirm);

    // The tag is set only here, so Answer ignores the dialog until it is in the scene.
    scene->addChild(dialog, kZOrder, kTag);
    return dialog;
}

void UseDialog(bool inWindow) {
    CallHost("useBillingDialog", inWindow);
}

}  // namespace HostBilling

}  // namespace game
