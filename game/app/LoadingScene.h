#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace game {

// The loader between two screens: an empty scene that a screen replaces the running scene
// with. The director releases the old screen before the loader enters, so when the loader's
// entry has finished it builds the target `T::createScene()` and fades over to it in 1.0 s.
// A screen is therefore never built while the one it replaces is alive.
//
// Instances: LoadingScene<TitleScene>, <RankingScene>, <ReadyGame> and <GameLayer>, each
// made where its target screen is opened.
template <class T>
class LoadingScene : public engine::Layer {
public:
    static constexpr float kFadeSeconds = 1.0f;

    // A scene holding one loader layer, for Director::replaceScene.
    static engine::Scene* scene() {
        engine::Scene* holder = engine::Scene::create();
        if (holder) {
            holder->addChild(create());
        }
        return holder;
    }

    static LoadingScene* create() { return engine::createAutoreleased<LoadingScene>(); }

    ~LoadingScene() override = default;

    void onEnterTransitionDidFinish() override {
        engine::Layer::onEnterTransitionDidFinish();
        engine::Scene* target = T::createScene();
        if (target) {
            engine::Director::getInstance()->replaceScene(
                engine::TransitionFade::create(kFadeSeconds, target));
        }
    }
};

}  // namespace game
