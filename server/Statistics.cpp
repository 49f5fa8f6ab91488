/*
 * Turns one statistics datagram into a record, or into nothing as soon as a check fails. Size and
 * control characters are checked first, then the text is split at "&" and the code decides which
 * layout the pieces must have. No state is kept between calls, and the time of receipt comes from
 * the caller.
 */
#include "server/Statistics.h"

#include <algorithm>
#include <vector>

namespace server {

namespace {

// Keeps empty pieces: "a&" gives "a" and "", and an empty text gives one empty piece. A closing
// "&" therefore shows as an empty last piece.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find('&', start);
        pieces.emplace_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) {
            return pieces;
        }
        start = at + 1;
    }
}

// True for an empty text, so callers that need digits check the length as well.
bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal int, optionally negative (a device clock set back gives negative seconds).
std::optional<std::int64_t> ParseValue(const std::string& text) {
    const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 10 || !AllDigits(digits)) {
        return std::nullopt;
    }
    // At most 10 digits fit in 64 bits, so stoll cannot overflow; the range test then refuses
    // 2147483648 but keeps -2147483648.
    const std::int64_t value = std::stoll(text);
    if (value < -2147483648LL || value > 2147483647LL) {
        return std::nullopt;
    }
    return value;
}

bool Printable(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // refused, and with them UTF-8 text.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace

std::optional<StatisticRecord> ParseStatistic(std::string_view datagram, const CivilTime& now) {
    if (datagram.size() > kMaxStatisticBytes || !Printable(datagram)) {
        return std::nullopt;
    }
    const std::vector<std::string> pieces = Split(datagram);
    if (pieces.size() < 2 || pieces[1] != "0000") {
        return std::nullopt;
    }
    StatisticRecord record;
    record.code = pieces[0];
    record.userId = pieces.size() > 2 ? pieces[2] : "";
    record.receivedAt = FormatStamp(now);
    if (record.code == "8101") {
        if (pieces.size() < 6 || !pieces.back().empty() || pieces[3].size() != 4 ||
            !AllDigits(pieces[3])) {
            return std::nullopt;
        }
        // The kind, then the text with any "&" it held.
        record.text = pieces[3];
        // Stops before the empty last piece: "8101&0000&u&0001&a&b&" gives the text "0001&a&b".
        for (std::size_t i = 4; i + 1 < pieces.size(); ++i) {
            record.text += "&" + pieces[i];
        }
        return record;
    }
    // With the length fixed at 4, comparing as text gives the numeric order; otherwise "80011"
    // would pass as lying between the bounds.
    if (record.code.size() != 4 || record.code < "8001" || record.code > "8007" ||
        pieces.size() != 13) {
        return std::nullopt;
    }
    const std::optional<std::int64_t> value1 = ParseValue(pieces[4]);
    const std::optional<std::int64_t> value2 = ParseValue(pieces[5]);
    const std::string& items = pieces[6];
    const std::string& clientTime = pieces[7];
    // Items are groups of four digits, from none to nine groups.
    if (!value1 || !value2 || items.size() % 4 != 0 || items.size() > 36 || !AllDigits(items) ||
        clientTime.size() != 14 || !AllDigits(clientTime)) {
        return std::nullopt;
    }
    record.value1 = *value1;
    record.value2 = *value2;
    record.items = items;
    record.clientTime = clientTime;
    // The fixed field and the device facts, as sent.
    record.text = pieces[3];
    for (std::size_t i = 8; i < pieces.size(); ++i) {
        record.text += "&" + pieces[i];
    }
    return record;
}

}  // namespace server
