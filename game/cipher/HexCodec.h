#pragma once

#include <cstddef>

namespace game {

// Bytes to upper-case hexadecimal and back, two digits per byte, high nibble first.
// Only "0"-"9" and "A"-"F" are digits: reading stops at any other character (a lower-case
// digit included), keeping what was read, so decoding never fails.

// Writes the byte as two upper-case digits and a NUL into out (3 bytes).
void Char2Hex(unsigned char byte, char* out);

// Reads up to two digits from text into byte (0 when the first is not a digit). Never
// reads past a character that is not a digit, so a NUL ends the reading.
void Hex2Char(const char* text, unsigned char& byte);

// Empties out, then appends two digits for each of the n bytes. out holds 2 * n + 1 bytes.
void CharStr2HexStr(const char* bytes, char* out, std::size_t n);

// Reads n bytes from the 2 * n digits of text into out (n bytes, no NUL is added).
// text must hold at least 2 * n characters before its NUL.
void HexStr2CharStr(const char* text, char* out, std::size_t n);

}  // namespace game
