#pragma once

#include <cstddef>

namespace game {

// AES-128 on the processor's AES instructions (AES-NI), for the field cipher's one shape: a
// 16-byte key and 16-byte blocks. Gives the same bytes as the table cipher in Rijndael.cpp,
// several times faster; the table cipher stays for processors without the instructions and
// for the other key and block sizes.
class AesInstructions {
public:
    static constexpr std::size_t kBlockBytes = 16;

    // Whether this processor has the instructions (always false off x86).
    static bool IsAvailable();

    // Expands the 16 key bytes into the round keys of both directions. Only to be called
    // when IsAvailable().
    void SetKey(const char* key);

    void EncryptBlock(const char* in, char* out) const;
    void DecryptBlock(const char* in, char* out) const;
    // Cipher block chaining over n bytes (whole blocks), chain being the previous cipher
    // block (the initialisation vector at the start), updated for the next call. in and out
    // may be the same buffer.
    void EncryptCbc(const char* in, char* out, std::size_t n, char* chain) const;
    void DecryptCbc(const char* in, char* out, std::size_t n, char* chain) const;

private:
    static constexpr int kRounds = 10;
    alignas(16) unsigned char m_encryptKeys[kRounds + 1][kBlockBytes] = {};
    // The equivalent inverse cipher's keys: the encryption keys in reverse order, the inner
    // ones through InvMixColumns, as the decryption instructions expect.
    alignas(16) unsigned char m_decryptKeys[kRounds + 1][kBlockBytes] = {};
};

}  // namespace game
