#include "cipher/AESEncrypt.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "cipher/HexCodec.h"

namespace game {

CAESEncrypt::CAESEncrypt() {
    m_result[0] = '\0';
}

bool CAESEncrypt::Initialize(const char* key) {
    // The 16 characters are the key bytes as they stand; a shorter text would make the key
    // schedule read past its end, so only an exact 16-character key is taken.
    if (key == nullptr || strnlen(key, kKeyBytes + 1) != kKeyBytes) {
        return false;
    }
    m_cipher.MakeKey(key, CRijndael::sm_chain0, static_cast<int>(kKeyBytes), 16);
    m_cipher.ResetChain();
    return true;
}

const char* CAESEncrypt::Encrypt(const char* text) {
    const char* source = text != nullptr ? text : "";
    if (strnlen(source, kMaxPlainBytes + 1) > kMaxPlainBytes) {
        throw CCipherError("Encrypt exception Text too long");
    }
    m_data.SetData(source);
    // Every message starts from the zero initialisation vector.
    m_cipher.ResetChain();
    const auto length = static_cast<std::size_t>(m_data.PaddedLength());
    char cipherBytes[kMaxCipherBytes];
    m_cipher.Encrypt(m_data.PaddedText(), cipherBytes, length, CRijndael::kModeCBC);
    CharStr2HexStr(cipherBytes, m_result, length);
    return m_result;
}

const char* CAESEncrypt::Decrypt(const char* hex) {
    const char* source = hex != nullptr ? hex : "";
    const std::size_t digits = strnlen(source, kMaxHexDigits + 2);
    // An odd last digit has no partner and is not read.
    if (digits / 2 > kMaxCipherBytes) {
        throw CCipherError("Decrypt exception Text too long");
    }
    const std::size_t length = digits / 2;
    char cipherBytes[kMaxCipherBytes];
    HexStr2CharStr(source, cipherBytes, length);
    m_cipher.ResetChain();
    // Deciphering into a separate buffer keeps the result intact when Decrypt throws.
    char plain[kMaxCipherBytes];
    m_cipher.Decrypt(cipherBytes, plain, length, CRijndael::kModeCBC);
    std::memcpy(m_result, plain, length);
    m_result[length] = '\0';
    return m_result;
}

int CAESEncrypt::GetEncryptInt(const char* hex, char separator) {
    const char* plain = Decrypt(hex);
    const char* last = std::strrchr(plain, separator);
    const char* number = last != nullptr ? last + 1 : plain;
    // strtol reads the leading digits as atoi does; beyond int it saturates instead of
    // being undefined.
    const long value = std::strtol(number, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

const char* CAESEncrypt::TrimRight(const char* text) {
    const char* source = text != nullptr ? text : "";
    std::size_t length = strnlen(source, kMaxTrimBytes + 1);
    if (length > kMaxTrimBytes) {
        throw CCipherError("TrimRight exception Text too long");
    }
    // memmove: the text may be the result buffer itself.
    std::memmove(m_result, source, length);
    while (length > 0 && m_result[length - 1] == ' ') {
        --length;
    }
    m_result[length] = '\0';
    return m_result;
}

}  // namespace game
