// Interval, one-shot and per-frame schedules with fixed frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {
namespace {

// One sixtieth has no exact binary form, so six of these can sum to slightly more or less than
// 0.1. The expected frame numbers below hold only if the scheduler tolerates that error.
constexpr float kFrame = 1.0f / 60.0f;

// Most tests drive the fixture's own scheduler by hand, while the two node tests at the end go
// through the Director's tick instead. The Director is reset on both sides so that no scene or
// schedule passes between tests.
class SchedulerFixture : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->reset(); }
    void TearDown() override { Director::getInstance()->reset(); }

    // Each update() is one "frame" numbered from 1.
    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            // Counted before the update, so that a callback sees the number of the frame it is
            // running in.
            ++frame;
            scheduler.update(dt);
        }
    }
    SchedulerFunc recordInto(std::vector<int>& calls) {
        // Holds references to the vector and to the fixture, so the vector has to live as long as
        // updates can still reach the callback.
        return [this, &calls](float) { calls.push_back(frame); };
    }

    Scheduler scheduler;
    int frame = 0;
    // Only the addresses of these matter: they identify the owner of a schedule, and their values
    // are not read.
    int targetA = 0;
    int targetB = 0;
};

TEST_F(SchedulerFixture, IntervalFiresWhenElapsedReachesIt) {
    const struct {
        float intervalSeconds;
        std::vector<int> expectedFrames;
    } cases[] = {
        {0.1f, {6, 12, 18, 24, 30}},
        {0.5f, {30}},
        {0.25f, {15, 30}},
        {1.0f / 30.0f, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}},
    };
    for (const auto& c : cases) {
        // A new scheduler for each interval starts with no elapsed time. The loop is written out
        // because frames() would advance the fixture's scheduler, not this one.
        Scheduler fresh;
        std::vector<int> calls;
        frame = 0;
        fresh.schedule([&](float) { calls.push_back(frame); }, &targetA, c.intervalSeconds, false,
                       "poll");
        for (int i = 0; i < 30; ++i) {
            ++frame;
            fresh.update(kFrame);
        }
        EXPECT_EQ(calls, c.expectedFrames) << "interval " << c.intervalSeconds;
    }
}

TEST_F(SchedulerFixture, IntervalKeepsItsRhythmOverAMinute) {
    std::vector<int> calls;
    scheduler.schedule(recordInto(calls), &targetA, 0.1f, false, "poll");
    frames(3600);
    // 3600 frames at 6 frames per interval give 600 calls. Throwing away a small remainder at each
    // firing, or letting rounding errors add up, would shift the last call away from frame 3600.
    ASSERT_EQ(calls.size(), 600u);
    EXPECT_EQ(calls.back(), 3600);
}

TEST_F(SchedulerFixture, RemainderIsCarriedAndLargeStepsFireMoreThanOnce) {
    std::vector<int> calls;
    scheduler.schedule(recordInto(calls), &targetA, 0.25f, false, "carry");
    frames(10, 0.1f);  // elapsed 0.3 (rest 0.05), 0.5 (rest 0), 0.8, 1.0
    EXPECT_EQ(calls, (std::vector<int>{3, 5, 8, 10}));

    std::vector<int> burst;
    scheduler.schedule(recordInto(burst), &targetB, 0.1f, false, "burst");
    // 0.35 holds three whole intervals of 0.1, so a single update makes three calls and leaves
    // 0.05 over.
    frames(1, 0.35f);
    EXPECT_EQ(burst.size(), 3u);
}

TEST_F(SchedulerFixture, RepeatAndDelayCountTheRunsAfterTheFirst) {
    std::vector<int> calls;
    // The delay of 0.5 s puts the first run at frame 30, and the repeat count of 2 adds two more
    // at 6-frame steps, making three runs in all. The schedule must then remove itself, which the
    // remaining 78 frames put to the test.
    scheduler.schedule(recordInto(calls), &targetA, 0.1f, 2, 0.5f, false, "limited");
    frames(120);
    EXPECT_EQ(calls, (std::vector<int>{30, 36, 42}));
    EXPECT_FALSE(scheduler.isScheduled("limited", &targetA));
}

TEST_F(SchedulerFixture, OneShotFiresOnceAfterItsDelay) {
    std::vector<int> calls;
    float seenDt = 0.0f;
    // Zero repeats leave only the first run, due after 0.25 s, which is frame 15. The callback is
    // handed the whole delay as its dt, not the length of the last frame.
    scheduler.schedule(
        [&](float dt) {
            calls.push_back(frame);
            seenDt = dt;
        },
        &targetA, 0.0f, 0, 0.25f, false, "once");
    frames(60);
    EXPECT_EQ(calls, (std::vector<int>{15}));
    EXPECT_FLOAT_EQ(seenDt, 0.25f);
}

TEST_F(SchedulerFixture, EveryFrameCallbackGetsTheFrameTime) {
    float total = 0.0f;
    int calls = 0;
    // An interval of 0 means a call in each update, with that update's dt. The sixty values are
    // added up in float, hence the tolerance on the total.
    scheduler.schedule(
        [&](float dt) {
            total += dt;
            ++calls;
        },
        &targetA, 0.0f, false, "clock");
    frames(60);
    EXPECT_EQ(calls, 60);
    EXPECT_NEAR(total, 1.0f, 1e-4f);
}

TEST_F(SchedulerFixture, CallbackThatUnschedulesItselfIsNotCalledAgain) {
    int calls = 0;
    // The entry is removed while its own function is still running, so the scheduler must neither
    // destroy that function under the call nor trip over the gap in its list. Seven frames remain
    // after the third call to show that it stays gone.
    scheduler.schedule(
        [&](float) {
            if (++calls == 3) {
                scheduler.unschedule("self", &targetA);
            }
        },
        &targetA, 0.0f, false, "self");
    frames(10);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(scheduler.isScheduled("self", &targetA));
}

TEST_F(SchedulerFixture, UnschedulingALaterCallbackInTheSameFrameSkipsIt) {
    int laterCalls = 0;
    // Works because the callback for targetA was added first and so runs first. It removes
    // targetB's entry in frame 1, before the scheduler reaches it, and finds nothing to remove in
    // frames 2 and 3.
    scheduler.schedule([&](float) { scheduler.unscheduleAllForTarget(&targetB); }, &targetA, 0.0f,
                       false, "first");
    scheduler.schedule([&](float) { ++laterCalls; }, &targetB, 0.0f, false, "later");
    frames(3);
    EXPECT_EQ(laterCalls, 0);
}

TEST_F(SchedulerFixture, CallbackScheduledFromACallbackStartsCountingNextUpdate) {
    std::vector<int> polls;
    // The one-shot without delay runs in frame 1 and adds an entry while the update is still under
    // way. If the new entry also took in that frame's dt, its first call would come at frame 6.
    scheduler.schedule(
        [&](float) { scheduler.schedule(recordInto(polls), &targetB, 0.1f, false, "next"); },
        &targetA, 0.0f, 0, 0.0f, false, "starter");
    frames(20);
    // Scheduled during frame 1, counted from frame 2: fires at frames 7 and 13 and 19.
    EXPECT_EQ(polls, (std::vector<int>{7, 13, 19}));
}

TEST_F(SchedulerFixture, ReschedulingAKeyReplacesItsTimingAndCallback) {
    std::vector<int> oldCalls;
    std::vector<int> newCalls;
    scheduler.schedule(recordInto(oldCalls), &targetA, 0.1f, false, "poll");
    frames(3);
    // The same key and target replace the entry, and the three frames already counted are dropped:
    // 3 + 30 = 33. Had the old timing survived, oldCalls would have an entry from frame 6.
    scheduler.schedule(recordInto(newCalls), &targetA, 0.5f, false, "poll");
    frames(40);
    EXPECT_TRUE(oldCalls.empty());
    EXPECT_EQ(newCalls, (std::vector<int>{33}));
}

TEST_F(SchedulerFixture, PausedTargetLosesNoTimeAndResumesWhereItWas) {
    std::vector<int> calls;
    scheduler.schedule(recordInto(calls), &targetA, 0.1f, false, "poll");
    frames(4);
    scheduler.pauseTarget(&targetA);
    EXPECT_TRUE(scheduler.isTargetPaused(&targetA));
    // These frames, 5 to 104, must not count. Four frames had elapsed before the pause, so two
    // more after it, 105 and 106, complete the six.
    frames(100);
    EXPECT_TRUE(calls.empty());
    scheduler.resumeTarget(&targetA);
    frames(2);
    EXPECT_EQ(calls, (std::vector<int>{106}));
}

TEST_F(SchedulerFixture, PauseBeforeSchedulingAppliesToWhatIsScheduledLater) {
    int calls = 0;
    // The target has no schedule yet, so the pause must be remembered for the target itself and
    // not just marked on existing entries.
    scheduler.pauseTarget(&targetA);
    scheduler.schedule([&](float) { ++calls; }, &targetA, 0.0f, false, "later");
    frames(5);
    EXPECT_EQ(calls, 0);
    scheduler.resumeTarget(&targetA);
    frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerFixture, UpdatesRunByPriorityThenByArrival) {
    std::string order;
    // Two more distinct addresses, since an update is identified by its target.
    int c = 0;
    int d = 0;
    scheduler.scheduleUpdate([&](float) { order += "a"; }, &targetA, 1, false);
    scheduler.scheduleUpdate([&](float) { order += "b"; }, &targetB, -5, false);
    scheduler.scheduleUpdate([&](float) { order += "c"; }, &c, 1, false);
    scheduler.scheduleUpdate([&](float) { order += "d"; }, &d, 0, false);
    frames(1);
    // Lower priorities run first: b at -5, d at 0, then a and c at 1 in the order they were added.
    // Removing d leaves the order of the others as it was.
    EXPECT_EQ(order, "bdac");
    scheduler.unscheduleUpdate(&d);
    frames(1);
    EXPECT_EQ(order, "bdacbac");
}

TEST_F(SchedulerFixture, TimeScaleSlowsEverything) {
    std::vector<int> calls;
    scheduler.setTimeScale(0.5f);
    scheduler.schedule(recordInto(calls), &targetA, 0.1f, false, "slow");
    // Each frame counts for half, so 0.1 s of scaled time takes 12 frames instead of 6.
    frames(12);
    EXPECT_EQ(calls, (std::vector<int>{12}));
}

// A screen's release removes hundreds of targets outside an update: each removal lets go of
// the target's functions at once, the targets left keep their order, and an address used
// again starts afresh.
TEST_F(SchedulerFixture, RemovingManyTargetsKeepsTheRestInOrderAndFreesTheirFunctions) {
    constexpr int kTargets = 300;
    std::vector<int> targets(kTargets);
    std::string order;
    auto held = std::make_shared<int>(0);
    for (int i = 0; i < kTargets; ++i) {
        scheduler.schedule([&order, i, held](float) { order += std::to_string(i) + ","; },
                           &targets[i], 0.0f, false, "tick");
        scheduler.pauseTarget(&targets[i]);
        scheduler.resumeTarget(&targets[i]);
    }
    EXPECT_EQ(held.use_count(), kTargets + 1);
    for (int i = 0; i < kTargets; ++i) {
        if (i != 7 && i != 150 && i != 299) {
            scheduler.unscheduleAllForTarget(&targets[i]);
        }
    }
    EXPECT_EQ(held.use_count(), 4);
    frames(1);
    EXPECT_EQ(order, "7,150,299,");
    scheduler.schedule([&order](float) { order += "again,"; }, &targets[0], 0.0f, false, "tick");
    scheduler.unschedule("tick", &targets[150]);
    EXPECT_EQ(held.use_count(), 3);
    frames(1);
    EXPECT_EQ(order, "7,150,299,7,299,again,");
}

class PollingNode : public Node {
public:
    void CheckResult(float) { ++polls; }
    int polls = 0;
};

TEST_F(SchedulerFixture, NodeMemberScheduleIsKeyedByTheMemberFunction) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* node = new PollingNode();
    node->autorelease();
    scene->addChild(node);
    // No key string is passed: the member function pointer identifies the schedule, and the same
    // pointer is used below to query and to remove it.
    node->schedule(&PollingNode::CheckResult, 0.1f);
    EXPECT_TRUE(node->isScheduled(&PollingNode::CheckResult));
    for (int i = 0; i < 30; ++i) {
        Director::getInstance()->tick(kFrame);
    }
    // The fifth call falls on the very last of the 30 ticks, so the first tick after scheduling
    // has to count in full.
    EXPECT_EQ(node->polls, 5);
    node->unschedule(&PollingNode::CheckResult);
    EXPECT_FALSE(node->isScheduled(&PollingNode::CheckResult));
    for (int i = 0; i < 30; ++i) {
        Director::getInstance()->tick(kFrame);
    }
    EXPECT_EQ(node->polls, 5);
}

TEST_F(SchedulerFixture, NodeSchedulesPauseWithTheNodeAndStopAtCleanup) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    // Adding 100 lets one counter tell the two callbacks apart.
    node->scheduleOnce([&](float) { calls += 100; }, 0.5f, "once");
    node->pause();
    // Sixty ticks are twice the one-shot's delay, so it would have fired by now if its clock ran
    // on during the pause.
    for (int i = 0; i < 60; ++i) {
        Director::getInstance()->tick(kFrame);
    }
    EXPECT_EQ(calls, 0);
    node->resume();
    for (int i = 0; i < 30; ++i) {
        Director::getInstance()->tick(kFrame);
    }
    // 30 calls of the per-frame callback plus 100 from the one-shot, which comes due on the 30th
    // tick after the resume.
    EXPECT_EQ(calls, 130);
    // The node is still in the running scene, so it is the cleanup, not a removal from the scene,
    // that must end the per-frame schedule.
    node->cleanup();
    EXPECT_FALSE(node->isScheduled("tick"));
    for (int i = 0; i < 10; ++i) {
        Director::getInstance()->tick(kFrame);
    }
    EXPECT_EQ(calls, 130);
}

}  // namespace
}  // namespace engine
