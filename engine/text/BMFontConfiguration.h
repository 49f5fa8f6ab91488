#pragma once

// A bitmap font in the BMFont text format (.fnt): one tag per line followed by key=value
// pairs, values bare or in double quotes (which may hold spaces).
//   info     face, size
//   common   lineHeight, base, scaleW, scaleH, pages
//   page     id, file       (the page picture, relative to the .fnt file)
//   chars    count
//   char     id, x, y, width, height, xoffset, yoffset, xadvance, page
//   kerning  first, second, amount
//   kernings count
// Other tags and keys are ignored. Units are pixels of the page pictures; y offsets count
// down from the top of the line.
//
// Parsed fonts are shared and immutable, so labels on any thread may read them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct BMFontGlyph {
    char32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

class BMFontConfiguration {
public:
    // The parsed font of the file (found through FileUtils), parsed once and then shared;
    // nullptr (logged with the line and reason) when it cannot be read or parsed.
    static std::shared_ptr<const BMFontConfiguration> getOrLoad(const std::string& fntFile);
    static void purgeCache();

    // `pageDirectory` is where page files are looked up ("" for the search paths).
    bool parse(std::string_view text, const std::string& pageDirectory,
               std::string* error = nullptr);

    const std::string& getFace() const { return _face; }
    int getFontSize() const { return _fontSize; }
    int getLineHeight() const { return _lineHeight; }
    int getBase() const { return _base; }
    int getScaleW() const { return _scaleW; }
    int getScaleH() const { return _scaleH; }
    // The page pictures by page id, each a path as FileUtils finds it.
    const std::vector<std::string>& getPageFiles() const { return _pageFiles; }

    const BMFontGlyph* getGlyph(char32_t id) const;
    size_t getGlyphCount() const { return _glyphs.size(); }
    // Horizontal adjustment in pixels between the pair; 0 when the font lists none.
    int getKerning(char32_t first, char32_t second) const;
    size_t getKerningCount() const { return _kernings.size(); }

private:
    static uint64_t pairKey(char32_t first, char32_t second) {
        return (uint64_t{first} << 32) | second;
    }

    std::string _face;
    int _fontSize = 0;
    int _lineHeight = 0;
    int _base = 0;
    int _scaleW = 0;
    int _scaleH = 0;
    std::vector<std::string> _pageFiles;
    std::unordered_map<char32_t, BMFontGlyph> _glyphs;
    std::unordered_map<uint64_t, int> _kernings;
};

}  // namespace engine
