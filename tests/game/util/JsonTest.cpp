// The game side's JSON library: what the reader accepts and how it stores it, what it refuses
// and where it says the fault is, the nesting limit, and the writer's escaping.
#include "util/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ---- reading ----------------------------------------------------------------------------

TEST(JsonParseTest, WellFormedDocumentsReadBackInCompactForm) {
    // Each text is read and written again without spaces, so the second column shows both what was
    // accepted and how it was stored. A literal such as 1E+2 comes back with its own spelling and
    // is not normalised.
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
        // A repeated key keeps its first place and its last value.
        {"{\"k\": 1, \"other\": 2, \"k\": {\"x\": 3}}", "{\"k\":{\"x\":3},\"other\":2}"},
        {"{\"\": \"empty key\"}", "{\"\":\"empty key\"}"},
        {"\"\xEA\xB9\x80 and \xF0\x9F\x98\x80\"", "\"\xEA\xB9\x80 and \xF0\x9F\x98\x80\""},
        // 0x7F is not a JSON control character: read as it stands, escaped when written.
        {"\"\x7F\"", "\"\\u007f\""},
    };
    for (const auto& c : cases) {
        JsonError error;
        const std::optional<JsonValue> value = ParseJson(c.text, &error);
        // Fatal, because the value is dereferenced next. The message carries the reader's own
        // account of the fault.
        ASSERT_TRUE(value.has_value()) << c.text << ": " << error.Describe();
        EXPECT_EQ(value->Dump(), c.compact) << c.text;
    }
}

// Checks the accessors one kind at a time. Find returns a pointer to the member, or null if the
// key is absent, so only keys known to be in the text are dereferenced without a check.
TEST(JsonParseTest, ValuesAreReadIntoTheirKinds) {
    const std::optional<JsonValue> value = ParseJson(
        R"({"flag": true, "off": false, "none": null, "count": -12, "name": "x", "list": [1]})");
    ASSERT_TRUE(value.has_value());
    ASSERT_TRUE(value->IsObject());
    // Fatal, since the first member is read by index next.
    ASSERT_EQ(value->Members().size(), 6u);
    EXPECT_EQ(value->Members()[0].first, "flag");
    EXPECT_TRUE(value->Find("flag")->IsBool());
    EXPECT_TRUE(value->Find("flag")->AsBool());
    EXPECT_FALSE(value->Find("off")->AsBool());
    EXPECT_TRUE(value->Find("none")->IsNull());
    EXPECT_TRUE(value->Find("count")->IsNumber());
    // Text() serves numbers as well as strings: for a number it is the literal as written.
    EXPECT_EQ(value->Find("count")->Text(), "-12");
    EXPECT_TRUE(value->Find("name")->IsString());
    EXPECT_EQ(value->Find("name")->Text(), "x");
    ASSERT_TRUE(value->Find("list")->IsArray());
    ASSERT_EQ(value->Find("list")->Items().size(), 1u);
    EXPECT_EQ(value->Find("list")->Items()[0].Text(), "1");
    EXPECT_EQ(value->Find("missing"), nullptr);
    // Find looks into objects only.
    EXPECT_EQ(value->Find("list")->Find("0"), nullptr);
}

TEST(JsonParseTest, EscapesAndSurrogatePairsBecomeUtf8) {
    const struct {
        const char* name;
        std::string text;  // one JSON string
        // A std::string and not a char pointer, because the NUL row needs an explicit length to
        // keep the character after the zero byte.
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
        const std::optional<JsonValue> value = ParseJson(c.text);
        ASSERT_TRUE(value.has_value()) << c.name;
        EXPECT_EQ(value->Text(), c.stored) << c.name;
    }
}

// The position is where reading could not go on, which is not always where the faulty token
// starts. In "01" the 0 is a complete number, so the 1 at column 2 is text after the value. A lone
// high surrogate is reported at column 8, right after its escape, where the low one should begin,
// but a lone low surrogate at its own start, column 2. Unfinished text is reported one column past
// its last byte.
TEST(JsonParseTest, MalformedDocumentsAreRefusedWithWhereAndWhy) {
    const struct {
        std::string text;
        int line;
        int column;
        // Only a part is compared, so the rest of the wording may change without touching the
        // table.
        const char* reason;  // a part of the reason
    } cases[] = {
        {"", 1, 1, "unexpected end"},
        {"   ", 1, 4, "unexpected end"},
        {"{", 1, 2, "member name"},
        {"{\"a\":}", 1, 6, "expected a value"},
        {"{\"a\" 1}", 1, 6, "expected ':'"},
        {"{\"a\": 1,}", 1, 9, "member name"},
        {"{'a': 1}", 1, 2, "member name"},
        {"{a: 1}", 1, 2, "member name"},
        {"[1,]", 1, 4, "expected a value"},
        {"[1 2]", 1, 4, "expected ',' or ']'"},
        {"{\"a\": {\"b\"}}", 1, 11, "expected ':'"},
        {"{\"a\": 1} x", 1, 10, "text after the value"},
        {"{\"a\": 1}{}", 1, 9, "text after the value"},
        {std::string("{\"a\": 1}\0", 9), 1, 9, "text after the value"},
        {"tru", 1, 1, "unknown word"},
        {"nul", 1, 1, "unknown word"},
        {"True", 1, 1, "expected a value"},
        {"01", 1, 2, "text after the value"},
        {"1.", 1, 3, "after '.'"},
        {".5", 1, 1, "expected a value"},
        {"1e", 1, 3, "exponent"},
        {"1e+", 1, 4, "exponent"},
        {"-", 1, 2, "expected digits"},
        {"+1", 1, 1, "expected a value"},
        {"\"x", 1, 3, "unterminated string"},
        {"\"x\\", 1, 4, "unterminated string"},
        {"\"tab\there\"", 1, 5, "control character"},
        {"\"line\nbreak\"", 1, 6, "control character"},
        {"\"\\x\"", 1, 3, "unknown escape"},
        {"\"\\u12\"", 1, 6, "four hexadecimal digits"},
        {"\"\\u12g4\"", 1, 6, "four hexadecimal digits"},
        {"\"\\ud83d\"", 1, 8, "lone surrogate"},
        {"\"\\ud83dx\"", 1, 8, "lone surrogate"},
        {"\"\\ude00\"", 1, 2, "lone surrogate"},
        {"\"\\ud83d\\u0041\"", 1, 8, "followed by a low one"},
        {"\"\xFF\"", 1, 2, "invalid UTF-8"},
        {"\"\xC0\xAF\"", 1, 2, "invalid UTF-8"},
        {"\"\xED\xA0\x80\"", 1, 2, "invalid UTF-8"},
        {"\"\xEA\xB9\"", 1, 2, "invalid UTF-8"},
        {"\"ok\x80\"", 1, 4, "invalid UTF-8"},
        {"\xEF\xBB\xBF{}", 1, 1, "expected a value"},  // no byte order mark
        // Lines and columns count from 1, columns in bytes.
        {"{\n  \"a\": 1,\n  \"b\" 2\n}", 3, 7, "expected ':'"},
        {"[\n\n\"\xEA\xB9\x80\",\n x]", 4, 2, "expected a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonError error;
        EXPECT_FALSE(ParseJson(c.text, &error).has_value());
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        // find gives npos when the expected part does not occur, and the full reason is then
        // printed.
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}

// With a string in place of a JsonError, the reader fills in one ready sentence. In the second
// line of this text the 1 is the fifth byte, after the three of "a" and a space.
TEST(JsonParseTest, TheErrorTextNamesLineColumnAndReason) {
    std::string text;
    EXPECT_FALSE(ParseJson("{\n\"a\" 1}", &text).has_value());
    EXPECT_EQ(text, "line 2, column 5: expected ':'");
    // Without a place for the error the reader refuses all the same.
    EXPECT_FALSE(ParseJson("[1,]").has_value());
    // The cast picks the overload that takes a string; a bare nullptr would fit either kind of
    // error pointer.
    EXPECT_FALSE(ParseJson("[1,]", static_cast<std::string*>(nullptr)).has_value());
}

TEST(JsonParseTest, NestingStopsAtSixtyFourLevels) {
    // For 2 levels this gives [[]], one byte per bracket.
    const auto arrays = [](int levels) {
        return std::string(static_cast<std::size_t>(levels), '[') +
               std::string(static_cast<std::size_t>(levels), ']');
    };
    // For 2 levels this gives {"k":{"k":0}}. The innermost 0 is needed as a value and does not
    // count as a level.
    const auto objects = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) {
            text += "{\"k\":";
        }
        text += "0";
        return text + std::string(static_cast<std::size_t>(levels), '}');
    };
    // Exactly the limit is still accepted. Arrays and objects draw on the same count: the third
    // text has one object around one array fewer than the limit.
    EXPECT_TRUE(ParseJson(arrays(kJsonMaxDepth)).has_value());
    EXPECT_TRUE(ParseJson(objects(kJsonMaxDepth)).has_value());
    EXPECT_TRUE(ParseJson("{\"a\":" + arrays(kJsonMaxDepth - 1) + "}").has_value());

    JsonError error;
    EXPECT_FALSE(ParseJson(arrays(kJsonMaxDepth + 1), &error).has_value());
    EXPECT_NE(error.reason.find("nesting"), std::string::npos) << error.reason;
    EXPECT_EQ(error.column, kJsonMaxDepth + 1);  // at the bracket one level too deep
    // The same error object is used again, so the reason checked next has to come from this call.
    EXPECT_FALSE(ParseJson(objects(kJsonMaxDepth + 1), &error).has_value());
    EXPECT_NE(error.reason.find("nesting"), std::string::npos) << error.reason;
    // Far deeper text is refused as cleanly, without reading further.
    EXPECT_FALSE(ParseJson(std::string(100000, '['), &error).has_value());
    // These brackets are never closed, so a reader that went on to the end would report an
    // unexpected end. The nesting reason shows that it stopped at the limit.
    EXPECT_NE(error.reason.find("nesting"), std::string::npos) << error.reason;
}

// A short pass over the reader with the string form of the error: escapes, a number's literal and
// nested values in one document, then one text for each of several kinds of fault.
TEST(JsonTest, ReadsEscapesAndRefusesMalformedText) {
    std::string error;
    std::optional<JsonValue> value =
        ParseJson(R"({"a": ["x\u00e9\ud83d\ude00", -1.5e3, true, null], "b": {}})", &error);
    // Fatal, because the value is read next; the error text explains a failure.
    ASSERT_TRUE(value) << error;
    EXPECT_EQ(value->Find("a")->Items()[0].Text(), "x\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(value->Find("a")->Items()[1].Text(), "-1.5e3");
    const char* bad[] = {
        "", "{", "{\"a\":}", "[1,]", "{\"a\":1} x", "\"\\ud800\"", "01x", "\"tab\there\""};
    for (const char* text : bad) {
        EXPECT_FALSE(ParseJson(text, &error)) << text;
    }
}

// ---- the value and writing --------------------------------------------------------------

TEST(JsonStringTest, EscapesWhatJsonRequiresAndKeepsWellFormedUtf8) {
    // Well-formed UTF-8 passes through as raw bytes, and a slash stays as it is. A broken sequence
    // is escaped byte by byte and spoils nothing after it: EA B9 followed by Z gives two escapes
    // and a plain Z, because Z cannot continue the sequence. Overlong forms, encoded surrogates
    // and values beyond U+10FFFF count as broken too, although their bytes look like complete
    // sequences.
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
        EXPECT_EQ(JsonString(c.input), c.expected) << c.name;
    }
}

TEST(JsonStringTest, WhatTheWriterEscapesReadsBackAsTheSameCharacters) {
    // Each invalid byte comes back as the character of the same number (U+0080..U+00FF), so
    // the writer's output is always a document the reader accepts.
    const std::string written = JsonString("\xB1\xE8 \x01 \"q\" \xEA\xB9\x80");
    JsonError error;
    const std::optional<JsonValue> read = ParseJson(written, &error);
    ASSERT_TRUE(read.has_value()) << error.Describe();
    EXPECT_EQ(read->Text(), "\xC2\xB1\xC3\xA8 \x01 \"q\" \xEA\xB9\x80");
}

// Members are written in the order in which they were set, and keys are escaped like any other
// string. An empty object and an empty array stay distinct as {} and [].
TEST(JsonValueTest, ObjectsKeepTheirOrderAndNestValues) {
    JsonValue list = JsonValue::Array();
    // Push returns something the next Push can be called on, so the items are added in reading
    // order.
    list.Push(JsonValue::String("a")).Push(JsonValue::Number(-12)).Push(JsonValue::Bool(true));
    JsonValue top = JsonValue::Object();
    top.Set("z", JsonValue::String("last key first"));
    // The list is moved into the object and must not be used after this.
    top.Set("list", std::move(list));
    top.Set("empty", JsonValue::Object());
    top.Set("none", JsonValue::Array());
    top.Set("key \"q\"", JsonValue::Bool(false));
    EXPECT_EQ(top.Dump(),
              "{\"z\":\"last key first\",\"list\":[\"a\",-12,true],\"empty\":{},\"none\":[],"
              "\"key \\\"q\\\"\":false}");
}

// The second Set of "a" changes its value and even its kind, but not its place before "b". A
// default-made JsonValue is written as null.
TEST(JsonValueTest, SettingAKeyAgainReplacesItsValueInPlace) {
    JsonValue top = JsonValue::Object();
    top.Set("a", JsonValue::Number(1)).Set("b", JsonValue()).Set("a", JsonValue::String("x"));
    EXPECT_EQ(top.Dump(), "{\"a\":\"x\",\"b\":null}");
    // Fatal, because the next line writes through the pointer. Find leads to the stored value
    // itself and not to a copy, so an assignment through it changes the object.
    ASSERT_NE(top.Find("b"), nullptr);
    *top.Find("b") = JsonValue::Number(INT64_MIN);
    // The smallest 64-bit integer has to come out with all its digits.
    EXPECT_EQ(top.Dump(), "{\"a\":\"x\",\"b\":-9223372036854775808}");
}

}  // namespace
