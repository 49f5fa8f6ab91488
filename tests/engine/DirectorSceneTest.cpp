// Scene replacement with and without the fade, the frame-loop queue, and screen geometry.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace engine {
namespace {

// One frame in seconds. Fade lengths below convert with it: 1.0 s is 60 frames, so the midpoint
// comes 30 frames after the start.
constexpr float kFrame = 1.0f / 60.0f;

Director* director() {
    return Director::getInstance();
}

void frames(int count) {
    for (int i = 0; i < count; ++i) {
        director()->tick(kFrame);
    }
}

class DirectorScene : public ::testing::Test {
protected:
    // The director is a process-wide singleton. Resetting it puts the frame counter back to 0,
    // which the exact "@N" values in the expected logs depend on.
    void SetUp() override { director()->reset(); }
    void TearDown() override { director()->reset(); }

    std::string log;  // outlives the nodes that write into it
};

// A scene that logs its hooks and its destruction.
class LoggingScene : public Scene {
public:
    LoggingScene(std::string name, std::string* log) : _label(std::move(name)), _log(log) {}
    // The caller gets no ownership: after autorelease the scene lives on only if something, such
    // as the director, retains it before the pool is drained. init has to run before the scene is
    // handed out.
    static LoggingScene* make(const std::string& name, std::string* log) {
        auto* scene = new LoggingScene(name, log);
        scene->init();
        scene->autorelease();
        return scene;
    }
    ~LoggingScene() override { note("destroyed"); }
    // Each hook logs before it calls the base class, so its entry comes ahead of anything that the
    // base call sets off.
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entered");
        Scene::onEnterTransitionDidFinish();
        if (onEntered) {
            onEntered();
        }
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }

    // Called last in onEnterTransitionDidFinish, once the base class has done its part. Left
    // empty, it is skipped.
    std::function<void()> onEntered;

private:
    // Appends label, hook and frame number, such as "A.enter@0 ". The trailing space separates the
    // entries and is part of the expected strings.
    void note(const char* what) {
        *_log += _label + "." + what + "@" + std::to_string(director()->getTotalFrames()) + " ";
    }
    std::string _label;
    std::string* _log;
};

TEST_F(DirectorScene, ReplaceWithoutTransitionReleasesTheOldSceneBeforeTheNewEnters) {
    director()->runWithScene(LoggingScene::make("A", &log));
    EXPECT_EQ(log, "A.enter@0 A.entered@0 ");
    frames(1);  // from here on the director is the scene's only owner
    log.clear();
    director()->replaceScene(LoggingScene::make("B", &log));
    EXPECT_EQ(log, "");  // switches during the next tick
    frames(1);
    // The switch happens inside tick 2, the first one after the request. The old scene is torn
    // down completely, destructor included, before the new one gets its first hook.
    EXPECT_EQ(log, "A.exitStart@2 A.exit@2 A.cleanup@2 A.destroyed@2 B.enter@2 B.entered@2 ");
}

TEST_F(DirectorScene, FadeExitsAndReleasesTheOldSceneBeforeTheNewOneEnters) {
    director()->runWithScene(LoggingScene::make("A", &log));
    frames(1);
    log.clear();
    Scene* target = LoggingScene::make("B", &log);
    director()->replaceScene(TransitionFade::create(1.0f, target));
    frames(1);  // the fade starts at the end of frame 2
    EXPECT_TRUE(director()->isInTransition());
    EXPECT_EQ(log, "");
    frames(29);  // 29 of the 30 frames to the midpoint
    EXPECT_EQ(log, "");
    frames(1);
    // The fade began in frame 2, so its midpoint is frame 2 + 30 = 32. The old scene leaves and
    // the new one enters within that one frame, but "entered" is held back until the fade-in is
    // over.
    EXPECT_EQ(log, "A.exitStart@32 A.exit@32 A.cleanup@32 A.destroyed@32 B.enter@32 ");
    EXPECT_TRUE(director()->isInTransition());
    frames(29);
    EXPECT_EQ(log.find("B.entered"), std::string::npos);
    frames(1);
    // The second half takes another 30 frames, so "entered" comes at 32 + 30 = 62. Searching for
    // the two entries side by side also shows that no other hook ran between them.
    EXPECT_NE(log.find("B.enter@32 B.entered@62 "), std::string::npos);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(director()->getRunningScene(), target);
}

TEST_F(DirectorScene, LoaderPatternBuildsTheTargetAfterThePreviousScreenIsGone) {
    director()->runWithScene(LoggingScene::make("Ready", &log));
    frames(1);
    LoggingScene* loader = LoggingScene::make("Loader", &log);
    // Runs inside the loader's own entered hook, so a replacement is requested while the director
    // is still carrying out the previous one. The new request must wait for the next tick.
    loader->onEntered = [this] {
        log += "Game.init ";
        director()->replaceScene(TransitionFade::create(1.0f, LoggingScene::make("Game", &log)));
    };
    log.clear();
    director()->replaceScene(loader);
    // The loader enters in frame 2 and the fade it asks for starts in frame 3, which puts the
    // midpoint at 33 and the end at 63. One frame has already run, so these 63 go up to frame 64,
    // just past the end.
    frames(63);
    EXPECT_EQ(log,
              "Ready.exitStart@2 Ready.exit@2 Ready.cleanup@2 Ready.destroyed@2 "
              "Loader.enter@2 Loader.entered@2 Game.init "
              "Loader.exitStart@33 Loader.exit@33 Loader.cleanup@33 Loader.destroyed@33 "
              "Game.enter@33 Game.entered@63 ");
}

TEST_F(DirectorScene, TouchesAreNotDispatchedDuringTheFade) {
    director()->runWithScene(LoggingScene::make("A", &log));
    Scene* target = LoggingScene::make("B", &log);
    int began = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++began;
        return true;
    };
    // A fixed-priority listener belongs to no scene, so it stays registered across the switch. A
    // count of 0 during the fade therefore means that touches were held back, not that the
    // listener had gone.
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    director()->replaceScene(TransitionFade::create(0.5f, target));
    // The 0.5 s fade lasts 30 frames, so two frames in it is still running. The 30 frames further
    // down carry it past its end, after which the same listener gets touches again.
    frames(2);
    auto* dispatcher = director()->getEventDispatcher();
    dispatcher->handleTouch(EventDispatcher::TouchPhase::DOWN, 0, Vec2(1, 1));
    dispatcher->handleTouch(EventDispatcher::TouchPhase::UP, 0, Vec2(1, 1));
    EXPECT_EQ(began, 0);
    frames(30);
    dispatcher->handleTouch(EventDispatcher::TouchPhase::DOWN, 0, Vec2(1, 1));
    EXPECT_EQ(began, 1);
}

TEST_F(DirectorScene, ATouchHeldWhenTheFadeStartsIsCancelled) {
    Scene* first = LoggingScene::make("A", &log);
    director()->runWithScene(first);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener->onTouchEnded = [this](Touch*, Event*) { log += "ended "; };
    listener->onTouchCancelled = [this](Touch*, Event*) { log += "cancelled "; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, first);
    auto* dispatcher = director()->getEventDispatcher();
    dispatcher->handleTouch(EventDispatcher::TouchPhase::DOWN, 0, Vec2(1, 1));
    // Drops the entries from the first scene's entry, so that only the touch callbacks are
    // compared below.
    log.clear();
    director()->replaceScene(TransitionFade::create(1.0f, LoggingScene::make("B", &log)));
    // The fade starts in this frame and cancels the held touch. The release that follows finds no
    // active touch, so the listener gets "cancelled" once and no "ended".
    frames(1);
    dispatcher->handleTouch(EventDispatcher::TouchPhase::UP, 0, Vec2(1, 1));
    EXPECT_EQ(log, "cancelled ");
    EXPECT_FALSE(dispatcher->hasActiveTouch());
}

TEST_F(DirectorScene, ResetDuringAFadeExitsBothScenes) {
    director()->runWithScene(LoggingScene::make("A", &log));
    director()->replaceScene(TransitionFade::create(1.0f, LoggingScene::make("B", &log)));
    // The fade starts in frame 1 and reaches its midpoint in frame 31, so frame 40 lies in its
    // second half: B has entered, but the transition is still the running scene. Reset has to take
    // down both.
    frames(40);
    log.clear();
    director()->reset();
    EXPECT_NE(log.find("B.exit@"), std::string::npos);
    EXPECT_NE(log.find("B.destroyed@"), std::string::npos);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(DirectorScene, RunOnFrameLoopRunsQueuedWorkOnTheTickingThreadAtTheNextTick) {
    std::vector<int> order;
    std::thread::id ranOn;
    std::thread worker([&] {
        director()->runOnFrameLoop([&] {
            order.push_back(1);
            ranOn = std::this_thread::get_id();
        });
        director()->runOnFrameLoop([&] { order.push_back(2); });
    });
    // Joining before the tick guarantees that both jobs are queued by then, and makes it certain
    // that the worker did not run them itself.
    worker.join();
    EXPECT_TRUE(order.empty());
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // A second tick shows that finished work leaves the queue and is not run again.
    frames(1);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(DirectorScene, RunOnFrameLoopTakesWorkFromManyThreadsAtOnce) {
    constexpr int kThreads = 4;
    constexpr int kEach = 250;
    int runs = 0;  // touched only by the ticking thread
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                director()->runOnFrameLoop([&] { ++runs; });
            }
        });
    }
    frames(1);  // races with the producers: takes whatever is queued so far
    for (auto& worker : workers) {
        worker.join();
    }
    // All producers have been joined, so this tick takes whatever the first one missed. The total
    // of 4 * 250 = 1000 shows that no job was lost or run twice.
    frames(1);
    EXPECT_EQ(runs, kThreads * kEach);
}

TEST_F(DirectorScene, WorkQueuedFromQueuedWorkWaitsForTheFollowingTick) {
    int runs = 0;
    director()->runOnFrameLoop([&] {
        ++runs;
        // Queued while the queue is being worked off, this job is left for the next tick. Work
        // that queues itself again therefore cannot keep a single tick from ending.
        director()->runOnFrameLoop([&] { ++runs; });
    });
    frames(1);
    EXPECT_EQ(runs, 1);
    frames(1);
    EXPECT_EQ(runs, 2);
}

TEST_F(DirectorScene, ShowAllKeepsTheWholeDesignAreaWithCentredBars) {
    // SHOW_ALL takes the smaller of the two axis ratios and splits the leftover pixels evenly. For
    // 1080 by 1800 that is min(1.5, 1.40625) = 1.40625: the design is 1012.5 pixels wide, leaving
    // (1080 - 1012.5) / 2 = 33.75 on each side. For 1080 by 2400 it is 1.5, and (2400 - 1920) / 2
    // = 240 above and below.
    const struct {
        Size frame;
        float scale;
        Vec2 offset;
    } cases[] = {
        {{720, 1280}, 1.0f, {0, 0}},
        {{1080, 1920}, 1.5f, {0, 0}},
        {{1080, 1800}, 1.40625f, {33.75f, 0}},  // wider than 9:16: bars left and right
        {{1080, 2400}, 1.5f, {0, 240}},         // taller: bars top and bottom
    };
    for (const auto& c : cases) {
        director()->setFrameSize(c.frame);
        director()->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
        EXPECT_FLOAT_EQ(director()->getDesignScale(), c.scale);
        EXPECT_FLOAT_EQ(director()->getViewportOffsetPixels().x, c.offset.x);
        EXPECT_FLOAT_EQ(director()->getViewportOffsetPixels().y, c.offset.y);
        EXPECT_EQ(director()->getVisibleSize(), Size(720, 1280));
        EXPECT_EQ(director()->getVisibleOrigin(), Vec2::ZERO);
        // The window's top-left pixel of the design area is design (0, 1280).
        const Vec2 topLeft = director()->convertWindowToDesign(Vec2(c.offset.x, c.offset.y));
        EXPECT_NEAR(topLeft.x, 0.0f, 1e-3f);
        EXPECT_NEAR(topLeft.y, 1280.0f, 1e-3f);
        // Converting a point to the window and back must return the same point, bars and flipped y
        // axis included. The tolerance absorbs float rounding at scales such as 1.40625.
        const Vec2 back = director()->convertDesignToWindow(Vec2(122, 300));
        const Vec2 there = director()->convertWindowToDesign(back);
        EXPECT_NEAR(there.x, 122.0f, 1e-3f);
        EXPECT_NEAR(there.y, 300.0f, 1e-3f);
    }
}

TEST_F(DirectorScene, NoBorderFillsTheFrameAndCutsTheOverflow) {
    director()->setFrameSize(Size(1080, 1800));
    director()->setDesignResolutionSize(720, 1280, ResolutionPolicy::NO_BORDER);
    // NO_BORDER takes the larger ratio, max(1080 / 720, 1800 / 1280) = 1.5. The height then shows
    // 1800 / 1.5 = 1200 of the 1280 design units, and the missing 80 are cut equally at both ends,
    // so the visible area starts at y = 40.
    EXPECT_FLOAT_EQ(director()->getDesignScale(), 1.5f);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().height, 1200.0f);
    EXPECT_FLOAT_EQ(director()->getVisibleOrigin().y, 40.0f);
}

TEST_F(DirectorScene, AnimationIntervalAndEndAreKept) {
    director()->setAnimationInterval(1.0 / 30.0);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30.0);
    director()->end();
    EXPECT_TRUE(director()->isEndRequested());
    // Reset clears the end request and also brings the interval back to 1/60, so neither setting
    // reaches a later test.
    director()->reset();
    EXPECT_FALSE(director()->isEndRequested());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
}

}  // namespace
}  // namespace engine
