#pragma once

// A strict JSON reader (RFC 8259): one value, optionally surrounded by white space; no
// comments, no trailing commas, no leading zeros, no NaN; strings must be valid UTF-8 and
// \u escapes must pair their surrogates. Duplicate keys in one object are an error by
// default, so that a hand-edited layout cannot silently hold two values for one property;
// a reader that must agree with a last-one-wins reader of the same file may allow them.
// Nesting is limited (kMaxDepth) so that hostile input cannot exhaust the stack.

#include <string>
#include <string_view>

#include "engine/json/JsonValue.h"

namespace engine {

struct JsonError {
    std::string message;
    // 1-based position of the first offending character; columns count bytes.
    int line = 0;
    int column = 0;

    // "line L, column C: message"
    std::string describe() const;
};

struct JsonParseOptions {
    // A repeated key replaces the earlier value (keeping the earlier position).
    bool duplicateKeysLastWins = false;
};

class JsonParser {
public:
    static constexpr int kMaxDepth = 256;

    // On success fills `out` and returns true; on failure leaves `out` untouched and, when
    // `error` is given, tells where and why.
    static bool parse(std::string_view text, JsonValue& out, JsonError* error = nullptr,
                      const JsonParseOptions& options = {});
};

}  // namespace engine
