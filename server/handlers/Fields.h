#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

// Checks of the fields handlers receive, and the reply's assembly.

// The longest player id kept; ids are stored byte for byte as sent.
inline constexpr std::size_t kMaxPlayerIdBytes = 1000;
// Names are stored cut to this many hexadecimal digits (whole UTF-8 characters), so that a
// top-50 reply always fits the client's 8,191-byte reply buffer.
inline constexpr std::size_t kMaxNameHexDigits = 96;
// The client reads at most this many bytes of a reply.
inline constexpr std::size_t kMaxReplyBytes = 8191;

bool IsPlayerId(const std::string& id);
// Upper-case hexadecimal of bytes (an even count of "0"-"9", "A"-"F"), possibly empty.
bool IsHexName(const std::string& name);
// The name cut to kMaxNameHexDigits at a UTF-8 character boundary.
std::string CutHexName(const std::string& name);
// Letters, digits, "-" and "_", 1 to 16 bytes.
bool IsLanguage(const std::string& language);
// Printable text of at most maxBytes bytes (no control characters).
bool IsPrintableText(const std::string& text, std::size_t maxBytes);
// A decimal 0 .. 2,147,483,647 with no sign, spaces or leading "+".
std::optional<std::int64_t> ParseCount(const std::string& text);

// Joins fields with "&".
std::string JoinReply(const std::vector<std::string>& fields);
// Appends "&" entry to reply for each entry while the reply stays within kMaxReplyBytes.
void AppendEntriesWithinLimit(std::string& reply, const std::vector<std::string>& entries);
// The reply "result&0".
std::string StatusReply(const char* result);

}  // namespace server
