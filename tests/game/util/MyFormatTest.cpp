#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "util/MyFormat.h"

using namespace game;

namespace {

using Pieces = std::vector<std::string>;

// One row of the split table. The text may be null, which has to give a single empty piece, just
// as an empty text does.
struct ExplodeCase {
    const char* separator;
    const char* text;
    bool trim;
    Pieces expected;
};

TEST(MyFormatExplode, SplitsAtEverySeparatorKeepingEmptyPieces) {
    // Matching resumes right after the separator just found. In "x^y^^^z" the first "^^" starts at
    // offset 3, so the rest is "^z"; in "aaa" the "aa" at offset 0 leaves "a". With trimming on, "
    // a & b " gives "a" and "b", yet a piece made only of spaces keeps them.
    const ExplodeCase cases[] = {
        {"&", "a&&b", true, {"a", "", "b"}},
        {"&", "a&", true, {"a", ""}},
        {"&", "&a", true, {"", "a"}},
        {"&", "", true, {""}},
        {"&", "&", false, {"", ""}},
        {"&", " a & b ", true, {"a", "b"}},
        {"&", " a & b ", false, {" a ", " b "}},
        {"^^", "x^^y", true, {"x", "y"}},
        {"^^", "x^y^^^z", false, {"x^y", "^z"}},  // found from the left, no overlap
        {"aa", "aaa", false, {"", "a"}},
        {"&", "0000&  &x", true, {"0000", "  ", "x"}},  // only-space pieces stay as they are
        {"&", "\ta\t& b\n", true, {"\ta\t", "b\n"}},    // only the space is trimmed
        {"&", "no separator", true, {"no separator"}},
        {"", "a&b", true, {"a&b"}},  // an empty separator splits nothing
        {"&", nullptr, true, {""}},
    };
    for (const ExplodeCase& c : cases) {
        // The vector starts with an unrelated piece, so a split that appended to it instead of
        // replacing its contents would fail every row.
        Pieces out = {"left over"};
        EXPECT_TRUE(CMyFormat::Explode(out, c.separator, c.text, c.trim));
        // Streaming a null char pointer is undefined, so the row with the null text prints a
        // placeholder.
        EXPECT_EQ(out, c.expected) << "separator '" << c.separator << "' text '"
                                   << (c.text != nullptr ? c.text : "(null)") << "'";
    }
}

TEST(MyFormatExplode, KeepsLongPiecesWhole) {
    const std::string first(600, 'a');
    const std::string second(1500, 'b');
    const std::string third(700, 'c');
    // The spaces next to the separators and at both ends belong to the pieces until trimming
    // removes them, so the result must equal the three bare strings.
    const std::string text = "  " + first + "  &" + second + "&   " + third + " ";
    Pieces out;
    CMyFormat::Explode(out, "&", text.c_str(), true);
    EXPECT_EQ(out, (Pieces{first, second, third}));
}

TEST(MyFormatExplode, SplitsALargestReplyIntoAllItsFields) {
    // A reply of 8,191 bytes: the result code and then many "^"-separated entries.
    std::string reply = "0000";
    Pieces expected = {"0000"};
    // The loop stops once the reply has 8,151 bytes or more. A separator with its field adds at
    // most 13 bytes here, so the reply stays below 8,191 and the unsigned subtraction for the last
    // piece cannot wrap.
    for (int i = 0; reply.size() < 8191 - 40; ++i) {
        const std::string field = std::to_string(i) + "^" + std::to_string(i * 7) + "^x";
        reply += " & " + field;
        expected.push_back(field);
    }
    // Fills the reply to exactly 8,191 bytes; the extra 1 taken off is the "&" put in front of
    // this piece.
    const std::string last(8191 - reply.size() - 1, 'z');
    reply += "&" + last;
    expected.push_back(last);
    ASSERT_EQ(reply.size(), 8191u);
    Pieces out;
    CMyFormat::Explode(out, "&", reply.c_str(), true);
    EXPECT_EQ(out, expected);
}

TEST(MyFormatExplode, KeepsAtMost99999BytesAfterEachSeparator) {
    // The cap is the documented limit of the split; replies are far shorter.
    const std::string rest = std::string(99999, 'x') + "&y";
    Pieces out;
    // The text after "a&" is 100,001 bytes long. Only its first 99,999 are kept, so the second
    // separator and the "y" fall away and no third piece appears.
    CMyFormat::Explode(out, "&", ("a&" + rest).c_str(), false);
    EXPECT_EQ(out, (Pieces{"a", std::string(99999, 'x')}));

    // 99,997 bytes plus "&y" make 99,999, so the last separator is still seen and splits off "y".
    const std::string kept = std::string(99997, 'x') + "&y";  // fits exactly
    CMyFormat::Explode(out, "&", ("a&" + kept).c_str(), false);
    EXPECT_EQ(out, (Pieces{"a", std::string(99997, 'x'), "y"}));

    // The text before the first separator has no cap.
    const std::string head(150000, 'h');
    CMyFormat::Explode(out, "&", (head + "&b").c_str(), false);
    EXPECT_EQ(out, (Pieces{head, "b"}));
}

// Both expectations start from the same untouched text: each trim runs on its own copy, not on the
// result of the other.
struct TrimCase {
    const char* text;
    const char* afterLeft;
    const char* afterRight;
};

TEST(MyFormatTrim, RemovesOnlySpacesAndLeavesAllSpaceTextsAlone) {
    const TrimCase cases[] = {
        {"", "", ""},
        {"   ", "   ", "   "},
        {"ab  ", "ab  ", "ab"},
        {"ab", "ab", "ab"},
        {"  ab", "ab", "  ab"},
        {"  a b  ", "a b  ", "  a b"},
        {"\tab\t", "\tab\t", "\tab\t"},
        {" \n ", "\n ", " \n"},
    };
    for (const TrimCase& c : cases) {
        std::string left = c.text;
        // The returned pointer must be the one passed in, so leading spaces are removed by moving
        // the text to the front of the buffer, not by pointing into it.
        EXPECT_EQ(CMyFormat::TrimLeft(left.data()), left.data());
        // Compared as a C string because the trim only sees the bytes: the size held by the
        // std::string does not follow the shortened text.
        EXPECT_STREQ(left.c_str(), c.afterLeft) << "'" << c.text << "'";
        std::string right = c.text;
        EXPECT_EQ(CMyFormat::TrimRight(right.data()), right.data());
        EXPECT_STREQ(right.c_str(), c.afterRight) << "'" << c.text << "'";
    }
}

TEST(MyFormatTrim, TrimsTextsOfAnyLengthInTheirOwnBuffer) {
    // Exactly sized heap buffers, so a write past the text is caught by the sanitizer.
    const std::string body = "x" + std::string(1000, 'y') + " z";
    const std::string text = std::string(600, ' ') + body + std::string(700, ' ');
    std::vector<char> left(text.begin(), text.end());
    left.push_back('\0');
    EXPECT_EQ(CMyFormat::TrimLeft(left.data()), left.data());
    EXPECT_EQ(std::string(left.data()), body + std::string(700, ' '));

    std::vector<char> right(text.begin(), text.end());
    right.push_back('\0');
    EXPECT_EQ(CMyFormat::TrimRight(right.data()), right.data());
    EXPECT_EQ(std::string(right.data()), std::string(600, ' ') + body);

    std::vector<char> both(text.begin(), text.end());
    both.push_back('\0');
    // The returned pointer lets the two trims be nested. The space before the "z" lies inside the
    // text and has to survive both.
    EXPECT_EQ(std::string(CMyFormat::TrimRight(CMyFormat::TrimLeft(both.data()))), body);
}

struct MidCase {
    const char* text;
    int start;
    int count;
    const char* expected;
};

TEST(MyFormatParts, LeftAndMidClampToTheText) {
    // A negative count means the whole text, while 0 gives an empty one. Mid differs here: there a
    // count of 0 also means everything up to the end.
    const struct {
        const char* text;
        int n;
        const char* expected;
    } leftCases[] = {
        {"abc", -1, "abc"}, {"abc", 0, ""},     {"abc", 2, "ab"},
        {"abc", 3, "abc"},  {"abc", 10, "abc"}, {"", 5, ""},
    };
    for (const auto& c : leftCases) {
        EXPECT_EQ(CMyFormat::Left(c.text, c.n), c.expected) << c.text << " n=" << c.n;
    }

    const char* stamp = "20140926153045";
    // The stamp has 14 characters, so start 12 with count 6 yields just "45". A negative start
    // becomes 0 without shortening the count: -5 with 4 gives "2014". A start at or past the end
    // gives an empty text.
    const MidCase midCases[] = {
        {stamp, 8, 6, "153045"},  {stamp, 0, 8, "20140926"}, {stamp, 8, 0, "153045"},
        {stamp, 8, -3, "153045"}, {stamp, 12, 6, "45"},      {stamp, -5, 4, "2014"},
        {stamp, 14, 2, ""},       {stamp, 99, 2, ""},        {"", 0, 0, ""},
    };
    for (const MidCase& c : midCases) {
        EXPECT_EQ(CMyFormat::Mid(c.text, c.start, c.count), c.expected)
            << c.text << " start=" << c.start << " count=" << c.count;
    }
}

TEST(MyFormatParts, Utf8CutCopiesWholeCharactersThatStartBeforeTheLimit) {
    std::string tenSyllables;
    for (int i = 0; i < 10; ++i) {
        tenSyllables += "\xEA\xB0\x80";  // U+AC00, three bytes each
    }
    const std::string sevenSyllables = tenSyllables.substr(0, 21);
    const std::string letters(25, 'q');
    // With three-byte characters the seventh starts at byte 18, so limits 19 to 21 all yield 21
    // bytes, while limit 18 stops at 18. A result can thus be longer than the limit, which matters
    // when sizing a buffer. Some literals are split because a following "a", "b" or "c" would be
    // read as part of the hex escape.
    const struct {
        std::string text;
        int limit;
        std::string expected;
    } cases[] = {
        {tenSyllables, 21, sevenSyllables},
        {tenSyllables, 20, sevenSyllables},
        {tenSyllables, 19, sevenSyllables},
        {tenSyllables, 18, tenSyllables.substr(0, 18)},
        {tenSyllables, 100, tenSyllables},
        {letters, 21, letters.substr(0, 21)},
        {"ab\xEA\xB0\x80z", 3, "ab\xEA\xB0\x80"},
        {"\xC3\xA9t\xC3\xA9", 4, "\xC3\xA9t\xC3\xA9"},
        {"a\xF0\x9F\x98\x80z", 2, "a\xF0\x9F\x98\x80"},
        {"\x80"
         "a\xC0\xAF"
         "b\xF5"
         "c",
         10, "abc"},  // stray and invalid lead bytes dropped
        {"a\x7F"
         "b",
         2, "a\x7F"},
        {"a\xEA\xB0", 10, "a"},  // a character cut short by the end
        {tenSyllables, 0, ""},
        {tenSyllables, -4, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMyFormat::UTF8_Cut(c.text.c_str(), c.limit), c.expected) << "limit " << c.limit;
    }
}

TEST(MyFormatNumbers, ToStringWritesEachIntegerType) {
    static_assert(sizeof(long) == 8 && sizeof(int) == 4, "the expected texts assume LP64");
    // The argument's type decides how it is written: UINT_MAX handled as a signed int would come
    // out as "-1".
    EXPECT_EQ(CMyFormat::ToString(0), "0");
    EXPECT_EQ(CMyFormat::ToString(INT_MIN), "-2147483648");
    EXPECT_EQ(CMyFormat::ToString(UINT_MAX), "4294967295");
    EXPECT_EQ(CMyFormat::ToString(LONG_MIN), "-9223372036854775808");
    EXPECT_EQ(CMyFormat::ToString(ULONG_MAX), "18446744073709551615");
    EXPECT_EQ(CMyFormat::ToString(-42), "-42");
    EXPECT_EQ(CMyFormat::ToString(7u), "7");
}

TEST(MyFormatNumbers, FormatCommaGroupsDigitsByThree) {
    // Groups are counted from the right, after setting a leading sign aside; otherwise "-123"
    // would become "-,123". "1234.5" has six bytes, hence the groups "123" and "4.5".
    const struct {
        const char* digits;
        const char* expected;
    } cases[] = {
        {"1234567", "1,234,567"},
        {"-1234", "-1,234"},
        {"+1000", "+1,000"},
        {"123", "123"},
        {"-123", "-123"},
        {"123456", "123,456"},
        {"1000000", "1,000,000"},
        {"7", "7"},
        {"-", "-"},
        {"", ""},
        {"1234.5", "123,4.5"},  // every byte counts as a digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMyFormat::FormatComma(c.digits), c.expected) << c.digits;
    }
    EXPECT_EQ(CMyFormat::FormatComma(0), "0");
    EXPECT_EQ(CMyFormat::FormatComma(-1234), "-1,234");
    EXPECT_EQ(CMyFormat::FormatComma(INT_MIN), "-2,147,483,648");
    EXPECT_EQ(CMyFormat::FormatComma(1234567L), "1,234,567");
    EXPECT_EQ(CMyFormat::FormatComma(LONG_MIN), "-9,223,372,036,854,775,808");
}

TEST(MyFormatNumbers, FormatCommaWithDecimalsGroupsTheIntegerPartAndRoundsTheFraction) {
    // Rounding works on the decimal digits of the text: "1.005" to two places sees "00" followed
    // by 5 and gives "1.01", whereas the nearest double lies below 1.005. The carry must come
    // before the grouping, as "999.96" first becomes 1000.0 and only then gets its comma. Negative
    // numbers round by magnitude.
    const struct {
        const char* number;
        int decimals;
        const char* expected;
    } cases[] = {
        {"1234.5678", 0, "1,234"},
        {"1234.5678", 2, "1,234.57"},
        {"1234.5674", 3, "1,234.567"},
        {"1234.5678", 4, "1,234.5678"},
        {"1234.5", 2, "1,234.5"},  // a short fraction is never padded
        {"1234.9", 0, "1,234"},    // dropped, not rounded
        {"1234.5678", -1, "1,234"},
        {".5", 2, ".5"},
        {"1234", 2, "1,234"},
        {"1.25", 1, "1.3"},
        {"1.005", 2, "1.01"},  // leading zeros of the fraction stay
        {"1.96", 1, "2.0"},    // the carry reaches the integer part
        {"999.96", 1, "1,000.0"},
        {"-1.96", 1, "-2.0"},
        {"-1234567.125", 2, "-1,234,567.13"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMyFormat::FormatComma(c.number, c.decimals), c.expected)
            << c.number << " decimals=" << c.decimals;
    }
}

TEST(MyFormatNumbers, FormatCommaOfADoubleGoesThroughItsSixDecimalText) {
    EXPECT_EQ(CMyFormat::FormatComma(1234.5678, 2), "1,234.57");
    EXPECT_EQ(CMyFormat::FormatComma(-1234567.0, 0), "-1,234,567");
    // The six-decimal text is "0.250000"; asking for eight places adds no further zeros.
    EXPECT_EQ(CMyFormat::FormatComma(0.25, 8), "0.250000");
    EXPECT_EQ(CMyFormat::FormatComma(2.0, 1), "2.0");

    // "%f" of 1e300 is 301 integer digits: nothing of it may be cut.
    const std::string huge = CMyFormat::FormatComma(1e300, 0);
    // One leading digit is followed by 100 groups of three, each with a comma before it.
    EXPECT_EQ(huge.size(), 301u + 100u);
    EXPECT_EQ(huge.substr(0, 6), "1,000,");
    EXPECT_EQ(huge.find('.'), std::string::npos);
}

TEST(MyFormatNumbers, RoundKeepsTheFirstDigitsRoundedHalfUp) {
    // Only the first dropped digit decides: "0049" cut to two digits sees the 4 and gives "0",
    // although rounding digit by digit from the end would give "1". A carry may add a digit, as
    // "995" becomes "100", and leading zeros vanish. A count that is negative or not below the
    // length returns the digits unchanged.
    const struct {
        const char* digits;
        int n;
        const char* expected;
    } cases[] = {
        {"5678", 2, "57"},
        {"5648", 2, "56"},
        {"5658", 2, "57"},
        {"5678", 4, "5678"},
        {"5678", 9, "5678"},
        {"5678", -1, "5678"},
        {"5678", 0, "1"},
        {"995", 2, "100"},
        {"0049", 2, "0"},
        {"0059", 2, "1"},
        {"12345678901234567", 15, "123456789012346"},  // more digits than an int holds
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMyFormat::Round(c.digits, c.n), c.expected) << c.digits << " n=" << c.n;
    }
}

TEST(MyFormatTimeTexts, FormatSecToHourWritesAClockText) {
    // Hours do not wrap into days: 360000 / 3600 is 100. For -61 the hour is 0, the minute -1 and
    // the second -1, and the minus sign takes up one of the two padded places.
    const struct {
        int seconds;
        const char* expected;
    } cases[] = {
        {0, "00:00:00"},       {59, "00:00:59"},      {3661, "01:01:01"}, {86399, "23:59:59"},
        {360000, "100:00:00"}, {604799, "167:59:59"}, {-61, "00:-1:-1"},  // each part truncates
                                                                          // toward zero
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMyFormat::FormatSecToHour(c.seconds), c.expected) << c.seconds;
    }
}

TEST(MyFormatTimeTexts, FormatDateAndTimeNeedTheExactLength) {
    // The date needs exactly 8 characters and the time 6; another length gives an empty text. The
    // separator may have any length, including none.
    EXPECT_EQ(CMyFormat::FormatDate("20140926", "."), "2014.09.26");
    EXPECT_EQ(CMyFormat::FormatDate("20140926", " - "), "2014 - 09 - 26");
    EXPECT_EQ(CMyFormat::FormatDate("20140926", ""), "20140926");
    EXPECT_EQ(CMyFormat::FormatDate("2014092", "."), "");
    EXPECT_EQ(CMyFormat::FormatDate("201409261", "."), "");
    EXPECT_EQ(CMyFormat::FormatDate("", "."), "");
    EXPECT_EQ(CMyFormat::FormatTime("153045", ":"), "15:30:45");
    EXPECT_EQ(CMyFormat::FormatTime("15304", ":"), "");
    EXPECT_EQ(CMyFormat::FormatTime("1530450", ":"), "");
}

}  // namespace
