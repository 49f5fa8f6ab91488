/*
 * Loads the layout, finds its two animated widgets in init and starts two independent action
 * sequences once the entry transition ends. The logo's sequence also carries the control flow: its
 * callbacks play the sound when the logo lands and, as the last step, replace the scene. The
 * backdrop's sequence is only matched to it by its durations, so a change to one side has to be
 * balanced on the other.
 */
#include "screens/LogoScene.h"

#include "app/LoadingScene.h"
#include "base/Log.h"
#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UI.h"
#include "screens/TitleScene.h"
#include "state/Globals.h"

namespace game {

namespace {

// Where the logo comes to rest, and how far the squash pushes it down.
constexpr float kRestX = 360.0f;
constexpr float kRestY = 640.0f;
constexpr float kSquashDrop = 40.0f;
constexpr float kSquashScaleX = 1.1f;
constexpr float kSquashScaleY = 0.8f;

}  // namespace

engine::Scene* LogoScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    LogoScene* layer = create();
    // Without a layer there is no sequence and so no way on to the next screen; the caller gets
    // null instead of a scene that would stay blank.
    if (!scene || !layer) {
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

LogoScene* LogoScene::create() {
    return engine::createAutoreleased<LogoScene>();
}

bool LogoScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    setName("LogoScene");
    engine::ui::Widget* root = engine::ui::LayoutReader::widgetFromJsonFile(kLayoutFile);
    if (!root) {
        base::log("LogoScene::init no layout %s", kLayoutFile);
        return false;
    }
    addChild(root);
    m_logo = engine::ui::Helper::seekWidgetByName(root, "img_logo");
    m_background = engine::ui::Helper::seekWidgetByName(root, "background");
    // onEnterTransitionDidFinish uses both pointers unchecked, so a layout that lacks either one
    // has to fail here.
    if (!m_logo || !m_background) {
        base::log("LogoScene::init %s lacks img_logo or background", kLayoutFile);
        return false;
    }
    return true;
}

void LogoScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Drop 0.5 + squash 0.2 + stretch 0.2 + rest 0.5 = 1.4 s, which is the backdrop's delay: both
    // one-second fades then run from 1.4 to 2.4 s.
    m_background->runAction(
        engine::Sequence::create(engine::DelayTime::create(kBackgroundDelaySeconds),
                                 engine::FadeOut::create(kBackgroundFadeSeconds)));
    // The squash and the stretch move by the same distance in opposite directions, so the logo
    // dips from y 640 to 600 and is back at 640 before it rests. EndLogoCallback comes last
    // because it replaces the scene these actions run in.
    m_logo->runAction(engine::Sequence::create(
        engine::MoveTo::create(kDropSeconds, engine::Vec2(kRestX, kRestY)),
        engine::CallFunc::create([this] { PlaySound(); }),
        engine::Spawn::create(
            engine::ScaleTo::create(kSquashSeconds, kSquashScaleX, kSquashScaleY),
            engine::MoveBy::create(kSquashSeconds, engine::Vec2(0, -kSquashDrop))),
        engine::Spawn::create(engine::ScaleTo::create(kSquashSeconds, 1.0f, 1.0f),
                              engine::MoveBy::create(kSquashSeconds, engine::Vec2(0, kSquashDrop))),
        engine::DelayTime::create(kRestSeconds), engine::FadeOut::create(kLogoFadeSeconds),
        engine::CallFunc::create([this] { EndLogoCallback(); })));
}

void LogoScene::PlaySound() {
    if (!g_bSoundEffect) {
        return;
    }
    engine::AudioEngine::getInstance()->playEffect(kLogoSound, false, 1.0f, 0.0f, 1.0f);
}

void LogoScene::EndLogoCallback() {
    engine::Director::getInstance()->replaceScene(LoadingScene<TitleScene>::scene());
}

}  // namespace game
