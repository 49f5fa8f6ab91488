#include "util/MyTime.h"

#include <sys/time.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace game {

namespace {

constexpr int kYearBase = 1900;
constexpr long long kSecondsPerMinute = 60;
constexpr long long kSecondsPerHour = 3600;
constexpr long long kSecondsPerDay = 86400;

// The leading decimal digits of a fixed field of bytes (0 when it has none). Fields are at
// most four bytes, so the value always fits.
int ReadNumber(std::string_view field) {
    int value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// The number of a piece of a separated text: its leading digits, however long the piece,
// saturating instead of overflowing.
int ReadPieceNumber(std::string_view piece) {
    long long value = 0;
    for (const char c : piece) {
        if (c < '0' || c > '9') {
            break;
        }
        value = value * 10 + (c - '0');
        if (value > INT_MAX) {
            return INT_MAX;
        }
    }
    return static_cast<int>(value);
}

// A fixed field of the text; the part of a field past the end of a short text reads as empty.
std::string_view FieldOf(std::string_view text, size_t start, size_t bytes) {
    if (start >= text.size()) {
        return std::string_view();
    }
    return text.substr(start, bytes);
}

// The next ":"-separated piece at or after pos, skipping empty pieces; empty when none.
std::string_view NextTimePiece(std::string_view text, size_t& pos) {
    while (pos < text.size() && text[pos] == ':') {
        ++pos;
    }
    const size_t start = pos;
    while (pos < text.size() && text[pos] != ':') {
        ++pos;
    }
    return text.substr(start, pos - start);
}

int TruncatedToInt(double seconds) {
    if (seconds >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (seconds <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(seconds);
}

}  // namespace

CMyTime::CMyTime() : m_tm{}, m_nMillisecond(0), m_szDate{}, m_szTime{} {
    GetCurrentTime();
}

void CMyTime::GetCurrentTime() {
    // One reading gives both the calendar and the milliseconds, so they never straddle a
    // second boundary.
    struct timeval now {};
    gettimeofday(&now, nullptr);
    const time_t seconds = now.tv_sec;
    struct tm local {};
    if (localtime_r(&seconds, &local) != nullptr) {
        m_tm = local;
    }
    m_nMillisecond = static_cast<int>(now.tv_usec / 1000);
}

CMyTime CMyTime::GetCurrentTimeEx() {
    return CMyTime();
}

bool CMyTime::SetDateSeqYMD(const char* text) {
    if (text == nullptr || std::strlen(text) != 8) {
        return false;
    }
    const std::string_view date(text, 8);
    m_tm.tm_year = ReadNumber(date.substr(0, 4)) - kYearBase;
    m_tm.tm_mon = ReadNumber(date.substr(4, 2)) - 1;
    m_tm.tm_mday = ReadNumber(date.substr(6, 2));
    ForgetDaylightSaving();
    return true;
}

bool CMyTime::SetDateFmtYMD(const char* text) {
    const std::string_view date = text != nullptr
                                      ? std::string_view(text, strnlen(text, kSetterTextMaxBytes))
                                      : std::string_view();
    m_tm.tm_year = ReadNumber(FieldOf(date, 0, 4)) - kYearBase;
    m_tm.tm_mon = ReadNumber(FieldOf(date, 5, 2)) - 1;
    m_tm.tm_mday = ReadNumber(FieldOf(date, 8, 2));
    ForgetDaylightSaving();
    return true;
}

bool CMyTime::SetTimeSeqHMS(const char* text) {
    if (text == nullptr) {
        return false;
    }
    const std::string_view time(text);
    if (time.size() < 4) {
        return false;
    }
    m_tm.tm_hour = ReadNumber(time.substr(0, 2));
    m_tm.tm_min = ReadNumber(time.substr(2, 2));
    if (time.size() > 4) {
        m_tm.tm_sec = ReadNumber(time.substr(4, 2));
    }
    ForgetDaylightSaving();
    return true;
}

bool CMyTime::SetTimeFmtHMS(const char* text) {
    const std::string_view time = text != nullptr
                                      ? std::string_view(text, strnlen(text, kSetterTextMaxBytes))
                                      : std::string_view();
    size_t pos = 0;
    const std::string_view hour = NextTimePiece(time, pos);
    if (hour.empty()) {
        return false;
    }
    m_tm.tm_hour = ReadPieceNumber(hour);
    ForgetDaylightSaving();
    const std::string_view minute = NextTimePiece(time, pos);
    if (minute.empty()) {
        return false;
    }
    m_tm.tm_min = ReadPieceNumber(minute);
    const std::string_view second = NextTimePiece(time, pos);
    if (!second.empty()) {
        m_tm.tm_sec = ReadPieceNumber(second);
    }
    return true;
}

const char* CMyTime::WriteDate(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_szDate, sizeof m_szDate, format, args);  // a long separator is cut
    va_end(args);
    return m_szDate;
}

const char* CMyTime::WriteTime(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(m_szTime, sizeof m_szTime, format, args);
    va_end(args);
    return m_szTime;
}

const char* CMyTime::GetDateFmtYMD(const char* sep) {
    return WriteDate("%04d%s%02d%s%02d", m_tm.tm_year + kYearBase, sep != nullptr ? sep : "",
                     m_tm.tm_mon + 1, sep != nullptr ? sep : "", m_tm.tm_mday);
}

const char* CMyTime::GetDateSeqYMD() {
    return WriteDate("%04d%02d%02d", m_tm.tm_year + kYearBase, m_tm.tm_mon + 1, m_tm.tm_mday);
}

const char* CMyTime::GetDateFmtYM(const char* sep) {
    return WriteDate("%04d%s%02d", m_tm.tm_year + kYearBase, sep != nullptr ? sep : "",
                     m_tm.tm_mon + 1);
}

const char* CMyTime::GetDateSeqYM() {
    return WriteDate("%04d%02d", m_tm.tm_year + kYearBase, m_tm.tm_mon + 1);
}

const char* CMyTime::GetDateFmtMD(const char* sep) {
    return WriteDate("%02d%s%02d", m_tm.tm_mon + 1, sep != nullptr ? sep : "", m_tm.tm_mday);
}

const char* CMyTime::GetDateSeqMD() {
    return WriteDate("%02d%02d", m_tm.tm_mon + 1, m_tm.tm_mday);
}

const char* CMyTime::GetTimeFmtHMSH() {
    return WriteTime("%02d:%02d:%02d:%03d", m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec, m_nMillisecond);
}

const char* CMyTime::GetTimeSeqHMSH() {
    return WriteTime("%02d%02d%02d%03d", m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec, m_nMillisecond);
}

const char* CMyTime::GetTimeFmtHM() {
    return WriteTime("%02d:%02d", m_tm.tm_hour, m_tm.tm_min);
}

const char* CMyTime::GetTimeSeqHM() {
    return WriteTime("%02d%02d", m_tm.tm_hour, m_tm.tm_min);
}

const char* CMyTime::GetTimeFmtHMS() {
    return WriteTime("%02d:%02d:%02d", m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec);
}

const char* CMyTime::GetTimeSeqHMS() {
    return WriteTime("%02d%02d%02d", m_tm.tm_hour, m_tm.tm_min, m_tm.tm_sec);
}

void CMyTime::ForgetDaylightSaving() {
    // The flag belongs to the moment last read or normalised, not to the one just set: left
    // in place it would shift a moment set across a daylight-saving change by an hour.
    // Unknown (-1) lets the next normalisation decide it for the set date and time.
    m_tm.tm_isdst = -1;
}

time_t CMyTime::Normalise() {
    // mktime rolls out-of-range fields over and recomputes the day of week and of year.
    return mktime(&m_tm);
}

int CMyTime::GetIntervalSecond(CMyTime& other) {
    const time_t mine = Normalise();
    const time_t theirs = other.Normalise();
    return TruncatedToInt(difftime(theirs, mine));
}

int CMyTime::GetIntervalSecond(const CMyTime& other) {
    CMyTime copy = other;
    return GetIntervalSecond(copy);
}

int CMyTime::GetIntervalMinute(CMyTime& other) {
    return GetIntervalSecond(other) / static_cast<int>(kSecondsPerMinute);
}

int CMyTime::GetIntervalMinute(const CMyTime& other) {
    return GetIntervalSecond(other) / static_cast<int>(kSecondsPerMinute);
}

int CMyTime::GetIntervalHour(CMyTime& other) {
    return GetIntervalSecond(other) / static_cast<int>(kSecondsPerHour);
}

int CMyTime::GetIntervalHour(const CMyTime& other) {
    return GetIntervalSecond(other) / static_cast<int>(kSecondsPerHour);
}

int CMyTime::GetIntervalDay(CMyTime& other) {
    return GetIntervalSecond(other) / static_cast<int>(kSecondsPerDay);
}

int CMyTime::GetIntervalDay(const CMyTime& other) {
    return GetIntervalSecond(other) / static_cast<int>(kSecondsPerDay);
}

void CMyTime::AddSecondsWide(long long seconds) {
    // Wide arithmetic: AddDay(30000) is more seconds than an int holds.
    const time_t moved = static_cast<time_t>(static_cast<long long>(Normalise()) + seconds);
    struct tm local {};
    if (localtime_r(&moved, &local) != nullptr) {
        m_tm = local;
    }
}

void CMyTime::AddSecond(int n) {
    AddSecondsWide(n);
}

void CMyTime::AddMinute(int n) {
    AddSecondsWide(n * kSecondsPerMinute);
}

void CMyTime::AddHour(int n) {
    AddSecondsWide(n * kSecondsPerHour);
}

void CMyTime::AddDay(int n) {
    AddSecondsWide(n * kSecondsPerDay);
}

int CMyTime::GetDayOfWeek() {
    const time_t moment = Normalise();
    struct tm local {};
    if (localtime_r(&moment, &local) == nullptr) {
        return m_tm.tm_wday;
    }
    return local.tm_wday;
}

}  // namespace game
