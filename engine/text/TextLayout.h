#pragma once

// Breaks text into lines for labels. A line ends at every '\n'; with a positive maximum
// width a paragraph is also wrapped greedily: after a space (the space stays at the end of
// the line it ends and does not count towards its width), and on either side of a Hangul or
// CJK character, which may start a new line on their own as in Korean and Chinese
// typesetting. A word wider than the whole line is cut between characters.
//
// Widths are pen advances: the sum of the advances, plus the font's kerning and the label's
// additional kerning between each pair of neighbouring characters.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GlyphMetrics {
public:
    virtual ~GlyphMetrics() = default;
    virtual float advance(char32_t codePoint) = 0;
    virtual float kerning(char32_t first, char32_t second) = 0;
};

struct TextLine {
    std::u32string text;  // without the '\n'; trailing spaces of a wrapped line kept
    float width = 0.0f;   // spaces at the end of a wrapped line are not counted
};

// Width of one line of text (no line breaks inside).
float measureTextLine(std::u32string_view text, GlyphMetrics& metrics, float additionalKerning);

// Empty text gives no lines; "a\n" gives two ("a" and "").
std::vector<TextLine> layoutTextLines(std::u32string_view text, GlyphMetrics& metrics,
                                      float additionalKerning, float maxLineWidth);

}  // namespace engine
