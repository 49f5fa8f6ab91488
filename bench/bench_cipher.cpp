// The field cipher's cost per message: CAESEncrypt::Encrypt of a request payload (pad, reset
// the chain, AES-128 in chaining mode, upper-case hexadecimal) beside OpenSSL's AES-128-CBC
// doing the same work on the same payload with the same hexadecimal step, at the size the
// profile change sends (64 bytes) and at the largest field (992 bytes). The block cipher is
// also timed alone, on the processor's AES instructions and on the tables. Goal: the field
// cipher at least as fast as OpenSSL at both sizes.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "AnchorReporter.h"
#include "cipher/AESEncrypt.h"
#include "cipher/Rijndael.h"

using namespace game;

namespace {

constexpr char kKey[] = "3141592653589793";
// A request payload of the size the profile change sends: four blocks, no padding needed.
constexpr char kPayload[] = "0000&A1B2C3D4E5F60718&LEVEL=12&MONEY=25000&EXP=3400&SCORE=98765&";
static_assert(sizeof(kPayload) - 1 == 64, "the payload is 64 bytes");

// n bytes of payload text (n a multiple of 16 up to the largest field).
std::string Payload(std::size_t n) {
    std::string text;
    while (text.size() < n) {
        text += kPayload;
    }
    text.resize(n);
    return text;
}

void BM_FieldCipherEncrypt(benchmark::State& state) {
    const std::string payload = Payload(static_cast<std::size_t>(state.range(0)));
    CAESEncrypt aes;
    aes.Initialize(kKey);
    for (auto _ : state) {
        const char* hex = aes.Encrypt(payload.c_str());
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}
BENCHMARK(BM_FieldCipherEncrypt)->Arg(64)->Arg(992);

// The block cipher alone, without the padding copy and the hexadecimal step.
void RijndaelCbc(benchmark::State& state, CRijndael::Engine engine) {
    const std::string payload = Payload(static_cast<std::size_t>(state.range(0)));
    CRijndael cipher(engine);
    cipher.MakeKey(kKey, CRijndael::sm_chain0, 16, 16);
    std::string out(payload.size(), '\0');
    for (auto _ : state) {
        cipher.ResetChain();
        cipher.Encrypt(payload.data(), out.data(), payload.size(), CRijndael::kModeCBC);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
}
void BM_RijndaelCbcInstructions(benchmark::State& state) {
    RijndaelCbc(state, CRijndael::Engine::Fastest);
}
void BM_RijndaelCbcTables(benchmark::State& state) {
    RijndaelCbc(state, CRijndael::Engine::Tables);
}
BENCHMARK(BM_RijndaelCbcInstructions)->Arg(64)->Arg(992);
BENCHMARK(BM_RijndaelCbcTables)->Arg(64)->Arg(992);

void ToUpperHex(const unsigned char* bytes, int n, char* out) {
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < n; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    out[2 * n] = '\0';
}

// OpenSSL's AES-128-CBC and the same hexadecimal step; the IV set back to zero for every
// message as the field cipher does.
std::string OpenSslHex(EVP_CIPHER_CTX* ctx, const std::string& payload) {
    const unsigned char zeroIv[16] = {};
    unsigned char cipherBytes[CAESEncrypt::kMaxCipherBytes + 16];
    char hex[2 * sizeof cipherBytes + 1];
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, zeroIv);
    int written = 0;
    int tail = 0;
    EVP_EncryptUpdate(ctx, cipherBytes, &written,
                      reinterpret_cast<const unsigned char*>(payload.data()),
                      static_cast<int>(payload.size()));
    EVP_EncryptFinal_ex(ctx, cipherBytes + written, &tail);
    ToUpperHex(cipherBytes, written + tail, hex);
    return hex;
}

EVP_CIPHER_CTX* OpenSslContext() {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    const unsigned char zeroIv[16] = {};
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(kKey), zeroIv);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    return ctx;
}

void BM_OpenSslAes128CbcHex(benchmark::State& state) {
    const std::string payload = Payload(static_cast<std::size_t>(state.range(0)));
    EVP_CIPHER_CTX* ctx = OpenSslContext();
    const unsigned char zeroIv[16] = {};
    unsigned char cipherBytes[CAESEncrypt::kMaxCipherBytes + 16];
    char hex[2 * sizeof cipherBytes + 1];
    for (auto _ : state) {
        EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, zeroIv);
        int written = 0;
        int tail = 0;
        EVP_EncryptUpdate(ctx, cipherBytes, &written,
                          reinterpret_cast<const unsigned char*>(payload.data()),
                          static_cast<int>(payload.size()));
        EVP_EncryptFinal_ex(ctx, cipherBytes + written, &tail);
        ToUpperHex(cipherBytes, written + tail, hex);
        benchmark::DoNotOptimize(hex);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * state.range(0)));
    EVP_CIPHER_CTX_free(ctx);
}
BENCHMARK(BM_OpenSslAes128CbcHex)->Arg(64)->Arg(992);

// A check outside the timing: both sides must produce the same digits, or the comparison
// would measure different work.
void BM_SameDigitsCheck(benchmark::State& state) {
    EVP_CIPHER_CTX* ctx = OpenSslContext();
    for (std::size_t n : {std::size_t{64}, std::size_t{992}}) {
        const std::string payload = Payload(n);
        CAESEncrypt aes;
        aes.Initialize(kKey);
        if (std::string(aes.Encrypt(payload.c_str())) != OpenSslHex(ctx, payload)) {
            state.SkipWithError("the field cipher and OpenSSL disagree");
        }
    }
    EVP_CIPHER_CTX_free(ctx);
    for (auto _ : state) {
    }
}
BENCHMARK(BM_SameDigitsCheck)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return quorvane_bench::RunWithAnchors(
        argc, argv,
        {{"BM_FieldCipherEncrypt/64", "BM_OpenSslAes128CbcHex/64"},
         {"BM_FieldCipherEncrypt/992", "BM_OpenSslAes128CbcHex/992"},
         {"BM_RijndaelCbcInstructions/64", "BM_RijndaelCbcTables/64"},
         {"BM_RijndaelCbcInstructions/992", "BM_RijndaelCbcTables/992"}});
}
