#pragma once

// The strict JSON reader (RFC 8259): one value, optionally surrounded by white space; no
// comments, no trailing commas, no leading zeros, no NaN, lower-case literals; strings must
// be valid UTF-8 without raw control characters, and \u escapes must pair their surrogates.
// Numbers of any size are read (see JsonValue). Nesting is limited (kJsonMaxDepth) so that
// hostile input cannot exhaust the stack.

#include <optional>
#include <string>
#include <string_view>

#include "base/JsonValue.h"

namespace base {

inline constexpr int kJsonMaxDepth = 256;

struct JsonError {
    std::string message;
    // 1-based position of the first offending character; columns count bytes.
    int line = 0;
    int column = 0;

    // "line L, column C: message"
    std::string describe() const;
};

enum class DuplicateKeys {
    // A repeated key in one object is an error, so that a hand-edited layout cannot
    // silently hold two values for one property.
    Refused,
    // A repeated key keeps the earlier position and takes the last value (the rule of the
    // settings file, which every reader of that file follows).
    LastWins,
};

struct JsonReadOptions {
    DuplicateKeys duplicateKeys = DuplicateKeys::Refused;
};

// The value, or nothing with the first fault in *error when error is given.
std::optional<JsonValue> readJson(std::string_view text, JsonError* error = nullptr,
                                  const JsonReadOptions& options = {});

}  // namespace base
