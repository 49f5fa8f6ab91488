// The field cipher's cost per message: CAESEncrypt::Encrypt of a 64-byte request payload
// (pad, reset the chain, AES-128 in chaining mode, upper-case hexadecimal) beside OpenSSL's
// AES-128-CBC doing the same work on the same payload with the same hexadecimal step.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "net/AESEncrypt.h"
#include "net/Rijndael.h"

namespace {

constexpr char kKey[] = "3141592653589793";
// A request payload of the size the profile change sends: four blocks, no padding needed.
constexpr char kPayload[] = "0000&A1B2C3D4E5F60718&LEVEL=12&MONEY=25000&EXP=3400&SCORE=98765&";
static_assert(sizeof(kPayload) - 1 == 64, "the payload is 64 bytes");

void BM_FieldCipherEncrypt(benchmark::State& state) {
    CAESEncrypt aes;
    aes.Initialize(kKey);
    for (auto _ : state) {
        const char* hex = aes.Encrypt(kPayload);
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64);
}
BENCHMARK(BM_FieldCipherEncrypt);

// The block cipher alone, without the padding copy and the hexadecimal step.
void BM_RijndaelCbcOnly(benchmark::State& state) {
    CRijndael cipher;
    cipher.MakeKey(kKey, CRijndael::sm_chain0, 16, 16);
    char out[64];
    for (auto _ : state) {
        cipher.ResetChain();
        cipher.Encrypt(kPayload, out, 64, CRijndael::kModeCBC);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64);
}
BENCHMARK(BM_RijndaelCbcOnly);

void ToUpperHex(const unsigned char* bytes, int n, char* out) {
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    out[2 * n] = '\0';
}

// OpenSSL keyed once, its IV set back to zero for every message as the field cipher does.
void BM_OpenSslAes128CbcHex(benchmark::State& state) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const unsigned char zeroIv[16] = {};
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(kKey), zeroIv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    unsigned char cipherBytes[64 + 16];
    char hex[2 * 64 + 1];
    for (auto _ : state) {
        EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, zeroIv);
        int written = 0;
        int tail = 0;
        EVP_EncryptUpdate(ctx, cipherBytes, &written,
                          reinterpret_cast<const unsigned char*>(kPayload), 64);
        EVP_EncryptFinal_ex(ctx, cipherBytes + written, &tail);
        ToUpperHex(cipherBytes, written + tail, hex);
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 64);
    EVP_CIPHER_CTX_free(ctx);
}
BENCHMARK(BM_OpenSslAes128CbcHex);

// A check outside the timing: both sides must produce the same digits, or the comparison
// would measure different work.
void BM_SameDigitsCheck(benchmark::State& state) {
    CAESEncrypt aes;
    aes.Initialize(kKey);
    const std::string ours = aes.Encrypt(kPayload);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const unsigned char zeroIv[16] = {};
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(kKey), zeroIv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    unsigned char cipherBytes[64 + 16];
    int written = 0;
    EVP_EncryptUpdate(ctx, cipherBytes, &written, reinterpret_cast<const unsigned char*>(kPayload),
                      64);
    EVP_CIPHER_CTX_free(ctx);
    char hex[2 * 64 + 1];
    ToUpperHex(cipherBytes, written, hex);
    if (ours != hex) {
        state.SkipWithError("the field cipher and OpenSSL disagree");
    }
    for (auto _ : state) {
    }
}
BENCHMARK(BM_SameDigitsCheck)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
