#pragma once

// The one UTF-8 rule of the engine, shared by the JSON reader and writer and by text layout:
// a well-formed sequence is 1 to 4 bytes, not overlong, not a surrogate, at most U+10FFFF.
// It lives in base/ so that json/ does not depend on text/.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kUtf8Replacement = 0xFFFD;

enum class Utf8Status {
    Valid,
    Malformed,  // a bad lead or continuation byte, an overlong form, a surrogate, > U+10FFFF
    Truncated,  // a valid lead byte whose sequence runs past the end of the text
};

struct Utf8Sequence {
    Utf8Status status = Utf8Status::Malformed;
    char32_t codePoint = 0;  // meaningful only when status is Valid
    size_t length = 0;       // bytes of the sequence; 0 unless status is Valid
};

// Decodes the sequence starting at text[pos]; pos must be < text.size().
Utf8Sequence decodeUtf8Sequence(std::string_view text, size_t pos);

// Appends the UTF-8 form of codePoint as it stands (no check: callers that may hold
// surrogates or values past U+10FFFF replace them first).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace engine
