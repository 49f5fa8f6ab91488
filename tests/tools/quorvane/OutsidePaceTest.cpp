// The script driver never runs ahead of the outside world: on a virtual clock, game time
// since an outside wait opened never exceeds real time since then, and frames with no wait
// open never wait at all.
#include <gtest/gtest.h>

#include "OutsidePace.h"
#include "net/OutsideWait.h"

using namespace game;

namespace {

using game::OutsidePace;

constexpr double kFrame = 1.0 / 60.0;

// Real time that moves only when the pace sleeps, or when the test says the machine spent
// time on a frame.
class VirtualClock : public game::RealClock {
public:
    double Now() const override { return m_now; }
    void SleepUntil(double seconds) override {
        ++sleeps;
        if (seconds > m_now) {
            m_now = seconds;
        }
    }
    void Spend(double seconds) { m_now += seconds; }

    int sleeps = 0;

private:
    double m_now = 1000.0;
};

TEST(OutsidePaceTest, WithNoWaitOpenFramesRunAtOnce) {
    VirtualClock clock;
    bool open = false;
    OutsidePace pace(clock, [&open] { return open; });
    for (int frame = 0; frame < 600; ++frame) {
        pace.BeforeFrame(kFrame);
    }
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_DOUBLE_EQ(clock.Now(), 1000.0);
}

// The sign-in wait: ten seconds of frames while the host's answer is awaited take ten
// seconds of real time, however fast the frames themselves are.
TEST(OutsidePaceTest, WhileAWaitIsOpenGameTimeNeverOutrunsRealTime) {
    VirtualClock clock;
    bool open = false;
    OutsidePace pace(clock, [&open] { return open; });
    for (int frame = 0; frame < 120; ++frame) {
        pace.BeforeFrame(kFrame);  // two seconds ahead of real time before the wait
    }
    open = true;
    const double realAtOpen = clock.Now();
    double gameSinceOpen = 0.0;
    for (int frame = 0; frame < 600; ++frame) {
        pace.BeforeFrame(kFrame);
        gameSinceOpen += kFrame;
        clock.Spend(0.0001);  // the frame itself costs a tenth of a millisecond
        ASSERT_LE(gameSinceOpen, clock.Now() - realAtOpen + 1e-9) << "frame " << frame;
    }
    EXPECT_NEAR(clock.Now() - realAtOpen, 10.0, 0.01);
}

// A machine slower than real time is never held back, and a wait closed lets the frames race
// again, the next wait being paced from its own start.
TEST(OutsidePaceTest, SlowFramesAreNotHeldAndAClosedWaitStopsThePace) {
    VirtualClock clock;
    bool open = true;
    OutsidePace pace(clock, [&open] { return open; });
    for (int frame = 0; frame < 60; ++frame) {
        pace.BeforeFrame(kFrame);
        clock.Spend(kFrame * 2.0);
    }
    const int sleepsWhileSlow = clock.sleeps;
    open = false;
    const double realAtClose = clock.Now();
    for (int frame = 0; frame < 60; ++frame) {
        pace.BeforeFrame(kFrame);
    }
    // Only the wait's first frame, which no real time had covered yet, was held.
    EXPECT_EQ(sleepsWhileSlow, 1);
    EXPECT_DOUBLE_EQ(clock.Now(), realAtClose);
    open = true;
    pace.BeforeFrame(kFrame);
    EXPECT_NEAR(clock.Now() - realAtClose, kFrame, 1e-9);
}

// By default the pace follows the count of open exchanges that the request runner and the
// host keep.
TEST(OutsidePaceTest, TheDefaultPaceFollowsTheOpenExchanges) {
    VirtualClock clock;
    OutsidePace pace(clock);
    pace.BeforeFrame(kFrame);
    EXPECT_EQ(clock.sleeps, 0);
    BeginOutsideWait();
    pace.BeforeFrame(kFrame);
    pace.BeforeFrame(kFrame);
    EndOutsideWait();
    EXPECT_NEAR(clock.Now() - 1000.0, 2 * kFrame, 1e-9);
}

}  // namespace
