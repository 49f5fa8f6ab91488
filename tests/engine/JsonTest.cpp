/*
 * Checks that JSON text and JsonValue trees convert into each other without loss, and that bad
 * text is refused with its position. Tests of good input go through parseOrFail() and read the
 * resulting tree, while tests of bad input call JsonParser::parse() directly to inspect the error
 * and the untouched output. Writer tests build values in code, and several parse the written text
 * again, so the two directions check each other. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/json/JsonParser.h"
#include "engine/json/JsonValue.h"
#include "engine/json/JsonWriter.h"

namespace engine {
namespace {

// Uses EXPECT_TRUE because ASSERT_TRUE only compiles in functions returning void. After a failed
// parse the test therefore carries on with whatever value holds.
JsonValue parseOrFail(const std::string& text) {
    JsonValue value;
    JsonError error;
    EXPECT_TRUE(JsonParser::parse(text, value, &error)) << text << ": " << error.describe();
    return value;
}

TEST(JsonParserTest, ReadsEveryKindOfValue) {
    // Raw strings pass the backslashes to the parser unchanged, so it is the parser that decodes
    // the escapes in "s", including \/ as a plain slash.
    const JsonValue value =
        parseOrFail(R"({"b": true, "n": null, "i": -42, "big": 9007199254740993, "r": 2.5e-3,)"
                    R"( "s": "x\"y\\z\/\n\t", "a": [1, [], {}], "o": {"k": false}})");
    EXPECT_TRUE(value.find("b")->asBool());
    EXPECT_TRUE(value.find("n")->isNull());
    EXPECT_EQ(value.find("i")->asInt64(), -42);
    // Integers stay exact beyond double precision.
    ASSERT_TRUE(value.find("big")->isInteger());
    // The number is 2^53 + 1; stored as a double it would become 9007199254740992.
    EXPECT_EQ(value.find("big")->asInt64(), 9007199254740993LL);
    ASSERT_TRUE(value.find("r")->isReal());
    EXPECT_DOUBLE_EQ(value.find("r")->asDouble(), 0.0025);
    EXPECT_EQ(value.find("s")->asString(), "x\"y\\z/\n\t");
    EXPECT_EQ(value.find("a")->size(), 3u);
    // The fallback is true, so a result of false can only come from the stored value.
    EXPECT_FALSE(value.find("o")->find("k")->asBool(true));
}

// The keys are deliberately not in alphabetical order: a sorted container would give alpha, mid,
// zeta.
TEST(JsonParserTest, KeepsTheOrderOfKeys) {
    const JsonValue value = parseOrFail(R"({"zeta": 1, "alpha": 2, "mid": 3})");
    const JsonValue::Object& members = value.asObject();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, "zeta");
    EXPECT_EQ(members[1].first, "alpha");
    EXPECT_EQ(members[2].first, "mid");
    EXPECT_EQ(JsonWriter::writeCompact(value), R"({"zeta":1,"alpha":2,"mid":3})");
}

TEST(JsonParserTest, DecodesUnicodeEscapesIncludingSurrogatePairs) {
    struct Case {
        const char* json;
        const char* utf8;
    };
    // The pair D83D DE00 combines as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which takes four
    // bytes in UTF-8. Hex digits are accepted in either case.
    const Case cases[] = {
        {R"("\u0041")", "A"},
        {R"("\u00e9")", "\xC3\xA9"},
        {R"("\uAC00")", "\xEA\xB0\x80"},            // Hangul syllable GA
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},  // U+1F600 as a surrogate pair
        {"\"\xEA\xB2\x8C\xEC\x9E\x84\"", "\xEA\xB2\x8C\xEC\x9E\x84"},  // raw UTF-8 kept
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseOrFail(c.json).asString(), c.utf8) << c.json;
    }
}

// Lines and columns count from 1. The column marks the offending character, or the start of the
// token when the token as a whole is wrong: "tru" is reported at its "t", and a duplicate key at
// its opening quote.
TEST(JsonParserTest, RejectsBadInputWithLineAndColumn) {
    struct Case {
        const char* text;
        int line;
        int column;
        const char* fragment;
    };
    const Case cases[] = {
        {"", 1, 1, "unexpected end"},
        {"{\"a\": 1,}", 1, 9, "object key"},
        {"[1, 2,]", 1, 7, "unexpected character"},
        {"{\n  \"a\": 01\n}", 2, 9, "leading zeros"},
        {"{\"a\": 1 \"b\": 2}", 1, 9, "','"},
        {"{\"a\": 1, \"a\": 2}", 1, 10, "duplicate key"},
        {"\"tab\there\"", 1, 5, "control character"},
        {"\"\\x\"", 1, 2, "invalid escape"},
        {"\"\\uD83D\"", 1, 2, "surrogate"},
        {"\"\\uDE00\"", 1, 2, "low surrogate"},
        {"\"\xC3\x28\"", 1, 2, "UTF-8"},
        {"\"\xED\xA0\x80\"", 1, 2, "UTF-8"},  // an encoded surrogate
        {"\"\xC0\xAF\"", 1, 2, "UTF-8"},      // overlong
        {"nul", 1, 1, "literal"},
        {"1e999", 1, 1, "out of range"},
        {"NaN", 1, 1, "unexpected character"},
        {"{} {}", 1, 4, "after the value"},
        {"[1,\n\n   tru]", 3, 4, "literal"},
        {"// comment\n1", 1, 1, "unexpected character"},
    };
    for (const Case& c : cases) {
        // The value starts as 7 so that any write by a failing parse shows up in the last check.
        JsonValue value(7);
        JsonError error;
        EXPECT_FALSE(JsonParser::parse(c.text, value, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.describe();
        EXPECT_EQ(error.column, c.column) << c.text << " -> " << error.describe();
        EXPECT_NE(error.message.find(c.fragment), std::string::npos)
            << c.text << " -> " << error.describe();
        EXPECT_EQ(value.asInt64(), 7) << "a failed parse must leave the output alone";
    }
}

// The later value replaces the earlier one in place, so "a" stays first and the object has two
// members. Without the option the same kind of input is refused. Passing nullptr for the error is
// allowed.
TEST(JsonParserTest, DuplicateKeysMayBeAllowedWithTheLastOneWinning) {
    JsonParseOptions lastWins;
    lastWins.duplicateKeysLastWins = true;
    JsonValue value;
    ASSERT_TRUE(JsonParser::parse(R"({"a": 1, "b": 2, "a": {"x": 3}})", value, nullptr, lastWins));
    ASSERT_EQ(value.size(), 2u);
    EXPECT_EQ(value.asObject()[0].first, "a");
    EXPECT_EQ(value.find("a")->find("x")->asInt64(), 3);
    EXPECT_FALSE(JsonParser::parse(R"({"a": 1, "a": 2})", value));
}

TEST(JsonParserTest, LimitsNestingInsteadOfOverflowingTheStack) {
    // The limit is inclusive: kMaxDepth nested arrays parse, and one more is refused.
    const int deep = JsonParser::kMaxDepth + 1;
    const std::string tooDeep = std::string(deep, '[') + std::string(deep, ']');
    JsonValue value;
    JsonError error;
    EXPECT_FALSE(JsonParser::parse(tooDeep, value, &error));
    EXPECT_NE(error.message.find("nesting"), std::string::npos);

    const int allowed = JsonParser::kMaxDepth;
    EXPECT_TRUE(JsonParser::parse(std::string(allowed, '[') + std::string(allowed, ']'), value));
    // A million brackets fail cleanly too.
    EXPECT_FALSE(JsonParser::parse(std::string(1000000, '['), value));
}

TEST(JsonWriterTest, WritesTextThatReadsBackEqual) {
    JsonValue value = JsonValue::makeObject();
    value.set("text", "quote \" backslash \\ newline \n bell \x07 \xEA\xB0\x80");
    value.set("whole", JsonValue(2.0));
    value.set("real", JsonValue(0.1));
    // The magnitude of INT64_MIN is one more than INT64_MAX, so reading the digits as a positive
    // int64_t and then negating would overflow.
    value.set("min", JsonValue(INT64_MIN));
    value.set("list", JsonValue(JsonValue::Array{JsonValue(true), JsonValue(nullptr)}));
    for (const std::string& text :
         {JsonWriter::writeCompact(value), JsonWriter::writePretty(value)}) {
        JsonValue back;
        ASSERT_TRUE(JsonParser::parse(text, back)) << text;
        EXPECT_EQ(back, value) << text;
        // A whole real stays a real.
        EXPECT_TRUE(back.find("whole")->isReal()) << text;
    }
    EXPECT_NE(JsonWriter::writeCompact(value).find("\\u0007"), std::string::npos);
}

// Each byte that cannot be decoded yields its own U+FFFD (EF BF BD): a sequence cut after two
// bytes gives two, an encoded surrogate gives three. The output is then valid UTF-8, which the
// parser insists on.
TEST(JsonWriterTest, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"ok \xEA\xB0\x80", "\"ok \xEA\xB0\x80\""},
        {"bad \xFF end", "\"bad \xEF\xBF\xBD end\""},
        {"cut \xEA\xB0", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an encoded surrogate
    };
    for (const Case& c : cases) {
        const std::string written = JsonWriter::writeCompact(JsonValue(c.text));
        EXPECT_EQ(written, c.written);
        JsonValue back;
        EXPECT_TRUE(JsonParser::parse(written, back)) << written;
    }
}

// JSON has no notation for infinity or NaN. Writing null keeps the text parseable and the other
// elements at their positions.
TEST(JsonWriterTest, WritesNonFiniteRealsAsNull) {
    JsonValue value(JsonValue::Array{JsonValue(std::numeric_limits<double>::infinity()),
                                     JsonValue(std::numeric_limits<double>::quiet_NaN())});
    EXPECT_EQ(JsonWriter::writeCompact(value), "[null,null]");
}

// "b" keeps its place when its value changes type, and the new key "d" goes to the end. The second
// erase returns false because "a" is already gone.
TEST(JsonValueTest, SetReplacesInPlaceAndEraseRemoves) {
    JsonValue value = parseOrFail(R"({"a": 1, "b": 2, "c": 3})");
    value.set("b", "two");
    value.set("d", 4);
    EXPECT_TRUE(value.erase("a"));
    EXPECT_FALSE(value.erase("a"));
    EXPECT_EQ(JsonWriter::writeCompact(value), R"({"b":"two","c":3,"d":4})");
}

// Text is never converted: "7" read as a number gives the fallback. A real converts only if it is
// whole and fits in int64_t, so 3.0 gives 3 while 3.5 and 1e300 fall back to -1.
TEST(JsonValueTest, TypedReadsFallBackOnOtherTypes) {
    const JsonValue text("7");
    EXPECT_EQ(text.asInt64(-1), -1);
    EXPECT_TRUE(text.asBool(true));
    EXPECT_EQ(JsonValue(3.0).asInt64(-1), 3);
    EXPECT_EQ(JsonValue(3.5).asInt64(-1), -1);
    EXPECT_EQ(JsonValue(1e300).asInt64(-1), -1);
    EXPECT_EQ(JsonValue(int64_t{5}).asString(), "");
    EXPECT_EQ(JsonValue(5).find("x"), nullptr);
}

}  // namespace
}  // namespace engine
