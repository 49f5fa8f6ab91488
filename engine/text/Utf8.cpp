/*
 * Converts between UTF-8 and code points in both directions, with the replacement character
 * standing in for whatever is not valid.
 */
#include "engine/text/Utf8.h"

#include "engine/base/Utf8.h"

namespace engine {

std::u32string utf8ToCodePoints(std::string_view text) {
    std::u32string out;
    // Each code point comes from at least one byte, so the byte count is an upper bound.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const Utf8Sequence sequence = decodeUtf8Sequence(text, i);
        if (sequence.status == Utf8Status::Valid) {
            out.push_back(sequence.codePoint);
            i += sequence.length;
        } else {
            out.push_back(kUtf8Replacement);
            ++i;  // resynchronise on the very next byte
        }
    }
    return out;
}

std::string codePointsToUtf8(std::u32string_view codePoints) {
    std::string out;
    for (char32_t c : codePoints) {
        // Surrogates and values past U+10FFFF have no valid UTF-8 form.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            c = kUtf8Replacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace engine
