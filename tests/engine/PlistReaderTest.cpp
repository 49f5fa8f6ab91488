/*
 * Feeds literal property list texts to the parser and checks the resulting value tree or the
 * reported error. Valid texts go through a helper that shows the parser's own error when a parse
 * fails; malformed ones are listed in a table with the line and a piece of the message expected
 * for each. Numbers are read through toNumber(), which reports by its result whether a value can
 * serve as one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/particles/PlistReader.h"

namespace engine {
namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the test goes on with whatever value holds, so callers should check its type before reading from
// it.
PlistValue parseOrFail(const std::string& text) {
    PlistValue value;
    PlistError error;
    EXPECT_TRUE(PlistReader::parse(text, value, &error)) << error.describe();
    return value;
}

TEST(PlistReaderTest, ReadsEveryValueTypeInFileOrder) {
    const PlistValue root = parseOrFail(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>name</key><string>spark</string>
    <key>real</key><real>-12.5</real>
    <key>integer</key><integer>-42</integer>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>empty</key><string/>
    <key>list</key><array><integer>1</integer><real>2.5</real><dict/></array>
    <key>nested</key><dict><key>inner</key><string>x</string></dict>
    <key>blob</key><data>
        iVBO
        Rw0K
    </data>
</dict>
</plist>)");
    ASSERT_TRUE(root.isDict());
    const PlistValue::Dict& dict = root.asDict();
    ASSERT_EQ(dict.size(), 9u);
    // Dictionaries keep the order of the file, so the first and last keys can be checked by index.
    EXPECT_EQ(dict[0].first, "name");
    EXPECT_EQ(dict[8].first, "blob");
    EXPECT_EQ(root.find("name")->asString(), "spark");
    EXPECT_EQ(root.find("real")->type(), PlistValue::Type::Real);
    EXPECT_EQ(root.find("integer")->type(), PlistValue::Type::Integer);
    double number = 0.0;
    ASSERT_TRUE(root.find("real")->toNumber(number));
    EXPECT_DOUBLE_EQ(number, -12.5);
    ASSERT_TRUE(root.find("integer")->toNumber(number));
    EXPECT_DOUBLE_EQ(number, -42.0);
    // Booleans count as numbers too: true reads as 1 and false as 0.
    ASSERT_TRUE(root.find("on")->toNumber(number));
    EXPECT_DOUBLE_EQ(number, 1.0);
    ASSERT_TRUE(root.find("off")->toNumber(number));
    EXPECT_DOUBLE_EQ(number, 0.0);
    // An element closed in its own tag is present with an empty text, unlike a missing key, for
    // which find() returns null.
    EXPECT_TRUE(root.find("empty")->isString());
    EXPECT_EQ(root.find("empty")->asString(), "");
    const PlistValue::Array& list = root.find("list")->asArray();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list[2].isDict());
    EXPECT_EQ(root.find("nested")->find("inner")->asString(), "x");
    // The line breaks and indentation inside the data element are dropped, and the text is kept in
    // its encoded form, not turned into bytes.
    EXPECT_EQ(root.find("blob")->asString(), "iVBORw0K");
    EXPECT_EQ(root.find("missing"), nullptr);
}

TEST(PlistReaderTest, DecodesEntitiesReferencesAndCdata) {
    const PlistValue root = parseOrFail(
        "<plist><dict>"
        "<key>a&amp;b</key><string>&lt;tag&gt; &quot;q&quot; &apos;s&apos;</string>"
        "<key>refs</key><string>&#65;&#x42;&#xE9;&#xAC00;</string>"
        "<key>cdata</key><string><![CDATA[<raw> & kept]]></string>"
        "</dict></plist>");
    // Entities are decoded in keys as well, so the lookup uses the plain "a&b".
    EXPECT_EQ(root.find("a&b")->asString(), "<tag> \"q\" 's'");
    // References may be decimal or hexadecimal and come out as UTF-8: 65 is "A", 0x42 is "B", 0xE9
    // takes two bytes and 0xAC00 three.
    EXPECT_EQ(root.find("refs")->asString(), "AB\xC3\xA9\xEA\xB0\x80");
    // Inside CDATA neither the angle brackets nor the bare ampersand has a meaning, although both
    // would be errors in ordinary text.
    EXPECT_EQ(root.find("cdata")->asString(), "<raw> & kept");
}

TEST(PlistReaderTest, SkipsCommentsEverywhere) {
    const PlistValue root = parseOrFail(
        "<!-- before --><plist><!-- a --><dict><!-- b --><key>k<!-- in key --></key>"
        "<!-- between key and value --><string>v<!-- in text -->w</string><!-- c --></dict>"
        "<!-- d --></plist><!-- after -->\n");
    ASSERT_EQ(root.asDict().size(), 1u);
    // A comment splits the text but does not end it: "v" and "w" are joined, and the key is just
    // "k".
    EXPECT_EQ(root.find("k")->asString(), "vw");
}

TEST(PlistReaderTest, AcceptsABareDictAndAByteOrderMark) {
    // The three leading bytes are the UTF-8 byte order mark, which must be skipped before the
    // first tag. The enclosing plist element is optional, and an integer may carry a plus sign.
    const PlistValue root =
        parseOrFail("\xEF\xBB\xBF<dict><key>n</key><integer>+7</integer></dict>");
    double number = 0.0;
    ASSERT_TRUE(root.find("n")->toNumber(number));
    EXPECT_DOUBLE_EQ(number, 7.0);
}

TEST(PlistReaderTest, NumbersWrittenAsStrings) {
    const PlistValue root = parseOrFail(
        "<dict><key>a</key><string> 2.5 </string><key>b</key><string>2.5x</string></dict>");
    double number = 0.0;
    // Spaces around the number are ignored, but the whole rest must be numeric: "2.5x" fails
    // instead of giving 2.5.
    ASSERT_TRUE(root.find("a")->toNumber(number));
    EXPECT_DOUBLE_EQ(number, 2.5);
    EXPECT_FALSE(root.find("b")->toNumber(number));
    EXPECT_FALSE(PlistValue(PlistValue::Dict{}).toNumber(number));
}

TEST(PlistReaderTest, MalformedInputFailsWithItsLine) {
    // The line is the one where the parser notices the problem: the unclosed dict is reported at
    // 4, where </plist> stands in place of a key. The unterminated comment is reported at 2, where
    // it opens. The reference to D800 is refused because surrogates are not characters in XML.
    const struct {
        const char* name;
        const char* text;
        int line;
        const char* fragment;
    } cases[] = {
        {"empty", "", 1, "end of file"},
        {"unclosed dict", "<plist>\n<dict>\n<key>a</key><real>1</real>\n</plist>", 4, "<key>"},
        {"unknown element", "<dict>\n<key>a</key><float>1</float></dict>", 2, "<float>"},
        {"value without key", "<dict><real>1</real></dict>", 1, "<key>"},
        {"key without value", "<dict><key>a</key></dict>", 1, "no value"},
        {"bad real", "<dict>\n\n<key>a</key><real>1.2.3</real></dict>", 3, "bad real"},
        {"bad integer", "<dict><key>a</key><integer>1.5</integer></dict>", 1, "bad integer"},
        {"infinite real", "<dict><key>a</key><real>inf</real></dict>", 1, "bad real"},
        {"unknown entity", "<dict><key>a</key><string>&nbsp;</string></dict>", 1, "&nbsp;"},
        {"bad reference", "<dict><key>a</key><string>&#xD800;</string></dict>", 1, "reference"},
        {"bare ampersand", "<dict><key>a</key><string>a & b</string></dict>", 1, "reference"},
        {"element in text", "<dict><key>a</key><string>a<b/></string></dict>", 1, "inside"},
        {"text after root", "<dict/>\n<dict/>", 2, "after the end"},
        {"duplicate key", "<dict><key>a</key><true/><key>a</key><false/></dict>", 1, "duplicate"},
        {"unterminated comment", "<dict>\n<!-- never closed", 2, "comment"},
        {"mismatched close", "<plist><dict/></dict>", 1, "</plist>"},
        {"true with content", "<dict><key>a</key><true>1</true></dict>", 1, "found text"},
        {"unterminated tag", "<dict><key>a</key><string", 1, "unterminated"},
        {"text as root", "hello", 1, "text"},
    };
    for (const auto& c : cases) {
        // Starts with known content to show that a failed parse leaves the caller's value alone,
        // even when part of the text was already read.
        PlistValue value(std::string("untouched"));
        PlistError error;
        EXPECT_FALSE(PlistReader::parse(c.text, value, &error)) << c.name;
        EXPECT_EQ(error.line, c.line) << c.name << ": " << error.describe();
        // Only a fragment is compared, so the wording of a message can change as long as it still
        // names the cause.
        EXPECT_NE(error.message.find(c.fragment), std::string::npos)
            << c.name << ": " << error.describe();
        EXPECT_EQ(value.asString(), "untouched") << c.name;
    }
}

TEST(PlistReaderTest, DeepNestingIsRefusedNotRecursedWithoutBound) {
    std::string text;
    // The arrays are never closed, so the text is also incomplete. Expecting "deep" in the message
    // shows that the limit on nesting stops the parser before it reaches the end, and so before
    // 10000 levels can use up the stack.
    for (int i = 0; i < 10000; ++i) {
        text += "<array>";
    }
    PlistValue value;
    PlistError error;
    EXPECT_FALSE(PlistReader::parse(text, value, &error));
    EXPECT_NE(error.message.find("deep"), std::string::npos) << error.describe();
}

}  // namespace
}  // namespace engine
