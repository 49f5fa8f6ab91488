#include "cipher/AesInstructions.h"

#if defined(__x86_64__) || defined(__i386__)
#define QUORVANE_AES_X86 1
#include <cpuid.h>
#include <wmmintrin.h>
#endif

namespace game {

#ifdef QUORVANE_AES_X86

// The intrinsics are compiled for the AES instructions in these functions only, so the rest
// of the program still runs on a processor without them; IsAvailable() guards every call.
#define QUORVANE_AES_TARGET __attribute__((target("aes,sse2")))

namespace {

QUORVANE_AES_TARGET inline __m128i Load(const void* bytes) {
    return _mm_loadu_si128(static_cast<const __m128i*>(bytes));
}

QUORVANE_AES_TARGET inline void Store(void* bytes, __m128i value) {
    _mm_storeu_si128(static_cast<__m128i*>(bytes), value);
}

// One step of the AES-128 key schedule: the previous round key and the key-generation
// assist of it (SubWord, RotWord and the round constant in its top word).
QUORVANE_AES_TARGET inline __m128i NextRoundKey(__m128i key, __m128i assist) {
    assist = _mm_shuffle_epi32(assist, 0xFF);
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, assist);
}

QUORVANE_AES_TARGET inline __m128i EncryptWith(const unsigned char (*keys)[16], __m128i block) {
    block = _mm_xor_si128(block, Load(keys[0]));
    for (int round = 1; round < 10; ++round) {
        block = _mm_aesenc_si128(block, Load(keys[round]));
    }
    return _mm_aesenclast_si128(block, Load(keys[10]));
}

QUORVANE_AES_TARGET inline __m128i DecryptWith(const unsigned char (*keys)[16], __m128i block) {
    block = _mm_xor_si128(block, Load(keys[0]));
    for (int round = 1; round < 10; ++round) {
        block = _mm_aesdec_si128(block, Load(keys[round]));
    }
    return _mm_aesdeclast_si128(block, Load(keys[10]));
}

}  // namespace

bool AesInstructions::IsAvailable() {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return false;
    }
    return (ecx & bit_AES) != 0 && (edx & bit_SSE2) != 0;
}

QUORVANE_AES_TARGET void AesInstructions::SetKey(const char* key) {
    __m128i keys[kRounds + 1];
    keys[0] = Load(key);
    // The round constants must be immediates of the assist instruction: one line a round.
    keys[1] = NextRoundKey(keys[0], _mm_aeskeygenassist_si128(keys[0], 0x01));
    keys[2] = NextRoundKey(keys[1], _mm_aeskeygenassist_si128(keys[1], 0x02));
    keys[3] = NextRoundKey(keys[2], _mm_aeskeygenassist_si128(keys[2], 0x04));
    keys[4] = NextRoundKey(keys[3], _mm_aeskeygenassist_si128(keys[3], 0x08));
    keys[5] = NextRoundKey(keys[4], _mm_aeskeygenassist_si128(keys[4], 0x10));
    keys[6] = NextRoundKey(keys[5], _mm_aeskeygenassist_si128(keys[5], 0x20));
    keys[7] = NextRoundKey(keys[6], _mm_aeskeygenassist_si128(keys[6], 0x40));
    keys[8] = NextRoundKey(keys[7], _mm_aeskeygenassist_si128(keys[7], 0x80));
    keys[9] = NextRoundKey(keys[8], _mm_aeskeygenassist_si128(keys[8], 0x1B));
    keys[10] = NextRoundKey(keys[9], _mm_aeskeygenassist_si128(keys[9], 0x36));
    for (int round = 0; round <= kRounds; ++round) {
        Store(m_encryptKeys[round], keys[round]);
    }
    Store(m_decryptKeys[0], keys[kRounds]);
    for (int round = 1; round < kRounds; ++round) {
        Store(m_decryptKeys[round], _mm_aesimc_si128(keys[kRounds - round]));
    }
    Store(m_decryptKeys[kRounds], keys[0]);
}

QUORVANE_AES_TARGET void AesInstructions::EncryptBlock(const char* in, char* out) const {
    Store(out, EncryptWith(m_encryptKeys, Load(in)));
}

QUORVANE_AES_TARGET void AesInstructions::DecryptBlock(const char* in, char* out) const {
    Store(out, DecryptWith(m_decryptKeys, Load(in)));
}

QUORVANE_AES_TARGET void AesInstructions::EncryptCbc(const char* in, char* out, std::size_t n,
                                                     char* chain) const {
    // Each block needs the one before it: chaining leaves nothing to run side by side.
    __m128i previous = Load(chain);
    for (std::size_t offset = 0; offset + kBlockBytes <= n; offset += kBlockBytes) {
        previous = EncryptWith(m_encryptKeys, _mm_xor_si128(Load(in + offset), previous));
        Store(out + offset, previous);
    }
    Store(chain, previous);
}

QUORVANE_AES_TARGET void AesInstructions::DecryptCbc(const char* in, char* out, std::size_t n,
                                                     char* chain) const {
    // Deciphering does not wait on the previous block, so four run side by side and fill
    // the instruction pipeline; the cipher blocks are read before out may overwrite them.
    __m128i previous = Load(chain);
    std::size_t offset = 0;
    for (; offset + 4 * kBlockBytes <= n; offset += 4 * kBlockBytes) {
        const __m128i c0 = Load(in + offset);
        const __m128i c1 = Load(in + offset + 16);
        const __m128i c2 = Load(in + offset + 32);
        const __m128i c3 = Load(in + offset + 48);
        __m128i p0 = _mm_xor_si128(c0, Load(m_decryptKeys[0]));
        __m128i p1 = _mm_xor_si128(c1, Load(m_decryptKeys[0]));
        __m128i p2 = _mm_xor_si128(c2, Load(m_decryptKeys[0]));
        __m128i p3 = _mm_xor_si128(c3, Load(m_decryptKeys[0]));
        for (int round = 1; round < kRounds; ++round) {
            const __m128i key = Load(m_decryptKeys[round]);
            p0 = _mm_aesdec_si128(p0, key);
            p1 = _mm_aesdec_si128(p1, key);
            p2 = _mm_aesdec_si128(p2, key);
            p3 = _mm_aesdec_si128(p3, key);
        }
        const __m128i last = Load(m_decryptKeys[kRounds]);
        Store(out + offset, _mm_xor_si128(_mm_aesdeclast_si128(p0, last), previous));
        Store(out + offset + 16, _mm_xor_si128(_mm_aesdeclast_si128(p1, last), c0));
        Store(out + offset + 32, _mm_xor_si128(_mm_aesdeclast_si128(p2, last), c1));
        Store(out + offset + 48, _mm_xor_si128(_mm_aesdeclast_si128(p3, last), c2));
        previous = c3;
    }
    for (; offset + kBlockBytes <= n; offset += kBlockBytes) {
        const __m128i cipherBlock = Load(in + offset);
        Store(out + offset, _mm_xor_si128(DecryptWith(m_decryptKeys, cipherBlock), previous));
        previous = cipherBlock;
    }
    Store(chain, previous);
}

#else  // not x86: the table cipher does all the work

bool AesInstructions::IsAvailable() {
    return false;
}
void AesInstructions::SetKey(const char*) {}
void AesInstructions::EncryptBlock(const char*, char*) const {}
void AesInstructions::DecryptBlock(const char*, char*) const {}
void AesInstructions::EncryptCbc(const char*, char*, std::size_t, char*) const {}
void AesInstructions::DecryptCbc(const char*, char*, std::size_t, char*) const {}

#endif

}  // namespace game
