/*
 * Holds the checks that handlers run on request fields and the helpers that assemble replies. The
 * checks work on raw bytes and do not depend on a locale. Nothing is escaped when fields are
 * joined, so callers must keep "&" out of field values.
 */
#include "server/handlers/Fields.h"

#include <algorithm>

#include "server/ResultCodes.h"

namespace server {

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would compare as negative and be
// refused as control characters.
bool IsPrintableText(const std::string& text, std::size_t maxBytes) {
    return text.size() <= maxBytes && std::none_of(text.begin(), text.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

bool IsPlayerId(const std::string& id) {
    return !id.empty() && IsPrintableText(id, kMaxPlayerIdBytes);
}

bool IsHexName(const std::string& name) {
    return name.size() % 2 == 0 && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

std::string CutHexName(const std::string& name) {
    if (name.size() <= kMaxNameHexDigits) {
        return name;
    }
    // Here end is the first digit dropped. With one ASCII character followed by three-byte ones,
    // digits 92 to 97 hold one character: 96 and 94 are continuation bytes, so the cut moves to
    // 92. Steps of 2 keep it between bytes.
    std::size_t end = kMaxNameHexDigits;
    // Step back over continuation bytes (10xxxxxx: first digit 8, 9, A or B) so that the
    // cut falls before the first byte of a character.
    auto isContinuation = [&](std::size_t at) {
        const char high = name[at];
        return high == '8' || high == '9' || high == 'A' || high == 'B';
    };
    while (end > 0 && isContinuation(end)) {
        end -= 2;
    }
    return name.substr(0, end);
}

bool IsLanguage(const std::string& language) {
    return !language.empty() && language.size() <= 16 &&
           std::all_of(language.begin(), language.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

std::optional<std::int64_t> ParseCount(const std::string& text) {
    // Ten digits at most keep stoll from overflowing; the range test below then refuses values
    // such as 9999999999. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const std::int64_t value = std::stoll(text);
    if (value > 2147483647) {
        return std::nullopt;
    }
    return value;
}

std::string JoinReply(const std::vector<std::string>& fields) {
    std::string reply;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            reply += '&';
        }
        reply += fields[i];
    }
    return reply;
}

void AppendEntriesWithinLimit(std::string& reply, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        // The 1 is for the "&". The first entry that does not fit ends the list, even if a later
        // one is shorter, so the reply holds an unbroken run from the start.
        if (reply.size() + 1 + entry.size() > kMaxReplyBytes) {
            return;
        }
        reply += '&';
        reply += entry;
    }
}

std::string StatusReply(const char* result) {
    return std::string(result) + "&" + kSecondStatus;
}

}  // namespace server
