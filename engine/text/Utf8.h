#pragma once

// UTF-8 to code points for text layout. A malformed byte (a stray continuation byte, an
// overlong form, a surrogate, a truncated sequence) becomes U+FFFD and decoding goes on
// with the next byte, so a bad text shows a replacement mark instead of vanishing.

#include <string>
#include <string_view>

namespace engine {

std::u32string utf8ToCodePoints(std::string_view text);
std::string codePointsToUtf8(std::u32string_view codePoints);

}  // namespace engine
