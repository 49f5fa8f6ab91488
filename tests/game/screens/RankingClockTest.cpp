// The ranking clock: which texts are server stamps, where the week ends, and that the
// countdown keeps the part of a second each frame leaves over.
#include <gtest/gtest.h>

#include <string>

#include "screens/RankingClock.h"

using namespace game;

namespace {

using game::RankingClock;

TEST(RankingClockTest, OnlyFourteenDigitsAreAStamp) {
    const struct {
        const char* text;
        bool stamp;
    } cases[] = {
        {"20260916100000", true},
        {"2026091610000", false},
        {"202609161000000", false},
        {"2026091610000X", false},
        {"", false},
        {"20260916 10000", false},
    };
    for (const auto& c : cases) {
        RankingClock clock;
        EXPECT_EQ(RankingClock::IsStamp(c.text), c.stamp) << c.text;
        EXPECT_EQ(clock.Start(c.text), c.stamp) << c.text;
        EXPECT_EQ(clock.IsStarted(), c.stamp) << c.text;
    }
}

TEST(RankingClockTest, TheWeekEndsOnSundayAt235959) {
    const struct {
        const char* stamp;
        const char* endDate;
        int days;
        int seconds;
    } cases[] = {
        {"20260916100000", "20260920", 4, 13 * 3600 + 59 * 60 + 59},  // Wednesday
        {"20260920100000", "20260920", 0, 13 * 3600 + 59 * 60 + 59},  // Sunday
        {"20260914000000", "20260920", 6, 86399},                     // Monday
        {"20261231235959", "20270103", 3, 0},                         // over the new year
    };
    for (const auto& c : cases) {
        RankingClock clock;
        ASSERT_TRUE(clock.Start(c.stamp));
        CMyTime end = clock.GetWeekEnd();
        EXPECT_STREQ(end.GetDateSeqYMD(), c.endDate) << c.stamp;
        EXPECT_STREQ(end.GetTimeSeqHMS(), "235959") << c.stamp;
        EXPECT_EQ(clock.RemainDays(), c.days) << c.stamp;
        EXPECT_EQ(clock.RemainSecondsOfDay(), c.seconds) << c.stamp;
    }
}

TEST(RankingClockTest, TheRemainderOfEachTickIsCarried) {
    RankingClock clock;
    ASSERT_TRUE(clock.Start("20260916100000"));
    // 0.75 s frames: 0.75, 1.5 (one second, 0.5 kept), 1.25 (one more, 0.25 kept), 1.0 ...
    const int expectedMoves[] = {0, 1, 1, 1, 0, 1, 1, 1};
    int total = 0;
    for (int moved : expectedMoves) {
        EXPECT_EQ(clock.Tick(0.75f), moved) << total;
        total += moved;
    }
    // Six seconds in 6.0 s of frames: none lost (dropping the remainder would give four).
    EXPECT_EQ(total, 6);
    CMyTime now = clock.GetClock();
    EXPECT_STREQ(now.GetTimeSeqHMS(), "100006");
    // A long frame moves several seconds at once.
    EXPECT_EQ(clock.Tick(3.25f), 3);
}

TEST(RankingClockTest, PastTheWeeksEndTheCountdownRestsAtZero) {
    RankingClock clock;
    ASSERT_TRUE(clock.Start("20260920235958"));
    clock.Advance(5);
    EXPECT_EQ(clock.RemainDays(), 0);
    EXPECT_EQ(clock.RemainSecondsOfDay(), 0);
    EXPECT_EQ(clock.RemainText(false), "Remain Time 0 days 00:00:00");
    CMyTime now = clock.GetClock();
    EXPECT_STREQ(now.GetDateSeqYMD(), "20260921");  // the clock itself goes on
}

}  // namespace
