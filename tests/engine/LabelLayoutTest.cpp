// Line breaking and UTF-8 decoding under the labels, with a font of fixed advances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/TextLayout.h"

namespace engine {
namespace {

// Every character advances 10; "AV" kerns by -4.
class FixedMetrics : public GlyphMetrics {
public:
    float advance(char32_t) override { return 10.0f; }
    float kerning(char32_t first, char32_t second) override {
        return first == U'A' && second == U'V' ? -4.0f : 0.0f;
    }
};

std::vector<std::u32string> lineTexts(const std::vector<TextLine>& lines) {
    std::vector<std::u32string> texts;
    for (const TextLine& line : lines) {
        texts.push_back(line.text);
    }
    return texts;
}

TEST(LabelLayoutTest, LinesEndAtNewlinesAndWrapAtTheWidth) {
    struct Case {
        std::u32string text;
        float maxWidth;
        std::vector<std::u32string> lines;
    };
    const Case cases[] = {
        {U"", 0.0f, {}},
        {U"a\n", 0.0f, {U"a", U""}},
        {U"ab\n\ncd", 0.0f, {U"ab", U"", U"cd"}},
        {U"aa bb cc", 50.0f, {U"aa bb ", U"cc"}},
        {U"aa bb cc", 80.0f, {U"aa bb cc"}},
        {U"aa  bb", 25.0f, {U"aa  ", U"bb"}},         // the spaces stay with the line they end
        {U"abcdefg", 30.0f, {U"abc", U"def", U"g"}},  // a word wider than the line is cut
        {U"x\u3000y", 10.0f, {U"x\u3000", U"y"}},     // ideographic space
        {U"\uAC00\uAC00\uAC00\uAC00", 20.0f, {U"\uAC00\uAC00", U"\uAC00\uAC00"}},
        {U"ab\uAC00cd", 30.0f, {U"ab\uAC00", U"cd"}},  // a break on either side of Hangul
        {U"aaaa", 5.0f, {U"a", U"a", U"a", U"a"}},     // one character per line at least
    };
    FixedMetrics metrics;
    for (const Case& c : cases) {
        EXPECT_EQ(lineTexts(layoutTextLines(c.text, metrics, 0.0f, c.maxWidth)), c.lines)
            << c.maxWidth;
    }
}

TEST(LabelLayoutTest, WidthsCountKerningAndAdditionalKerningBetweenLetters) {
    FixedMetrics metrics;
    EXPECT_FLOAT_EQ(measureTextLine(U"AV", metrics, 0.0f), 16.0f);
    EXPECT_FLOAT_EQ(measureTextLine(U"AVA", metrics, 2.0f), 30.0f - 4.0f + 2 * 2.0f);
    EXPECT_FLOAT_EQ(measureTextLine(U"", metrics, 2.0f), 0.0f);
    const std::vector<TextLine> lines = layoutTextLines(U"AV AV", metrics, 0.0f, 30.0f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].width, 16.0f) << "the trailing space is not counted";
}

}  // namespace
}  // namespace engine
