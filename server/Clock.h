#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace server {

// Server time is the server's local calendar time. Everything that depends on the date (the
// ranking week, the attendance day, the 14-digit stamp) reads it through a Clock so that a
// test can fix the moment and step across midnight or a week boundary.
struct CivilTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const CivilTime&) const = default;
};

// Days since 1970-01-01 of a proleptic Gregorian date (negative before it).
std::int64_t DaysFromCivil(int year, int month, int day);
// The inverse of DaysFromCivil; the time of day of the result is 00:00:00.
CivilTime CivilFromDays(std::int64_t days);
// 0-6, Sunday = 0.
int DayOfWeek(std::int64_t days);
// The time moved by a number of seconds (negative allowed), renormalised.
CivilTime AddSeconds(const CivilTime& time, std::int64_t seconds);

// "YYYYMMDDhhmmss", the stamp the ranking replies carry.
std::string FormatStamp(const CivilTime& time);
// YYYYMMDD as a number (20141001), the key of a day.
int DateKey(const CivilTime& time);
int DateKeyFromDays(std::int64_t days);
// The date key of the Monday that starts the week holding time (weeks run Monday 00:00:00 to
// Sunday 23:59:59).
int WeekKey(const CivilTime& time);
// The week key of the week before the one that starts on weekKey.
int PreviousWeekKey(int weekKey);
// Parses an eight-digit date key (a real calendar date) into its day number; false otherwise.
bool ParseDateKey(const std::string& text, std::int64_t* days);

class Clock {
public:
    virtual ~Clock() = default;
    virtual CivilTime Now() const = 0;
};

// The machine's local time.
class SystemClock final : public Clock {
public:
    CivilTime Now() const override;
};

// A clock that stands still until it is set or advanced; safe to move while server threads
// read it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(CivilTime start) : m_now(start) {}
    CivilTime Now() const override;
    void Set(CivilTime time);
    void Advance(std::int64_t seconds);

private:
    mutable std::mutex m_mutex;
    CivilTime m_now;
};

}  // namespace server
