#include "util/MyFormat.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace game {

namespace {

// After each separator Explode keeps at most this many bytes of the rest of the text. A
// reply is at most 8,191 bytes, so the cap never cuts a reply.
constexpr size_t kExplodeRestMaxBytes = 99999;

constexpr char kSpace = ' ';

std::string_view ViewOf(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view();
}

// The same rule as TrimLeft then TrimRight, on a view: a piece that is empty or only spaces
// is kept whole.
std::string_view TrimSpaces(std::string_view piece) {
    const size_t first = piece.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return piece;
    }
    const size_t last = piece.find_last_not_of(kSpace);
    return piece.substr(first, last - first + 1);
}

void AppendPiece(std::vector<std::string>& out, std::string_view piece, bool trim) {
    out.emplace_back(trim ? TrimSpaces(piece) : piece);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The leading decimal digits of text as a number text without leading zeros ("0" when
// there are none), as "%d" of the parsed integer would write it, for any number of digits.
std::string LeadingNumber(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && IsDigit(text[end])) {
        ++end;
    }
    size_t start = 0;
    while (start < end && text[start] == '0') {
        ++start;
    }
    return start == end ? std::string("0") : std::string(text.substr(start, end - start));
}

// Adds one to a text of decimal digits, carrying leftwards; true when the carry runs out
// of the most significant digit (the caller then prepends "1").
bool IncrementDigits(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

// The integer part with one added to its magnitude, sign kept: "-19" -> "-20", "-" -> "-1".
std::string IncrementIntegerPart(std::string_view integerPart) {
    size_t signBytes = 0;
    if (!integerPart.empty() && (integerPart[0] == '-' || integerPart[0] == '+')) {
        signBytes = 1;
    }
    std::string digits(integerPart.substr(signBytes));
    if (IncrementDigits(digits)) {
        digits.insert(digits.begin(), '1');
    }
    return std::string(integerPart.substr(0, signBytes)) + digits;
}

}  // namespace

bool CMyFormat::Explode(std::vector<std::string>& out, const char* separator, const char* text,
                        bool trim) {
    out.clear();
    const std::string_view sep = ViewOf(separator);
    std::string_view rest = ViewOf(text);
    if (!sep.empty()) {
        // Each step only moves the view forward, so splitting is linear in the text.
        for (size_t at = rest.find(sep); at != std::string_view::npos; at = rest.find(sep)) {
            AppendPiece(out, rest.substr(0, at), trim);
            rest = rest.substr(at + sep.size(), kExplodeRestMaxBytes);
        }
    }
    AppendPiece(out, rest, trim);
    return true;
}

char* CMyFormat::TrimLeft(char* buffer) {
    if (buffer == nullptr) {
        return buffer;
    }
    size_t first = 0;
    while (buffer[first] == kSpace) {
        ++first;
    }
    if (first == 0 || buffer[first] == '\0') {
        return buffer;
    }
    const size_t keptBytes = std::strlen(buffer + first) + 1;  // with its NUL
    std::memmove(buffer, buffer + first, keptBytes);
    return buffer;
}

char* CMyFormat::TrimRight(char* buffer) {
    if (buffer == nullptr) {
        return buffer;
    }
    size_t end = std::strlen(buffer);
    while (end > 0 && buffer[end - 1] == kSpace) {
        --end;
    }
    if (end > 0) {
        buffer[end] = '\0';
    }
    return buffer;
}

std::string CMyFormat::Left(const char* text, int n) {
    const std::string_view whole = ViewOf(text);
    if (n < 0) {
        return std::string(whole);
    }
    return std::string(whole.substr(0, static_cast<size_t>(n)));
}

std::string CMyFormat::Mid(const char* text, int start, int count) {
    const std::string_view whole = ViewOf(text);
    const size_t from = start < 0 ? 0 : static_cast<size_t>(start);
    if (from >= whole.size()) {
        return std::string();
    }
    const size_t bytes = count <= 0 ? std::string_view::npos : static_cast<size_t>(count);
    return std::string(whole.substr(from, bytes));
}

std::string CMyFormat::UTF8_Cut(const char* text, int limit) {
    const std::string_view whole = ViewOf(text);
    const size_t limitBytes = limit < 0 ? 0 : static_cast<size_t>(limit);
    std::string cut;
    size_t p = 0;
    while (p < limitBytes && p < whole.size()) {
        const unsigned char lead = static_cast<unsigned char>(whole[p]);
        size_t charBytes = 0;  // 0: not a lead byte, skipped
        if (lead <= 0x7F) {
            charBytes = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            charBytes = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            charBytes = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            charBytes = 4;
        }
        if (charBytes == 0) {
            ++p;
            continue;
        }
        if (p + charBytes > whole.size()) {
            break;  // a character cut short by the end of the text is not copied
        }
        cut.append(whole.substr(p, charBytes));
        p += charBytes;
    }
    return cut;
}

std::string CMyFormat::ToString(int value) {
    return std::to_string(value);  // the same text as "%d"
}

std::string CMyFormat::ToString(unsigned int value) {
    return std::to_string(value);  // the same text as "%u"
}

std::string CMyFormat::ToString(long value) {
    return std::to_string(value);  // the same text as "%ld"
}

std::string CMyFormat::ToString(unsigned long value) {
    return std::to_string(value);  // the same text as "%lu"
}

std::string CMyFormat::FormatComma(const char* digits) {
    const std::string_view whole = ViewOf(digits);
    if (whole.empty()) {
        return std::string();
    }
    size_t signBytes = 0;
    if (whole[0] == '-' || whole[0] == '+') {
        signBytes = 1;
    }
    const std::string_view body = whole.substr(signBytes);
    std::string grouped(whole.substr(0, signBytes));
    grouped.reserve(whole.size() + body.size() / 3);
    for (size_t i = 0; i < body.size(); ++i) {
        const size_t countFromRight = body.size() - i;
        // A comma goes before every third digit counted from the right, never at the front.
        if (i > 0 && countFromRight % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(body[i]);
    }
    return grouped;
}

std::string CMyFormat::FormatComma(int value) {
    return FormatComma(ToString(value).c_str());
}

std::string CMyFormat::FormatComma(long value) {
    return FormatComma(ToString(value).c_str());
}

std::string CMyFormat::FormatComma(const char* number, int decimals) {
    const std::string_view whole = ViewOf(number);
    const size_t point = whole.find('.');
    if (point == std::string_view::npos || point == 0) {
        return FormatComma(std::string(whole).c_str());
    }
    std::string integerPart(whole.substr(0, point));
    if (decimals <= 0) {
        return FormatComma(integerPart.c_str());
    }
    const std::string_view fraction = whole.substr(point + 1);
    const size_t keptBytes = static_cast<size_t>(decimals);
    std::string rounded;
    const size_t signBytes = integerPart[0] == '-' || integerPart[0] == '+' ? 1 : 0;
    const bool numeric = AllDigits(std::string_view(integerPart).substr(signBytes)) &&
                         AllDigits(fraction.substr(0, keptBytes + 1));
    if (fraction.size() > keptBytes && numeric) {
        // Rounded as digits, not as an integer, so leading zeros stay ("1.005" -> "1.01")
        // and a carry past the first digit reaches the integer part ("1.96" -> "2.0").
        rounded = std::string(fraction.substr(0, keptBytes));
        if (fraction[keptBytes] > '4' && IncrementDigits(rounded)) {
            integerPart = IncrementIntegerPart(integerPart);
        }
    } else {
        rounded = Round(std::string(fraction).c_str(), decimals);
    }
    return FormatComma(integerPart.c_str()) + "." + rounded;
}

std::string CMyFormat::FormatComma(double value, int decimals) {
    // "%f" of a large double can take over 300 bytes.
    const int length = std::snprintf(nullptr, 0, "%f", value);
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%f", value);
    return FormatComma(text.c_str(), decimals);
}

std::string CMyFormat::Round(const char* digits, int n) {
    const std::string_view whole = ViewOf(digits);
    if (n < 0 || static_cast<size_t>(n) >= whole.size()) {
        return std::string(whole);
    }
    const size_t kept = static_cast<size_t>(n);
    std::string number = LeadingNumber(whole.substr(0, kept));
    if (whole[kept] > '4' && IncrementDigits(number)) {
        number.insert(number.begin(), '1');
    }
    return number;
}

std::string CMyFormat::FormatSecToHour(int seconds) {
    if (seconds == 0) {
        return "00:00:00";
    }
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60,
                  seconds % 60);
    return text;
}

std::string CMyFormat::FormatDate(const char* text, const char* separator) {
    const std::string_view date = ViewOf(text);
    if (date.size() != 8) {
        return std::string();
    }
    const std::string_view sep = ViewOf(separator);
    std::string joined(date.substr(0, 4));
    joined.append(sep).append(date.substr(4, 2)).append(sep).append(date.substr(6, 2));
    return joined;
}

std::string CMyFormat::FormatTime(const char* text, const char* separator) {
    const std::string_view time = ViewOf(text);
    if (time.size() != 6) {
        return std::string();
    }
    const std::string_view sep = ViewOf(separator);
    std::string joined(time.substr(0, 2));
    joined.append(sep).append(time.substr(2, 2)).append(sep).append(time.substr(4, 2));
    return joined;
}

}  // namespace game
