#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "cipher/AesInstructions.h"

namespace game {

// The field cipher reports misuse by throwing a text. The text travels in a CCipherError:
// what() is exactly the text ("Encrypt exception 2", "MakeKey exception Empty key", ...).
// Callers catch it as `const CCipherError&` or as `const std::exception&`.
class CCipherError : public std::runtime_error {
public:
    explicit CCipherError(const char* text) : std::runtime_error(text) {}
};

// The Rijndael block cipher (FIPS-197 AES for 16-byte blocks, plus the 24- and 32-byte
// blocks of the original Rijndael design) with its chaining modes. Keys and blocks are
// 16, 24 or 32 bytes. Words are big-endian, one word per column of the state.
//
// The object keeps a running chain, so one object serves one message at a time.
// Every operation throws CCipherError with the texts below on misuse.
class CRijndael {
public:
    // Chaining modes of Encrypt/Decrypt; any other value is electronic code book.
    static constexpr int kModeECB = 0;
    static constexpr int kModeCBC = 1;
    static constexpr int kModeCFB = 2;  // feedback on whole blocks

    static constexpr int kMaxBlockBytes = 32;
    static constexpr int kMaxRounds = 14;

    // The default chain: all zero. It holds kMaxBlockBytes zero bytes so that it can serve
    // as the initial chain for every block size (the 16-byte block reads its first sixteen).
    static const char sm_chain0[kMaxBlockBytes];

    // Which code computes the rounds. Fastest takes the processor's AES instructions where
    // it has them and the key and block are 16 bytes (the field cipher's case), else the
    // tables; Tables always uses the tables (the reference the instructions are checked
    // against).
    enum class Engine { Fastest, Tables };

    explicit CRijndael(Engine engine = Engine::Fastest) : m_engine(engine) {}
    virtual ~CRijndael() = default;

    // Expands `key` (keyLength bytes) and sets both chains from `chain` (blockSize bytes).
    // Throws "MakeKey exception Empty key" for a null key, "MakeKey exception Incorrect
    // key length" / "MakeKey exception Incorrect block length" for sizes other than
    // 16, 24 or 32. A null chain means the zero chain.
    void MakeKey(const char* key, const char* chain, int keyLength = 16, int blockSize = 16);

    // Current chain := initial chain.
    void ResetChain();

    // One block (BlockSize() bytes) through the cipher and its inverse. Throw "EncryptBlock
    // exception" / "DecryptBlock exception" before keying. `in` and `out` may be the same.
    void EncryptBlock(const char* in, char* out) const;
    void DecryptBlock(const char* in, char* out) const;

    // The 16-byte-block transforms (the AES case). Throw "DefEncryptBlock exception error" /
    // "DefDecryptBlock exception" before keying or when keyed for another block size.
    void DefEncryptBlock(const char* in, char* out) const;
    void DefDecryptBlock(const char* in, char* out) const;

    // n bytes (a non-zero multiple of the block size) in the given mode, carrying the
    // current chain from call to call. `in` and `out` may be the same buffer.
    // Encrypt throws "Encrypt exception 1" before keying and "Encrypt exception 2" for a
    // bad n; Decrypt throws "Decrypt exception 1" / "Decrypt exception 2" likewise.
    void Encrypt(const char* in, char* out, std::size_t n, int mode = kModeECB);
    void Decrypt(const char* in, char* out, std::size_t n, int mode = kModeECB);

    bool IsKeyed() const { return m_keyed; }
    // Whether the processor's AES instructions compute the rounds for the current key.
    bool UsesInstructions() const { return m_useInstructions; }
    int KeyLength() const { return m_keyLength; }
    int BlockSize() const { return m_blockSize; }
    int Rounds() const { return m_rounds; }

private:
    using RoundKeys = std::array<std::array<std::uint32_t, kMaxBlockBytes / 4>, kMaxRounds + 1>;

    void ExpandKey(const char* key);
    void TransformEncrypt(const char* in, char* out) const;
    void TransformDecrypt(const char* in, char* out) const;

    Engine m_engine = Engine::Fastest;
    bool m_keyed = false;
    bool m_useInstructions = false;
    AesInstructions m_instructions;
    RoundKeys m_encryptKeys{};
    RoundKeys m_decryptKeys{};  // for the equivalent inverse cipher (InvMixColumns applied)
    int m_keyLength = 0;
    int m_blockSize = 0;
    int m_rounds = 0;
    std::array<char, kMaxBlockBytes> m_initialChain{};
    std::array<char, kMaxBlockBytes> m_chain{};
};

}  // namespace game
