// The block cipher against published answers: the FIPS-197 appendix examples and the
// NIST SP 800-38A AES-128 vectors for the chaining modes, plus the misuse texts.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ThrownText.h"
#include "cipher/Rijndael.h"

using namespace game;

namespace {

// Runs CRijndael on fixed vectors kept as hex text and compares results in hex, so a mismatch
// prints readably. Single blocks come from kFipsVectors; the RijndaelSp800 fixture keys one cipher
// and sends a four-block message through each mode. Encrypt and Decrypt advance a chain held
// inside the cipher, so the fixture's tests call ResetChain before each new message. The remaining
// tests cover round counts, exception texts and the state left after a failed MakeKey.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    // Comparing i + 1 with the size leaves out an odd last digit, and avoids subtracting from an
    // unsigned size that may be 0.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The digits are lower-case because the result is compared as text with the vector tables, which
// are written that way.
std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

// All fields but the name are hex text. The key's length also selects the variant: 32, 48 or 64
// digits decode to 16, 24 or 32 bytes.
struct BlockVector {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS-197 Appendix B (the worked example) and Appendix C (C.1, C.2, C.3).
const BlockVector kFipsVectors[] = {
    {"AppendixB", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"AES128", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"AES192", "000102030405060708090a0b0c0d0e0f1011121314151617",
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"AES256", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

TEST(RijndaelKnownAnswer, FipsAppendixBlocksEncipherAndDecipher) {
    for (const BlockVector& v : kFipsVectors) {
        SCOPED_TRACE(v.name);
        const std::string key = FromHex(v.key);
        CRijndael cipher;
        // The key length comes from the decoded key, so a new row needs no separate size. The
        // expected values are bare block results, so the chain passed here must not influence
        // them.
        cipher.MakeKey(key.data(), CRijndael::sm_chain0, static_cast<int>(key.size()), 16);
        const std::string plain = FromHex(v.plain);
        std::string out(16, '\0');
        cipher.EncryptBlock(plain.data(), out.data());
        EXPECT_EQ(ToHex(out), v.cipher);
        // On 16-byte blocks this must agree with EncryptBlock; the misuse table below shows that
        // it refuses a 24-byte block.
        cipher.DefEncryptBlock(plain.data(), out.data());
        EXPECT_EQ(ToHex(out), v.cipher);

        // Deciphering starts from the published text and not from the output above, so an error in
        // enciphering cannot hide one here.
        const std::string encrypted = FromHex(v.cipher);
        cipher.DecryptBlock(encrypted.data(), out.data());
        EXPECT_EQ(ToHex(out), v.plain);
        cipher.DefDecryptBlock(encrypted.data(), out.data());
        EXPECT_EQ(ToHex(out), v.plain);
    }
}

// NIST SP 800-38A, F.1.1, F.2.1 and F.3.13: the same key and four plaintext blocks.
const char kSp800Key[] = "2b7e151628aed2a6abf7158809cf4f3c";
const char kSp800Iv[] = "000102030405060708090a0b0c0d0e0f";
// The four literals join into one string of 128 digits, which is 64 bytes or four blocks.
const char kSp800Plain[] =
    "6bc1bee22e409f96e93d7e117393172a"
    "ae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52ef"
    "f69f2445df4f9b17ad2b417be66c3710";

// The cipher text holds all four blocks in order, 32 digits each; the chain test relies on this
// when it takes the first 32 as block one.
struct ModeVector {
    const char* name;
    int mode;
    const char* cipher;
};

const ModeVector kSp800Vectors[] = {
    {"ECB-AES128", CRijndael::kModeECB,
     "3ad77bb40d7a3660a89ecaf32466ef97"
     "f5d3d58503b9699de785895a96fdbaaf"
     "43b1cd7f598ece23881b00e3ed030688"
     "7b0c785e27e8ad3f8223207104725dd4"},
    {"CBC-AES128", CRijndael::kModeCBC,
     "7649abac8119b246cee98e9b12e9197d"
     "5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e22229516"
     "3ff1caa1681fac09120eca307586e1a7"},
    {"CFB128-AES128", CRijndael::kModeCFB,
     "3b3fd92eb72dad20333449f8e83cfb4a"
     "c8a64537a0b3a93fcde3cdad9f1ce58b"
     "26751f67a3cbb140b1808cf187a4f4df"
     "c04b05357c5d1c0eeac4c66f9ff7f2e6"},
};

// GoogleTest builds a new fixture for each test, so a chain left behind by one test cannot reach
// another. Inside a test the loop over the modes shares cipher_, and there ResetChain has to
// separate the rows.
class RijndaelSp800 : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = FromHex(kSp800Key);
        iv_ = FromHex(kSp800Iv);
        plain_ = FromHex(kSp800Plain);
        // The vector given here is also the one that ResetChain returns to, which lets the tests
        // key the cipher once and reuse it for every mode.
        cipher_.MakeKey(key_.data(), iv_.data(), 16, 16);
    }

    std::string key_, iv_, plain_;
    CRijndael cipher_;
};

TEST_F(RijndaelSp800, EncryptMatchesPublishedCipherText) {
    for (const ModeVector& v : kSp800Vectors) {
        SCOPED_TRACE(v.name);
        cipher_.ResetChain();
        std::string out(plain_.size(), '\0');
        cipher_.Encrypt(plain_.data(), out.data(), out.size(), v.mode);
        EXPECT_EQ(ToHex(out), v.cipher);
    }
}

TEST_F(RijndaelSp800, DecryptRecoversPublishedPlainText) {
    for (const ModeVector& v : kSp800Vectors) {
        SCOPED_TRACE(v.name);
        // Without this the CBC and CFB rows would start from the chain left by the row before, and
        // their first block would not match.
        cipher_.ResetChain();
        const std::string encrypted = FromHex(v.cipher);
        std::string out(encrypted.size(), '\0');
        cipher_.Decrypt(encrypted.data(), out.data(), out.size(), v.mode);
        EXPECT_EQ(ToHex(out), kSp800Plain);
    }
}

// A message split over several calls continues the chain; ResetChain starts it over.
TEST_F(RijndaelSp800, ChainCarriesAcrossCallsUntilReset) {
    for (const ModeVector& v : kSp800Vectors) {
        SCOPED_TRACE(v.name);
        cipher_.ResetChain();
        std::string out(plain_.size(), '\0');
        // Four calls at offsets 0, 16, 32 and 48 must add up to the one-call answer. For CBC and
        // CFB that works only if each call starts from the cipher block before it; ECB has no such
        // link and passes either way.
        for (std::size_t offset = 0; offset < plain_.size(); offset += 16) {
            cipher_.Encrypt(plain_.data() + offset, out.data() + offset, 16, v.mode);
        }
        EXPECT_EQ(ToHex(out), v.cipher);

        cipher_.ResetChain();
        std::string first(16, '\0');
        cipher_.Encrypt(plain_.data(), first.data(), 16, v.mode);
        // The first 32 digits are the first 16 cipher bytes. After four blocks the chain has moved
        // on, so CBC and CFB reproduce them only if the reset took effect.
        EXPECT_EQ(ToHex(first), std::string(v.cipher, 32));
    }
}

TEST_F(RijndaelSp800, InPlaceBuffersGiveTheSameResult) {
    for (const ModeVector& v : kSp800Vectors) {
        SCOPED_TRACE(v.name);
        cipher_.ResetChain();
        // Working on a copy keeps plain_ unchanged for the last comparison. When deciphering in
        // place, CBC and CFB must save each cipher block before overwriting it, because the next
        // block needs it.
        std::string buffer = plain_;
        cipher_.Encrypt(buffer.data(), buffer.data(), buffer.size(), v.mode);
        EXPECT_EQ(ToHex(buffer), v.cipher);
        cipher_.ResetChain();
        cipher_.Decrypt(buffer.data(), buffer.data(), buffer.size(), v.mode);
        EXPECT_EQ(buffer, plain_);
    }
}

TEST(RijndaelKeying, RoundsFollowTheLongerOfKeyAndBlock) {
    struct Case {
        int keyLength;
        int blockSize;
        int rounds;
    };
    // The rounds equal the longer size in 4-byte words plus 6. For 16/24 that is 6 + 6 = 12, and
    // for 32/16 it is 8 + 6 = 14.
    const Case cases[] = {{16, 16, 10}, {16, 24, 12}, {16, 32, 14}, {24, 16, 12}, {24, 24, 12},
                          {24, 32, 14}, {32, 16, 14}, {32, 24, 14}, {32, 32, 14}};
    // Sized for the longest key in the table, so each row can read its key length from the same
    // array.
    const char key[32] = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keyLength << "/" << c.blockSize);
        CRijndael cipher;
        EXPECT_FALSE(cipher.IsKeyed());
        cipher.MakeKey(key, CRijndael::sm_chain0, c.keyLength, c.blockSize);
        EXPECT_TRUE(cipher.IsKeyed());
        EXPECT_EQ(cipher.Rounds(), c.rounds);
        EXPECT_EQ(cipher.KeyLength(), c.keyLength);
        EXPECT_EQ(cipher.BlockSize(), c.blockSize);
    }
}

using game_test::ThrownText;

TEST(RijndaelMisuse, EveryFailureThrowsItsText) {
    const char key[32] = {};
    char block[32] = {};
    // Three states are needed: no key at all, a key with 16-byte blocks, and a key with 24-byte
    // blocks for calls that depend on the block size.
    CRijndael unkeyed;
    CRijndael aes;
    aes.MakeKey(key, CRijndael::sm_chain0, 16, 16);
    CRijndael wide;
    wide.MakeKey(key, CRijndael::sm_chain0, 16, 24);

    struct Case {
        const char* what;
        // The actions capture the ciphers and buffers above by reference, so they have to run
        // before this test returns.
        std::function<void()> action;
        const char* text;
    };
    // The table also fixes the order of the checks: an unkeyed Encrypt of 0 bytes breaks two rules
    // and must report text 1, the missing key. Lengths are measured against the cipher's own block
    // size, so 32 bytes are refused with 24-byte blocks although they would fill two 16-byte ones.
    const Case cases[] = {
        {"null key", [&] { CRijndael().MakeKey(nullptr, CRijndael::sm_chain0, 16, 16); },
         "MakeKey exception Empty key"},
        {"key of 20", [&] { CRijndael().MakeKey(key, CRijndael::sm_chain0, 20, 16); },
         "MakeKey exception Incorrect key length"},
        {"key of 0", [&] { CRijndael().MakeKey(key, CRijndael::sm_chain0, 0, 16); },
         "MakeKey exception Incorrect key length"},
        {"block of 8", [&] { CRijndael().MakeKey(key, CRijndael::sm_chain0, 16, 8); },
         "MakeKey exception Incorrect block length"},
        {"block of 64", [&] { CRijndael().MakeKey(key, CRijndael::sm_chain0, 32, 64); },
         "MakeKey exception Incorrect block length"},
        {"unkeyed EncryptBlock", [&] { unkeyed.EncryptBlock(block, block); },
         "EncryptBlock exception"},
        {"unkeyed DecryptBlock", [&] { unkeyed.DecryptBlock(block, block); },
         "DecryptBlock exception"},
        {"unkeyed DefEncryptBlock", [&] { unkeyed.DefEncryptBlock(block, block); },
         "DefEncryptBlock exception error"},
        {"unkeyed DefDecryptBlock", [&] { unkeyed.DefDecryptBlock(block, block); },
         "DefDecryptBlock exception"},
        {"DefEncryptBlock on a 24-byte block", [&] { wide.DefEncryptBlock(block, block); },
         "DefEncryptBlock exception error"},
        {"DefDecryptBlock on a 24-byte block", [&] { wide.DefDecryptBlock(block, block); },
         "DefDecryptBlock exception"},
        {"unkeyed Encrypt", [&] { unkeyed.Encrypt(block, block, 16, 1); }, "Encrypt exception 1"},
        {"unkeyed Encrypt of 0", [&] { unkeyed.Encrypt(block, block, 0, 1); },
         "Encrypt exception 1"},
        {"Encrypt of 0", [&] { aes.Encrypt(block, block, 0, 1); }, "Encrypt exception 2"},
        {"Encrypt of 17", [&] { aes.Encrypt(block, block, 17, 0); }, "Encrypt exception 2"},
        {"Encrypt of 16 on 24", [&] { wide.Encrypt(block, block, 16, 2); }, "Encrypt exception 2"},
        {"unkeyed Decrypt", [&] { unkeyed.Decrypt(block, block, 16, 1); }, "Decrypt exception 1"},
        {"Decrypt of 0", [&] { aes.Decrypt(block, block, 0, 1); }, "Decrypt exception 2"},
        {"Decrypt of 31", [&] { aes.Decrypt(block, block, 31, 2); }, "Decrypt exception 2"},
        {"Decrypt of 32 on 24", [&] { wide.Decrypt(block, block, 32, 0); }, "Decrypt exception 2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThrownText(c.action), c.text) << c.what;
    }
}

TEST(RijndaelMisuse, FailureIsAStandardExceptionAndLeavesTheKeyIntact) {
    // Index 1 is the AES128 row, whose key has the 16 bytes that MakeKey is told to read.
    // Reordering kFipsVectors would change which row this test uses.
    const std::string key = FromHex(kFipsVectors[1].key);
    CRijndael cipher;
    cipher.MakeKey(key.data(), CRijndael::sm_chain0, 16, 16);
    // The length 17 must be refused without touching the key set just before; the block enciphered
    // below gives the published answer only if that key survived.
    EXPECT_THROW(cipher.MakeKey(key.data(), CRijndael::sm_chain0, 17, 16), std::exception);
    const std::string plain = FromHex(kFipsVectors[1].plain);
    std::string out(16, '\0');
    cipher.EncryptBlock(plain.data(), out.data());
    EXPECT_EQ(ToHex(out), kFipsVectors[1].cipher);
}

}  // namespace
