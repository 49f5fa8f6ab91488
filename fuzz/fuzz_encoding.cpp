// Character sets and hexadecimal on any bytes: CP949 and UTF-8 each way into an output of
// exactly the size given (the sanitizer sees any byte written past it), the hexadecimal
// forms, and the field cipher, whose cipher text must decipher back to the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cipher/AESEncrypt.h"
#include "util/MyEncoding.h"

using game::CAESEncrypt;
using game::CMyEncoding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::size_t outSize = data[0];
    const char* in = reinterpret_cast<const char*>(data) + 1;
    const std::size_t inLength = size - 1;
    for (const auto& [from, to] : {std::pair{"CP949", "UTF-8"}, {"UTF-8", "CP949"}}) {
        std::vector<char> out(outSize);
        CMyEncoding::code_convert(from, to, in, inLength, out.data(), out.size());
    }
    const std::string text(in, inLength);
    const char* c = text.c_str();
    CMyEncoding::a2u(c);
    CMyEncoding::u2a(c);
    const std::string hex = CMyEncoding::CharStr2HexStr(c);
    if (CMyEncoding::HexStr2CharStr(hex.c_str()) != std::string(c)) {
        std::abort();  // the hexadecimal of a text reads back as the text
    }
    CMyEncoding::HexStr2CharStr(c);

    static CAESEncrypt cipher;
    static const bool keyed = cipher.Initialize("0123456789ABCDEF");
    if (!keyed) {
        std::abort();
    }
    const std::size_t plainLength = std::strlen(c);
    try {
        const std::string cipherText = cipher.Encrypt(c);
        // Padding is spaces: the text comes back without the spaces it ended with.
        std::string expected(c, plainLength);
        while (!expected.empty() && expected.back() == ' ') {
            expected.pop_back();
        }
        if (cipher.TrimRight(cipher.Decrypt(cipherText.c_str())) != expected) {
            std::abort();
        }
    } catch (const game::CCipherError&) {
        // Refused: an empty text or one longer than a field holds.
        if (plainLength != 0 && plainLength <= CAESEncrypt::kMaxPlainBytes) {
            std::abort();
        }
    }
    try {
        cipher.Decrypt(c);  // any text as cipher text
    } catch (const game::CCipherError&) {
    }
    return 0;
}
