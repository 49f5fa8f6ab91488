// The field cipher and its hexadecimal on any bytes: deciphering any text either refuses it
// (the cipher's own exception: not whole blocks, too long) or gives a result within its
// buffer, and enciphering any plain text that fits gives digits that decipher to the same
// text (with the block padding after it); the hex codec's own round trip the same.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cipher/AESEncrypt.h"
#include "cipher/HexCodec.h"

namespace {

constexpr const char* kKey = "5647382910192837";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();  // cut at the first NUL, as a C string is
    const std::size_t length = std::strlen(c);

    static game::CAESEncrypt* cipher = [] {
        auto* made = new game::CAESEncrypt();
        if (!made->Initialize(kKey)) {
            std::abort();
        }
        return made;
    }();

    // Any bytes as cipher text: refused, or a result within the buffer.
    try {
        const char* plain = cipher->Decrypt(c);
        if (std::strlen(plain) >= game::CAESEncrypt::kResultSize) {
            std::abort();
        }
    } catch (const game::CCipherError&) {
    }
    try {
        cipher->GetEncryptInt(c, '&');
    } catch (const game::CCipherError&) {
    }
    try {
        cipher->TrimRight(c);
    } catch (const game::CCipherError&) {
    }

    // Any text that fits as plain text: deciphered back, it starts with itself.
    if (length > 0 && length <= game::CAESEncrypt::kMaxPlainBytes) {
        const std::string digits = cipher->Encrypt(c);
        if (digits.size() % 32 != 0 || digits.size() < 2 * length) {
            std::abort();
        }
        const std::string back = cipher->Decrypt(digits.c_str());
        if (back.compare(0, length, c) != 0) {
            std::abort();
        }
    }

    // The hex codec: bytes to digits and back are the same bytes.
    std::vector<char> hex(2 * size + 1);
    game::CharStr2HexStr(reinterpret_cast<const char*>(data), hex.data(), size);
    std::vector<char> bytes(size + 1);
    game::HexStr2CharStr(hex.data(), bytes.data(), size);
    if (size > 0 && std::memcmp(bytes.data(), data, size) != 0) {
        std::abort();
    }
    return 0;
}
