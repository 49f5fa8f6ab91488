#pragma once

// Writes a JsonValue as JSON text that readJson reads back to an equal value: keys in their
// stored order, numbers in the text they hold, strings with the escapes JSON requires and
// well-formed UTF-8 kept as it is.

#include <string>
#include <string_view>

#include "base/JsonValue.h"

namespace base {

// On one line, no spaces.
std::string writeJsonCompact(const JsonValue& value);
// One member or element per line, indented by `indentSpaces` per level; ends with a newline
// so that the file is a proper text file.
std::string writeJsonPretty(const JsonValue& value, int indentSpaces = 2);

// Appends text as a quoted JSON string. Well-formed UTF-8 passes through unchanged; quote,
// backslash and the control characters (0x00-0x1F and 0x7F) are escaped (\" \\ \b \f \n \r
// \t, otherwise \u00XX); every byte that is not part of a well-formed UTF-8 sequence (stray
// continuation bytes, truncated or overlong sequences, surrogates, CP949 bytes) becomes
// \u00XX of its byte value, so the output is always valid JSON and the byte value can still
// be read from it.
void appendJsonString(std::string& out, std::string_view text);
std::string jsonString(std::string_view text);

}  // namespace base
