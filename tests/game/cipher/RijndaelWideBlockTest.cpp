// Rijndael with 24- and 32-byte blocks is not AES and has no OpenSSL counterpart. The
// table-driven cipher is checked against a textbook model written independently here:
// byte state, SubBytes/ShiftRows/MixColumns one step at a time, the plain inverse cipher,
// its S-box built from logarithms. The model itself is first checked on the FIPS-197
// examples, so both would have to share a mistake for these tests to pass wrongly.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cipher/Rijndael.h"

using namespace game;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Feeds the same keys and blocks to CRijndael and to a byte-by-byte model and requires equal
// results. The model's constructor builds the S-boxes first, because key expansion substitutes
// bytes through them; after that Encrypt and Decrypt only read the tables and round keys. The
// model handles one block at a time, so the test of the modes' definitions assembles its CBC, CFB
// and ECB answers from single blocks and XOR. The AsChars overloads turn the byte vectors into the
// char pointers that CRijndael takes.
class TextbookRijndael {
public:
    // Expects 16, 24 or 32 bytes for both key and block, and stores them as counts of 4-byte
    // words: a 24-byte key gives nk_ = 6, a 32-byte block nb_ = 8.
    TextbookRijndael(const Bytes& key, int blockBytes)
        : nb_(blockBytes / 4), nk_(static_cast<int>(key.size()) / 4) {
        BuildSBox();
        // Has to be set before ExpandKey, which sizes the round keys from it. A 24-byte key with a
        // 32-byte block gives max(8, 6) + 6 = 14.
        rounds_ = std::max(nb_, nk_) + 6;
        ExpandKey(key);
    }

    Bytes Encrypt(const Bytes& in) const {
        State s = Load(in);
        AddRoundKey(s, 0);
        for (int round = 1; round <= rounds_; ++round) {
            for (auto& row : s) {
                for (auto& b : row) {
                    b = sbox_[b];
                }
            }
            ShiftRows(s, false);
            // The last round leaves out the column mixing, and Decrypt depends on that when it
            // begins with no mixing to undo.
            if (round != rounds_) {
                MixColumns(s, {2, 3, 1, 1});
            }
            AddRoundKey(s, round);
        }
        return Store(s);
    }

    // Walks the rounds backwards. Each pass undoes the shift and substitution of round + 1,
    // removes the key of this round, then undoes this round's mixing. The shift may come before
    // the substitution because the latter treats each byte alone, wherever it stands.
    Bytes Decrypt(const Bytes& in) const {
        State s = Load(in);
        AddRoundKey(s, rounds_);
        for (int round = rounds_ - 1; round >= 0; --round) {
            ShiftRows(s, true);
            for (auto& row : s) {
                for (auto& b : row) {
                    b = inverse_[b];
                }
            }
            AddRoundKey(s, round);
            // Key 0 was added before the first round, ahead of any mixing, so after removing it
            // there is nothing left to unmix.
            if (round != 0) {
                MixColumns(s, {14, 11, 13, 9});
            }
        }
        return Store(s);
    }

private:
    using State = std::array<std::array<std::uint8_t, 8>, 4>;  // [row][column]

    // Multiplies in the field of 256 elements by shift and add: a is doubled at each step and
    // added to p where b has a bit set. A doubling that overflows eight bits is reduced with 0x1b,
    // so Mul(0x80, 2) gives 0x1b; the cast drops the ninth bit.
    static std::uint8_t Mul(std::uint8_t a, std::uint8_t b) {
        std::uint8_t p = 0;
        for (int bit = 0; bit < 8; ++bit) {
            if (b & (1 << bit)) {
                p ^= a;
            }
            a = static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0));
        }
        return p;
    }

    void BuildSBox() {
        // 3 generates the multiplicative group: antilog[i] = 3^i.
        std::array<std::uint8_t, 255> antilog{};
        // The entry for 0 is never filled, since no power of 3 is 0; the loop below handles that
        // value separately.
        std::array<int, 256> log{};
        std::uint8_t x = 1;
        for (int i = 0; i < 255; ++i) {
            antilog[i] = x;
            log[x] = i;
            x = Mul(x, 3);
        }
        for (int v = 0; v < 256; ++v) {
            // As 3^255 is 1, the inverse of 3^n is 3^(255 - n). The remainder matters for v = 1,
            // whose logarithm 0 would otherwise index one past the end. Zero has no inverse and
            // stands for itself, so its S-box entry is 0x63.
            const std::uint8_t inv = v == 0 ? 0 : antilog[(255 - log[v]) % 255];
            std::uint8_t out = 0x63;
            for (int bit = 0; bit < 8; ++bit) {
                // Each output bit is the parity of five bits of inv, added to the constant 0x63.
                // For v = 1, inv is 1 and bits 0 to 4 come out set, so the entry is 0x63 ^ 0x1f =
                // 0x7c.
                const int sum =
                    ((inv >> bit) ^ (inv >> ((bit + 4) % 8)) ^ (inv >> ((bit + 5) % 8)) ^
                     (inv >> ((bit + 6) % 8)) ^ (inv >> ((bit + 7) % 8))) &
                    1;
                out = static_cast<std::uint8_t>(out ^ (sum << bit));
            }
            sbox_[v] = out;
            // The S-box is a permutation, so this one pass fills every entry of the inverse
            // exactly once.
            inverse_[out] = static_cast<std::uint8_t>(v);
        }
    }

    void ExpandKey(const Bytes& key) {
        // One word per column for each round, plus the key added before round 1. A 16-byte key and
        // block need 4 * 11 = 44 words, a 32-byte block 8 * 15 = 120.
        const int total = nb_ * (rounds_ + 1);
        words_.assign(total, {});
        for (int i = 0; i < nk_; ++i) {
            for (int j = 0; j < 4; ++j) {
                words_[i][j] = key[4 * i + j];
            }
        }
        // Doubled in the field and not as a plain integer, so 0x80 is followed by 0x1b. Wide
        // blocks get that far: a 16-byte key with a 32-byte block uses 29 of these constants.
        std::uint8_t rcon = 1;
        for (int i = nk_; i < total; ++i) {
            std::array<std::uint8_t, 4> t = words_[i - 1];
            if (i % nk_ == 0) {
                // Rotates the word by one byte and substitutes in one step. The right-hand side is
                // complete before the assignment, so t[0] is still the old value when it is read
                // last.
                t = {sbox_[t[1]], sbox_[t[2]], sbox_[t[3]], sbox_[t[0]]};
                t[0] ^= rcon;
                rcon = Mul(rcon, 2);
            } else if (nk_ == 8 && i % nk_ == 4) {
                // Only 32-byte keys reach this extra substitution, at the middle of each group of
                // eight words.
                for (auto& b : t) {
                    b = sbox_[b];
                }
            }
            for (int j = 0; j < 4; ++j) {
                words_[i][j] = words_[i - nk_][j] ^ t[j];
            }
        }
    }

    // Fills the state column by column, so input byte 5 lands in row 1 of column 1. Columns from
    // nb_ up stay zero and take no part in the rounds; Store reads back in the same order.
    State Load(const Bytes& in) const {
        State s{};
        for (int c = 0; c < nb_; ++c) {
            for (int r = 0; r < 4; ++r) {
                s[r][c] = in[4 * c + r];
            }
        }
        return s;
    }

    Bytes Store(const State& s) const {
        Bytes out(4 * nb_);
        for (int c = 0; c < nb_; ++c) {
            for (int r = 0; r < 4; ++r) {
                out[4 * c + r] = s[r][c];
            }
        }
        return out;
    }

    void AddRoundKey(State& s, int round) const {
        for (int c = 0; c < nb_; ++c) {
            for (int r = 0; r < 4; ++r) {
                // The words of one round key lie together, starting at round * nb_. With six
                // columns, round 2 uses words 12 to 17.
                s[r][c] ^= words_[round * nb_ + c][r];
            }
        }
    }

    // Rijndael's row offsets: (1, 2, 3) for 4- and 6-column blocks, (1, 3, 4) for 8.
    void ShiftRows(State& s, bool inverse) const {
        const int offsets[4] = {0, 1, nb_ == 8 ? 3 : 2, nb_ == 8 ? 4 : 3};
        for (int r = 1; r < 4; ++r) {
            // A separate row is needed because writing into s directly would overwrite bytes that
            // later columns still have to read.
            std::array<std::uint8_t, 8> row{};
            for (int c = 0; c < nb_; ++c) {
                // Adding nb_ keeps the left operand of the remainder from going negative: with six
                // columns and offset 1, column 0 takes its byte from (0 - 1 + 6) % 6 = 5.
                const int from = inverse ? (c - offsets[r] + nb_) % nb_ : (c + offsets[r]) % nb_;
                row[c] = s[r][from];
            }
            s[r] = row;
        }
    }

    // The coefficients are the first row of the matrix, and each further row is the same one
    // rotated by a place. With {2, 3, 1, 1}, row 1 becomes 2 * c1 + 3 * c2 + c3 + c0. The column
    // is copied first because all four results need its old bytes.
    void MixColumns(State& s, std::array<std::uint8_t, 4> coefficients) const {
        for (int c = 0; c < nb_; ++c) {
            std::uint8_t column[4];
            for (int r = 0; r < 4; ++r) {
                column[r] = s[r][c];
            }
            for (int r = 0; r < 4; ++r) {
                std::uint8_t v = 0;
                for (int k = 0; k < 4; ++k) {
                    v ^= Mul(column[(r + k) % 4], coefficients[k]);
                }
                s[r][c] = v;
            }
        }
    }

    int nb_;
    int nk_;
    int rounds_ = 0;
    std::array<std::uint8_t, 256> sbox_{};
    std::array<std::uint8_t, 256> inverse_{};
    std::vector<std::array<std::uint8_t, 4>> words_;
};

Bytes FromHex(const std::string& hex) {
    Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

Bytes RandomBytes(std::mt19937& random, std::size_t n) {
    Bytes bytes(n);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(random() & 0xff);
    }
    return bytes;
}

const char* AsChars(const Bytes& b) {
    return reinterpret_cast<const char*>(b.data());
}

// Chosen for a non-const vector, so output buffers must be non-const and already have their full
// size; CRijndael writes through the bare pointer and cannot grow them.
char* AsChars(Bytes& b) {
    return reinterpret_cast<char*>(b.data());
}

struct Geometry {
    int keyLength;
    int blockSize;
};

// All nine pairings of the three sizes, the AES ones included, so a fault limited to wide blocks
// shows as failures in only some of the rows.
const Geometry kAllGeometries[] = {{16, 16}, {16, 24}, {16, 32}, {24, 16}, {24, 24},
                                   {24, 32}, {32, 16}, {32, 24}, {32, 32}};

// Ties the model to published results in both directions. GoogleTest still runs the later
// comparisons when this fails, so look here first if they fail together.
TEST(RijndaelTextbookModel, ReproducesTheFipsAppendixExamples) {
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    struct Case {
        const char* key;
        const char* cipher;
    };
    const Case cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const Case& c : cases) {
        TextbookRijndael model(FromHex(c.key), 16);
        EXPECT_EQ(model.Encrypt(plain), FromHex(c.cipher)) << c.key;
        EXPECT_EQ(model.Decrypt(FromHex(c.cipher)), plain) << c.key;
    }
}

TEST(RijndaelWideBlock, EveryKeyAndBlockSizeMatchesTheTextbookModel) {
    // One engine runs through all the rows, so adding or moving a geometry changes the random
    // inputs of those after it.
    std::mt19937 random(20261223);
    for (const Geometry& g : kAllGeometries) {
        SCOPED_TRACE(testing::Message() << "key " << g.keyLength << " block " << g.blockSize);
        for (int trial = 0; trial < 20; ++trial) {
            const Bytes key = RandomBytes(random, g.keyLength);
            const Bytes plain = RandomBytes(random, g.blockSize);
            TextbookRijndael model(key, g.blockSize);
            CRijndael cipher;
            cipher.MakeKey(AsChars(key), CRijndael::sm_chain0, g.keyLength, g.blockSize);

            Bytes encrypted(g.blockSize);
            cipher.EncryptBlock(AsChars(plain), AsChars(encrypted));
            ASSERT_EQ(encrypted, model.Encrypt(plain));
            Bytes decrypted(g.blockSize);
            cipher.DecryptBlock(AsChars(encrypted), AsChars(decrypted));
            ASSERT_EQ(decrypted, plain);
            // The model also deciphers what CRijndael produced, which checks its inverse path on
            // the wide blocks that the published examples do not reach.
            ASSERT_EQ(model.Decrypt(encrypted), plain);
        }
    }
}

TEST(RijndaelWideBlock, ChainingModesRoundTripForEveryGeometry) {
    std::mt19937 random(7101);
    // The bare 9 stands beside the three named modes and is held to the same demands: it must
    // change the text and give it back.
    const int modes[] = {CRijndael::kModeECB, CRijndael::kModeCBC, CRijndael::kModeCFB, 9};
    for (const Geometry& g : kAllGeometries) {
        for (int mode : modes) {
            SCOPED_TRACE(testing::Message()
                         << "key " << g.keyLength << " block " << g.blockSize << " mode " << mode);
            const Bytes key = RandomBytes(random, g.keyLength);
            const Bytes chain = RandomBytes(random, g.blockSize);
            const Bytes plain = RandomBytes(random, 5 * g.blockSize);
            CRijndael cipher;
            cipher.MakeKey(AsChars(key), AsChars(chain), g.keyLength, g.blockSize);
            Bytes encrypted(plain.size());
            cipher.Encrypt(AsChars(plain), AsChars(encrypted), plain.size(), mode);
            // A cipher that merely copied its input would also pass the round trip, so the output
            // has to differ from the message.
            EXPECT_NE(encrypted, plain);
            cipher.ResetChain();
            Bytes decrypted(plain.size());
            cipher.Decrypt(AsChars(encrypted), AsChars(decrypted), plain.size(), mode);
            EXPECT_EQ(decrypted, plain);
        }
    }
}

// The modes' definitions, written out with the model's block transform, on 32-byte blocks.
TEST(RijndaelWideBlock, ChainingModesFollowTheirDefinitionsOnWideBlocks) {
    std::mt19937 random(42);
    const int block = 32;
    const Bytes key = RandomBytes(random, 24);
    const Bytes iv = RandomBytes(random, block);
    // Two equal blocks: electronic code book repeats them, the chaining modes do not.
    Bytes plain = RandomBytes(random, block);
    plain.insert(plain.end(), plain.begin(), plain.end());
    TextbookRijndael model(key, block);
    // The first block is taken by value, so the caller's copy stays unchanged; both blocks must
    // have the same length.
    auto xorBlocks = [](Bytes a, const Bytes& b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            a[i] ^= b[i];
        }
        return a;
    };
    const Bytes p0(plain.begin(), plain.begin() + block);

    // Both message blocks equal p0, so only the chain tells them apart. CBC adds the chain before
    // enciphering, and CFB enciphers the chain and adds the text afterwards; in both, the second
    // block chains on the first cipher block.
    Bytes cbc0 = model.Encrypt(xorBlocks(p0, iv));
    Bytes cbc1 = model.Encrypt(xorBlocks(p0, cbc0));
    Bytes cfb0 = xorBlocks(model.Encrypt(iv), p0);
    Bytes cfb1 = xorBlocks(model.Encrypt(cfb0), p0);
    Bytes ecb0 = model.Encrypt(p0);

    struct Case {
        int mode;
        Bytes expected;
    };
    // Each expected value is joined by a lambda that is called on the spot. ECB uses ecb0 twice,
    // since equal blocks encipher alike there.
    const Case cases[] = {
        {CRijndael::kModeCBC,
         [&] {
             Bytes b = cbc0;
             b.insert(b.end(), cbc1.begin(), cbc1.end());
             return b;
         }()},
        {CRijndael::kModeCFB,
         [&] {
             Bytes b = cfb0;
             b.insert(b.end(), cfb1.begin(), cfb1.end());
             return b;
         }()},
        {CRijndael::kModeECB,
         [&] {
             Bytes b = ecb0;
             b.insert(b.end(), ecb0.begin(), ecb0.end());
             return b;
         }()},
    };
    for (const Case& c : cases) {
        // A new cipher for each mode starts at iv, so no ResetChain is needed between the cases.
        CRijndael cipher;
        cipher.MakeKey(AsChars(key), AsChars(iv), 24, block);
        Bytes out(plain.size());
        cipher.Encrypt(AsChars(plain), AsChars(out), plain.size(), c.mode);
        EXPECT_EQ(out, c.expected) << "mode " << c.mode;
    }
}

// The zero chain serves every block size, the 32-byte one included.
TEST(RijndaelWideBlock, DefaultChainIsZeroForEveryBlockSize) {
    const Bytes key(16, 0x5a);
    for (int block : {16, 24, 32}) {
        // As long as the block, so that MakeKey is given an explicit zero for every chain byte it
        // may need.
        const Bytes zero(block, 0);
        CRijndael withDefault;
        withDefault.MakeKey(AsChars(key), CRijndael::sm_chain0, 16, block);
        CRijndael withZero;
        withZero.MakeKey(AsChars(key), AsChars(zero), 16, block);
        const Bytes plain(3 * block, 0x41);
        Bytes a(plain.size());
        Bytes b(plain.size());
        // CBC adds the chain to the first block directly, so any nonzero byte in the default chain
        // would change the output and break the comparison.
        withDefault.Encrypt(AsChars(plain), AsChars(a), plain.size(), CRijndael::kModeCBC);
        withZero.Encrypt(AsChars(plain), AsChars(b), plain.size(), CRijndael::kModeCBC);
        EXPECT_EQ(a, b) << block;
    }
}

}  // namespace
