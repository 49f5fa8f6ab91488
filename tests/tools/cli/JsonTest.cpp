/*
 * Pins the exact text the JSON writer produces. One test runs a table of raw byte strings through
 * JsonString and compares the quoted, escaped result; the other builds a nested document from Json
 * values and compares its one-line dump. Both compare whole strings, so a change in spacing, key
 * order or escape style fails them.
 */
#include "tools/cli/Json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonStringTest, EscapesWhatJsonRequiresAndKeepsWellFormedUtf8) {
    const struct {
        const char* name;
        // A std::string rather than a C string, so a row can give an explicit length and carry a
        // NUL, which would otherwise end the text early.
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

TEST(JsonValueTest, ObjectsKeepTheirOrderAndNestValues) {
    Json list = Json::Array();
    list.Push(Json::String("a")).Push(Json::Int(-12)).Push(Json::Bool(true));
    Json top = Json::Object();
    top.Set("z", Json::String("last key first"));
    // The list is filled before it is handed over and is not touched after the move.
    top.Set("list", std::move(list));
    top.Set("empty", Json::Object());
    top.Set("none", Json::Array());
    // Keys are escaped like string values, so both inner quotes come out with a backslash.
    top.Set("key \"q\"", Json::Bool(false));
    EXPECT_EQ(top.Dump(),
              "{\"z\":\"last key first\",\"list\":[\"a\",-12,true],\"empty\":{},\"none\":[],"
              "\"key \\\"q\\\"\":false}");
}

}  // namespace
