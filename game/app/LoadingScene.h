#pragma once

#include "app/ResourcePrefetch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "net/OutsideWait.h"

namespace game {

// The loader between two screens: an empty scene that a screen replaces the running scene
// with. The director releases the old screen before the loader enters, so once the loader's
// entry has finished it builds the target `T::createScene()` and fades over to it in 1.0 s.
// A screen is therefore never built while the one it replaces is alive. The build runs in
// the frame after the entry: the frame that released the old screen has done its share.
//
// While pictures or fonts are still being read in the background (the logo screen starts
// reading the title screen's), the loader waits for them, frame after frame, before it
// builds: the target then finds them in the caches instead of reading them a second time
// within one frame. The wait is a wait on the world outside the frame loop.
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

    ~LoadingScene() override { EndLoadWait(); }

    void onEnterTransitionDidFinish() override {
        engine::Layer::onEnterTransitionDidFinish();
        // The frame that entered the loader has released the previous screen: the target
        // is built in a later frame, so no frame does both.
        if (IsBackgroundLoadPending()) {
            m_loadWaitOpen = true;
            BeginOutsideWait();
        } else {
            m_loadsArrived = true;
        }
        schedule(
            [this](float) {
                // The completions of the last loads run at the start of the tick after
                // the loaders went idle, so the target is built one tick later.
                if (m_loadsArrived) {
                    unschedule(kWaitKey);
                    EndLoadWait();
                    BuildTarget();
                } else if (!IsBackgroundLoadPending()) {
                    m_loadsArrived = true;
                }
            },
            kWaitKey);
    }

private:
    static constexpr const char* kWaitKey = "LoadingScene::WaitForLoads";

    void BuildTarget() {
        // Another screen was handed to the director meanwhile: it replaces the loader, which
        // has nothing left to build.
        if (engine::Director::getInstance()->hasSceneToEnter()) {
            return;
        }
        engine::Scene* target = T::createScene();
        if (target) {
            engine::Director::getInstance()->replaceScene(
                engine::TransitionFade::create(kFadeSeconds, target));
        }
    }

    void EndLoadWait() {
        if (m_loadWaitOpen) {
            m_loadWaitOpen = false;
            EndOutsideWait();
        }
    }

    bool m_loadWaitOpen = false;
    bool m_loadsArrived = false;
};

}  // namespace game
