// The field cipher as the message families use it: padding, chain reset per message,
// hexadecimal output, the reverse path, and every way a call can fail.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "ThrownText.h"
#include "cipher/AESEncrypt.h"
#include "cipher/EncData.h"

using namespace game;

namespace {

constexpr char kKey[] = "1234567890123456";

class CipherFacade : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(aes_.Initialize(kKey)); }

    std::string EncryptText(const std::string& text) { return aes_.Encrypt(text.c_str()); }

    CAESEncrypt aes_;
};

using game_test::ThrownText;

TEST_F(CipherFacade, HexLengthIsThirtyTwoDigitsPerStartedBlock) {
    struct Case {
        std::size_t plainBytes;
        std::size_t digits;
    };
    const Case cases[] = {{1, 32},  {15, 32}, {16, 32},    {17, 64},
                          {32, 64}, {33, 96}, {991, 1984}, {992, 1984}};
    for (const Case& c : cases) {
        const std::string hex = EncryptText(std::string(c.plainBytes, 'x'));
        EXPECT_EQ(hex.size(), c.digits) << c.plainBytes;
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
    }
}

TEST_F(CipherFacade, SameTextTwiceGivesTheSameDigits) {
    const std::string text = "0000&PLAYER_01&LEVEL=3&MONEY=250&";
    const std::string first = EncryptText(text);
    EncryptText("something else in between");
    EXPECT_EQ(EncryptText(text), first);
    // A chain carried over from the first message would change the second.
    EXPECT_NE(EncryptText(text + text).substr(first.size()), first);
}

TEST_F(CipherFacade, DecryptGivesThePaddedTextAndTrimRightTheText) {
    const std::string texts[] = {"a",
                                 "0000&ID&",
                                 std::string(16, 'q'),
                                 std::string(17, 'r'),
                                 std::string(992, 'z'),
                                 "\xea\xb9\x80 name"};
    for (const std::string& text : texts) {
        const std::string hex = EncryptText(text);
        const std::string padded = aes_.Decrypt(hex.c_str());
        EXPECT_EQ(padded.size() % 16, 0u);
        EXPECT_EQ(padded.substr(0, text.size()), text);
        EXPECT_EQ(padded.find_first_not_of(' ', text.size()), std::string::npos);
        EXPECT_EQ(aes_.TrimRight(aes_.Decrypt(hex.c_str())), text);
    }
}

TEST_F(CipherFacade, TrailingSpacesOfThePlainTextAreTrimmedToo) {
    const std::string hex = EncryptText("abc  ");
    EXPECT_STREQ(aes_.TrimRight(aes_.Decrypt(hex.c_str())), "abc");
}

TEST_F(CipherFacade, TrimRightRemovesOnlyTrailingSpaces) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"", ""},           {"    ", ""},     {" a b ", " a b"},
                          {"tab\t", "tab\t"}, {"x\t  ", "x\t"}, {"none", "none"}};
    for (const Case& c : cases) {
        EXPECT_STREQ(aes_.TrimRight(c.in), c.out) << '"' << c.in << '"';
    }
    EXPECT_STREQ(aes_.TrimRight(nullptr), "");
    const std::string longest = std::string(CAESEncrypt::kMaxTrimBytes - 1, 'k') + " ";
    EXPECT_EQ(aes_.TrimRight(longest.c_str()), std::string(CAESEncrypt::kMaxTrimBytes - 1, 'k'));
}

TEST_F(CipherFacade, GetEncryptIntReadsTheNumberAfterTheLastSeparator) {
    struct Case {
        const char* plain;
        char separator;
        int expected;
    };
    const Case cases[] = {
        {"0000&PLAYER&LEVEL=3&NOW_EXP=120", '=', 120},
        {"A=1&B=2&C=345", '=', 345},
        {"0000&7&42", '&', 42},
        {"77 apples", '=', 77},
        {"NOW_EXP=", '=', 0},
        {"NOW_EXP=-15", '=', -15},
        {"NOW_EXP=12x5", '=', 12},
        {"NOW_EXP=99999999999999", '=', INT_MAX},
        {"NOW_EXP=-99999999999999", '=', INT_MIN},
    };
    for (const Case& c : cases) {
        const std::string hex = EncryptText(c.plain);
        EXPECT_EQ(aes_.GetEncryptInt(hex.c_str(), c.separator), c.expected) << c.plain;
    }
}

TEST_F(CipherFacade, HexReadingFollowsTheDigitRules) {
    const std::string hex = EncryptText("odd digit counts and bad digits");
    const std::string plain = aes_.Decrypt(hex.c_str());
    // A lone last digit is not read.
    EXPECT_EQ(aes_.Decrypt((hex + "7").c_str()), plain);
    // Lower-case digits are not digits: the same length deciphers, to other bytes.
    std::string lower = hex;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string garbled(aes_.Decrypt(lower.c_str()), plain.size());
    EXPECT_NE(garbled, plain);
    const std::string junk(64, '?');
    EXPECT_NO_THROW(aes_.Decrypt(junk.c_str()));
}

TEST_F(CipherFacade, EveryFacadeFailureThrowsItsText) {
    const std::string tooLongPlain(CAESEncrypt::kMaxPlainBytes + 1, 'p');
    const std::string tooManyDigits(CAESEncrypt::kMaxHexDigits + 2, 'A');
    const std::string tooLongTrim(CAESEncrypt::kMaxTrimBytes + 1, 't');
    CAESEncrypt unkeyed;
    const std::string someHex = EncryptText("x");
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* text;
    };
    const Case cases[] = {
        {"empty text", [&] { aes_.Encrypt(""); }, "Encrypt exception 2"},
        {"null text", [&] { aes_.Encrypt(nullptr); }, "Encrypt exception 2"},
        {"993 bytes", [&] { aes_.Encrypt(tooLongPlain.c_str()); },
         "Encrypt exception Text too long"},
        {"Encrypt before Initialize", [&] { unkeyed.Encrypt("x"); }, "Encrypt exception 1"},
        {"Decrypt before Initialize", [&] { unkeyed.Decrypt(someHex.c_str()); },
         "Decrypt exception 1"},
        {"empty hex", [&] { aes_.Decrypt(""); }, "Decrypt exception 2"},
        {"one digit", [&] { aes_.Decrypt("A"); }, "Decrypt exception 2"},
        {"30 digits", [&] { aes_.Decrypt(someHex.substr(0, 30).c_str()); }, "Decrypt exception 2"},
        {"48 digits", [&] { aes_.Decrypt((someHex + someHex).substr(0, 48).c_str()); },
         "Decrypt exception 2"},
        {"too many digits", [&] { aes_.Decrypt(tooManyDigits.c_str()); },
         "Decrypt exception Text too long"},
        {"GetEncryptInt of too many digits",
         [&] { aes_.GetEncryptInt(tooManyDigits.c_str(), '='); },
         "Decrypt exception Text too long"},
        {"GetEncryptInt of empty hex", [&] { aes_.GetEncryptInt("", '='); }, "Decrypt exception 2"},
        {"TrimRight of 2003 bytes", [&] { aes_.TrimRight(tooLongTrim.c_str()); },
         "TrimRight exception Text too long"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThrownText(c.action), c.text) << c.what;
    }
}

// Callers that know only the standard library can still catch the failure.
TEST_F(CipherFacade, FailuresAreStandardExceptions) {
    EXPECT_THROW(aes_.Encrypt(""), std::exception);
}

TEST_F(CipherFacade, AFailedCallLeavesTheCipherWorking) {
    const std::string before = EncryptText("steady");
    const std::string tooLong(5000, 'p');
    EXPECT_THROW(aes_.Encrypt(tooLong.c_str()), CCipherError);
    EXPECT_THROW(aes_.Decrypt(tooLong.c_str()), CCipherError);
    EXPECT_THROW(aes_.TrimRight(tooLong.c_str()), CCipherError);
    EXPECT_EQ(EncryptText("steady"), before);
    const std::string maxDigits(CAESEncrypt::kMaxHexDigits, 'F');
    EXPECT_NO_THROW(aes_.Decrypt(maxDigits.c_str()));
    EXPECT_NO_THROW(aes_.Decrypt((maxDigits + "F").c_str()));
}

TEST(CipherKeying, OnlyASixteenCharacterKeyIsTaken) {
    struct Case {
        const char* key;
        bool taken;
    };
    const Case cases[] = {{"1234567890123456", true},
                          {"123456789012345", false},
                          {"12345678901234567", false},
                          {"", false},
                          {nullptr, false}};
    for (const Case& c : cases) {
        CAESEncrypt aes;
        EXPECT_EQ(aes.Initialize(c.key), c.taken) << (c.key != nullptr ? c.key : "(null)");
        if (!c.taken) {
            EXPECT_EQ(ThrownText([&] { aes.Encrypt("x"); }), "Encrypt exception 1");
        }
    }
}

TEST(CipherKeying, TheKeyTextIsUsedAsItsCharacterBytes) {
    CAESEncrypt a;
    CAESEncrypt b;
    ASSERT_TRUE(a.Initialize("1234567890123456"));
    ASSERT_TRUE(b.Initialize("1234567890123457"));
    const std::string fromA = a.Encrypt("same");
    EXPECT_NE(fromA, b.Encrypt("same"));
    // A rejected key leaves the previous one in place.
    EXPECT_FALSE(a.Initialize("short"));
    EXPECT_EQ(a.Encrypt("same"), fromA);
}

TEST(CipherEncData, PadsWithSpacesToWholeBlocks) {
    struct Case {
        std::size_t plainBytes;
        int paddedLength;
    };
    const Case cases[] = {{0, 0}, {1, 16}, {16, 16}, {17, 32}, {1000, 1008}};
    for (const Case& c : cases) {
        CEncData data;
        const std::string text(c.plainBytes, 'd');
        EXPECT_TRUE(data.SetData(text.c_str()));
        EXPECT_EQ(data.PaddedLength(), c.paddedLength);
        EXPECT_EQ(std::string(data.PaddedText()),
                  text + std::string(static_cast<std::size_t>(c.paddedLength) - c.plainBytes, ' '));
        EXPECT_EQ(std::string(data.PlainText()), text);
    }
}

TEST(CipherEncData, CutsTextsLongerThanItsPlainBuffer) {
    CEncData data;
    const std::string text(4000, 'e');
    EXPECT_FALSE(data.SetData(text.c_str()));
    EXPECT_EQ(std::strlen(data.PlainText()), CEncData::kMaxPlainBytes);
    EXPECT_EQ(data.PaddedLength(), 1008);
    EXPECT_EQ(std::strlen(data.PaddedText()), 1008u);
}

}  // namespace
