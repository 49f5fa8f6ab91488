/*
 * Builds one layer that puts the start-up state on show and then waits for a sign-in answer.
 * init() adds the children, at depths from -2 for the dark fill up to 2 for labels and button, and
 * starts the sign-in last. After that two things change the screen: a press raises m_pressCount
 * and rewrites m_pressLabel, and a timer polls two global flags until the host has answered, then
 * rewrites m_signInLabel. Both labels have to exist before either path runs.
 */
#include "ShellCheckScene.h"

#include <cstdio>
#include <string>

#include "app/GameApplication.h"
#include "app/UiHelpers.h"
#include "base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Language.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "host/JniBridge.h"
#include "state/Globals.h"
#include "state/UserData.h"

using namespace game;

namespace {

constexpr const char* kBackgroundImage = "android/json/union/img_bg.png";
constexpr const char* kLogoImage = "android/json/logo/img_logo.png";
constexpr const char* kButtonNormal = "android/json/union/bt_ok_00.png";
constexpr const char* kButtonPressed = "android/json/union/bt_ok_01.png";
constexpr const char* kFontName = "default";
constexpr float kOutlinePoints = 6.0f;
constexpr engine::Color4B kOutlineColour{255, 200, 40, 255};

bool IsKorean() {
    // Korean is the only language told apart; for any other value the callers pick their English
    // text.
    return g_CurrentLanguage == static_cast<int>(engine::LanguageType::KOREAN);
}

}  // namespace

engine::Scene* ShellCheckScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        scene->addChild(create());
    }
    return scene;
}

ShellCheckScene* ShellCheckScene::create() {
    return engine::createAutoreleased<ShellCheckScene>();
}

bool ShellCheckScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("ShellCheckScene");
    AddBackground();
    AddDesignAreaOutline();
    // Has to come before AddPressButton and StartSignIn: the press callback and CheckSignIn write
    // to the labels made here.
    AddTitleAndMetrics();
    AddPressButton();
    AddBackKey();
    StartSignIn();
    return true;
}

// The backdrop stretched over the design area, on a dark fill in case it is missing.
void ShellCheckScene::AddBackground() {
    addChild(engine::LayerColor::create(engine::Color4B(24, 28, 56, 255)), -2);
    if (engine::Sprite* backdrop = engine::Sprite::create(kBackgroundImage)) {
        const engine::Size picture = backdrop->getContentSize();
        if (picture.width > 0.0f && picture.height > 0.0f) {
            // Each axis gets its own factor, so the picture fills the area exactly but may lose
            // its proportions: one of 360 x 1280 is scaled by 2 and 1 for 720 x 1280. The size
            // test keeps an empty picture from dividing by zero.
            backdrop->setScale(kDesignResolution.width / picture.width,
                               kDesignResolution.height / picture.height);
        }
        backdrop->setPosition(GetParentPos(this, engine::Vec2(0.5f, 0.5f)));
        addChild(backdrop, -1);
    }
    if (engine::Sprite* logo = engine::Sprite::create(kLogoImage)) {
        logo->setPosition(GetParentPos(this, engine::Vec2(0.5f, 0.68f)));
        addChild(logo);
    }
}

// Four strips along the edges of the 720 x 1280 design area: what show-all keeps visible.
void ShellCheckScene::AddDesignAreaOutline() {
    const float width = kDesignResolution.width;
    const float height = kDesignResolution.height;
    // Each strip is a corner and a size and lies wholly inside the area, so the right one starts
    // at x = 720 - 6 = 714 and the top one at y = 1280 - 6 = 1274. They overlap at the corners,
    // which does not show because the colour is opaque.
    const struct {
        float x, y, w, h;
    } strips[] = {
        {0.0f, 0.0f, width, kOutlinePoints},
        {0.0f, height - kOutlinePoints, width, kOutlinePoints},
        {0.0f, 0.0f, kOutlinePoints, height},
        {width - kOutlinePoints, 0.0f, kOutlinePoints, height},
    };
    for (const auto& strip : strips) {
        engine::LayerColor* edge = engine::LayerColor::create(kOutlineColour, strip.w, strip.h);
        edge->setPosition(engine::Vec2(strip.x, strip.y));
        addChild(edge, 1);
    }
}

void ShellCheckScene::AddTitleAndMetrics() {
    const engine::Size box(kDesignResolution.width - 80.0f, 80.0f);
    engine::Label* title =
        SetDefaultFont(IsKorean() ? "쿼베인 셸 점검" : "Quorvane shell check", kFontName, 52.0f,
                       box, engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    title->setPosition(GetParentPos(this, engine::Vec2(0.5f, 0.9f)));
    addChild(title, 2);

    char metrics[96];
    // A longer text would be cut at 95 bytes plus the terminator; %.0f rounds each measure to a
    // whole number.
    std::snprintf(metrics, sizeof(metrics), "%s %.0f x %.0f  (%s %.0f, %.0f)",
                  IsKorean() ? "화면" : "Screen", g_wSize.width, g_wSize.height,
                  IsKorean() ? "중심" : "centre", g_halfScreen.x, g_halfScreen.y);
    engine::Label* size =
        SetDefaultFont(metrics, kFontName, 30.0f, box, engine::TextHAlignment::CENTER,
                       engine::TextVAlignment::CENTER);
    size->setPosition(GetParentPos(this, engine::Vec2(0.5f, 0.84f)));
    addChild(size, 2);

    // Created empty because ShowPressCount supplies the text; that call writes through
    // m_pressLabel and so must follow this assignment.
    m_pressLabel = SetDefaultFont("", kFontName, 34.0f, box, engine::TextHAlignment::CENTER,
                                  engine::TextVAlignment::CENTER);
    m_pressLabel->setPosition(GetParentPos(this, engine::Vec2(0.5f, 0.3f)));
    addChild(m_pressLabel, 2);
    ShowPressCount();

    m_signInLabel =
        SetDefaultFont(IsKorean() ? "로그인 중..." : "Signing in...", kFontName, 30.0f, box,
                       engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    m_signInLabel->setPosition(GetParentPos(this, engine::Vec2(0.5f, 0.22f)));
    addChild(m_signInLabel, 2);
}

// The host answers through LoginSuccess from its own thread; its flags are the hand-over.
void ShellCheckScene::StartSignIn() {
    // Both flags are cleared before the request goes out. Cleared afterwards, a quick answer could
    // be wiped and the poll would keep waiting; not cleared at all, an earlier result could be
    // taken for this one.
    g_bFuncResult = false;
    g_bLoginSuccess = false;
    JniBridge::signIn();
    schedule(&ShellCheckScene::CheckSignIn, 0.1f);
}

void ShellCheckScene::CheckSignIn(float) {
    if (!g_bFuncResult) {
        return;
    }
    // Polling stops here for success and failure alike; otherwise the label would be rewritten
    // every 0.1 s.
    unschedule(&ShellCheckScene::CheckSignIn);
    if (!g_bLoginSuccess) {
        base::log("ShellCheckScene sign-in failed");
        m_signInLabel->setString(IsKorean() ? "로그인 실패" : "Sign-in failed");
        return;
    }
    const std::string& id = g_pUserData->GetUserID();
    const std::string& name = g_pUserData->GetUserName();
    base::log("ShellCheckScene signed in as %s (%s)", name.c_str(), id.c_str());
    m_signInLabel->setString((IsKorean() ? "로그인: " : "Signed in: ") + name);
}

void ShellCheckScene::AddPressButton() {
    engine::ui::Button* button = engine::ui::Button::create(kButtonNormal, kButtonPressed);
    // Without a button the rest of the screen still comes up and init() still reports success.
    if (!button) {
        return;
    }
    button->setPressedActionEnabled(true);
    button->setName(kPressButtonName);
    button->setTag(kPressButtonTag);
    button->setPosition(GetParentPos(this, engine::Vec2(0.5f, 0.4f)));
    button->addClickEventListener([this](engine::ui::Widget*) {
        ClickSound();
        ++m_pressCount;
        ShowPressCount();
    });
    addChild(button, 2);
}

void ShellCheckScene::AddBackKey() {
    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    // Reacts when the key is let go, not when it goes down.
    keys->onKeyReleased = [](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::KEY_BACK) {
            EndGame();
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void ShellCheckScene::ShowPressCount() {
    const std::string count = AddComma(m_pressCount);
    m_pressLabel->setString((IsKorean() ? "버튼 누름: " : "Button presses: ") + count);
}
