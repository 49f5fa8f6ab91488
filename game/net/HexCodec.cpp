#include "net/HexCodec.h"

#include "util/MyEncoding.h"

// The digit rules are the utilities' (CMyEncoding); the cipher's free functions are the
// fixed-length forms over caller buffers.

void Char2Hex(unsigned char byte, char* out) {
    CMyEncoding::Char2Hex(byte, out);
}

void Hex2Char(const char* text, unsigned char& byte) {
    CMyEncoding::Hex2Char(text, byte);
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
