// Timing and end states of actions stepped with fixed 1/60 s frames.

#include <gtest/gtest.h>

#include <vector>

#include "EngineTestScene.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

class ActionTiming : public test::ActionSceneTest {
protected:
    static Director* director() { return Director::getInstance(); }
    // Read inside a call-back this gives the number of the frame being run, with 1 for the first
    // frame.
    static uint64_t frameNow() { return director()->getTotalFrames(); }
    // Runs `action` on the node and returns the frames in which `fired` was set.
    template <class MakeAction>
    std::vector<uint64_t> framesOfCalls(MakeAction make, int frameCount) {
        std::vector<uint64_t> calls;
        // `make` receives the recording function and places it wherever it wants in the action it
        // builds, so one helper serves delays, sequences and repeats alike.
        node->runAction(make([&calls] { calls.push_back(frameNow()); }));
        frames(frameCount);
        return calls;
    }
};

// Summed 1/60 s steps are not exact in float, so a delay missed only by rounding must still count
// as reached: 0.1 s has to fire in frame 6, not 7.
TEST_F(ActionTiming, CallAfterDelayFiresInTheFrameWhereTheDelayIsReached) {
    const struct {
        float delaySeconds;
        uint64_t expectedFrame;
    } cases[] = {{0.5f, 30}, {0.1f, 6}, {1.0f, 60}, {0.05f, 3}, {2.5f, 150}, {1.0f / 3.0f, 20}};
    for (const auto& c : cases) {
        // The expected frames count from 1 in every case, so the scene and the frame counter must
        // start anew each time.
        SetUp();
        const auto calls = framesOfCalls(
            [&](std::function<void()> fn) {
                return Sequence::create(DelayTime::create(c.delaySeconds), CallFunc::create(fn));
            },
            static_cast<int>(c.expectedFrame) + 5);
        ASSERT_EQ(calls.size(), 1u) << "delay " << c.delaySeconds;
        EXPECT_EQ(calls[0], c.expectedFrame) << "delay " << c.delaySeconds;
    }
}

TEST_F(ActionTiming, SequenceTrailingNullptrIsIgnoredAndLeadingCallFiresInTheFirstFrame) {
    const auto calls = framesOfCalls(
        [](std::function<void()> fn) {
            return Sequence::create(CallFunc::create(fn), DelayTime::create(0.2f),
                                    CallFunc::create(fn), nullptr);
        },
        30);
    // The leading call uses up no time, so the 0.2 s delay runs from the sequence's start and ends
    // in frame 12, not 13.
    EXPECT_EQ(calls, (std::vector<uint64_t>{1, 12}));
}

// The lists are filled at run time, where the number of parts is not known beforehand. Each delay
// starts when the one before it ends, giving 6, 12 and 18; the Spawn shows that a list with a
// single part works too.
TEST_F(ActionTiming, SequenceFromAListOfActionsBuiltAtRunTime) {
    std::vector<uint64_t> calls;
    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < 3; ++i) {
        steps.push_back(DelayTime::create(0.1f));
        steps.push_back(CallFunc::create([&] { calls.push_back(frameNow()); }));
    }
    node->runAction(Sequence::create(steps));
    node->runAction(
        Spawn::create(std::vector<FiniteTimeAction*>{MoveBy::create(0.2f, Vec2(1, 0))}));
    frames(30);
    EXPECT_EQ(calls, (std::vector<uint64_t>{6, 12, 18}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 1.0f);
}

// Equality is exact on purpose: interpolating from 3.3 to 123.4 may miss the target by a rounding
// error, so the last step has to yield the target itself. At 29 of 30 frames it must not be there
// yet.
TEST_F(ActionTiming, IntervalActionsReachTheirExactEndStateAtTheirEnd) {
    const Vec2 target(123.4f, 567.8f);
    node->setPosition(3.3f, 7.7f);
    node->runAction(MoveTo::create(0.5f, target));
    frames(29);
    EXPECT_NE(node->getPosition(), target);
    frames(1);
    EXPECT_EQ(node->getPosition(), target);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The four actions run together on one node and each changes a different property, so none may
// disturb another. All end after 0.25 s, or 15 frames.
TEST_F(ActionTiming, EachPropertyActionEndsOnItsTarget) {
    node->setScale(0.3f);
    node->setRotation(10.0f);
    node->setOpacity(10);
    node->setColor(Color3B(1, 2, 3));
    node->runAction(ScaleTo::create(0.25f, 1.7f, 0.9f));
    node->runAction(RotateTo::create(0.25f, 77.7f));
    node->runAction(FadeTo::create(0.25f, 201));
    node->runAction(TintTo::create(0.25f, 250, 128, 7));
    frames(15);
    EXPECT_EQ(node->getScaleX(), 1.7f);
    EXPECT_EQ(node->getScaleY(), 0.9f);
    EXPECT_EQ(node->getRotation(), 77.7f);
    EXPECT_EQ(node->getOpacity(), 201);
    EXPECT_EQ(node->getColor(), Color3B(250, 128, 7));
}

TEST_F(ActionTiming, ByActionsAddToTheStartState) {
    node->setPosition(10, 20);
    node->setScale(2.0f);
    node->setRotation(30);
    node->runAction(MoveBy::create(0.5f, Vec2(5, -5)));
    node->runAction(ScaleBy::create(0.5f, 1.5f));
    node->runAction(RotateBy::create(0.5f, -360));
    // Halfway, x is 10 + 5/2 = 12.5, the scale is midway between 2 and 2 * 1.5 = 3, and the
    // rotation is 30 - 180 = -150. Rotation is not folded into 0 to 360, hence -330 at the end.
    frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 12.5f);
    EXPECT_FLOAT_EQ(node->getScale(), 2.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), -150.0f);
    frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 15.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 15.0f);
    EXPECT_FLOAT_EQ(node->getScale(), 3.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), -330.0f);
}

TEST_F(ActionTiming, FadeOutAndFadeInGoToZeroAndFull) {
    node->runAction(Sequence::create(FadeOut::create(0.1f), FadeIn::create(0.1f)));
    frames(6);
    EXPECT_EQ(node->getOpacity(), 0);
    // Three frames into the second fade the opacity must lie strictly between the limits, which
    // rules out a FadeIn that jumps straight to full.
    frames(3);
    EXPECT_GT(node->getOpacity(), 0);
    EXPECT_LT(node->getOpacity(), 255);
    frames(3);
    EXPECT_EQ(node->getOpacity(), 255);
}

// The plain difference from 350 to 10 is -340, so the action has to turn +20 instead. After 6 of
// 12 frames the angle is 360, not wrapped to 0.
TEST_F(ActionTiming, RotateToTakesTheShortWayRound) {
    node->setRotation(350.0f);
    node->runAction(RotateTo::create(0.2f, 10.0f));
    frames(6);
    // Halfway along the 20-degree path through 0, not back through 180.
    EXPECT_NEAR(node->getRotation(), 360.0f, 0.01f);
}

// The 0.2 s move is done at frame 12 while the 0.5 s scale goes on to frame 30. The call after the
// Spawn waits for the longer part.
TEST_F(ActionTiming, SpawnLastsItsLongestPartAndEndsEachPartAtItsOwnDuration) {
    std::vector<uint64_t> calls;
    node->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.2f, Vec2(50, 60)), ScaleTo::create(0.5f, 3.0f)),
        CallFunc::create([&] { calls.push_back(frameNow()); })));
    frames(12);
    EXPECT_EQ(node->getPosition(), Vec2(50, 60));
    EXPECT_LT(node->getScale(), 3.0f);
    frames(18);
    EXPECT_EQ(node->getScale(), 3.0f);
    EXPECT_EQ(calls, (std::vector<uint64_t>{30}));
}

TEST_F(ActionTiming, RepeatRunsExactlyItsCount) {
    const auto calls = framesOfCalls(
        [](std::function<void()> fn) {
            return Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create(fn)),
                                  3);
        },
        120);
    EXPECT_EQ(calls, (std::vector<uint64_t>{6, 12, 18}));
}

// An action without duration cannot pace its repeats, so all four calls fall in frame 1 instead of
// one per frame.
TEST_F(ActionTiming, RepeatOfAnInstantActionRunsItCountTimesAtOnce) {
    const auto calls = framesOfCalls(
        [](std::function<void()> fn) { return Repeat::create(CallFunc::create(fn), 4); }, 5);
    EXPECT_EQ(calls, (std::vector<uint64_t>{1, 1, 1, 1}));
}

// Each round has to take its start from where the last one ended (10, 20, 30); reusing the first
// start would leave x at 10.
TEST_F(ActionTiming, RepeatOfMoveByMovesCumulatively) {
    node->runAction(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3));
    frames(60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.0f);
}

// Time left over at the end of a round must carry into the next. If it were dropped, small errors
// would add up over 600 frames and late calls would slip; the hundredth call is still due in frame
// 600.
TEST_F(ActionTiming, RepeatForeverKeepsItsRhythmWithoutDrift) {
    const auto calls = framesOfCalls(
        [](std::function<void()> fn) {
            return RepeatForever::create(
                Sequence::create(DelayTime::create(0.1f), CallFunc::create(fn)));
        },
        600);
    ASSERT_EQ(calls.size(), 100u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i], 6 * (i + 1));
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// Each fade takes 18 frames, so frame 36 ends the first round at full opacity and frame 54 is the
// end of the second round's FadeOut.
TEST_F(ActionTiming, RepeatForeverBlinkAlternatesOpacity) {
    node->runAction(
        RepeatForever::create(Sequence::create(FadeOut::create(0.3f), FadeIn::create(0.3f))));
    frames(18);
    EXPECT_EQ(node->getOpacity(), 0);
    frames(18);
    EXPECT_EQ(node->getOpacity(), 255);
    frames(18);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(ActionTiming, CloneRunsIndependentlyOnAnotherNode) {
    Node* other = Node::create();
    scene->addChild(other);
    Action* move = MoveBy::create(0.1f, Vec2(10, 0));
    node->runAction(move);
    frames(3);
    // The clone is taken when the original is half done but starts from zero: 3 frames later the
    // original has finished at 10 and the clone is halfway at 5.
    other->runAction(move->clone());
    frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(other->getPositionX(), 5.0f);
}

}  // namespace
}  // namespace engine
