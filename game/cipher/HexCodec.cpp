#include "cipher/HexCodec.h"

#include "util/MyEncoding.h"

namespace game {

// The digit rules are the utilities' (CMyEncoding); the cipher's free functions are the
// fixed-length forms over caller buffers.

void Char2Hex(unsigned char byte, char* out) {
    CMyEncoding::Char2Hex(byte, out);
}

void Hex2Char(const char* text, unsigned char& byte) {
    CMyEncoding::Hex2Char(text, byte);
}

namespace {

// Both digits of every byte, so that enciphering writes a message's hexadecimal with one
// table read a byte (the same digits as Char2Hex).
struct HexPairs {
    char digits[256][2];
    constexpr HexPairs() : digits() {
        constexpr char kDigits[] = "0123456789ABCDEF";
        for (int byte = 0; byte < 256; ++byte) {
            digits[byte][0] = kDigits[byte >> 4];
            digits[byte][1] = kDigits[byte & 0x0F];
        }
    }
};
constexpr HexPairs kHexPairs;

}  // namespace

void CharStr2HexStr(const char* bytes, char* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const char* pair = kHexPairs.digits[static_cast<unsigned char>(bytes[i])];
        out[2 * i] = pair[0];
        out[2 * i + 1] = pair[1];
    }
    out[2 * n] = '\0';
}

void HexStr2CharStr(const char* text, char* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char byte = 0;
        Hex2Char(text + 2 * i, byte);
        out[i] = static_cast<char>(byte);
    }
}

}  // namespace game
