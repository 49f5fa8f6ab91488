#pragma once

#include <ctime>

namespace game {

// One moment of local calendar time: read the clock, set date and time of day from the
// server's texts, write them back as texts, step by seconds, measure intervals and tell the
// day of the week. A plain copyable value; one thread at a time.
//
// Setting the date leaves the time of day alone and vice versa; out-of-range fields (day 31
// of a 30-day month, second 60) are rolled over, and the day of week/year recomputed, by
// the next normalising operation (the intervals, AddSecond and its kin, GetDayOfWeek).
class CMyTime {
public:
    // millisecond = 0, then GetCurrentTime().
    CMyTime();

    // calendar = the current local time, millisecond = the milliseconds within its second
    // (both from the same clock reading).
    void GetCurrentTime();
    static CMyTime GetCurrentTimeEx();

    // Exactly 8 bytes "YYYYMMDD"; false and no change otherwise.
    bool SetDateSeqYMD(const char* text);
    // Year in bytes 0-3, month in 5-6, day in 8-9 (any one-byte separators). Only the first
    // 31 bytes are looked at. Always true.
    bool SetDateFmtYMD(const char* text);
    // "HHMM" or "HHMMSS": at least 4 bytes, the second set only when the text is longer than
    // 4 bytes; false and no change when shorter than 4 bytes.
    bool SetTimeSeqHMS(const char* text);
    // "H:M[:S]" pieces; empty pieces are skipped. False with no change when there is no
    // first piece, false with the hour set when there is no second; a missing third piece
    // leaves the second unchanged. Only the first 31 bytes are looked at.
    bool SetTimeFmtHMS(const char* text);

    // The getters write into the record's own date (or time) text and return it; the next
    // getter of the same kind overwrites it. Month is 1-12, year the full year.
    const char* GetDateFmtYMD(const char* sep);  // "%04d%s%02d%s%02d"
    const char* GetDateSeqYMD();                 // "%04d%02d%02d"
    const char* GetDateFmtYM(const char* sep);   // "%04d%s%02d"
    const char* GetDateSeqYM();                  // "%04d%02d"
    const char* GetDateFmtMD(const char* sep);   // "%02d%s%02d"
    const char* GetDateSeqMD();                  // "%02d%02d"
    const char* GetTimeFmtHMSH();                // "%02d:%02d:%02d:%03d" with milliseconds
    const char* GetTimeSeqHMSH();                // "%02d%02d%02d%03d"
    const char* GetTimeFmtHM();                  // "%02d:%02d"
    const char* GetTimeSeqHM();                  // "%02d%02d"
    const char* GetTimeFmtHMS();                 // "%02d:%02d:%02d"
    const char* GetTimeSeqHMS();                 // "%02d%02d%02d"

    // other's moment less this one's, in whole seconds (truncated); both records are
    // normalised. The const overloads normalise a copy of other. Minute, hour and day
    // divide the seconds and truncate toward zero (-90 s is -1 minute).
    int GetIntervalSecond(CMyTime& other);
    int GetIntervalSecond(const CMyTime& other);
    int GetIntervalMinute(CMyTime& other);
    int GetIntervalMinute(const CMyTime& other);
    int GetIntervalHour(CMyTime& other);
    int GetIntervalHour(const CMyTime& other);
    int GetIntervalDay(CMyTime& other);
    int GetIntervalDay(const CMyTime& other);

    // Moves the moment by n seconds (n may be negative) and replaces every calendar field
    // with the local time of the result; AddDay steps by 86,400 s, not by a calendar day.
    // The millisecond and the texts are not touched.
    void AddSecond(int n);
    void AddMinute(int n);
    void AddHour(int n);
    void AddDay(int n);

    // 0-6, Sunday = 0 (normalises the record).
    int GetDayOfWeek();

    // Read-only access to the fields for callers that need a number rather than a text.
    const struct tm& GetCalendar() const { return m_tm; }
    int GetMillisecond() const { return m_nMillisecond; }

private:
    static constexpr int kTextBytes = 256;
    // The setters that take separated texts read at most this many bytes of them.
    static constexpr int kSetterTextMaxBytes = 31;

    void ForgetDaylightSaving();
    time_t Normalise();
    void AddSecondsWide(long long seconds);
    const char* WriteDate(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* WriteTime(const char* format, ...) __attribute__((format(printf, 2, 3)));

    struct tm m_tm;
    int m_nMillisecond;
    char m_szDate[kTextBytes];
    char m_szTime[kTextBytes];
};

}  // namespace game
