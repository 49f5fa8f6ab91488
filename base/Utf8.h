#pragma once

// The one UTF-8 rule of the project, shared by the JSON reader and writer, text layout and
// the font tools: a well-formed sequence is 1 to 4 bytes, not overlong, not a surrogate, at
// most U+10FFFF.

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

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

// True when the whole text is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// Appends the UTF-8 form of codePoint as it stands (no check: callers that may hold
// surrogates or values past U+10FFFF replace them first).
void appendUtf8(std::string& out, char32_t codePoint);

// Code points of a text. A malformed byte (a stray continuation byte, an overlong form, a
// surrogate, a truncated sequence) becomes U+FFFD and decoding goes on with the next byte,
// so a bad text shows a replacement mark instead of vanishing.
std::u32string utf8ToCodePoints(std::string_view text);

// UTF-8 of code points; surrogates and values past U+10FFFF become U+FFFD.
std::string codePointsToUtf8(std::u32string_view codePoints);

}  // namespace base
