// The one UTF-8 rule, at the edges of every sequence length, and the encoder it
// pairs with (the JSON reader, the JSON writer, text layout and the font tools all stand on these).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Utf8.h"

namespace base {
namespace {

// Truncated means the text ends before the length its lead byte asks for; Malformed means the
// bytes present can never start a sequence. The length is weighed first: E2 asks for three bytes,
// so "\xE2(" with two is Truncated although '(' is no continuation byte, while "\xE2\x82(" has all
// three and is Malformed. The valid rows on either side of the surrogate gap are U+D7FF and
// U+E000.
TEST(Utf8Sequence, DecodesWellFormedSequencesAndRefusesTheRest) {
    struct Case {
        std::string_view bytes;
        Utf8Status status;
        char32_t codePoint;  // for Valid
        size_t length;       // for Valid
    };
    const Case cases[] = {
        {"A", Utf8Status::Valid, 0x41, 1},
        {"\xC2\x80", Utf8Status::Valid, 0x80, 2},
        {"\xDF\xBF", Utf8Status::Valid, 0x7FF, 2},
        {"\xE0\xA0\x80", Utf8Status::Valid, 0x800, 3},
        {"\xED\x9F\xBF", Utf8Status::Valid, 0xD7FF, 3},
        {"\xEE\x80\x80", Utf8Status::Valid, 0xE000, 3},
        {"\xEF\xBF\xBD", Utf8Status::Valid, 0xFFFD, 3},
        {"\xF0\x90\x80\x80", Utf8Status::Valid, 0x10000, 4},
        {"\xF4\x8F\xBF\xBF", Utf8Status::Valid, 0x10FFFF, 4},
        {"\xE2\x82\xAC tail", Utf8Status::Valid, 0x20AC, 3},  // stops at the sequence's end
        {"\x80", Utf8Status::Malformed, 0, 0},                // stray continuation byte
        {"\xC0\xAF", Utf8Status::Malformed, 0, 0},            // overlong lead
        {"\xC1\xBF", Utf8Status::Malformed, 0, 0},
        {"\xE0\x9F\xBF", Utf8Status::Malformed, 0, 0},      // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", Utf8Status::Malformed, 0, 0},  // overlong four-byte form
        {"\xED\xA0\x80", Utf8Status::Malformed, 0, 0},      // high surrogate
        {"\xED\xBF\xBF", Utf8Status::Malformed, 0, 0},      // low surrogate
        {"\xF4\x90\x80\x80", Utf8Status::Malformed, 0, 0},  // past U+10FFFF
        {"\xF5\x80\x80\x80", Utf8Status::Malformed, 0, 0},
        {"\xFF", Utf8Status::Malformed, 0, 0},
        {"\xC3(", Utf8Status::Malformed, 0, 0},  // continuation byte missing
        {"\xE2\x82(", Utf8Status::Malformed, 0, 0},
        {"\xC3", Utf8Status::Truncated, 0, 0},
        {"\xE2\x82", Utf8Status::Truncated, 0, 0},
        {"\xF0\x9F\x98", Utf8Status::Truncated, 0, 0},
        {"\xE2(", Utf8Status::Truncated, 0, 0},  // too short counts before a bad next byte
    };
    for (const Case& c : cases) {
        const Utf8Sequence sequence = decodeUtf8Sequence(c.bytes, 0);
        // Many rows are not printable text, so the bytes go through PrintToString, which escapes
        // them and lets a failing row be recognised.
        const std::string shown = testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(sequence.status, c.status) << shown;
        if (c.status == Utf8Status::Valid) {
            EXPECT_EQ(sequence.codePoint, c.codePoint) << shown;
            EXPECT_EQ(sequence.length, c.length) << shown;
        } else {
            // A refused sequence has length 0, so a loop that only adds the length would stand
            // still on it: callers have to look at the status and choose their own step.
            EXPECT_EQ(sequence.length, 0u) << shown;
        }
    }
}

TEST(Utf8Sequence, DecodesAtTheGivenOffset) {
    // 'a' and 'b' fill offsets 0 and 1, and the two-byte sequence starts at 2: C3 gives 3, A9
    // gives 0x29, and 3 * 64 + 0x29 is 0xE9.
    const std::string_view text = "ab\xC3\xA9";
    const Utf8Sequence sequence = decodeUtf8Sequence(text, 2);
    EXPECT_EQ(sequence.status, Utf8Status::Valid);
    EXPECT_EQ(sequence.codePoint, 0xE9u);
    EXPECT_EQ(sequence.length, 2u);
    // Offset 3 is the continuation byte A9. The decoder takes the offset as the start of a
    // sequence and does not step back to the lead before it.
    EXPECT_EQ(decodeUtf8Sequence(text, 3).status, Utf8Status::Malformed);
}

TEST(Utf8Sequence, AppendWritesTheShortestFormAtEveryLengthBoundary) {
    struct Case {
        char32_t codePoint;
        std::string_view bytes;
    };
    // The rows come in pairs, the last code point of one length and the first of the next: 0x7F
    // takes one byte and 0x80 two, 0x7FF two and 0x800 three. The NUL row gives its length, since
    // a string_view made from the bare literal would end at the first zero and be empty.
    const Case cases[] = {
        {0x00, std::string_view("\0", 1)},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        // The string starts non-empty, so an encoder that replaced the contents instead of adding
        // to them would fail here.
        std::string out = "x";
        appendUtf8(out, c.codePoint);
        EXPECT_EQ(out, "x" + std::string(c.bytes))
            << std::hex << static_cast<uint32_t>(c.codePoint);
    }
}

TEST(Utf8Text, DecodingReplacesMalformedBytes) {
    struct Case {
        std::string utf8;
        std::u32string codePoints;
    };
    // Replacement goes byte by byte, not sequence by sequence: the three bytes ED A0 80 become
    // three U+FFFD. The "\xFF" literals are split because a hex escape takes in every hex digit
    // after it, and A and B are hex digits.
    const Case cases[] = {
        {"A\xEA\xB0\x80", U"A\uAC00"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xFF"
         "A",
         U"\uFFFD"
         "A"},
        {"\xEA\xB0", U"\uFFFD\uFFFD"},            // truncated
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // surrogate
        {"\xFF"
         "B",
         U"\uFFFD"
         "B"},  // decoding goes on with the next byte
        {"", U""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToCodePoints(c.utf8), c.codePoints);
    }
    // The way back mixes lengths: one byte for A, three for U+AC00 and four for U+1F600.
    EXPECT_EQ(codePointsToUtf8(U"A\uAC00\U0001F600"), "A\xEA\xB0\x80\xF0\x9F\x98\x80");
}

TEST(Utf8Text, ValidOnlyWhenEverySequenceIsWellFormed) {
    // Empty text counts as valid. One bad sequence spoils the whole text, even after good bytes as
    // in "ok\xEA\xB0". B0 A1 fails at its first byte, which is a continuation byte without a lead.
    const struct {
        std::string_view text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"\xEA\xB0\x80\xF0\x9F\x98\x80", true},
        {"ok\xEA\xB0", false},    // cut short at the end
        {"\xC0\xAF", false},      // overlong
        {"\xED\xA0\x80", false},  // surrogate
        {"\xB0\xA1", false},      // CP949 bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUtf8(c.text), c.valid) << testing::PrintToString(std::string(c.text));
    }
}

}  // namespace
}  // namespace base
