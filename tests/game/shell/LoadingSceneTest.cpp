// The scene loader on the headless backend: the screen it replaces is destroyed before the
// target is built, and the target follows through a 1.0 s fade.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/LoadingScene.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/AsyncTaskPool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "net/OutsideWait.h"

using namespace game;

namespace {

std::vector<std::string> g_events;

// A screen that records its construction (init), entering and destruction under its name.
template <const char* Name>
class RecordingScreen : public engine::Layer {
public:
    static engine::Scene* createScene() {
        g_events.push_back(std::string(Name) + " createScene");
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::createAutoreleased<RecordingScreen>());
        return scene;
    }
    bool init() override {
        g_events.push_back(std::string(Name) + " init");
        return engine::Layer::init();
    }
    void onEnter() override {
        engine::Layer::onEnter();
        g_events.push_back(std::string(Name) + " enter");
    }
    ~RecordingScreen() override { g_events.push_back(std::string(Name) + " destroyed"); }
};

constexpr char kReadyName[] = "ready";
constexpr char kGameName[] = "game";
using ReadyScreen = RecordingScreen<kReadyName>;
using GameScreen = RecordingScreen<kGameName>;

class LoadingSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        g_events.clear();
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        g_events.clear();
    }

    engine::Director* Director() const { return engine::Director::getInstance(); }

    engine::HeadlessBackend m_backend;
};

TEST_F(LoadingSceneTest, TheOldScreenIsDestroyedBeforeTheTargetIsBuilt) {
    Director()->runWithScene(ReadyScreen::createScene());
    m_backend.runFrames(2);
    g_events.clear();

    engine::RefPtr<engine::Scene> loader(LoadingScene<GameScreen>::scene());
    ASSERT_EQ(loader->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<LoadingScene<GameScreen>*>(loader->getChildren()[0]), nullptr);
    Director()->replaceScene(loader.get());
    EXPECT_TRUE(g_events.empty());  // nothing is built before the loader runs
    m_backend.step();
    // The frame that released the old screen builds nothing: the next one builds.
    EXPECT_EQ(g_events, std::vector<std::string>{"ready destroyed"});
    m_backend.step();

    const std::vector<std::string> expected = {"ready destroyed", "game createScene", "game init"};
    EXPECT_EQ(g_events, expected);
}

TEST_F(LoadingSceneTest, ALoaderReplacedBeforeItsBuildBuildsNothing) {
    Director()->runWithScene(ReadyScreen::createScene());
    m_backend.step();
    Director()->replaceScene(LoadingScene<GameScreen>::scene());
    m_backend.step();  // the loader enters; the target is due in the next frame
    g_events.clear();
    engine::RefPtr<engine::Scene> other(ReadyScreen::createScene());
    Director()->replaceScene(other.get());
    m_backend.step();

    const std::vector<std::string> expected = {"ready createScene", "ready init", "ready enter"};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(Director()->getRunningScene(), other.get());
    m_backend.advanceSeconds(1.2);
    EXPECT_EQ(g_events, expected);
}

TEST_F(LoadingSceneTest, TheTargetFollowsThroughAOneSecondFade) {
    Director()->runWithScene(ReadyScreen::createScene());
    m_backend.step();
    engine::RefPtr<engine::Scene> loader(LoadingScene<GameScreen>::scene());
    Director()->replaceScene(loader.get());
    m_backend.step();  // the loader enters
    EXPECT_EQ(Director()->getRunningScene(), loader.get());
    m_backend.step();  // the target is built and the fade starts

    auto* fade = dynamic_cast<engine::TransitionFade*>(Director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    engine::RefPtr<engine::Scene> target(fade->getInScene());

    m_backend.advanceSeconds(0.25);
    EXPECT_TRUE(Director()->isInTransition());
    EXPECT_EQ(g_events.back(), "game init");  // the target has not entered yet
    m_backend.advanceSeconds(0.5);
    EXPECT_TRUE(Director()->isInTransition());
    EXPECT_EQ(g_events.back(), "game enter");  // entered at the midpoint
    m_backend.advanceSeconds(0.3);
    EXPECT_FALSE(Director()->isInTransition());
    EXPECT_EQ(Director()->getRunningScene(), target.get());
    // The loader went with the fade: only this test holds it now.
    EXPECT_EQ(loader->getReferenceCount(), 1u);
    EXPECT_FALSE(loader->isRunning());
}

TEST_F(LoadingSceneTest, WhileABackgroundLoadRunsTheLoaderWaitsThenBuildsAfterItsCompletion) {
    Director()->runWithScene(ReadyScreen::createScene());
    m_backend.step();
    std::atomic<bool> release{false};
    bool completed = false;
    engine::AsyncTaskPool::getInstance()->enqueue(
        [&release] {
            while (!release) {
                std::this_thread::yield();
            }
        },
        [&completed] { completed = true; });
    g_events.clear();
    Director()->replaceScene(LoadingScene<GameScreen>::scene());
    for (int frame = 0; frame < 5; ++frame) {
        m_backend.step();
    }
    EXPECT_EQ(g_events, std::vector<std::string>{"ready destroyed"});
    EXPECT_TRUE(IsOutsideWaitOpen()) << "the wait is on the world outside the frame loop";

    release = true;
    ASSERT_TRUE(engine::AsyncTaskPool::getInstance()->waitForIdle(std::chrono::seconds(60)));
    m_backend.step();  // the completion runs; the loader sees the loads done
    EXPECT_TRUE(completed);
    EXPECT_EQ(g_events, std::vector<std::string>{"ready destroyed"});
    m_backend.step();  // built now, from what the loads left in the caches
    const std::vector<std::string> expected = {"ready destroyed", "game createScene", "game init"};
    EXPECT_EQ(g_events, expected);
    EXPECT_FALSE(IsOutsideWaitOpen());
    m_backend.advanceSeconds(1.1);
    EXPECT_EQ(g_events.back(), "game enter");
}

TEST_F(LoadingSceneTest, EveryHopPassesThroughItsOwnLoader) {
    Director()->runWithScene(ReadyScreen::createScene());
    m_backend.step();
    Director()->replaceScene(LoadingScene<GameScreen>::scene());
    m_backend.advanceSeconds(1.2);
    Director()->replaceScene(LoadingScene<ReadyScreen>::scene());
    m_backend.advanceSeconds(1.2);

    const std::vector<std::string> expected = {
        "ready createScene", "ready init", "ready enter", "ready destroyed",
        "game createScene",  "game init",  "game enter",  "game destroyed",
        "ready createScene", "ready init", "ready enter",
    };
    EXPECT_EQ(g_events, expected);
}

}  // namespace
