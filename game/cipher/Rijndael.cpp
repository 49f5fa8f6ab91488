#include "cipher/Rijndael.h"

#include <algorithm>
#include <cstring>

namespace game {

// The tables follow from the algorithm: arithmetic in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1,
// the S-box as the multiplicative inverse followed by the affine map, and the round tables
// as one S-box output multiplied by a column of MixColumns (or InvMixColumns). They are
// computed at compile time rather than typed in, so no value can be mistyped.
namespace {

using Byte = std::uint8_t;
using Word = std::uint32_t;
using ByteTable = std::array<Byte, 256>;
using WordTable = std::array<Word, 256>;

constexpr Byte XTime(Byte a) {
    return static_cast<Byte>((a << 1) ^ ((a & 0x80) != 0 ? 0x1b : 0x00));
}

constexpr Byte Multiply(Byte a, Byte b) {
    Byte product = 0;
    while (b != 0) {
        if ((b & 1) != 0) {
            product ^= a;
        }
        a = XTime(a);
        b >>= 1;
    }
    return product;
}

// a^254 is the inverse of a (a^255 = 1 for a != 0) and maps 0 to 0, as the S-box wants.
constexpr Byte Inverse(Byte a) {
    Byte result = 1;
    Byte power = a;
    for (int exponent = 254; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0) {
            result = Multiply(result, power);
        }
        power = Multiply(power, power);
    }
    return result;
}

constexpr Byte RotateLeft(Byte b, int n) {
    return static_cast<Byte>((b << n) | (b >> (8 - n)));
}

constexpr ByteTable MakeSBox() {
    ByteTable box{};
    for (int x = 0; x < 256; ++x) {
        const Byte b = Inverse(static_cast<Byte>(x));
        box[x] = static_cast<Byte>(b ^ RotateLeft(b, 1) ^ RotateLeft(b, 2) ^ RotateLeft(b, 3) ^
                                   RotateLeft(b, 4) ^ 0x63);
    }
    return box;
}

constexpr ByteTable kSBox = MakeSBox();

constexpr ByteTable MakeInverseSBox() {
    ByteTable box{};
    for (int x = 0; x < 256; ++x) {
        box[kSBox[x]] = static_cast<Byte>(x);
    }
    return box;
}

constexpr ByteTable kInverseSBox = MakeInverseSBox();

constexpr Word PackWord(Byte b0, Byte b1, Byte b2, Byte b3) {
    return (Word{b0} << 24) | (Word{b1} << 16) | (Word{b2} << 8) | Word{b3};
}

constexpr Word RotateRight(Word w, int bits) {
    return bits == 0 ? w : (w >> bits) | (w << (32 - bits));
}

// Table row r answers for a state byte in row r: the MixColumns column (2, 1, 1, 3) turned
// down by r bytes, so one lookup per byte gives SubBytes and MixColumns together.
constexpr std::array<WordTable, 4> MakeEncryptTables() {
    std::array<WordTable, 4> tables{};
    for (int x = 0; x < 256; ++x) {
        const Byte s = kSBox[x];
        const Word column = PackWord(Multiply(s, 2), s, s, Multiply(s, 3));
        for (int row = 0; row < 4; ++row) {
            tables[row][x] = RotateRight(column, 8 * row);
        }
    }
    return tables;
}

// The same for the inverse: InvSubBytes with the InvMixColumns column (14, 9, 13, 11).
constexpr std::array<WordTable, 4> MakeDecryptTables() {
    std::array<WordTable, 4> tables{};
    for (int x = 0; x < 256; ++x) {
        const Byte s = kInverseSBox[x];
        const Word column =
            PackWord(Multiply(s, 14), Multiply(s, 9), Multiply(s, 13), Multiply(s, 11));
        for (int row = 0; row < 4; ++row) {
            tables[row][x] = RotateRight(column, 8 * row);
        }
    }
    return tables;
}

constexpr std::array<WordTable, 4> kEncryptTables = MakeEncryptTables();
constexpr std::array<WordTable, 4> kDecryptTables = MakeDecryptTables();

// Round constants x^(i-1) for the key schedule; the longest schedule (8-word blocks with
// 4-word keys: 120 words) needs 30.
constexpr int kRoundConstantCount = 30;

constexpr std::array<Byte, kRoundConstantCount + 1> MakeRoundConstants() {
    std::array<Byte, kRoundConstantCount + 1> constants{};
    Byte value = 1;
    for (int i = 1; i <= kRoundConstantCount; ++i) {
        constants[i] = value;
        value = XTime(value);
    }
    return constants;
}

constexpr std::array<Byte, kRoundConstantCount + 1> kRoundConstants = MakeRoundConstants();

// ShiftRows offsets of rows 1, 2 and 3 (row 0 never moves) by block size in words.
// Blocks of 4 and 6 words shift by 1, 2, 3; blocks of 8 words by 1, 3, 4.
struct RowShifts {
    int row1;
    int row2;
    int row3;
};

constexpr RowShifts ShiftsFor(int blockWords) {
    return blockWords == 8 ? RowShifts{1, 3, 4} : RowShifts{1, 2, 3};
}

constexpr Byte ByteOf(Word w, int row) {
    return static_cast<Byte>(w >> (24 - 8 * row));
}

Word LoadWord(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return PackWord(b[0], b[1], b[2], b[3]);
}

void StoreWord(Word w, char* p) {
    for (int row = 0; row < 4; ++row) {
        p[row] = static_cast<char>(ByteOf(w, row));
    }
}

constexpr Word SubWord(Word w) {
    return PackWord(kSBox[ByteOf(w, 0)], kSBox[ByteOf(w, 1)], kSBox[ByteOf(w, 2)],
                    kSBox[ByteOf(w, 3)]);
}

constexpr Word InverseMixColumn(Word w) {
    // The decrypt tables apply InvSubBytes first; looking up S-box outputs cancels it.
    return kDecryptTables[0][kSBox[ByteOf(w, 0)]] ^ kDecryptTables[1][kSBox[ByteOf(w, 1)]] ^
           kDecryptTables[2][kSBox[ByteOf(w, 2)]] ^ kDecryptTables[3][kSBox[ByteOf(w, 3)]];
}

// One full round: SubBytes, ShiftRows and MixColumns through the tables, then the round
// key. The column loops have a fixed length, so they unroll and the state stays in
// registers.
template <int BlockWords>
inline void EncryptRound(const Word* in, Word* out, const Word* key) {
    constexpr RowShifts shifts = ShiftsFor(BlockWords);
#pragma GCC unroll 8
    for (int c = 0; c < BlockWords; ++c) {
        out[c] = kEncryptTables[0][ByteOf(in[c], 0)] ^
                 kEncryptTables[1][ByteOf(in[(c + shifts.row1) % BlockWords], 1)] ^
                 kEncryptTables[2][ByteOf(in[(c + shifts.row2) % BlockWords], 2)] ^
                 kEncryptTables[3][ByteOf(in[(c + shifts.row3) % BlockWords], 3)] ^ key[c];
    }
}

// The inverse round of the equivalent inverse cipher: rows shift the other way and the
// round keys carry InvMixColumns.
template <int BlockWords>
inline void DecryptRound(const Word* in, Word* out, const Word* key) {
    constexpr RowShifts shifts = ShiftsFor(BlockWords);
    constexpr int back1 = BlockWords - shifts.row1;
    constexpr int back2 = BlockWords - shifts.row2;
    constexpr int back3 = BlockWords - shifts.row3;
#pragma GCC unroll 8
    for (int c = 0; c < BlockWords; ++c) {
        out[c] = kDecryptTables[0][ByteOf(in[c], 0)] ^
                 kDecryptTables[1][ByteOf(in[(c + back1) % BlockWords], 1)] ^
                 kDecryptTables[2][ByteOf(in[(c + back2) % BlockWords], 2)] ^
                 kDecryptTables[3][ByteOf(in[(c + back3) % BlockWords], 3)] ^ key[c];
    }
}

// The last round has no MixColumns: S-box bytes only.
template <int BlockWords>
inline void EncryptLastRound(const Word* in, const Word* key, char* out) {
    constexpr RowShifts shifts = ShiftsFor(BlockWords);
#pragma GCC unroll 8
    for (int c = 0; c < BlockWords; ++c) {
        const Word last =
            PackWord(kSBox[ByteOf(in[c], 0)], kSBox[ByteOf(in[(c + shifts.row1) % BlockWords], 1)],
                     kSBox[ByteOf(in[(c + shifts.row2) % BlockWords], 2)],
                     kSBox[ByteOf(in[(c + shifts.row3) % BlockWords], 3)]);
        StoreWord(last ^ key[c], out + 4 * c);
    }
}

template <int BlockWords>
inline void DecryptLastRound(const Word* in, const Word* key, char* out) {
    constexpr RowShifts shifts = ShiftsFor(BlockWords);
    constexpr int back1 = BlockWords - shifts.row1;
    constexpr int back2 = BlockWords - shifts.row2;
    constexpr int back3 = BlockWords - shifts.row3;
#pragma GCC unroll 8
    for (int c = 0; c < BlockWords; ++c) {
        const Word last = PackWord(kInverseSBox[ByteOf(in[c], 0)],
                                   kInverseSBox[ByteOf(in[(c + back1) % BlockWords], 1)],
                                   kInverseSBox[ByteOf(in[(c + back2) % BlockWords], 2)],
                                   kInverseSBox[ByteOf(in[(c + back3) % BlockWords], 3)]);
        StoreWord(last ^ key[c], out + 4 * c);
    }
}

template <int BlockWords>
inline void LoadState(const char* in, const Word* key, Word* state) {
#pragma GCC unroll 8
    for (int c = 0; c < BlockWords; ++c) {
        state[c] = LoadWord(in + 4 * c) ^ key[c];
    }
}

// Rounds are 10, 12 or 14, so the inner rounds are odd in number: pairs of rounds move the
// state from a to b and back, and one more round leaves it in b. Two buffers instead of a
// copy per round keep the state in registers.
template <typename Keys, int BlockWords>
void EncryptWords(const Keys& keys, int rounds, const char* in, char* out) {
    Word a[BlockWords];
    Word b[BlockWords];
    LoadState<BlockWords>(in, keys[0].data(), a);
    int round = 1;
    for (; round + 1 < rounds; round += 2) {
        EncryptRound<BlockWords>(a, b, keys[round].data());
        EncryptRound<BlockWords>(b, a, keys[round + 1].data());
    }
    EncryptRound<BlockWords>(a, b, keys[round].data());
    EncryptLastRound<BlockWords>(b, keys[rounds].data(), out);
}

template <typename Keys, int BlockWords>
void DecryptWords(const Keys& keys, int rounds, const char* in, char* out) {
    Word a[BlockWords];
    Word b[BlockWords];
    LoadState<BlockWords>(in, keys[0].data(), a);
    int round = 1;
    for (; round + 1 < rounds; round += 2) {
        DecryptRound<BlockWords>(a, b, keys[round].data());
        DecryptRound<BlockWords>(b, a, keys[round + 1].data());
    }
    DecryptRound<BlockWords>(a, b, keys[round].data());
    DecryptLastRound<BlockWords>(b, keys[rounds].data(), out);
}

bool IsValidSize(int bytes) {
    return bytes == 16 || bytes == 24 || bytes == 32;
}

void XorInto(char* target, const char* source, int n) {
    for (int i = 0; i < n; ++i) {
        target[i] = static_cast<char>(target[i] ^ source[i]);
    }
}

}  // namespace

const char CRijndael::sm_chain0[CRijndael::kMaxBlockBytes] = {};

void CRijndael::MakeKey(const char* key, const char* chain, int keyLength, int blockSize) {
    if (key == nullptr) {
        throw CCipherError("MakeKey exception Empty key");
    }
    if (!IsValidSize(keyLength)) {
        throw CCipherError("MakeKey exception Incorrect key length");
    }
    if (!IsValidSize(blockSize)) {
        throw CCipherError("MakeKey exception Incorrect block length");
    }
    m_keyLength = keyLength;
    m_blockSize = blockSize;
    // Rounds grow with the longer of key and block: 10, 12 or 14 for 4, 6 or 8 words.
    m_rounds = std::max(keyLength, blockSize) / 4 + 6;
    m_initialChain.fill(0);
    if (chain != nullptr) {
        std::memcpy(m_initialChain.data(), chain, static_cast<std::size_t>(blockSize));
    }
    m_chain = m_initialChain;
    ExpandKey(key);
    m_useInstructions = m_engine == Engine::Fastest && keyLength == 16 && blockSize == 16 &&
                        AesInstructions::IsAvailable();
    if (m_useInstructions) {
        m_instructions.SetKey(key);
    }
    m_keyed = true;
}

void CRijndael::ExpandKey(const char* key) {
    const int keyWords = m_keyLength / 4;
    const int blockWords = m_blockSize / 4;
    const int totalWords = blockWords * (m_rounds + 1);
    Word schedule[kMaxBlockBytes / 4 * (kMaxRounds + 1)];
    for (int i = 0; i < keyWords; ++i) {
        schedule[i] = LoadWord(key + 4 * i);
    }
    for (int i = keyWords; i < totalWords; ++i) {
        Word temp = schedule[i - 1];
        if (i % keyWords == 0) {
            temp = SubWord(RotateRight(temp, 24)) ^ (Word{kRoundConstants[i / keyWords]} << 24);
        } else if (keyWords > 6 && i % keyWords == 4) {
            temp = SubWord(temp);
        }
        schedule[i] = schedule[i - keyWords] ^ temp;
    }
    m_encryptKeys = RoundKeys{};
    m_decryptKeys = RoundKeys{};
    for (int round = 0; round <= m_rounds; ++round) {
        for (int c = 0; c < blockWords; ++c) {
            m_encryptKeys[round][c] = schedule[round * blockWords + c];
        }
    }
    // Decryption runs the rounds backwards; the inner round keys pass through
    // InvMixColumns so that the inverse rounds can use the combined tables.
    for (int round = 0; round <= m_rounds; ++round) {
        const auto& source = m_encryptKeys[m_rounds - round];
        for (int c = 0; c < blockWords; ++c) {
            const bool inner = round != 0 && round != m_rounds;
            m_decryptKeys[round][c] = inner ? InverseMixColumn(source[c]) : source[c];
        }
    }
}

void CRijndael::ResetChain() {
    m_chain = m_initialChain;
}

void CRijndael::TransformEncrypt(const char* in, char* out) const {
    if (m_useInstructions) {
        m_instructions.EncryptBlock(in, out);
        return;
    }
    switch (m_blockSize) {
        case 16:
            EncryptWords<RoundKeys, 4>(m_encryptKeys, m_rounds, in, out);
            break;
        case 24:
            EncryptWords<RoundKeys, 6>(m_encryptKeys, m_rounds, in, out);
            break;
        default:
            EncryptWords<RoundKeys, 8>(m_encryptKeys, m_rounds, in, out);
            break;
    }
}

void CRijndael::TransformDecrypt(const char* in, char* out) const {
    if (m_useInstructions) {
        m_instructions.DecryptBlock(in, out);
        return;
    }
    switch (m_blockSize) {
        case 16:
            DecryptWords<RoundKeys, 4>(m_decryptKeys, m_rounds, in, out);
            break;
        case 24:
            DecryptWords<RoundKeys, 6>(m_decryptKeys, m_rounds, in, out);
            break;
        default:
            DecryptWords<RoundKeys, 8>(m_decryptKeys, m_rounds, in, out);
            break;
    }
}

void CRijndael::EncryptBlock(const char* in, char* out) const {
    if (!m_keyed) {
        throw CCipherError("EncryptBlock exception");
    }
    TransformEncrypt(in, out);
}

void CRijndael::DecryptBlock(const char* in, char* out) const {
    if (!m_keyed) {
        throw CCipherError("DecryptBlock exception");
    }
    TransformDecrypt(in, out);
}

void CRijndael::DefEncryptBlock(const char* in, char* out) const {
    if (!m_keyed || m_blockSize != 16) {
        throw CCipherError("DefEncryptBlock exception error");
    }
    TransformEncrypt(in, out);
}

void CRijndael::DefDecryptBlock(const char* in, char* out) const {
    if (!m_keyed || m_blockSize != 16) {
        throw CCipherError("DefDecryptBlock exception");
    }
    TransformDecrypt(in, out);
}

void CRijndael::Encrypt(const char* in, char* out, std::size_t n, int mode) {
    if (!m_keyed) {
        throw CCipherError("Encrypt exception 1");
    }
    const auto block = static_cast<std::size_t>(m_blockSize);
    if (n == 0 || n % block != 0) {
        throw CCipherError("Encrypt exception 2");
    }
    char* chain = m_chain.data();
    if (mode == kModeCBC && m_useInstructions) {
        m_instructions.EncryptCbc(in, out, n, chain);
        return;
    }
    char keystream[kMaxBlockBytes];
    for (std::size_t offset = 0; offset < n; offset += block) {
        const char* input = in + offset;
        char* output = out + offset;
        if (mode == kModeCBC) {
            XorInto(chain, input, m_blockSize);
            TransformEncrypt(chain, chain);
            std::memcpy(output, chain, block);
        } else if (mode == kModeCFB) {
            TransformEncrypt(chain, keystream);
            XorInto(keystream, input, m_blockSize);
            std::memcpy(output, keystream, block);
            std::memcpy(chain, keystream, block);
        } else {
            TransformEncrypt(input, output);
        }
    }
}

void CRijndael::Decrypt(const char* in, char* out, std::size_t n, int mode) {
    if (!m_keyed) {
        throw CCipherError("Decrypt exception 1");
    }
    const auto block = static_cast<std::size_t>(m_blockSize);
    if (n == 0 || n % block != 0) {
        throw CCipherError("Decrypt exception 2");
    }
    char* chain = m_chain.data();
    if (mode == kModeCBC && m_useInstructions) {
        m_instructions.DecryptCbc(in, out, n, chain);
        return;
    }
    char cipherBlock[kMaxBlockBytes];  // kept because out may overwrite in
    char work[kMaxBlockBytes];
    for (std::size_t offset = 0; offset < n; offset += block) {
        const char* input = in + offset;
        char* output = out + offset;
        std::memcpy(cipherBlock, input, block);
        if (mode == kModeCBC) {
            TransformDecrypt(cipherBlock, work);
            XorInto(work, chain, m_blockSize);
            std::memcpy(output, work, block);
            std::memcpy(chain, cipherBlock, block);
        } else if (mode == kModeCFB) {
            TransformEncrypt(chain, work);
            XorInto(work, cipherBlock, m_blockSize);
            std::memcpy(output, work, block);
            std::memcpy(chain, cipherBlock, block);
        } else {
            TransformDecrypt(cipherBlock, output);
        }
    }
}

}  // namespace game
