// A wait for one answer: opened by the screen, closed once by the answer or by the screen,
// whichever comes first, so the count of outside waits never goes wrong.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "net/OutsideWait.h"

using namespace game;

namespace {

TEST(OutsideAnswerWaitTest, EachOpeningIsClosedExactlyOnceWhoeverClosesFirst) {
    enum Step { kOpen, kClose };
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<bool> openAfter;  // IsOutsideWaitOpen after each step
    } cases[] = {
        {"answer, then the screen", {kOpen, kClose, kClose}, {true, false, false}},
        {"opened twice", {kOpen, kOpen, kClose}, {true, true, false}},
        {"closed before opened", {kClose, kOpen, kClose}, {false, true, false}},
        {"reopened for a second answer",
         {kOpen, kClose, kOpen, kClose},
         {true, false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutsideAnswerWait wait;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            if (c.steps[i] == kOpen) {
                wait.Open();
            } else {
                wait.Close();
            }
            EXPECT_EQ(IsOutsideWaitOpen(), c.openAfter[i]) << "step " << i;
            EXPECT_EQ(wait.IsOpen(), c.openAfter[i]) << "step " << i;
        }
    }
}

// The answer's thread and the screen's close race: one of them ends the wait, and another
// wait open meanwhile (a request's) stays open.
TEST(OutsideAnswerWaitTest, RacingClosesEndTheWaitOnceAndLeaveOtherWaitsOpen) {
    BeginOutsideWait();  // a request running at the same time
    for (int round = 0; round < 200; ++round) {
        OutsideAnswerWait wait;
        wait.Open();
        std::thread answer([&wait] { wait.Close(); });
        wait.Close();
        answer.join();
        ASSERT_TRUE(IsOutsideWaitOpen()) << "round " << round;
    }
    EndOutsideWait();
    EXPECT_FALSE(IsOutsideWaitOpen());
}

}  // namespace
