#pragma once

#include <cstddef>
#include <string>

namespace game {

// CP949 <-> UTF-8 through iconv (the server keeps Korean texts in CP949, the engine shows
// UTF-8) and bytes <-> upper-case hexadecimal (the player's name travels as hexadecimal).
// Stateless; every operation is class-level and may run on any thread.
class CMyEncoding {
public:
    CMyEncoding() = default;
    ~CMyEncoding() = default;

    // Converts inLength bytes of in from the iconv set `from` to `to` into out (outSize
    // bytes, zero-filled first). 0 on success; -1 when the converter cannot be opened or the
    // input is invalid, incomplete or does not fit (then the "Alert" alert is shown). The
    // output is NUL-terminated whenever it leaves room in out.
    static int code_convert(const char* from, const char* to, const char* in, size_t inLength,
                            char* out, size_t outSize);

    // CP949 -> UTF-8; the empty text when the conversion fails.
    static std::string a2u(const char* text);
    // UTF-8 -> CP949; the empty text when the conversion fails.
    static std::string u2a(const char* text);

    // Two upper-case hexadecimal digits and a NUL into out (3 bytes).
    static void Char2Hex(unsigned char byte, char* out);
    // Reads up to two digits "0"-"9" / "A"-"F" of text into byte, stopping at any other
    // character (lower case included) and keeping what was read; 0 when none.
    static void Hex2Char(const char* text, unsigned char& byte);
    // Upper-case hexadecimal of the bytes before the NUL, high nibble first.
    static std::string CharStr2HexStr(const char* text);
    // Decodes pairs of digits from positions 0, 2, 4, ... (a lone last digit alone); the
    // result ends at the first zero byte.
    static std::string HexStr2CharStr(const char* text);
};

}  // namespace game
