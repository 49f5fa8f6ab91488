#include "net/HexCodec.h"

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// The value of an upper-case hexadecimal digit, or -1 for any other character.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

void Char2Hex(unsigned char byte, char* out) {
    out[0] = kDigits[byte >> 4];
    out[1] = kDigits[byte & 0x0f];
    out[2] = '\0';
}

void Hex2Char(const char* text, unsigned char& byte) {
    byte = 0;
    for (int i = 0; i < 2; ++i) {
        const int value = DigitValue(text[i]);
        if (value < 0) {
            return;
        }
        byte = static_cast<unsigned char>((byte << 4) + value);
    }
}

void CharStr2HexStr(const char* bytes, char* out, std::size_t n) {
    out[0] = '\0';
    for (std::size_t i = 0; i < n; ++i) {
        Char2Hex(static_cast<unsigned char>(bytes[i]), out + 2 * i);
    }
}

void HexStr2CharStr(const char* text, char* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char byte = 0;
        Hex2Char(text + 2 * i, byte);
        out[i] = static_cast<char>(byte);
    }
}
