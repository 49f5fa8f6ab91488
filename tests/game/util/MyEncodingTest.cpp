#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/Log.h"
#include "util/Alert.h"
#include "util/MyEncoding.h"

using namespace game;

namespace {

// Records the alerts and log lines of each test and restores the defaults afterwards.
class MyEncodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAlertHandler([this](const std::string& title, const std::string& text) {
            m_alerts.push_back(title + "|" + text);
        });
        base::setLogSink([this](const std::string& line) { m_lines.push_back(line); });
        // The conversions' lines are verbose detail.
        base::setLogLevel(base::LogLevel::Verbose);
    }

    void TearDown() override {
        SetAlertHandler(nullptr);
        base::setLogSink(nullptr);
        base::setLogLevel(base::kDefaultLogLevel);
    }

    // Looks for the whole line anywhere in the log, so other lines and their order do not matter.
    bool Logged(const std::string& line) const {
        for (const std::string& logged : m_lines) {
            if (logged == line) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::string> m_alerts;
    std::vector<std::string> m_lines;
};

struct KoreanCase {
    std::string utf8;
    std::string cp949;
};

// CP949 bytes from the KS X 1001 table (and its extension for 똠).
const KoreanCase kKorean[] = {
    {"\xEA\xB0\x80", "\xB0\xA1"},                                          // 가
    {"\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4", "\xC7\xD1\xB1\xB9\xBE\xEE"},  // 한국어
    {"\xEA\xB9\x80\xEC\xB2\xA0\xEC\x88\x98", "\xB1\xE8\xC3\xB6\xBC\xF6"},  // 김철수
    {"\xEB\x98\xA0", "\x8C\x63"},                                          // 똠
    {"Lv.3 \xED\x95\x9C\xEA\xB5\xAD!", "Lv.3 \xC7\xD1\xB1\xB9!"},
    {"Kim", "Kim"},
    {"", ""},
};

// The texts are given as bytes, so the encoding of the source cannot change them. The two forms
// differ in length: three syllables take nine bytes in UTF-8 and six in CP949.
TEST_F(MyEncodingTest, ConvertsKoreanTextsBothWaysByteForByte) {
    for (const KoreanCase& c : kKorean) {
        EXPECT_EQ(CMyEncoding::a2u(c.cp949.c_str()), c.utf8);
        EXPECT_EQ(CMyEncoding::u2a(c.utf8.c_str()), c.cp949);
    }
    EXPECT_TRUE(m_alerts.empty());
}

// Guards against a fixed or too small buffer. The mixed text grows from 6000 bytes to 8000.
TEST_F(MyEncodingTest, ConvertsLongTextsWhole) {
    std::string utf8;
    std::string cp949;
    for (int i = 0; i < 2000; ++i) {
        utf8 +=
            "\xEA\xB0\x80"
            "a";  // three UTF-8 bytes per CP949 pair: the largest growth
        cp949 +=
            "\xB0\xA1"
            "a";
    }
    EXPECT_EQ(CMyEncoding::a2u(cp949.c_str()), utf8);
    EXPECT_EQ(CMyEncoding::u2a(utf8.c_str()), cp949);

    // Pairs alone give the full growth of three bytes for two: 6000 bytes become 9000.
    std::string pairs;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        pairs += "\xC7\xD1";
        expected += "\xED\x95\x9C";
    }
    EXPECT_EQ(CMyEncoding::a2u(pairs.c_str()), expected);
    EXPECT_TRUE(m_alerts.empty());
}

// The arrows show the bytes left before and after: out_len(6->3) means 6 bytes of room, of which
// the syllable used 3. The first number is the room that a2u or u2a provided, so a change to their
// buffer size changes these lines.
TEST_F(MyEncodingTest, LogsEachConversion) {
    EXPECT_EQ(CMyEncoding::a2u("\xB0\xA1"), "\xEA\xB0\x80");
    EXPECT_TRUE(Logged("::a2u in(\xB0\xA1) out(\xEA\xB0\x80)"));
    EXPECT_TRUE(
        Logged("code_convert from(CP949) to(utf-8) in(\xB0\xA1) in_len(2->0) "
               "out(\xEA\xB0\x80) out_len(6->3)"));
    EXPECT_EQ(CMyEncoding::u2a("Kim"), "Kim");
    EXPECT_TRUE(Logged("::u2a in(Kim) out(Kim)"));
    EXPECT_TRUE(
        Logged("code_convert from(utf-8) to(CP949) in(Kim) in_len(3->0) out(Kim) "
               "out_len(8->5)"));
}

TEST_F(MyEncodingTest, EmptyTextConvertsWithoutAnAlert) {
    EXPECT_EQ(CMyEncoding::a2u(""), "");
    EXPECT_EQ(CMyEncoding::u2a(""), "");
    EXPECT_TRUE(m_alerts.empty());
    EXPECT_TRUE(Logged("::a2u in() out()"));
}

// The direction, the text to convert and the errno value whose number the alert must show.
struct FailureCase {
    bool toUtf8;
    std::string input;
    int error;
};

// A sequence that is invalid or has no counterpart gives EILSEQ, one cut off by the end of the
// text EINVAL. The word EILSEQ in the message is fixed text; the number in brackets tells the two
// apart.
TEST_F(MyEncodingTest, InvalidInputShowsTheAlertAndGivesAnEmptyText) {
    const FailureCase cases[] = {
        {true, "\xFF", EILSEQ},
        {true, "ab\xB0\x20", EILSEQ},         // a lead byte with a trail outside the table
        {true, "ab\xB0", EINVAL},             // a lead byte cut off by the end
        {false, "\xF0\x9F\x98\x80", EILSEQ},  // a character CP949 does not have
        {false, "a\xC3", EINVAL},
    };
    for (const FailureCase& c : cases) {
        // Each row must cause exactly one alert of its own.
        m_alerts.clear();
        const std::string result =
            c.toUtf8 ? CMyEncoding::a2u(c.input.c_str()) : CMyEncoding::u2a(c.input.c_str());
        // What was converted before the fault is dropped as well: "ab" does not come back from the
        // second row.
        EXPECT_EQ(result, "");
        const std::string from = c.toUtf8 ? "CP949" : "utf-8";
        ASSERT_EQ(m_alerts.size(), 1u);
        EXPECT_EQ(m_alerts[0], "Alert|code_convert from(" + from + ") error inbuf(" + c.input +
                                   ") EILSEQ(" + std::to_string(c.error) + ")");
    }
}

TEST_F(MyEncodingTest, CodeConvertNeverWritesPastTheOutputBuffer) {
    // Exactly sized heap buffers, so the sanitizer sees any write or read past them.
    std::vector<char> exact(2, 'Q');
    EXPECT_EQ(CMyEncoding::code_convert("utf-8", "CP949", "\xEA\xB0\x80", 3, exact.data(), 2), 0);
    EXPECT_EQ(std::string(exact.data(), 2), "\xB0\xA1");
    EXPECT_TRUE(
        Logged("code_convert from(utf-8) to(CP949) in(\xEA\xB0\x80) in_len(3->0) "
               "out(\xB0\xA1) out_len(2->0)"));

    std::vector<char> tooSmall(1, 'Q');
    EXPECT_EQ(CMyEncoding::code_convert("CP949", "utf-8", "\xB0\xA1", 2, tooSmall.data(), 1), -1);
    EXPECT_EQ(tooSmall[0], '\0');
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0], "Alert|code_convert from(CP949) error inbuf(\xB0\xA1) EILSEQ(" +
                               std::to_string(E2BIG) + ")");

    // No room at all (an empty buffer, or none): the text does not fit, and nothing is
    // handed to iconv, which would abort the process; an empty text still converts.
    std::vector<char> empty;
    for (char* out : {empty.data(), static_cast<char*>(nullptr)}) {
        m_alerts.clear();
        EXPECT_EQ(CMyEncoding::code_convert("utf-8", "CP949", "Kim", 3, out, 0), -1);
        ASSERT_EQ(m_alerts.size(), 1u);
        EXPECT_EQ(m_alerts[0], "Alert|code_convert from(utf-8) error inbuf(Kim) EILSEQ(" +
                                   std::to_string(E2BIG) + ")");
        EXPECT_EQ(CMyEncoding::code_convert("utf-8", "CP949", "", 0, out, 0), 0);
    }
}

TEST_F(MyEncodingTest, CodeConvertClearsTheOutputAndReadsOnlyTheGivenBytes) {
    std::vector<char> out(8, 'Q');
    const char input[] = {'a', 'b', 'c'};  // not NUL-terminated
    // Only two of the three characters are passed, so the c must not appear. The six unused bytes
    // of the output have to be zero and no longer Q.
    EXPECT_EQ(CMyEncoding::code_convert("utf-8", "CP949", input, 2, out.data(), out.size()), 0);
    EXPECT_EQ(std::string(out.data(), out.size()), std::string("ab\0\0\0\0\0\0", 8));
    EXPECT_TRUE(
        Logged("code_convert from(utf-8) to(CP949) in(ab) in_len(2->0) out(ab) "
               "out_len(8->6)"));
}

// An unknown name returns -1 like a failed conversion, but shows no alert, so a caller learns of
// it from the return value.
TEST_F(MyEncodingTest, UnknownCharacterSetFailsWithoutAnAlert) {
    std::vector<char> out(8, 'Q');
    EXPECT_EQ(CMyEncoding::code_convert("NO-SUCH-SET", "utf-8", "a", 1, out.data(), out.size()),
              -1);
    EXPECT_TRUE(m_alerts.empty());
}

TEST(MyEncodingHex, WritesUpperCaseDigitsHighNibbleFirst) {
    const struct {
        std::string bytes;
        const char* hex;
    } cases[] = {
        {"Kim", "4B696D"},
        {"\xEA\xB0\x80", "EAB080"},
        {"\x01\x0F\x7F\x80\xAB\xFF", "010F7F80ABFF"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMyEncoding::CharStr2HexStr(c.bytes.c_str()), c.hex);
    }
    // Room for two digits and a terminator. The x in the last place shows that Char2Hex writes the
    // terminator itself.
    char pair[3] = {'x', 'x', 'x'};
    CMyEncoding::Char2Hex(0x00, pair);
    EXPECT_STREQ(pair, "00");
    CMyEncoding::Char2Hex(0xC4, pair);
    EXPECT_STREQ(pair, "C4");
}

// Decoding works on pairs, and an invalid digit ends only its own pair: "4G4B" gives 04 from the
// lone 4 and then 4B. A pair without a valid first digit counts as zero, and a zero byte ends the
// text, so "zz4B" gives nothing.
TEST(MyEncodingHex, DecodesPairsAndStopsAtInvalidDigits) {
    const struct {
        const char* hex;
        std::string bytes;
    } cases[] = {
        {"4B696D", "Kim"},
        {"EAB080", "\xEA\xB0\x80"},
        {"4b", "\x04"},  // lower case is not a digit: the reading stops at the b
        {"4B6", "\x4B\x06"},
        {"4B006D", "K"},  // the text ends at the first zero byte
        {"zz4B", ""},
        {"4G4B", "\x04\x4B"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMyEncoding::HexStr2CharStr(c.hex), c.bytes) << c.hex;
    }

    const struct {
        const char* text;
        unsigned char byte;
    } pairs[] = {
        {"4B", 0x4B}, {"FF", 0xFF}, {"0A", 0x0A}, {"4b", 0x04},
        {"b4", 0x00}, {"7", 0x07},  {"", 0x00},
    };
    for (const auto& p : pairs) {
        // Starts at a value that no row expects, so the rows with 0x00 show that the byte is
        // really written.
        unsigned char byte = 0x55;
        CMyEncoding::Hex2Char(p.text, byte);
        EXPECT_EQ(byte, p.byte) << p.text;
    }
}

TEST(MyEncodingHex, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    // Starts at 1 because the text is passed as a C string, which a zero byte would end. The 255
    // bytes give 510 digits.
    for (int b = 1; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const std::string hex = CMyEncoding::CharStr2HexStr(all.c_str());
    ASSERT_EQ(hex.size(), 2 * all.size());
    EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(CMyEncoding::HexStr2CharStr(hex.c_str()), all);
}

}  // namespace
