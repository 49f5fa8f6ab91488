// The one JSON library: what the reader accepts and how it stores it, what it refuses and
// where it says the fault is, the nesting limit, numbers kept as written, and the writer.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "base/JsonReader.h"
#include "base/JsonValue.h"
#include "base/JsonWriter.h"

namespace base {
namespace {

// Runs tables of JSON text through the reader and writer and compares the outcome exactly.
// Refusals are matched by a fragment of the reason, mostly together with line and column, so other
// wording in a message may change freely. Written results are compared as whole compact texts,
// which fixes key order, number literals and escapes at once. The tests share no state and can run
// in any order; parseOrFail serves those whose input has to be valid.
JsonValue parseOrFail(const std::string& text) {
    JsonError error;
    const std::optional<JsonValue> value = readJson(text, &error);
    // ASSERT_TRUE cannot be used in a function that returns a value. A failed parse is reported
    // here and the test goes on with a default value.
    EXPECT_TRUE(value) << text << ": " << error.describe();
    return value.value_or(JsonValue());
}

TEST(JsonReaderTest, ReadsEveryKindOfValue) {
    const JsonValue value =
        parseOrFail(R"({"b": true, "n": null, "i": -42, "big": 9007199254740993, "r": 2.5e-3,)"
                    R"( "s": "x\"y\\z\/\n\t", "a": [1, [], {}], "o": {"k": false}})");
    EXPECT_TRUE(value.find("b")->asBool());
    EXPECT_TRUE(value.find("n")->isNull());
    EXPECT_EQ(value.find("i")->asInt64(), -42);
    // Integers stay exact beyond double precision.
    ASSERT_TRUE(value.find("big")->isInteger());
    // This number is 2^53 + 1, the first positive integer a double cannot hold; a detour through
    // double would give 9007199254740992.
    EXPECT_EQ(value.find("big")->asInt64(), 9007199254740993LL);
    ASSERT_TRUE(value.find("r")->isNumber());
    EXPECT_FALSE(value.find("r")->isInteger());
    EXPECT_DOUBLE_EQ(value.find("r")->asDouble(), 0.0025);
    EXPECT_EQ(value.find("s")->asString(), "x\"y\\z/\n\t");
    EXPECT_EQ(value.find("a")->size(), 3u);
    // The fallback is true, so a false result can only come from the stored value.
    EXPECT_FALSE(value.find("o")->find("k")->asBool(true));
}

TEST(JsonReaderTest, KeepsTheOrderOfKeys) {
    // The keys are in neither ascending nor descending order, so a container that sorts them could
    // not pass by chance.
    const JsonValue value = parseOrFail(R"({"zeta": 1, "alpha": 2, "mid": 3})");
    const JsonValue::Object& members = value.asObject();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].first, "zeta");
    EXPECT_EQ(members[1].first, "alpha");
    EXPECT_EQ(members[2].first, "mid");
    EXPECT_EQ(writeJsonCompact(value), R"({"zeta":1,"alpha":2,"mid":3})");
}

TEST(JsonReaderTest, DecodesUnicodeEscapesIncludingSurrogatePairs) {
    struct Case {
        const char* json;
        const char* utf8;
    };
    // The rows cover one, two, three and four bytes of UTF-8. For the pair, 0xD83D - 0xD800 = 0x3D
    // and 0xDE00 - 0xDC00 = 0x200, so the code point is 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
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

TEST(JsonReaderTest, RejectsBadInputWithLineAndColumn) {
    struct Case {
        const char* text;
        int line;
        int column;
        const char* fragment;
    };
    // Columns count from 1. In {"a": 1,} the brace is byte 9, where a key had to begin. A second
    // use of a key is reported at its opening quote, a broken literal at its first letter, and a
    // number that ends too early one past its last byte, as for 1e at column 3.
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
        {"1e", 1, 3, "exponent"},
        {"NaN", 1, 1, "unexpected character"},
        {"{} {}", 1, 4, "after the value"},
        {"[1,\n\n   tru]", 3, 4, "literal"},
        {"// comment\n1", 1, 1, "unexpected character"},
    };
    // The checks in the loop are EXPECTs, so one failing row does not hide the rows after it; the
    // text is streamed to show which row it was.
    for (const Case& c : cases) {
        JsonError error;
        EXPECT_FALSE(readJson(c.text, &error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text << " -> " << error.describe();
        EXPECT_EQ(error.column, c.column) << c.text << " -> " << error.describe();
        EXPECT_NE(error.message.find(c.fragment), std::string::npos)
            << c.text << " -> " << error.describe();
    }
}

TEST(JsonReaderTest, DuplicateKeysMayBeAllowedWithTheLastOneWinning) {
    // The error pointer may be null when the caller does not want the details.
    const std::optional<JsonValue> value = readJson(R"({"a": 1, "b": 2, "a": {"x": 3}})", nullptr,
                                                    {.duplicateKeys = DuplicateKeys::LastWins});
    ASSERT_TRUE(value);
    ASSERT_EQ(value->size(), 2u);
    // The repeated key keeps the place of its first appearance and takes the value of its last, so
    // the object has two members, not three.
    EXPECT_EQ(value->asObject()[0].first, "a");
    EXPECT_EQ(value->find("a")->find("x")->asInt64(), 3);
    // Without the option a repeated key is refused.
    EXPECT_FALSE(readJson(R"({"a": 1, "a": 2})"));
}

TEST(JsonReaderTest, LimitsNestingInsteadOfOverflowingTheStack) {
    const int deep = kJsonMaxDepth + 1;
    // The brackets are balanced, so the depth is the only thing wrong with this text.
    const std::string tooDeep = std::string(deep, '[') + std::string(deep, ']');
    JsonError error;
    EXPECT_FALSE(readJson(tooDeep, &error));
    EXPECT_NE(error.message.find("nesting"), std::string::npos);

    // The limit is inclusive: exactly kJsonMaxDepth levels are still read.
    const int allowed = kJsonMaxDepth;
    EXPECT_TRUE(readJson(std::string(allowed, '[') + std::string(allowed, ']')));
    // A million brackets fail cleanly too.
    EXPECT_FALSE(readJson(std::string(1000000, '[')));
}

TEST(JsonWriterTest, WritesTextThatReadsBackEqual) {
    JsonValue value = JsonValue::makeObject();
    value.set("text", "quote \" backslash \\ newline \n bell \x07 \xEA\xB0\x80");
    value.set("whole", JsonValue(2.0));
    value.set("real", JsonValue(0.1));
    // The magnitude of INT64_MIN does not fit a positive int64, so code that parses the digits
    // first and negates afterwards would overflow on it.
    value.set("min", JsonValue(INT64_MIN));
    value.set("list", JsonValue(JsonValue::Array{JsonValue(true), JsonValue(nullptr)}));
    // The compact and the pretty form must both read back to the same value; they may differ in
    // layout only.
    for (const std::string& text : {writeJsonCompact(value), writeJsonPretty(value)}) {
        const std::optional<JsonValue> back = readJson(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, value) << text;
        // A whole real stays a real.
        EXPECT_FALSE(back->find("whole")->isInteger()) << text;
    }
    EXPECT_NE(writeJsonCompact(value).find("\\u0007"), std::string::npos);
}

TEST(JsonWriterTest, WritesNonFiniteRealsAsNull) {
    JsonValue value(JsonValue::Array{JsonValue(std::numeric_limits<double>::infinity()),
                                     JsonValue(std::numeric_limits<double>::quiet_NaN())});
    // JSON has no literal for infinity or NaN. Writing null keeps the output readable, at the
    // price that the number does not come back.
    EXPECT_EQ(writeJsonCompact(value), "[null,null]");
}

TEST(JsonValueTest, SetReplacesInPlaceAndEraseRemoves) {
    JsonValue value = parseOrFail(R"({"a": 1, "b": 2, "c": 3})");
    value.set("b", "two");
    // A new key goes to the end, while the replaced "b" keeps its place; after "a" is gone the
    // order is b, c, d.
    value.set("d", 4);
    EXPECT_TRUE(value.erase("a"));
    // The result tells whether the key was there, so erasing it a second time gives false and
    // changes nothing.
    EXPECT_FALSE(value.erase("a"));
    EXPECT_EQ(writeJsonCompact(value), R"({"b":"two","c":3,"d":4})");
}

TEST(JsonValueTest, TypedReadsFallBackOnOtherTypes) {
    // A string of digits is not converted: the typed reads return the caller's fallback, here -1
    // and true, which the text itself would not produce.
    const JsonValue text("7");
    EXPECT_EQ(text.asInt64(-1), -1);
    EXPECT_TRUE(text.asBool(true));
    // A real is read as an integer only when nothing is lost: 3.0 gives 3, while 3.5 has a
    // fraction and 1e300 is outside int64, so both give the fallback.
    EXPECT_EQ(JsonValue(3.0).asInt64(-1), 3);
    EXPECT_EQ(JsonValue(3.5).asInt64(-1), -1);
    EXPECT_EQ(JsonValue(1e300).asInt64(-1), -1);
    EXPECT_EQ(JsonValue(int64_t{5}).asString(), "");
    // Looking up a key in something that is not an object gives null, so callers need no type
    // check first.
    EXPECT_EQ(JsonValue(5).find("x"), nullptr);
}

TEST(JsonNumberTest, NumbersNoTypeCanHoldAreKeptAsWritten) {
    // A file is never refused for a number, and a rewrite gives back the text it held.
    const std::string text =
        R"({"huge":1e400,"tiny":-1e-400,"long":123456789012345678901234567890,)"
        R"("exp":1E+2,"neg":-0,"frac":0.10})";
    const JsonValue value = parseOrFail(text);
    EXPECT_EQ(writeJsonCompact(value), text);
    struct Case {
        const char* key;
        bool isInteger;
        int64_t asInt64;  // with fallback -1
        double asDouble;  // with fallback -1
    };
    // isInteger goes by how the literal is written, not by its value: 1E+2 is no integer although
    // asInt64 gives 100, and -0 is one. In "tiny" the magnitude is too small for a double, and the
    // read gives the fallback rather than zero.
    const Case cases[] = {
        {"huge", false, -1, -1.0},  // beyond a double: the typed reads fall back
        {"tiny", false, -1, -1.0},
        {"long", false, -1, 1.2345678901234568e29},  // beyond int64, inside a double
        {"exp", false, 100, 100.0},
        {"neg", true, 0, 0.0},
        {"frac", false, -1, 0.1},
    };
    for (const Case& c : cases) {
        const JsonValue* number = value.find(c.key);
        // An ASSERT, because the lines below dereference the pointer.
        ASSERT_NE(number, nullptr) << c.key;
        EXPECT_TRUE(number->isNumber()) << c.key;
        EXPECT_EQ(number->isInteger(), c.isInteger) << c.key;
        EXPECT_EQ(number->asInt64(-1), c.asInt64) << c.key;
        EXPECT_DOUBLE_EQ(number->asDouble(-1.0), c.asDouble) << c.key;
    }
    EXPECT_EQ(value.find("huge")->numberText(), "1e400");
    EXPECT_EQ(JsonValue("1e400").numberText(), "") << "a string is not a number";
}

// ---- reading ----------------------------------------------------------------------------

TEST(JsonParseTest, WellFormedDocumentsReadBackInCompactForm) {
    // Whitespace between tokens disappears and everything else must survive. The last number of
    // the array, 12345678901234567890, is above the int64 maximum of 9223372036854775807 and still
    // keeps all its digits.
    const struct {
        std::string text;
        std::string compact;  // Dump() of what was read
    } cases[] = {
        {"{}", "{}"},
        {"[]", "[]"},
        {" \t\r\n{ } \n", "{}"},
        {"null", "null"},
        {"true", "true"},
        {"false", "false"},
        {"0", "0"},
        {"-0", "-0"},
        {"\"\"", "\"\""},
        // Numbers keep their literal exactly, also where a double would round it.
        {"[1, -12, 0.5, -1.5e3, 1E+2, 2e-7, 12345678901234567890]",
         "[1,-12,0.5,-1.5e3,1E+2,2e-7,12345678901234567890]"},
        {"{\"a\": [1, {\"b\": [true, null, \"x\"]}], \"c\": {}}",
         "{\"a\":[1,{\"b\":[true,null,\"x\"]}],\"c\":{}}"},
        // Members keep the order of the text, not an alphabetical one.
        {"{\"z\": 1, \"a\": 2, \"m\": 3}", "{\"z\":1,\"a\":2,\"m\":3}"},
        {"{\"\": \"empty key\"}", "{\"\":\"empty key\"}"},
        {"\"\xEA\xB9\x80 and \xF0\x9F\x98\x80\"", "\"\xEA\xB9\x80 and \xF0\x9F\x98\x80\""},
        // 0x7F is not a JSON control character: read as it stands, escaped when written.
        {"\"\x7F\"", "\"\\u007f\""},
    };
    for (const auto& c : cases) {
        JsonError error;
        const std::optional<JsonValue> value = readJson(c.text, &error);
        // Has to stop the test on failure, as dereferencing an empty optional below would be
        // undefined.
        ASSERT_TRUE(value.has_value()) << c.text << ": " << error.describe();
        EXPECT_EQ(writeJsonCompact(*value), c.compact) << c.text;
    }
}

TEST(JsonParseTest, ValuesAreReadIntoTheirKinds) {
    const std::optional<JsonValue> value = readJson(
        R"({"flag": true, "off": false, "none": null, "count": -12, "name": "x", "list": [1]})");
    ASSERT_TRUE(value.has_value());
    ASSERT_TRUE(value->isObject());
    // The size is checked before the members are reached by index.
    ASSERT_EQ(value->asObject().size(), 6u);
    EXPECT_EQ(value->asObject()[0].first, "flag");
    EXPECT_TRUE(value->find("flag")->isBool());
    EXPECT_TRUE(value->find("flag")->asBool());
    EXPECT_FALSE(value->find("off")->asBool());
    EXPECT_TRUE(value->find("none")->isNull());
    EXPECT_TRUE(value->find("count")->isNumber());
    EXPECT_EQ(value->find("count")->numberText(), "-12");
    EXPECT_TRUE(value->find("name")->isString());
    EXPECT_EQ(value->find("name")->asString(), "x");
    ASSERT_TRUE(value->find("list")->isArray());
    ASSERT_EQ(value->find("list")->asArray().size(), 1u);
    EXPECT_EQ(value->find("list")->asArray()[0].numberText(), "1");
    // An absent key gives a null pointer, which differs from "none" above: that key is found and
    // holds a JSON null.
    EXPECT_EQ(value->find("missing"), nullptr);
    // Find looks into objects only.
    EXPECT_EQ(value->find("list")->find("0"), nullptr);
}

TEST(JsonParseTest, EscapesAndSurrogatePairsBecomeUtf8) {
    // The texts are std::string because one result contains a NUL, which would end a plain C
    // string; that row gives its length of 3. The lowest pair decodes to U+10000 and the highest
    // to U+10FFFF, the two ends of what surrogate pairs can express.
    const struct {
        const char* name;
        std::string text;  // one JSON string
        std::string stored;
    } cases[] = {
        {"short escapes", R"("\" \\ \/ \b \f \n \r \t")", "\" \\ / \b \f \n \r \t"},
        {"one byte", R"("\u0041\u007a")", "Az"},
        {"NUL is allowed escaped", R"("a\u0000b")", std::string("a\0b", 3)},
        {"two bytes", R"("caf\u00e9")", "caf\xC3\xA9"},
        {"three bytes, upper-case digits", R"("\uAC00\uFFFF")", "\xEA\xB0\x80\xEF\xBF\xBF"},
        {"surrogate pair", R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {"upper-case surrogate pair", R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {"lowest pair", R"("\ud800\udc00")", "\xF0\x90\x80\x80"},
        {"highest pair", R"("\udbff\udfff")", "\xF4\x8F\xBF\xBF"},
        {"raw UTF-8 kept", "\"\xEA\xB9\x80\"", "\xEA\xB9\x80"},
    };
    for (const auto& c : cases) {
        const std::optional<JsonValue> value = readJson(c.text);
        ASSERT_TRUE(value.has_value()) << c.name;
        EXPECT_EQ(value->asString(), c.stored) << c.name;
    }
}

TEST(JsonParseTest, MalformedDocumentsAreRefusedWithWhereAndWhy) {
    const struct {
        std::string text;
        int line;
        int column;
        const char* reason;  // a part of the reason
    } cases[] = {
        // An escape is reported where its backslash stands.
        {"", 1, 1, "unexpected end"},
        {"   ", 1, 4, "unexpected end"},
        {"{", 1, 2, "inside an object"},
        {"{\"a\":}", 1, 6, "unexpected character"},
        {"{\"a\" 1}", 1, 6, "':' was expected"},
        {"{\"a\": 1,}", 1, 9, "an object key"},
        {"{'a': 1}", 1, 2, "an object key"},
        {"{a: 1}", 1, 2, "an object key"},
        {"[1,]", 1, 4, "unexpected character"},
        {"[1 2]", 1, 4, "',' or ']' was expected"},
        {"{\"a\": {\"b\"}}", 1, 11, "':' was expected"},
        {"{\"a\": 1} x", 1, 10, "text after the value"},
        {"{\"a\": 1}{}", 1, 9, "text after the value"},
        {std::string("{\"a\": 1}\0", 9), 1, 9, "text after the value"},
        {"tru", 1, 1, "invalid literal"},
        {"nul", 1, 1, "invalid literal"},
        {"True", 1, 1, "unexpected character"},
        {"01", 1, 2, "leading zeros"},
        {"1.", 1, 3, "after the decimal point"},
        {".5", 1, 1, "unexpected character"},
        {"1e", 1, 3, "in the exponent"},
        {"1e+", 1, 4, "in the exponent"},
        {"-", 1, 2, "a digit was expected"},
        {"+1", 1, 1, "unexpected character"},
        {"\"x", 1, 3, "end of input inside a string"},
        {"\"x\\", 1, 4, "end of input inside a string"},
        {"\"tab\there\"", 1, 5, "control character"},
        {"\"line\nbreak\"", 1, 6, "control character"},
        {"\"\\x\"", 1, 2, "invalid escape"},
        {"\"\\u12\"", 1, 2, "four hexadecimal digits"},
        {"\"\\u12g4\"", 1, 2, "four hexadecimal digits"},
        {"\"\\ud83d\"", 1, 2, "followed by a low one"},
        {"\"\\ud83dx\"", 1, 2, "followed by a low one"},
        {"\"\\ude00\"", 1, 2, "low surrogate without"},
        {"\"\\ud83d\\u0041\"", 1, 2, "followed by a low one"},
        {"\"\xFF\"", 1, 2, "invalid UTF-8"},
        {"\"\xC0\xAF\"", 1, 2, "invalid UTF-8"},
        {"\"\xED\xA0\x80\"", 1, 2, "invalid UTF-8"},
        {"\"\xEA\xB9\"", 1, 2, "invalid UTF-8"},
        {"\"ok\x80\"", 1, 4, "invalid UTF-8"},
        {"\xEF\xBB\xBF{}", 1, 1, "unexpected byte 0xEF"},  // no byte order mark
        // Lines and columns count from 1, columns in bytes.
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", 3, 7, "':' was expected"},
        {"[\n\n\"\xEA\xB9\x80\",\n x]", 4, 2, "unexpected character"},
    };
    for (const auto& c : cases) {
        // Adds the input to every failure message of this iteration, so the checks below need not
        // stream it themselves.
        SCOPED_TRACE(c.text);
        JsonError error;
        EXPECT_FALSE(readJson(c.text, &error).has_value());
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
    }
}

TEST(JsonParseTest, TheErrorTextNamesLineColumnAndReason) {
    JsonError error;
    // The second line is "a" 1}, with the key in columns 1 to 3 and a space in column 4, so the
    // digit found in place of the colon is at column 5.
    EXPECT_FALSE(readJson("{\n\"a\" 1}", &error).has_value());
    // The whole sentence is compared here, so a change of this message's wording or layout shows
    // up in this test.
    EXPECT_EQ(error.describe(), "line 2, column 5: ':' was expected after the object key");
    // Without a place for the error the reader refuses all the same.
    EXPECT_FALSE(readJson("[1,]").has_value());
}

TEST(JsonParseTest, NestingStopsAtTheDepthLimit) {
    const auto arrays = [](int levels) {
        return std::string(static_cast<std::size_t>(levels), '[') +
               std::string(static_cast<std::size_t>(levels), ']');
    };
    // Each level needs a key and a value, so the innermost object holds a 0. That number does not
    // count as a level: kJsonMaxDepth objects around it are still accepted.
    const auto objects = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) {
            text += "{\"k\":";
        }
        text += "0";
        return text + std::string(static_cast<std::size_t>(levels), '}');
    };
    EXPECT_TRUE(readJson(arrays(kJsonMaxDepth)).has_value());
    EXPECT_TRUE(readJson(objects(kJsonMaxDepth)).has_value());
    // Objects and arrays share one depth count: one object and kJsonMaxDepth - 1 arrays reach the
    // limit exactly.
    EXPECT_TRUE(readJson("{\"a\":" + arrays(kJsonMaxDepth - 1) + "}").has_value());

    JsonError error;
    EXPECT_FALSE(readJson(arrays(kJsonMaxDepth + 1), &error).has_value());
    EXPECT_NE(error.message.find("nesting"), std::string::npos) << error.message;
    // Each opening bracket takes one column, so the bracket of level n stands in column n.
    EXPECT_EQ(error.column, kJsonMaxDepth + 1);  // at the bracket one level too deep
    EXPECT_FALSE(readJson(objects(kJsonMaxDepth + 1), &error).has_value());
    EXPECT_NE(error.message.find("nesting"), std::string::npos) << error.message;
    // Far deeper text is refused as cleanly, without reading further.
    EXPECT_FALSE(readJson(std::string(100000, '['), &error).has_value());
    EXPECT_NE(error.message.find("nesting"), std::string::npos) << error.message;
}

TEST(JsonTest, ReadsEscapesAndRefusesMalformedText) {
    JsonError error;
    // Nests a string with escapes, a number, a boolean and a null in one array, so that they are
    // read in combination and not just one by one.
    std::optional<JsonValue> value =
        readJson(R"({"a": ["x\u00e9\ud83d\ude00", -1.5e3, true, null], "b": {}})", &error);
    ASSERT_TRUE(value) << error.describe();
    EXPECT_EQ(value->find("a")->asArray()[0].asString(), "x\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(value->find("a")->asArray()[1].numberText(), "-1.5e3");
    // One sample for each of several kinds of fault; only the refusal is checked here, not the
    // position or the reason.
    const char* bad[] = {
        "", "{", "{\"a\":}", "[1,]", "{\"a\":1} x", "\"\\ud800\"", "01x", "\"tab\there\""};
    for (const char* text : bad) {
        EXPECT_FALSE(readJson(text, &error)) << text;
    }
}

// ---- the value and writing --------------------------------------------------------------

TEST(JsonStringTest, EscapesWhatJsonRequiresAndKeepsWellFormedUtf8) {
    const struct {
        const char* name;
        std::string input;
        std::string expected;
    } cases[] = {
        {"plain", "0000&x", "\"0000&x\""},
        {"empty", "", "\"\""},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"short escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {"other control characters", std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {"NUL inside", std::string("a\0b", 3), "\"a\\u0000b\""},
        {"slash stays", "a/b", "\"a/b\""},
        {"two-byte UTF-8", "\xC3\xA9", "\"\xC3\xA9\""},
        {"Hangul syllable", "\xEA\xB9\x80", "\"\xEA\xB9\x80\""},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"highest code point", "\xF4\x8F\xBF\xBF", "\"\xF4\x8F\xBF\xBF\""},
        // Every byte outside a well-formed sequence is written as \u00XX of its value.
        {"CP949 bytes", "\xB1\xE8", "\"\\u00b1\\u00e8\""},
        {"stray continuation", "a\x80z", "\"a\\u0080z\""},
        {"truncated sequence", "\xEA\xB9", "\"\\u00ea\\u00b9\""},
        {"truncated then ASCII", "\xEA\xB9Z", "\"\\u00ea\\u00b9Z\""},
        {"overlong slash", "\xC0\xAF", "\"\\u00c0\\u00af\""},
        {"overlong three-byte", "\xE0\x80\xAF", "\"\\u00e0\\u0080\\u00af\""},
        {"surrogate", "\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},
        {"invalid lead byte", "\xFF", "\"\\u00ff\""},
        {"valid after invalid", "\xFF\xC3\xA9", "\"\\u00ff\xC3\xA9\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonString(c.input), c.expected) << c.name;
    }
}

TEST(JsonStringTest, WhatTheWriterEscapesReadsBackAsTheSameCharacters) {
    // Each invalid byte comes back as the character of the same number (U+0080..U+00FF), so
    // the writer's output is always a document the reader accepts.
    const std::string written = jsonString("\xB1\xE8 \x01 \"q\" \xEA\xB9\x80");
    JsonError error;
    const std::optional<JsonValue> read = readJson(written, &error);
    ASSERT_TRUE(read.has_value()) << error.describe();
    EXPECT_EQ(read->asString(), "\xC2\xB1\xC3\xA8 \x01 \"q\" \xEA\xB9\x80");
}

TEST(JsonValueTest, ObjectsKeepTheirOrderAndNestValues) {
    JsonValue list = JsonValue::makeArray();
    // push returns the array itself, which allows the calls to be chained.
    list.push(JsonValue("a")).push(JsonValue(-12)).push(JsonValue(true));
    JsonValue top = JsonValue::makeObject();
    top.set("z", JsonValue("last key first"));
    // The list is moved into the object and must not be used under its old name afterwards.
    top.set("list", std::move(list));
    top.set("empty", JsonValue::makeObject());
    top.set("none", JsonValue::makeArray());
    // Quotes inside a key need the same escaping as those in a string value.
    top.set("key \"q\"", JsonValue(false));
    EXPECT_EQ(writeJsonCompact(top),
              "{\"z\":\"last key first\",\"list\":[\"a\",-12,true],\"empty\":{},\"none\":[],"
              "\"key \\\"q\\\"\":false}");
}

TEST(JsonValueTest, SettingAKeyAgainReplacesItsValueInPlace) {
    JsonValue top = JsonValue::makeObject();
    // set can be chained too. The third call finds "a" already present and replaces its value
    // without moving it behind "b"; a default JsonValue is written as null.
    top.set("a", JsonValue(1)).set("b", JsonValue()).set("a", JsonValue("x"));
    EXPECT_EQ(writeJsonCompact(top), "{\"a\":\"x\",\"b\":null}");
    // Guards the assignment below, which writes through the returned pointer and so changes the
    // member inside the object.
    ASSERT_NE(top.find("b"), nullptr);
    *top.find("b") = JsonValue(INT64_MIN);
    // The smallest int64 has to be written in full; printing a minus sign and then the negated
    // value would overflow.
    EXPECT_EQ(writeJsonCompact(top), "{\"a\":\"x\",\"b\":-9223372036854775808}");
}

}  // namespace
}  // namespace base
