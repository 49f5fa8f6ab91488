/*
 * Each paragraph of the text ends in one shared result vector, either directly or through a
 * ParagraphWrapper made afresh for it. The wrapper takes the pieces from splitWords in order,
 * grows a current line while it still fits, and passes it to finishLine when the next piece does
 * not. Widths come from measureTextLine both for the fit test and for the stored result, so a
 * wrapped line carries the same number it was judged by.
 */
#include "engine/text/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

// A no-break space (U+00A0) is not in this set, so it holds its neighbours together like an
// ordinary character.
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Hangul jamo and syllables, CJK symbols, kana, ideographs and full-width forms.
bool breaksAroundItself(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

std::u32string_view withoutTrailingSpaces(std::u32string_view text) {
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Pieces that are never cut between lines (unless one alone is too wide): a run of
// ordinary characters with the spaces after it, or one Hangul/CJK character with the
// spaces after it.
std::vector<std::u32string_view> splitWords(std::u32string_view paragraph) {
    // The pieces cover the paragraph without gaps or overlaps. "ab 한글 c" gives "ab ", "한", "글 "
    // and "c".
    std::vector<std::u32string_view> words;
    size_t start = 0;
    size_t i = 0;
    while (i < paragraph.size()) {
        const char32_t c = paragraph[i];
        // Closes the ordinary run before this character. Without i > start, a character that
        // already begins a piece would push an empty one first.
        if (breaksAroundItself(c) && i > start) {
            words.push_back(paragraph.substr(start, i - start));
            start = i;
        }
        ++i;
        const bool wordEnds = breaksAroundItself(c) || isSpace(c);
        if (wordEnds) {
            while (i < paragraph.size() && isSpace(paragraph[i])) {
                ++i;
            }
            words.push_back(paragraph.substr(start, i - start));
            start = i;
        }
    }
    if (start < paragraph.size()) {
        words.push_back(paragraph.substr(start));
    }
    return words;
}

class ParagraphWrapper {
public:
    ParagraphWrapper(GlyphMetrics& metrics, float additionalKerning, float maxLineWidth,
                     std::vector<TextLine>& lines)
        : _metrics(metrics), _kerning(additionalKerning), _max(maxLineWidth), _lines(lines) {}

    void wrap(std::u32string_view paragraph) {
        for (std::u32string_view word : splitWords(paragraph)) {
            addWord(word);
        }
        finishLine();
    }

private:
    float widthOf(std::u32string_view text) const {
        return measureTextLine(withoutTrailingSpaces(text), _metrics, _kerning);
    }

    void addWord(std::u32string_view word) {
        // With advances of 10, no kerning and a limit of 50, "aaa " then "bbb" would measure 70,
        // so "aaa " is finished with width 30 and "bbb" opens the next line.
        std::u32string candidate = _current + std::u32string(word);
        // An empty line takes any word, even one too wide; the check below then cuts it.
        if (_current.empty() || widthOf(candidate) <= _max) {
            _current = std::move(candidate);
        } else {
            finishLine();
            _current = std::u32string(word);
        }
        if (widthOf(_current) > _max) {
            cutOverlongLine();
        }
    }

    // The line holds one word wider than the limit: cut it between characters.
    void cutOverlongLine() {
        std::u32string rest = std::move(_current);
        _current.clear();
        // With advances of 10 and a limit of 25, "abcde" gives "ab" and "cd". Each pass removes at
        // least one character, so the loop ends.
        while (!rest.empty() && widthOf(rest) > _max) {
            size_t fit = 1;  // at least one character per line, however narrow the box
            while (fit < rest.size() &&
                   widthOf(std::u32string_view(rest).substr(0, fit + 1)) <= _max) {
                ++fit;
            }
            _current = rest.substr(0, fit);
            finishLine();
            rest.erase(0, fit);
        }
        // The remainder stays open, so the next word may still join it.
        _current = std::move(rest);
    }

    // Called after the last word too, when the current line can be empty because a cut used up
    // everything. Such a line is skipped once this paragraph has produced one.
    void finishLine() {
        if (_current.empty() && _started) {
            return;
        }
        _lines.push_back({_current, widthOf(_current)});
        _current.clear();
        _started = true;
    }

    GlyphMetrics& _metrics;
    float _kerning;
    float _max;
    std::vector<TextLine>& _lines;
    std::u32string _current;
    bool _started = false;  // an empty paragraph still makes one (empty) line
};

}  // namespace

// n characters have n - 1 gaps: three advances of 10 with kerning -1 and additional kerning 2 give
// 30 + 2 * 1 = 32.
float measureTextLine(std::u32string_view text, GlyphMetrics& metrics, float additionalKerning) {
    float width = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        if (i > 0) {
            width += metrics.kerning(text[i - 1], text[i]) + additionalKerning;
        }
        width += metrics.advance(text[i]);
    }
    return width;
}

std::vector<TextLine> layoutTextLines(std::u32string_view text, GlyphMetrics& metrics,
                                      float additionalKerning, float maxLineWidth) {
    std::vector<TextLine> lines;
    if (text.empty()) {
        return lines;
    }
    size_t start = 0;
    for (;;) {
        // find returns npos after the last '\n'; min turns that into the end of the text.
        const size_t end = std::min(text.find(U'\n', start), text.size());
        const std::u32string_view paragraph = text.substr(start, end - start);
        if (maxLineWidth > 0.0f) {
            ParagraphWrapper(metrics, additionalKerning, maxLineWidth, lines).wrap(paragraph);
        } else {
            // Without wrapping the paragraph is measured whole, so here its trailing spaces do
            // count.
            lines.push_back({std::u32string(paragraph),
                             measureTextLine(paragraph, metrics, additionalKerning)});
        }
        // Tested after the line is added: for "a\n" the second round starts at the end of the text
        // and adds the empty line before leaving.
        if (end >= text.size()) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace engine
