#pragma once

#include <cstddef>

#include "cipher/EncData.h"
#include "cipher/Rijndael.h"

namespace game {

// The field cipher's facade: AES-128 in cipher block chaining mode with an all-zero
// initialisation vector over the space-padded text, written as upper-case hexadecimal.
//
// Every returned text points into this object's result buffer and stays valid until the
// next Encrypt, Decrypt, GetEncryptInt or TrimRight. Keeps a chain and a result in the
// object: two calls must not overlap (all enciphering requests run on one thread).
//
// Failures throw CCipherError (see Rijndael.h); what() is the text:
//   "Encrypt exception 1"              Encrypt before a successful Initialize
//   "Encrypt exception 2"              Encrypt of an empty text
//   "Encrypt exception Text too long"  Encrypt of more than kMaxPlainBytes bytes
//   "Decrypt exception 1"              Decrypt/GetEncryptInt before a successful Initialize
//   "Decrypt exception 2"              Decrypt/GetEncryptInt of fewer than 32 digits or of
//                                      a digit count that is not whole 16-byte blocks
//   "Decrypt exception Text too long"  Decrypt/GetEncryptInt of more than kMaxHexDigits
//   "TrimRight exception Text too long" TrimRight of more than kMaxTrimBytes bytes
class CAESEncrypt {
public:
    static constexpr std::size_t kResultSize = 2003;
    static constexpr std::size_t kKeyBytes = 16;
    // The largest plain text whose hexadecimal (32 digits per started block) fits the result.
    static constexpr std::size_t kMaxPlainBytes = 992;
    // Decrypt deciphers at most the whole blocks that fit the result buffer (2,000 bytes).
    static constexpr std::size_t kMaxCipherBytes = (kResultSize - 1) / 16 * 16;
    static constexpr std::size_t kMaxHexDigits = 2 * kMaxCipherBytes;
    static constexpr std::size_t kMaxTrimBytes = kResultSize - 1;

    CAESEncrypt();
    virtual ~CAESEncrypt() = default;

    // Keys the cipher with the 16 characters of key as the 16 key bytes (no conversion) and
    // resets the chain. Returns false, changing nothing, when key is null or not exactly
    // 16 characters long.
    bool Initialize(const char* key);

    // The upper-case hexadecimal cipher text of the NUL-terminated plain text.
    const char* Encrypt(const char* text);

    // The plain text of the hexadecimal cipher text, padding included. An odd last digit
    // is ignored; a character that is not an upper-case digit reads as described in
    // HexCodec.h. A null hex reads as empty.
    const char* Decrypt(const char* hex);

    // Deciphers as Decrypt does, then reads the decimal number after the last separator
    // (the whole text when there is none): leading digits, so padding ends the number and
    // an empty remainder gives 0. Values beyond int are clamped to INT_MIN/INT_MAX.
    int GetEncryptInt(const char* hex, char separator);

    // The text without its trailing spaces. text may point into the result buffer itself
    // (TrimRight(Decrypt(hex)) is the intended use). A null text reads as empty.
    const char* TrimRight(const char* text);

private:
    char m_result[kResultSize];
    CEncData m_data;
    CRijndael m_cipher;
};

}  // namespace game
