// The field cipher against OpenSSL's AES: the same key bytes, a zero initialisation vector,
// no padding of its own, over the text padded with spaces to whole 16-byte blocks.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "cipher/AESEncrypt.h"
#include "cipher/Rijndael.h"

using namespace game;

namespace {

// Enciphers the same input with the game's classes and with OpenSSL and compares both as
// upper-case hex. One test goes through CAESEncrypt, whose result is already hex text; the other
// feeds raw bytes to CRijndael for three key lengths. OpenSslCbc supplies the expected bytes, and
// SpacePadded brings a text to whole blocks first, because OpenSSL's own padding is off. Random
// engines with fixed seeds repeat the same inputs on every run.
constexpr char kKey[] = "3141592653589793";

std::string OpenSslCbc(const EVP_CIPHER* type, const std::string& key, const std::string& iv,
                       const std::string& plain) {
    // The deleter is a plain function pointer, so it has to be passed along with the context; it
    // then frees the context on every way out.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
    EXPECT_EQ(EVP_EncryptInit_ex(ctx.get(), type, nullptr, keyBytes, ivBytes), 1);
    // With padding on, OpenSSL would append a whole extra block to input that already fills its
    // blocks. With it off, the final call fails unless the input is a multiple of 16 bytes.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    std::string out(plain.size() + 32, '\0');
    int written = 0;
    int tail = 0;
    EXPECT_EQ(EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                                reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size())),
              1);
    EXPECT_EQ(EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written,
                                  &tail),
              1);
    out.resize(static_cast<std::size_t>(written + tail));
    return out;
}

std::string UpperHex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    // Reading each char as unsigned keeps bytes from 0x80 up from becoming negative indexes into
    // digits.
    for (unsigned char b : bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

std::string SpacePadded(std::string text) {
    // Rounds up to the next multiple of 16: length 1 becomes 16, 16 stays 16 and 17 becomes 32.
    text.resize((text.size() + 15) / 16 * 16, ' ');
    return text;
}

// Texts of every supported length, of any byte but NUL (the texts are NUL-terminated).
TEST(CipherOpenSsl, EncryptEqualsAes128CbcOnEveryLengthUpToTheLimit) {
    CAESEncrypt aes;
    ASSERT_TRUE(aes.Initialize(kKey));
    const std::string key(kKey, 16);
    const std::string zeroIv(16, '\0');
    std::mt19937 random(992);
    // One aes object serves every length while the expected text starts from a zero vector each
    // time, so Encrypt must not carry its chain from one call to the next.
    for (std::size_t length = 1; length <= CAESEncrypt::kMaxPlainBytes; ++length) {
        std::string text(length, '\0');
        for (char& c : text) {
            // The result lies in 1 to 255; a NUL would end the text early, since it is passed as a
            // C string.
            c = static_cast<char>(1 + random() % 255);
        }
        const std::string expected =
            UpperHex(OpenSslCbc(EVP_aes_128_cbc(), key, zeroIv, SpacePadded(text)));
        ASSERT_EQ(aes.Encrypt(text.c_str()), expected) << "length " << length;
    }
}

// AES-192 and AES-256 through the block cipher's chaining mode, with a chain of its own.
TEST(CipherOpenSsl, LongerAesKeysInChainingModeEqualOpenSsl) {
    struct Case {
        int keyLength;
        const EVP_CIPHER* type;
    };
    const Case cases[] = {
        {16, EVP_aes_128_cbc()}, {24, EVP_aes_192_cbc()}, {32, EVP_aes_256_cbc()}};
    std::mt19937 random(3);
    for (const Case& c : cases) {
        std::string key(static_cast<std::size_t>(c.keyLength), '\0');
        std::string iv(16, '\0');
        std::string plain(16 * 7, '\0');
        for (std::string* s : {&key, &iv, &plain}) {
            for (char& ch : *s) {
                ch = static_cast<char>(random() & 0xff);
            }
        }
        CRijndael cipher;
        cipher.MakeKey(key.data(), iv.data(), c.keyLength, 16);
        std::string out(plain.size(), '\0');
        cipher.Encrypt(plain.data(), out.data(), plain.size(), CRijndael::kModeCBC);
        EXPECT_EQ(UpperHex(out), UpperHex(OpenSslCbc(c.type, key, iv, plain)))
            << "key " << c.keyLength;
    }
}

}  // namespace
