/*
 * Converts between UTF-8 bytes and code points and checks that bytes are well formed. Both readers
 * of whole texts step through decodeUtf8Sequence, which takes the length and limits from the lead
 * byte, folds in the continuation bytes and judges the finished value; the validity check stops at
 * the first bad sequence, while the converter puts a mark in its place and goes on. In the other
 * direction, values are made encodable first and then written by an encoder that does no checking.
 * Nothing is kept between calls.
 */
#include "base/Utf8.h"

namespace base {

namespace {

struct LeadByte {
    size_t length = 0;  // 0: the byte cannot start a sequence
    char32_t payload = 0;
    char32_t minimum = 0;  // smallest code point this length may carry (no overlongs)
};

LeadByte classifyLead(unsigned char lead) {
    if (lead < 0x80) {
        return {1, lead, 0};
    }
    // 0xC0 and 0xC1 could only start overlong forms of ASCII; 0xF5.. only values past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return {2, static_cast<char32_t>(lead & 0x1F), 0x80};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return {3, static_cast<char32_t>(lead & 0x0F), 0x800};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return {4, static_cast<char32_t>(lead & 0x07), 0x10000};
    }
    // Continuation bytes (0x80 to 0xBF) also end here, so a stray one is malformed as a lead.
    return {};
}

bool isScalarValue(char32_t codePoint) {
    return codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
}

}  // namespace

Utf8Sequence decodeUtf8Sequence(std::string_view text, size_t pos) {
    const LeadByte lead = classifyLead(static_cast<unsigned char>(text[pos]));
    if (lead.length == 0) {
        return {Utf8Status::Malformed, 0, 0};
    }
    // Tested before any continuation byte is read, which keeps text[pos + k] in range. It also
    // decides the status: E2 41 at the end of a text is Truncated, although 41 could not continue
    // it.
    if (pos + lead.length > text.size()) {
        return {Utf8Status::Truncated, 0, 0};
    }
    char32_t codePoint = lead.payload;
    for (size_t k = 1; k < lead.length; ++k) {
        const auto next = static_cast<unsigned char>(text[pos + k]);
        if ((next & 0xC0) != 0x80) {
            return {Utf8Status::Malformed, 0, 0};
        }
        // Each continuation byte adds six bits: C3 A9 starts with payload 3 and gives (3 << 6) |
        // 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // Some bad forms show only in the final value: E0 80 80 gives 0, below 0x800; ED A0 80 gives
    // the surrogate 0xD800; F4 90 80 80 gives 0x110000.
    if (codePoint < lead.minimum || !isScalarValue(codePoint)) {
        return {Utf8Status::Malformed, 0, 0};
    }
    return {Utf8Status::Valid, codePoint, lead.length};
}

bool isValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const Utf8Sequence sequence = decodeUtf8Sequence(text, i);
        if (sequence.status != Utf8Status::Valid) {
            return false;
        }
        i += sequence.length;
    }
    return true;
}

// U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C, so E2 82 AC.
void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::u32string utf8ToCodePoints(std::string_view text) {
    std::u32string out;
    // No byte yields more than one code point, so this is enough for any input.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const Utf8Sequence sequence = decodeUtf8Sequence(text, i);
        if (sequence.status == Utf8Status::Valid) {
            out.push_back(sequence.codePoint);
            i += sequence.length;
        } else {
            out.push_back(kUtf8Replacement);
            // A cut-off E2 82 therefore gives two marks, while E2 41 42 gives one mark and then
            // "AB".
            ++i;  // resynchronise on the very next byte
        }
    }
    return out;
}

std::string codePointsToUtf8(std::u32string_view codePoints) {
    std::string out;
    for (char32_t c : codePoints) {
        // appendUtf8 would write 0xD800 as ED A0 80, which decodeUtf8Sequence rejects.
        if (!isScalarValue(c)) {
            c = kUtf8Replacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace base
