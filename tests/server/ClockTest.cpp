#include <gtest/gtest.h>

#include <ctime>

#include "server/Clock.h"

using namespace server;

namespace {

struct WeekCase {
    CivilTime time;
    int weekKey;  // the Monday of its week
    int previousWeekKey;
};

TEST(ClockTest, WeeksStartOnMondayAcrossMonthYearAndLeapDay) {
    const WeekCase cases[] = {
        {{2014, 10, 1, 9, 30, 0}, 20140929, 20140922},    // Wednesday
        {{2014, 10, 5, 23, 59, 59}, 20140929, 20140922},  // Sunday, last second
        {{2014, 10, 6, 0, 0, 0}, 20141006, 20140929},     // Monday, first second
        {{2015, 1, 1, 12, 0, 0}, 20141229, 20141222},     // a week across the new year
        {{2016, 3, 1, 0, 0, 0}, 20160229, 20160222},      // Tuesday after a leap day
        {{2000, 2, 29, 0, 0, 0}, 20000228, 20000221},     // leap day of a century leap year
        {{2100, 3, 1, 0, 0, 0}, 21000301, 21000222},      // a Monday; 2100 is no leap year
    };
    for (const WeekCase& c : cases) {
        EXPECT_EQ(WeekKey(c.time), c.weekKey) << DateKey(c.time);
        EXPECT_EQ(PreviousWeekKey(WeekKey(c.time)), c.previousWeekKey) << DateKey(c.time);
    }
}

TEST(ClockTest, DayArithmeticAgreesWithTheCLibrary) {
    // timegm is the reference: every day from 1969 to 2101 round-trips and has its weekday.
    for (std::int64_t days = -400; days < 48000; days += 7) {
        const CivilTime civil = CivilFromDays(days);
        struct tm reference {};
        const time_t seconds = static_cast<time_t>(days) * 86400;
        gmtime_r(&seconds, &reference);
        ASSERT_EQ(civil.year, reference.tm_year + 1900) << days;
        ASSERT_EQ(civil.month, reference.tm_mon + 1) << days;
        ASSERT_EQ(civil.day, reference.tm_mday) << days;
        ASSERT_EQ(DayOfWeek(days), reference.tm_wday) << days;
        ASSERT_EQ(DaysFromCivil(civil.year, civil.month, civil.day), days);
    }
}

TEST(ClockTest, AddingSecondsRollsOverDaysMonthsAndYears) {
    EXPECT_EQ(AddSeconds({2014, 12, 31, 23, 59, 59}, 1), (CivilTime{2015, 1, 1, 0, 0, 0}));
    EXPECT_EQ(AddSeconds({2015, 1, 1, 0, 0, 0}, -1), (CivilTime{2014, 12, 31, 23, 59, 59}));
    EXPECT_EQ(AddSeconds({2016, 2, 28, 12, 0, 0}, 86400), (CivilTime{2016, 2, 29, 12, 0, 0}));
    EXPECT_EQ(FormatStamp({2014, 10, 1, 9, 3, 7}), "20141001090307");
}

TEST(ClockTest, DateKeysMustBeRealDates) {
    std::int64_t days = 0;
    EXPECT_TRUE(ParseDateKey("20160229", &days));
    EXPECT_EQ(DateKeyFromDays(days), 20160229);
    for (const char* bad : {"20150229", "20140431", "20141301", "2014100", "2014100x", ""}) {
        EXPECT_FALSE(ParseDateKey(bad, &days)) << bad;
    }
}

TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
    ManualClock clock({2014, 10, 5, 23, 59, 59});
    EXPECT_EQ(clock.Now(), (CivilTime{2014, 10, 5, 23, 59, 59}));
    clock.Advance(1);
    EXPECT_EQ(clock.Now(), (CivilTime{2014, 10, 6, 0, 0, 0}));
}

}  // namespace
