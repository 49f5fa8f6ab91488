/*
 * Runs a clock from a 14-digit stamp and counts down to the end of that week's Sunday. Start sets
 * both the clock and the week's end, Tick and Advance move only the clock, and the Remain methods
 * work out the difference afresh at each call.
 */
#include "screens/RankingClock.h"

#include <cstdio>

#include "util/MyFormat.h"

namespace game {

namespace {

constexpr std::size_t kStampLength = 14;
constexpr int kDateLength = 8;
constexpr const char* kWeekEndTime = "235959";
constexpr int kDaysPerWeek = 7;
constexpr int kSunday = 0;
constexpr int kSecondsPerDay = 86400;

}  // namespace

bool RankingClock::IsStamp(const std::string& stamp) {
    if (stamp.size() != kStampLength) {
        return false;
    }
    for (const char c : stamp) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

bool RankingClock::Start(const std::string& stamp) {
    // A rejected stamp leaves the clock and the week's end as they were.
    if (!IsStamp(stamp)) {
        return false;
    }
    const std::string date = stamp.substr(0, kDateLength);
    const std::string time = stamp.substr(kDateLength);
    m_accumulatedSeconds = 0.0f;
    m_clock.SetDateSeqYMD(date.c_str());
    m_clock.SetTimeSeqHMS(time.c_str());
    m_weekEnd.SetDateSeqYMD(date.c_str());
    m_weekEnd.SetTimeSeqHMS(kWeekEndTime);
    const int dayOfWeek = m_clock.GetDayOfWeek();
    // Day 3 adds 7 - 3 = 4 days; on a Sunday the week ends the same evening.
    if (dayOfWeek != kSunday) {
        m_weekEnd.AddDay(kDaysPerWeek - dayOfWeek);
    }
    m_started = true;
    return true;
}

int RankingClock::Tick(float dtSeconds) {
    m_accumulatedSeconds += dtSeconds;
    int moved = 0;
    // The fraction is carried over: 0.6 s held plus 1.7 s moves the clock by 2 and keeps 0.3.
    while (m_accumulatedSeconds >= 1.0f) {
        m_accumulatedSeconds -= 1.0f;
        ++moved;
    }
    if (moved > 0) {
        m_clock.AddSecond(moved);
    }
    return moved;
}

void RankingClock::Advance(int seconds) {
    m_clock.AddSecond(seconds);
}

int RankingClock::RemainSeconds() const {
    CMyTime clock = m_clock;
    const int seconds = clock.GetIntervalSecond(m_weekEnd);
    // Held at 0 once the week is over, so neither days nor text turn negative.
    return seconds > 0 ? seconds : 0;
}

int RankingClock::RemainDays() const {
    return RemainSeconds() / kSecondsPerDay;
}

// With 200000 s left, RemainDays gives 2 and this gives 27200.
int RankingClock::RemainSecondsOfDay() const {
    return RemainSeconds() % kSecondsPerDay;
}

std::string RankingClock::RemainText(bool korean) const {
    const std::string clockText = CMyFormat::FormatSecToHour(RemainSecondsOfDay());
    char text[96];
    std::snprintf(text, sizeof text, korean ? "남은 시간 %d일 %s" : "Remain Time %d days %s",
                  RemainDays(), clockText.c_str());
    return text;
}

}  // namespace game
