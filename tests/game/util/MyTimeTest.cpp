/*
 * Checks the calendar record CMyTime: stepping, intervals, day of week, text setters and getters,
 * and clock reading. The fixture pins the zone to UTC before each test, At() builds a record from
 * text and Stamp() turns it back into one string to compare. The setters keep fields as given,
 * while stepping, intervals and the day of week bring them into calendar range, so several tests
 * watch when that change shows. The getters return pointers into the record itself, so the tests
 * also pin down which texts a later call overwrites and that copies share none.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "util/MyTime.h"

using namespace game;

namespace {

// Calendar arithmetic depends on the zone: each test fixes it and restores the old one.
class MyTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The value is copied into a string because the pointer from getenv() may stop being valid
        // once setenv() changes the variable.
        if (const char* zone = std::getenv("TZ")) {
            m_savedZone = zone;
        }
        UseZone("UTC");
    }

    void TearDown() override {
        // An empty optional means TZ was not set at all. That differs from TZ set to an empty
        // text, so the variable is removed here rather than blanked.
        if (m_savedZone) {
            setenv("TZ", m_savedZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    // Changing the variable is not enough: tzset() makes the C library read it again, and
    // localtime_r() need not do so by itself. Tests may call this again after SetUp(), since
    // TearDown() restores the zone saved at the start.
    static void UseZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

    // A record at the given "YYYYMMDD" date and "HHMMSS" time.
    static CMyTime At(const char* date, const char* time) {
        CMyTime moment;
        // EXPECT_ rather than ASSERT_, because the fatal form returns without a value and does not
        // compile in a function that returns a record.
        EXPECT_TRUE(moment.SetDateSeqYMD(date)) << date;
        EXPECT_TRUE(moment.SetTimeSeqHMS(time)) << time;
        return moment;
    }

    // Takes a non-const record because the getters write into its texts. Date and time have
    // separate texts, so the second call does not spoil the first.
    static std::string Stamp(CMyTime& moment) {
        return std::string(moment.GetDateSeqYMD()) + " " + moment.GetTimeSeqHMS();
    }

private:
    std::optional<std::string> m_savedZone;
};

enum class Step { Second, Minute, Hour, Day };

struct StepCase {
    const char* date;
    const char* time;
    Step step;
    // Signed: a negative count steps back in time.
    int n;
    const char* expected;  // "YYYYMMDD HHMMSS"
    // 0 is Sunday, 6 is Saturday.
    int expectedDayOfWeek;
};

void Apply(CMyTime& moment, Step step, int n) {
    switch (step) {
        case Step::Second:
            moment.AddSecond(n);
            break;
        case Step::Minute:
            moment.AddMinute(n);
            break;
        case Step::Hour:
            moment.AddHour(n);
            break;
        case Step::Day:
            moment.AddDay(n);
            break;
    }
}

TEST_F(MyTimeTest, StepsRollOverMonthsAndYears) {
    // The long steps need arithmetic wider than int: 30000 days are 2,592,000,000 s, above
    // 2,147,483,647, and -40000 days are -3,456,000,000 s. The latter also lands in 1905, before
    // the epoch, where the time value is negative. 2014 and 2016 together cover a February of 28
    // and of 29 days.
    const StepCase cases[] = {
        {"20141231", "000000", Step::Day, 1, "20150101 000000", 4},
        {"20140131", "120000", Step::Day, 1, "20140201 120000", 6},
        {"20140228", "235959", Step::Second, 1, "20140301 000000", 6},
        {"20160228", "100000", Step::Day, 1, "20160229 100000", 1},
        {"20150101", "000000", Step::Second, -1, "20141231 235959", 3},
        {"20141231", "233000", Step::Minute, 90, "20150101 010000", 4},
        {"20150101", "000000", Step::Hour, -25, "20141230 230000", 2},
        {"20000101", "000000", Step::Day, 30000, "20820219 000000", 4},  // past an int of s
        {"20140926", "070509", Step::Day, -40000, "19050322 070509", 3},
        {"20140926", "070509", Step::Second, 0, "20140926 070509", 5},
    };
    for (const StepCase& c : cases) {
        // A fresh record for each row, so that one step cannot feed into the next.
        CMyTime moment = At(c.date, c.time);
        Apply(moment, c.step, c.n);
        EXPECT_EQ(Stamp(moment), c.expected) << c.date << " " << c.time << " by " << c.n;
        EXPECT_EQ(moment.GetDayOfWeek(), c.expectedDayOfWeek) << c.expected;
    }
}

TEST_F(MyTimeTest, AddDayStepsBy86400SecondsAcrossADaylightSavingChange) {
    // Central European time: clocks go forward at 02:00 on 30 March 2014.
    UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
    CMyTime moment = At("20140329", "120000");
    // Noon on the 29th is 11:00 UTC. Adding 86400 s gives 11:00 UTC on the 30th, which is 13:00 at
    // the new offset of two hours, so the day advances but the clock reading does not stay at
    // noon.
    moment.AddDay(1);
    EXPECT_EQ(Stamp(moment), "20140330 130000");
    EXPECT_GT(moment.GetCalendar().tm_isdst, 0);

    // The daylight-saving flag of the clock reading does not shift a moment set from text
    // into the other season: whatever the season of the test run, both hold noon.
    CMyTime summer = At("20140701", "120000");
    // A step of zero moves nothing but still normalises the record, which sets tm_isdst to suit
    // the date.
    summer.AddSecond(0);
    EXPECT_EQ(Stamp(summer), "20140701 120000");
    EXPECT_GT(summer.GetCalendar().tm_isdst, 0);
    // The copy starts with the summer flag set. If that flag were still applied to the January
    // date, noon would be read as summer time and come out as 11:00.
    CMyTime winter = summer;
    ASSERT_TRUE(winter.SetDateSeqYMD("20140101"));
    winter.AddSecond(0);
    EXPECT_EQ(Stamp(winter), "20140101 120000");
    EXPECT_EQ(winter.GetCalendar().tm_isdst, 0);
}

// One way of triggering normalisation. The name only labels a failure, and the function acts on
// the record passed to it.
struct NormaliseCase {
    const char* name;
    void (*normalise)(CMyTime&);
};

TEST_F(MyTimeTest, Day31OfA30DayMonthBecomesTheFirstOfTheNextAfterNormalising) {
    // 31 September is 1 October 2014, a Wednesday, hence day 3. The last row covers the record
    // passed as the argument, which is normalised just like the one the method is called on.
    const NormaliseCase cases[] = {
        {"GetDayOfWeek", [](CMyTime& t) { EXPECT_EQ(t.GetDayOfWeek(), 3); }},
        {"AddSecond(0)", [](CMyTime& t) { t.AddSecond(0); }},
        {"GetIntervalSecond",
         [](CMyTime& t) {
             // The copy holds the same out-of-range date, so the interval is 0 and the check after
             // the call looks at t itself.
             CMyTime other = t;
             EXPECT_EQ(t.GetIntervalSecond(other), 0);
         }},
        {"as the other of GetIntervalDay",
         [](CMyTime& t) {
             CMyTime from;
             ASSERT_TRUE(from.SetDateSeqYMD("20140930"));
             ASSERT_TRUE(from.SetTimeSeqHMS("080000"));
             EXPECT_EQ(from.GetIntervalDay(t), 1);
         }},
    };
    for (const NormaliseCase& c : cases) {
        CMyTime moment = At("20140931", "080000");
        // The setter accepts day 31 and the getter writes the fields as they stand, which proves
        // that the later change comes from the call under test.
        EXPECT_STREQ(moment.GetDateSeqYMD(), "20140931") << "not before normalising";
        c.normalise(moment);
        EXPECT_STREQ(moment.GetDateSeqYMD(), "20141001") << c.name;
    }
}

TEST_F(MyTimeTest, ConstIntervalLeavesTheOtherRecordAsItWas) {
    CMyTime from = At("20140930", "000000");
    // Being const, this record can be measured against but not normalised. The interval still
    // counts 31 September as 1 October, one day or 86400 s after the 30th, while tm_mday stays 31.
    const CMyTime to = At("20140931", "000000");
    EXPECT_EQ(from.GetIntervalSecond(to), 86400);
    EXPECT_EQ(to.GetCalendar().tm_mday, 31);
}

struct IntervalCase {
    const char* fromDate;
    const char* fromTime;
    const char* toDate;
    const char* toTime;
    int seconds;
    int minutes;
    int hours;
    int days;
};

TEST_F(MyTimeTest, IntervalsTruncateTowardZero) {
    // Partial units are dropped in both directions. 604799 s is one second short of a week, so it
    // gives 6 days, 167 hours and 10079 minutes. -90 s gives -1 minute and 0 hours, where rounding
    // down would give -2 and -1.
    const IntervalCase cases[] = {
        // Monday 00:00:00 to Sunday 23:59:59 of the same week, and back.
        {"20140922", "000000", "20140928", "235959", 604799, 10079, 167, 6},
        {"20140928", "235959", "20140922", "000000", -604799, -10079, -167, -6},
        {"20140922", "000000", "20140922", "235900", 86340, 1439, 23, 0},
        {"20140922", "000130", "20140922", "000000", -90, -1, 0, 0},
        {"20140930", "120000", "20141001", "120000", 86400, 1440, 24, 1},
        {"20141231", "235959", "20150101", "000000", 1, 0, 0, 0},
        {"20160228", "000000", "20160301", "000000", 172800, 2880, 48, 2},
    };
    for (const IntervalCase& c : cases) {
        CMyTime from = At(c.fromDate, c.fromTime);
        CMyTime to = At(c.toDate, c.toTime);
        // The same pair is measured in all four units, so the calls must leave both moments
        // unchanged.
        EXPECT_EQ(from.GetIntervalSecond(to), c.seconds) << c.fromDate << " -> " << c.toDate;
        EXPECT_EQ(from.GetIntervalMinute(to), c.minutes) << c.fromDate << " -> " << c.toDate;
        EXPECT_EQ(from.GetIntervalHour(to), c.hours) << c.fromDate << " -> " << c.toDate;
        EXPECT_EQ(from.GetIntervalDay(to), c.days) << c.fromDate << " -> " << c.toDate;
    }
}

TEST_F(MyTimeTest, DayOfWeekCountsFromSunday) {
    const struct {
        const char* date;
        int dayOfWeek;
    } cases[] = {
        {"20140921", 0}, {"20140922", 1}, {"20140926", 5},
        {"20140927", 6}, {"20150101", 4}, {"20000229", 2},
    };
    for (const auto& c : cases) {
        CMyTime moment = At(c.date, "120000");
        EXPECT_EQ(moment.GetDayOfWeek(), c.dayOfWeek) << c.date;
    }
}

TEST_F(MyTimeTest, SequentialSettersCheckTheirLength) {
    CMyTime moment = At("20140926", "101112");
    // A date must have exactly eight characters: seven, nine and none are refused, and the record
    // keeps its former date.
    EXPECT_FALSE(moment.SetDateSeqYMD("2014092"));
    EXPECT_FALSE(moment.SetDateSeqYMD("201409261"));
    EXPECT_FALSE(moment.SetDateSeqYMD(""));
    EXPECT_STREQ(moment.GetDateSeqYMD(), "20140926");

    // Four to six characters are accepted here. With four, only hour and minute are written.
    EXPECT_TRUE(moment.SetTimeSeqHMS("1530"));
    EXPECT_STREQ(moment.GetTimeFmtHMS(), "15:30:12");  // the seconds are left
    EXPECT_TRUE(moment.SetTimeSeqHMS("153045"));
    EXPECT_STREQ(moment.GetTimeFmtHMS(), "15:30:45");
    // A fifth character alone is taken as the whole seconds value, so "08094" gives 4 seconds, not
    // 40.
    EXPECT_TRUE(moment.SetTimeSeqHMS("08094"));
    EXPECT_STREQ(moment.GetTimeFmtHMS(), "08:09:04");
    // Three characters are refused before anything is written, so even the hour stays.
    EXPECT_FALSE(moment.SetTimeSeqHMS("153"));
    EXPECT_STREQ(moment.GetTimeFmtHMS(), "08:09:04");
    EXPECT_STREQ(moment.GetDateSeqYMD(), "20140926");  // the date is left alone
}

TEST_F(MyTimeTest, SeparatedDateSetterReadsFixedPositions) {
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"2014-09-26", "20140926"},
        {"2014.09.26 15:30:45", "20140926"},
        {"1999/1x/05", "19990105"},  // leading digits only
        {"2014/09/26" + std::string(300, '!'), "20140926"},
    };
    for (const auto& c : cases) {
        CMyTime moment = At("20000101", "010203");
        EXPECT_TRUE(moment.SetDateFmtYMD(c.text.c_str()));
        EXPECT_STREQ(moment.GetDateSeqYMD(), c.expected) << c.text;
        EXPECT_STREQ(moment.GetTimeSeqHMS(), "010203");
    }
}

TEST_F(MyTimeTest, SeparatedTimeSetterSkipsEmptyPieces) {
    const struct {
        std::string text;
        bool accepted;
        const char* expected;  // "HH:MM:SS" after the call, from 10:11:12
    } cases[] = {
        {"7:05", true, "07:05:12"},
        {"07:05:30", true, "07:05:30"},
        {"7::05::9", true, "07:05:09"},
        {":7:05", true, "07:05:12"},
        {"7", false, "07:11:12"},  // the hour is already set
        {"7:", false, "07:11:12"},
        {"", false, "10:11:12"},
        {":::", false, "10:11:12"},
        // Only the first 31 bytes count: the second piece ends there.
        {"01:" + std::string(28, '0') + "5:44", true, "01:00:12"},
        {"01:02:" + std::string(500, 'x'), true, "01:02:00"},
    };
    for (const auto& c : cases) {
        // The odd start time 10:11:12 shows which fields a call wrote and which it left.
        CMyTime moment = At("20140926", "101112");
        EXPECT_EQ(moment.SetTimeFmtHMS(c.text.c_str()), c.accepted) << c.text;
        EXPECT_STREQ(moment.GetTimeFmtHMS(), c.expected) << c.text;
        EXPECT_STREQ(moment.GetDateSeqYMD(), "20140926");
    }
}

TEST_F(MyTimeTest, GettersWriteTheFormatsIntoTheRecordsOwnTexts) {
    CMyTime moment = At("20140926", "070509");
    // The lambdas capture nothing, so they convert to plain function pointers and getters with and
    // without a separator fit one table.
    const struct {
        const char* (*get)(CMyTime&);
        const char* expected;
    } cases[] = {
        {[](CMyTime& t) { return t.GetDateFmtYMD("."); }, "2014.09.26"},
        {[](CMyTime& t) { return t.GetDateSeqYMD(); }, "20140926"},
        {[](CMyTime& t) { return t.GetDateFmtYM("-"); }, "2014-09"},
        {[](CMyTime& t) { return t.GetDateSeqYM(); }, "201409"},
        {[](CMyTime& t) { return t.GetDateFmtMD("/"); }, "09/26"},
        {[](CMyTime& t) { return t.GetDateSeqMD(); }, "0926"},
        {[](CMyTime& t) { return t.GetTimeFmtHM(); }, "07:05"},
        {[](CMyTime& t) { return t.GetTimeSeqHM(); }, "0705"},
        {[](CMyTime& t) { return t.GetTimeFmtHMS(); }, "07:05:09"},
        {[](CMyTime& t) { return t.GetTimeSeqHMS(); }, "070509"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.get(moment), c.expected);
    }

    // The record took its milliseconds from somewhere other than the two text setters, so the
    // expected text is built from GetMillisecond() instead of a constant.
    char milliseconds[8];
    std::snprintf(milliseconds, sizeof milliseconds, "%03d", moment.GetMillisecond());
    EXPECT_EQ(std::string(moment.GetTimeFmtHMSH()), std::string("07:05:09:") + milliseconds);
    EXPECT_EQ(std::string(moment.GetTimeSeqHMSH()), std::string("070509") + milliseconds);

    // The next getter of the same kind overwrites the text; the other kind's text stays.
    const char* date = moment.GetDateSeqYMD();
    const char* time = moment.GetTimeFmtHM();
    // Both sides are const char*, so this compares addresses: the two date getters must return the
    // same text, which is why date reads "09/26" afterwards.
    EXPECT_EQ(moment.GetDateFmtMD("/"), date);
    EXPECT_STREQ(date, "09/26");
    EXPECT_STREQ(time, "07:05");
}

TEST_F(MyTimeTest, ALongSeparatorIsCutToTheDateText) {
    CMyTime moment = At("20140926", "070509");
    const std::string separator(400, '-');
    // Four year digits and 251 dashes already fill the 255 characters, so month and day no longer
    // fit. The text is cut rather than written past its end.
    const std::string date = moment.GetDateFmtYMD(separator.c_str());
    EXPECT_EQ(date.size(), 255u);
    EXPECT_EQ(date.substr(0, 5), "2014-");
}

TEST_F(MyTimeTest, CopiesAreIndependentValues) {
    CMyTime ranking = At("20140926", "070509");
    CMyTime copy = ranking;
    copy.AddDay(3);
    EXPECT_STREQ(ranking.GetDateSeqYMD(), "20140926");
    EXPECT_STREQ(copy.GetDateSeqYMD(), "20140929");
    // Compares addresses, not contents: each record must return its own text, or formatting one
    // would change what the other returned.
    EXPECT_NE(copy.GetDateSeqYMD(), ranking.GetDateSeqYMD());
}

// "HH:MM:SS:mmm"
bool IsClockTextWithMilliseconds(const std::string& text) {
    // A colon in the shape demands a colon in the text, and a 0 stands for any digit. With the
    // lengths found equal first, the loop can index both strings.
    const std::string shape = "00:00:00:000";
    if (text.size() != shape.size()) {
        return false;
    }
    for (size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == ':' ? text[i] != ':' : !digit) {
            return false;
        }
    }
    return true;
}

// Division drops the rest below a millisecond, so 1999 microseconds count as 1.
long long MillisecondsOf(const struct timeval& reading) {
    return static_cast<long long>(reading.tv_sec) * 1000 + reading.tv_usec / 1000;
}

long long MillisecondsOf(const CMyTime& moment) {
    // Works on a copy because timegm() may rewrite the structure it is given. It reads the fields
    // as UTC, which is right only while the fixture's UTC zone is in force.
    struct tm calendar = moment.GetCalendar();
    return static_cast<long long>(timegm(&calendar)) * 1000 + moment.GetMillisecond();
}

TEST_F(MyTimeTest, ReadsTheClockToTheMillisecond) {
    const struct {
        const char* name;
        CMyTime (*read)();
    } readers[] = {
        {"constructor", [] { return CMyTime(); }},
        {"GetCurrentTimeEx", [] { return CMyTime::GetCurrentTimeEx(); }},
        {"GetCurrentTime",
         [] {
             // Starts in 1999 so that a call which failed to refresh the record would fall far
             // below the lower bound.
             CMyTime moment = At("19990101", "000000");
             moment.GetCurrentTime();
             return moment;
         }},
    };
    for (const auto& reader : readers) {
        // The reading is bracketed by two system readings. Equality is allowed at both ends, since
        // all three may fall within one millisecond once the microseconds are dropped.
        struct timeval before {};
        gettimeofday(&before, nullptr);
        CMyTime moment = reader.read();
        struct timeval after {};
        gettimeofday(&after, nullptr);

        EXPECT_GE(MillisecondsOf(moment), MillisecondsOf(before)) << reader.name;
        EXPECT_LE(MillisecondsOf(moment), MillisecondsOf(after)) << reader.name;
        EXPECT_GE(moment.GetMillisecond(), 0);
        EXPECT_LE(moment.GetMillisecond(), 999);
        const std::string text = moment.GetTimeFmtHMSH();
        EXPECT_TRUE(IsClockTextWithMilliseconds(text)) << text;
        // Offset 9 skips "HH:MM:SS:" and leaves the three digits.
        EXPECT_EQ(std::stoi(text.substr(9)), moment.GetMillisecond()) << text;
    }
}

}  // namespace
