#pragma once

#include <string>

#include "util/MyTime.h"

namespace game {

// The ranking screen's clock: the server's time of this week's list, kept running second by
// second while the screen shows, and the end of the ranking week it belongs to (Sunday
// 23:59:59 of the server's time). Both are calendar records of the server's local time.
class RankingClock {
public:
    // The server stamp "YYYYMMDDhhmmss". Any other text (a different length, a character that
    // is not a digit) is not read: the result is false and the clock is left as it was.
    static bool IsStamp(const std::string& stamp);

    // Sets the clock to the stamp and the week's end to the following Sunday at 23:59:59, or
    // the same day's when the stamp is a Sunday; the fraction of a second still to come is
    // forgotten. False, with nothing changed, for a text that is not a stamp.
    bool Start(const std::string& stamp);
    bool IsStarted() const { return m_started; }

    // Adds dt seconds of screen time; for every whole second gathered the clock moves one
    // second on, and the part of a second left over is kept for the next call, so the clock
    // never falls behind the frames. The number of seconds the clock moved.
    int Tick(float dtSeconds);
    // Moves the clock on by whole seconds (the time the screen stood paused).
    void Advance(int seconds);

    // Whole days and the seconds of the last day from the clock to the week's end. Once the
    // end has passed both are 0: the countdown rests at zero while the clock goes on.
    int RemainDays() const;
    int RemainSecondsOfDay() const;
    // The countdown as the screen shows it: "남은 시간 %d일 %s" in Korean, "Remain Time %d
    // days %s" otherwise, with the seconds written as "hh:mm:ss".
    std::string RemainText(bool korean) const;

    const CMyTime& GetClock() const { return m_clock; }
    const CMyTime& GetWeekEnd() const { return m_weekEnd; }

private:
    int RemainSeconds() const;

    CMyTime m_clock;
    CMyTime m_weekEnd;
    float m_accumulatedSeconds = 0.0f;
    bool m_started = false;
};

}  // namespace game
