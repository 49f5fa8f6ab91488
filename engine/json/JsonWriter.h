#pragma once

// Writes a JsonValue as JSON text that JsonParser reads back to an equal value: keys in
// their stored order, reals in the shortest form that round-trips, strings with the escapes
// JSON requires (quote, backslash, control characters) and UTF-8 kept as it is; bytes that
// are not UTF-8 are written as U+FFFD. A real that is not finite has no JSON form and is
// written as null.

#include <string>

#include "engine/json/JsonValue.h"

namespace engine {

class JsonWriter {
public:
    // On one line, no spaces.
    static std::string writeCompact(const JsonValue& value);
    // One member or element per line, indented by `indentSpaces` per level; ends with a
    // newline so that the file is a proper text file.
    static std::string writePretty(const JsonValue& value, int indentSpaces = 2);
};

}  // namespace engine
