// The headless backend driving whole frames: injected input, presenting, the application.

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

Director* director() {
    return Director::getInstance();
}

class HeadlessFixture : public ::testing::Test {
protected:
    void SetUp() override { director()->reset(); }
    void TearDown() override { director()->reset(); }

    // A scene with one full-screen listener that logs touches with their design points.
    Scene* sceneLoggingTouches() {
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch* t, Event*) {
            lastPoint = t->getLocation();
            log += "began ";
            // Returning true claims the touch, without which the ended and cancelled callbacks
            // would not follow.
            return true;
        };
        listener->onTouchEnded = [this](Touch* t, Event*) {
            lastPoint = t->getLocation();
            log += "ended ";
        };
        listener->onTouchCancelled = [this](Touch*, Event*) { log += "cancelled "; };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
        return scene;
    }

    std::string log;
    Vec2 lastPoint;
};

TEST_F(HeadlessFixture, InjectedTouchesArriveAtTheirDesignPointOnTheNextStep) {
    // Under SHOW_ALL these give scale 1 without bars, scale 1.40625 with bars left and right, and
    // scale 2 with bars of (2960 - 2560) / 2 = 200 pixels above and below.
    const Size frames[] = {{720, 1280}, {1080, 1800}, {1440, 2960}};
    for (const Size& frame : frames) {
        // Called by hand to reset the director for each size. Otherwise the scene and listener of
        // the previous pass would still be there.
        SetUp();
        log.clear();
        HeadlessBackend backend(frame);
        // Both settings must be in place before a touch is injected, because the mapping between
        // window and design points depends on them.
        director()->setFrameSize(frame);
        director()->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
        sceneLoggingTouches();
        backend.touchDown(Vec2(122, 1000));
        // touchDown only queues the event; nothing is dispatched until the next step.
        EXPECT_EQ(log, "");
        backend.step();
        EXPECT_EQ(log, "began ");
        EXPECT_NEAR(lastPoint.x, 122.0f, 1e-3f);
        EXPECT_NEAR(lastPoint.y, 1000.0f, 1e-3f);
        backend.touchUp(Vec2(600, 20));
        backend.step();
        EXPECT_EQ(log, "began ended ");
        EXPECT_NEAR(lastPoint.x, 600.0f, 1e-3f);
        EXPECT_NEAR(lastPoint.y, 20.0f, 1e-3f);
    }
}

TEST_F(HeadlessFixture, StepsAdvanceTheDirectorAndPresentEachFrame) {
    HeadlessBackend backend;
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 0, 128)));
    director()->runWithScene(scene);
    EXPECT_EQ(backend.runFrames(90), 90u);
    EXPECT_EQ(backend.getPresentedFrames(), 90u);
    EXPECT_EQ(director()->getTotalFrames(), 90u);
    // 90 frames at 1/60 s are 1.5 s on the backend's own clock, which is simulated and does not
    // depend on how fast the test runs.
    EXPECT_NEAR(backend.nowSeconds(), 1.5, 1e-5);
    // The layer is drawn as one rectangle, so two triangles in a single draw command.
    EXPECT_EQ(backend.getLastTriangleCount(), 2u);
    ASSERT_EQ(backend.getLastDrawList().commands().size(), 1u);
    EXPECT_EQ(backend.getLastDrawList().vertices()[0].color, Color4B(0, 0, 0, 128));
    // 0.5 s at 60 frames per second is 30 steps.
    EXPECT_EQ(backend.advanceSeconds(0.5), 30u);
}

TEST_F(HeadlessFixture, QuitEndsTheStepping) {
    HeadlessBackend backend;
    director()->runWithScene(Scene::create());
    backend.requestQuit();
    EXPECT_TRUE(backend.step());  // the frame that takes the quit event
    EXPECT_TRUE(director()->isEndRequested());
    // Once the end has been requested, step refuses to run a frame and returns false, and
    // runFrames reports how many frames really ran, here 0.
    EXPECT_FALSE(backend.step());
    EXPECT_EQ(backend.runFrames(10), 0u);
}

TEST_F(HeadlessFixture, StoppedAnimationTakesInputButDoesNotTick) {
    HeadlessBackend backend;
    sceneLoggingTouches();
    director()->stopAnimation();
    backend.tap(Vec2(5, 5));
    backend.runFrames(5);
    // Input is still polled and dispatched on each step while the director's frame counter stays
    // at 0. After startAnimation the very next step counts as frame 1.
    EXPECT_EQ(log, "began ended ");
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    director()->startAnimation();
    backend.step();
    EXPECT_EQ(director()->getTotalFrames(), 1u);
}

TEST_F(HeadlessFixture, KeysArriveThroughTheBackend) {
    HeadlessBackend backend;
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    std::string keys;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyReleased = [&](KeyCode key, Event*) {
        keys += key == KeyCode::KEY_BACK ? "back " : "other ";
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    // The escape key reaches the listener as KEY_BACK, so code that handles going back needs to
    // check only that one code.
    backend.pressKey(KeyCode::KEY_ESCAPE);
    backend.pressKey(KeyCode::KEY_SPACE);
    // Both key presses are delivered within this one step, in the order in which they were
    // injected.
    backend.step();
    EXPECT_EQ(keys, "back other ");
}

class RecordingApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        log += "launch ";
        if (!launches) {
            return false;
        }
        Director* d = Director::getInstance();
        d->setDesignResolutionSize(720, 1280, ResolutionPolicy::SHOW_ALL);
        Scene* scene = Scene::create();
        // Ends the run from inside the frame loop after one second of scene time, so run() returns
        // without a frame limit.
        scene->scheduleOnce([](float) { Director::getInstance()->end(); }, 1.0f, "finish");
        d->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { log += "background "; }
    void applicationWillEnterForeground() override { log += "foreground "; }

    bool launches = true;
    std::string log;
};

TEST_F(HeadlessFixture, ApplicationRunsFramesUntilTheDirectorEnds) {
    RecordingApplication app;
    HeadlessBackend backend(Size(1080, 1920));
    // Constructing the application is enough to make it the current instance; run() has not been
    // called yet.
    EXPECT_EQ(Application::getInstance(), &app);
    EXPECT_EQ(app.run(backend), 0);
    EXPECT_EQ(app.log, "launch ");
    // The timer fires after 1 s, that is in frame 60, and the frame in which the end is requested
    // is still presented.
    EXPECT_EQ(backend.getPresentedFrames(), 60u);
    EXPECT_EQ(director()->getRunningScene(), nullptr);  // reset after the loop
}

TEST_F(HeadlessFixture, ApplicationThatFailsToLaunchDoesNotRun) {
    RecordingApplication app;
    app.launches = false;
    HeadlessBackend backend;
    // A launch that returns false gives exit code 1, and the loop is not entered, so no frame is
    // presented.
    EXPECT_EQ(app.run(backend), 1);
    EXPECT_EQ(backend.getPresentedFrames(), 0u);
}

TEST_F(HeadlessFixture, BackgroundCancelsTheTouchThenCallsTheHooks) {
    RecordingApplication app;
    HeadlessBackend backend;
    // launch() does the start-up without entering the loop, which leaves the stepping to the test.
    ASSERT_TRUE(app.launch(backend));
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) { return true; };
    listener->onTouchCancelled = [&](Touch*, Event*) { app.log += "cancelled "; };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    backend.touchDown(Vec2(1, 1));
    // The touch has to be active before the application goes to the background, or there would be
    // nothing to cancel.
    backend.step();
    backend.enterBackground();
    backend.enterForeground();
    // Both changes are queued and handled in this one step, in order. The touch is cancelled
    // before the background hook runs, so the application is not suspended with a finger still
    // held down.
    backend.step();
    EXPECT_EQ(app.log, "launch cancelled background foreground ");
}

TEST_F(HeadlessFixture, ResizeChangesTheViewport) {
    HeadlessBackend backend;
    director()->runWithScene(Scene::create());
    backend.resizeFrame(Size(1440, 2560));
    backend.step();
    EXPECT_EQ(director()->getFrameSize(), Size(1440, 2560));
    // No design resolution is set here, so the one in force after the reset applies. A scale of 2
    // fits 720 by 1280: 1440 / 720 and 2560 / 1280 are both 2.
    EXPECT_FLOAT_EQ(director()->getDesignScale(), 2.0f);
}

}  // namespace
}  // namespace engine
