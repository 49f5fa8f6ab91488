/*
 * Converts between calendar dates, day numbers and date keys, and supplies the current time from
 * the machine or from a clock set by hand. Date arithmetic goes through the day number: a date
 * becomes a count of days, is moved there and is turned back, so month ends and leap years need no
 * cases of their own. The arithmetic knows no time zones and takes each day as 86,400 seconds.
 */
#include "server/Clock.h"

#include <cstdio>
#include <ctime>

namespace server {

// Howard Hinnant's days-from-civil algorithm: eras of 400 years (146,097 days) starting on
// 1 March, so that the leap day is the last day of a shifted year.
std::int64_t DaysFromCivil(int year, int month, int day) {
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted to round down: y = -1 gives
    // era -1 and yearOfEra 399, not era 0 and a negative year.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // Months count from March = 0, and (153 * m + 2) / 5 is the number of days before month m: 0
    // for March, 31 for April, 61 for May.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilTime CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters on an era's final day:
    // 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    CivilTime civil;
    civil.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    civil.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    civil.year = static_cast<int>(yearOfEra + era * 400 + (civil.month <= 2 ? 1 : 0));
    return civil;
}

int DayOfWeek(std::int64_t days) {
    // 1970-01-01 was a Thursday (4).
    const std::int64_t weekday = (days + 4) % 7;
    // The remainder takes the dividend's sign: day -5 gives -1, which becomes 6, a Saturday.
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

CivilTime AddSeconds(const CivilTime& time, std::int64_t seconds) {
    const std::int64_t base = DaysFromCivil(time.year, time.month, time.day) * 86400 +
                              time.hour * 3600 + time.minute * 60 + time.second;
    const std::int64_t total = base + seconds;
    std::int64_t days = total / 86400;
    std::int64_t secondOfDay = total % 86400;
    // Borrows a day for times before 1970: a total of -1 becomes day -1, second 86399, which is
    // 1969-12-31 23:59:59.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    CivilTime result = CivilFromDays(days);
    result.hour = static_cast<int>(secondOfDay / 3600);
    result.minute = static_cast<int>(secondOfDay / 60 % 60);
    result.second = static_cast<int>(secondOfDay % 60);
    return result;
}

std::string FormatStamp(const CivilTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second);
    return text;
}

int DateKey(const CivilTime& time) {
    return time.year * 10000 + time.month * 100 + time.day;
}

int DateKeyFromDays(std::int64_t days) {
    return DateKey(CivilFromDays(days));
}

int WeekKey(const CivilTime& time) {
    const std::int64_t days = DaysFromCivil(time.year, time.month, time.day);
    // Days since the week's Monday: Monday 0 ... Sunday 6.
    const int sinceMonday = (DayOfWeek(days) + 6) % 7;
    // Wednesday 2014-10-01 is 2 days past its Monday, so its key is 20140929.
    return DateKeyFromDays(days - sinceMonday);
}

int PreviousWeekKey(int weekKey) {
    const std::int64_t monday = DaysFromCivil(weekKey / 10000, weekKey / 100 % 100, weekKey % 100);
    return DateKeyFromDays(monday - 7);
}

bool ParseDateKey(const std::string& text, std::int64_t* days) {
    if (text.size() != 8) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // Cannot throw: eight digits are at most 99,999,999, which fits an int.
    const int key = std::stoi(text);
    const int year = key / 10000, month = key / 100 % 100, day = key % 100;
    if (month < 1 || month > 12 || day < 1 || day > 31) {
        return false;
    }
    const std::int64_t n = DaysFromCivil(year, month, day);
    if (DateKeyFromDays(n) != key) {
        return false;  // 31 April and its kin roll over: not a real date
    }
    *days = n;
    return true;
}

CivilTime SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct, so threads calling Now do not share a result buffer.
    struct tm local {};
    localtime_r(&now, &local);
    return CivilTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec};
}

CivilTime ManualClock::Now() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}

void ManualClock::Set(CivilTime time) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = time;
}

void ManualClock::Advance(std::int64_t seconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Read and written under one lock, so concurrent advances add up.
    m_now = AddSeconds(m_now, seconds);
}

}  // namespace server
