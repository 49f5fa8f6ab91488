// Easing curves at known points, bounce-out landing and Bézier paths.

#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestScene.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

using test::kFrameSeconds;

class ActionEase : public test::ActionSceneTest {};

// Moves x from 0 to 100 in 1 s through the given ease and reads x after `frameCount` frames.
template <class MakeEase>
float easedXAfter(Node* node, MakeEase make, int frameCount) {
    // The start is set before the run, so the move spans 0 to 100 and x reads directly as 100
    // times the eased progress.
    node->setPosition(0, 0);
    node->runAction(make(MoveTo::create(1.0f, Vec2(100, 0))));
    for (int i = 0; i < frameCount; ++i) {
        // A free function has no access to the fixture's frame helper, so it ticks the director
        // itself.
        Director::getInstance()->tick(kFrameSeconds);
    }
    return node->getPositionX();
}

// The move lasts 60 frames, so 30 frames give progress 0.5. EaseIn raises progress to the rate
// (0.5^3 = 0.125, x = 12.5), EaseOut raises it to 1/rate (0.25^(1/2) = 0.5, x = 50), and EaseInOut
// applies the EaseIn power to each half: at 0.75 it is 1 - 0.5 * 0.5^2 = 0.875.
TEST_F(ActionEase, RateCurvesAtKnownPoints) {
    struct Case {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> make;
        int frames;
        float expectedX;  // 100 x curve(frames / 60)
    };
    const Case cases[] = {
        {"EaseIn rate 2 at 0.5", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, 30,
         25.0f},
        {"EaseIn rate 3 at 0.5", [](ActionInterval* a) { return EaseIn::create(a, 3.0f); }, 30,
         12.5f},
        {"EaseOut rate 2 at 0.25", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, 15,
         50.0f},
        {"EaseOut rate 0.5 at 0.5", [](ActionInterval* a) { return EaseOut::create(a, 0.5f); }, 30,
         25.0f},
        {"EaseInOut rate 2 at 0.25", [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); },
         15, 12.5f},
        {"EaseInOut rate 2 at 0.75", [](ActionInterval* a) { return EaseInOut::create(a, 2.0f); },
         45, 87.5f},
    };
    for (const Case& c : cases) {
        // googletest calls SetUp once per test, so the loop repeats it to start each case afresh;
        // `node` must be read after it.
        SetUp();
        EXPECT_NEAR(easedXAfter(node, c.make, c.frames), c.expectedX, 1e-3f) << c.name;
    }
}

TEST_F(ActionEase, BounceOutCurveAtItsJoints) {
    // Each parabola of the curve touches 1 at its joint: the fall ends at 1/2.75, the first
    // bounce at 2/2.75; at 0.5 the first bounce stands at 0.765625 (3/4 + 1/64).
    EXPECT_FLOAT_EQ(easeBounceOutTime(0.0f), 0.0f);
    EXPECT_NEAR(easeBounceOutTime(1.0f / 2.75f), 1.0f, 1e-5f);
    EXPECT_NEAR(easeBounceOutTime(0.5f), 0.765625f, 1e-5f);
    EXPECT_NEAR(easeBounceOutTime(2.0f / 2.75f), 1.0f, 1e-5f);
    // The end needs exact equality, because any rounding left here would put an eased move beside
    // its target.
    EXPECT_EQ(easeBounceOutTime(1.0f), 1.0f);
}

// The y value falls from 900 to 216.3, so an overshoot would show as a y below the final one. It
// is sampled after every frame because a dip in the middle would be gone by the end.
TEST_F(ActionEase, BounceOutLandsExactlyOnTheTargetWithoutOvershoot) {
    const Vec2 start(72.0f, 900.0f);
    const Vec2 target(72.0f, 216.3f);
    node->setPosition(start);
    node->runAction(EaseBounceOut::create(MoveBy::create(0.5f, target - start)));
    float lowest = start.y;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        lowest = std::min(lowest, node->getPositionY());
    }
    // MoveBy knows only the difference, and in float start + (target - start) may differ from
    // target in the last bit, so the expected value repeats that same sum.
    EXPECT_EQ(node->getPosition(), start + (target - start));
    EXPECT_GE(lowest, node->getPositionY());

    node->setPosition(start);
    // MoveTo is given the target itself, so here the comparison is with the target, bit for bit.
    node->runAction(EaseBounceOut::create(MoveTo::create(0.5f, target)));
    frames(30);
    EXPECT_EQ(node->getPosition(), target);
}

TEST_F(ActionEase, BezierToEndsExactlyAndFollowsTheCubic) {
    const Vec2 start(10.0f, 20.0f);
    BezierConfig config;
    config.controlPoint_1 = Vec2(100.0f, 500.0f);
    config.controlPoint_2 = Vec2(400.0f, 600.0f);
    config.endPosition = Vec2(630.3f, 1076.7f);
    node->setPosition(start);
    node->runAction(BezierTo::create(1.0f, config));
    frames(30);
    // At t = 1/2 a cubic is (P0 + 3 P1 + 3 P2 + P3) / 8.
    const Vec2 mid =
        (start + config.controlPoint_1 * 3 + config.controlPoint_2 * 3 + config.endPosition) / 8.0f;
    EXPECT_NEAR(node->getPositionX(), mid.x, 1e-2f);
    EXPECT_NEAR(node->getPositionY(), mid.y, 1e-2f);
    frames(30);
    EXPECT_EQ(node->getPosition(), config.endPosition);
}

// Control points and end are offsets from the start. Halfway, x is 100 + (3*0 + 3*200 + 200) / 8 =
// 200, and the end is (100 + 200, 100 + 0).
TEST_F(ActionEase, BezierByIsRelativeToTheStart) {
    node->setPosition(100.0f, 100.0f);
    BezierConfig config;
    config.controlPoint_1 = Vec2(0.0f, 200.0f);
    config.controlPoint_2 = Vec2(200.0f, 200.0f);
    config.endPosition = Vec2(200.0f, 0.0f);
    node->runAction(BezierBy::create(0.5f, config));
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 200.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 250.0f, 1e-3f);  // 100 + (3*200 + 3*200) / 8
    frames(15);
    EXPECT_EQ(node->getPosition(), Vec2(300.0f, 100.0f));
}

// The ease bends the scale values but not the duration: 0.3 s stays 18 frames, so the call is
// absent after 17 and fires in the 18th, the same frame in which the scale reaches exactly 1.3.
TEST_F(ActionEase, EasedActionInsideASequenceKeepsTheSequenceTiming) {
    int calls = 0;
    node->runAction(Sequence::create(EaseOut::create(ScaleTo::create(0.3f, 1.3f), 0.3f),
                                     CallFunc::create([&] { ++calls; })));
    frames(17);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getScale(), 1.3f);
}

}  // namespace
}  // namespace engine
