#pragma once

// A TrueType/OpenType font at one pixel size, through FreeType: line metrics, advances,
// kerning and glyph bitmaps for system-font labels. Faces are opened once per (file, size)
// and shared; the font file's bytes are read once per file. Each face has its own lock
// (FreeType faces are not thread-safe), so labels may be laid out on any thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

struct GlyphBitmap {
    int width = 0;
    int rows = 0;
    // From the pen position on the baseline to the bitmap's left edge / top row (y up).
    int left = 0;
    int top = 0;
    std::vector<uint8_t> coverage;  // width * rows bytes, rows top to bottom
};

class FontFace {
public:
    // The default file for system-font names that are not a font file of their own.
    static constexpr const char* kDefaultFontFile =
        "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

    // nullptr (logged) when the file cannot be read or is not a font FreeType knows.
    static std::shared_ptr<FontFace> open(const std::string& fontFile, int pixelSize);
    static void purgeCache();

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int getPixelSize() const { return _pixelSize; }
    // Baseline-to-baseline distance, and the parts above and below the baseline, in pixels.
    float getLineHeight() const { return _lineHeight; }
    float getAscender() const { return _ascender; }
    float getDescender() const { return _descender; }

    // Pen advance in pixels; a code point the font lacks uses the font's missing glyph.
    float getAdvance(char32_t codePoint);
    // Adjustment in pixels between the pair (0 for fonts without kerning).
    float getKerning(char32_t first, char32_t second);
    bool hasGlyph(char32_t codePoint);
    // The glyph's coverage; false when the font cannot render it. Rendered glyphs are kept
    // (up to kMaxCachedGlyphs per face), so a letter is rasterised once.
    bool renderGlyph(char32_t codePoint, GlyphBitmap& out);

    static constexpr size_t kMaxCachedGlyphs = 2048;

private:
    struct Handles;
    bool renderGlyphUncached(char32_t codePoint, GlyphBitmap& out);  // _mutex held
    FontFace(std::shared_ptr<const std::vector<uint8_t>> fileBytes, int pixelSize);
    bool load();

    std::shared_ptr<const std::vector<uint8_t>> _fileBytes;  // FreeType reads from it
    int _pixelSize;
    std::unique_ptr<Handles> _handles;
    std::mutex _mutex;
    float _lineHeight = 0.0f;
    float _ascender = 0.0f;
    float _descender = 0.0f;
};

}  // namespace engine
