// The processor's AES instructions against the table cipher: the same bytes for every
// message size the field cipher sends, both directions, every chaining mode, in place too.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cipher/AESEncrypt.h"
#include "cipher/Rijndael.h"

using namespace game;

namespace {

// Drives two CRijndael objects with equal keys and chains, one left to choose its engine and one
// built for the tables, and requires equal bytes from both. Keys, chains and messages come from
// RandomBytes, which advances the caller's seeded engine, so successive draws differ but a run can
// be repeated. The fixture skips its tests on a processor without the instructions, where there
// would be nothing to compare.
std::string RandomBytes(std::mt19937& random, std::size_t n) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(n, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(byte(random));
    }
    return bytes;
}

class RijndaelInstructionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so the UsesInstructions
        // assertions are reached only where they can hold.
        if (!AesInstructions::IsAvailable()) {
            GTEST_SKIP() << "this processor has no AES instructions: the tables do all the work";
        }
    }
};

TEST_F(RijndaelInstructionsTest, EveryMessageSizeGivesTheTableCiphersBytesInEveryMode) {
    std::mt19937 random(20261225);
    for (int mode : {CRijndael::kModeCBC, CRijndael::kModeECB, CRijndael::kModeCFB}) {
        for (std::size_t n = 16; n <= CAESEncrypt::kMaxCipherBytes; n += 16) {
            const std::string key = RandomBytes(random, 16);
            const std::string chain = RandomBytes(random, 16);
            const std::string plain = RandomBytes(random, n);
            CRijndael fast;
            CRijndael tables(CRijndael::Engine::Tables);
            fast.MakeKey(key.data(), chain.data());
            tables.MakeKey(key.data(), chain.data());
            // Without these two checks both objects might run on the same engine, and the
            // comparison would pass without proving anything.
            ASSERT_TRUE(fast.UsesInstructions());
            ASSERT_FALSE(tables.UsesInstructions());

            std::string fastCipher(n, '\0'), tableCipher(n, '\0');
            fast.Encrypt(plain.data(), fastCipher.data(), n, mode);
            tables.Encrypt(plain.data(), tableCipher.data(), n, mode);
            ASSERT_EQ(fastCipher, tableCipher) << "mode " << mode << ", " << n << " bytes";

            // Deciphering in place, from the initial chain, gives the message back.
            fast.ResetChain();
            // Enciphering moved both chains on, so deciphering has to go back to the chain given
            // to MakeKey, or the first block would come out wrong in the chaining modes.
            tables.ResetChain();
            std::string fastPlain = fastCipher, tablePlain = tableCipher;
            // Source and destination are one buffer. In CBC and CFB each cipher block is still
            // needed for the block after it, so it must be kept before plaintext overwrites it.
            fast.Decrypt(fastPlain.data(), fastPlain.data(), n, mode);
            tables.Decrypt(tablePlain.data(), tablePlain.data(), n, mode);
            ASSERT_EQ(fastPlain, plain) << "mode " << mode << ", " << n << " bytes";
            ASSERT_EQ(tablePlain, plain) << "mode " << mode << ", " << n << " bytes";
        }
    }
}

TEST_F(RijndaelInstructionsTest, TheChainCarriesOverFromOneCallToTheNext) {
    std::mt19937 random(7);
    const std::string key = RandomBytes(random, 16);
    const std::string plain = RandomBytes(random, 80);
    CRijndael fast;
    CRijndael tables(CRijndael::Engine::Tables);
    fast.MakeKey(key.data(), nullptr);
    tables.MakeKey(key.data(), nullptr);
    std::string fastCipher(80, '\0'), tableCipher(80, '\0');
    // Split into 16 + 64 bytes on one side, whole on the other: one chain either way.
    fast.Encrypt(plain.data(), fastCipher.data(), 16, CRijndael::kModeCBC);
    // This call has to start from the last cipher block of the call before, or bytes 16 to 31
    // would already differ from the undivided run.
    fast.Encrypt(plain.data() + 16, fastCipher.data() + 16, 64, CRijndael::kModeCBC);
    tables.Encrypt(plain.data(), tableCipher.data(), 80, CRijndael::kModeCBC);
    EXPECT_EQ(fastCipher, tableCipher);
    fast.ResetChain();
    std::string back(80, '\0');
    // The message is cut at 64 here, not at 16 as when enciphering, so the carry is also tested
    // after a longer run of blocks.
    fast.Decrypt(fastCipher.data(), back.data(), 64, CRijndael::kModeCBC);
    fast.Decrypt(fastCipher.data() + 64, back.data() + 64, 16, CRijndael::kModeCBC);
    EXPECT_EQ(back, plain);
}

TEST_F(RijndaelInstructionsTest, OtherKeyAndBlockSizesStayOnTheTables) {
    const char key[32] = {};
    // Each pair keeps one size at 16 and changes the other, so either size alone must be enough to
    // rule out the instructions.
    for (const auto& [keyLength, blockSize] : {std::pair{24, 16}, {32, 16}, {16, 24}, {16, 32}}) {
        CRijndael cipher;
        cipher.MakeKey(key, nullptr, keyLength, blockSize);
        EXPECT_FALSE(cipher.UsesInstructions()) << keyLength << "/" << blockSize;
    }
}

}  // namespace
