// Bytes to upper-case hexadecimal and back.
#include <gtest/gtest.h>

#include <string>

#include "cipher/HexCodec.h"

using namespace game;

namespace {

// Checks the byte-wise and the string-wise hex conversions against literal results. The output
// variables start with filler, so a codec that leaves a byte or the terminator unwritten is caught
// by the comparison.
TEST(CipherHexCodec, Char2HexWritesTwoUpperCaseDigits) {
    struct Case {
        unsigned char byte;
        const char* hex;
    };
    const Case cases[] = {{0x00, "00"}, {0x09, "09"}, {0x4b, "4B"}, {0xa0, "A0"}, {0xff, "FF"}};
    for (const Case& c : cases) {
        char out[3] = {'x', 'x', 'x'};
        Char2Hex(c.byte, out);
        EXPECT_STREQ(out, c.hex);
    }
}

TEST(CipherHexCodec, Hex2CharStopsAtTheFirstNonDigit) {
    struct Case {
        const char* text;
        unsigned char byte;
    };
    // Lower-case letters do not count as digits: "4b" stops after the 4 and gives 0x04, while "b4"
    // stops at once and gives 0. A third digit is ignored, so "1F9" gives 0x1f.
    const Case cases[] = {{"4B", 0x4b}, {"FF", 0xff}, {"00", 0x00}, {"9A", 0x9a},
                          {"4b", 0x04}, {"b4", 0x00}, {"G1", 0x00}, {"7", 0x07},
                          {"", 0x00},   {"A ", 0x0a}, {"1F9", 0x1f}};
    for (const Case& c : cases) {
        unsigned char byte = 0x55;
        Hex2Char(c.text, byte);
        EXPECT_EQ(byte, c.byte) << c.text;
    }
}

TEST(CipherHexCodec, StringsConvertBothWaysIncludingZeroAndHighBytes) {
    // The explicit length keeps the embedded NUL. Six bytes need 12 digits and a terminator, hence
    // hex[13].
    const std::string bytes("K\0i\x80m\xff", 6);
    char hex[13];
    CharStr2HexStr(bytes.data(), hex, bytes.size());
    EXPECT_STREQ(hex, "4B0069806DFF");
    char back[6];
    HexStr2CharStr(hex, back, 6);
    EXPECT_EQ(std::string(back, 6), bytes);
}

TEST(CipherHexCodec, EmptyConversionsWriteAnEmptyText) {
    char hex[1] = {'x'};
    CharStr2HexStr("", hex, 0);
    EXPECT_STREQ(hex, "");
}

}  // namespace
