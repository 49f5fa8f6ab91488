#pragma once

#include <string>
#include <vector>

namespace game {

// Small operations on NUL-terminated byte strings: splitting server replies into fields,
// trimming spaces, taking parts of a text, numbers as text, digit grouping, clock texts and
// cutting UTF-8 to a byte budget. Positions, lengths and limits are bytes, not characters.
// Stateless: every operation is class-level. A null text reads as the empty text.
class CMyFormat {
public:
    CMyFormat() = default;
    ~CMyFormat() = default;

    // Splits text at every occurrence of separator (found from the left, never overlapping)
    // into out, which is emptied first: n occurrences give n + 1 pieces, empty ones
    // included. With trim set, each piece loses its leading and trailing spaces (a piece
    // made only of spaces stays as it is, as TrimLeft/TrimRight leave it). After each
    // separator at most 99,999 bytes of the rest are kept. An empty separator splits
    // nothing: the whole text is the one piece. Always returns true.
    static bool Explode(std::vector<std::string>& out, const char* separator, const char* text,
                        bool trim);

    // In place, on the caller's writable buffer; only the space 0x20 counts. A text that is
    // empty or only spaces is returned unchanged. Any length; returns buffer.
    static char* TrimLeft(char* buffer);
    static char* TrimRight(char* buffer);

    // The first n bytes; a negative n, or one at or past the length, gives the whole text.
    static std::string Left(const char* text, int n);
    // Up to count bytes from byte start. count <= 0 copies to the end; a negative start
    // counts as 0; a start at or past the length gives an empty text.
    static std::string Mid(const char* text, int start, int count);
    // The whole UTF-8 characters that start before byte limit (so up to 3 bytes more than
    // limit). Stray continuation bytes and invalid lead bytes are dropped; a character whose
    // bytes run past the end of the text is dropped.
    static std::string UTF8_Cut(const char* text, int limit);

    static std::string ToString(int value);            // "%d"
    static std::string ToString(unsigned int value);   // "%u"
    static std::string ToString(long value);           // "%ld"
    static std::string ToString(unsigned long value);  // "%lu"

    // Groups the bytes after an optional leading "-" or "+" by three with ",", counting
    // from the last byte (every byte counts as a digit): "-1234567" -> "-1,234,567".
    static std::string FormatComma(const char* digits);
    static std::string FormatComma(int value);
    static std::string FormatComma(long value);
    // Groups the integer part before the first "."; decimals <= 0 drops the fraction
    // without rounding, decimals > 0 rounds a longer fraction half up to that many digits
    // (carrying into the integer part) and keeps a shorter one as it is, never padded.
    static std::string FormatComma(const char* number, int decimals);
    // The value written with "%f", then as the text form above.
    static std::string FormatComma(double value, int decimals);
    // The first n bytes read as a decimal integer, plus one when the byte at n is above
    // "4", written as "%d" would write it. When n is negative or not less than the length
    // the text comes back unchanged. "5678", 2 -> "57".
    static std::string Round(const char* digits, int n);

    // "%02d:%02d:%02d" of hours, minutes and seconds (hours take as many digits as needed).
    static std::string FormatSecToHour(int seconds);
    // "YYYYMMDD" -> YYYY sep MM sep DD; any length other than 8 gives an empty text.
    static std::string FormatDate(const char* text, const char* separator);
    // "HHMMSS" -> HH sep MM sep SS; any length other than 6 gives an empty text.
    static std::string FormatTime(const char* text, const char* separator);
};

}  // namespace game
