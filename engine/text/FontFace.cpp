/*
 * Turns a font file and a pixel size into a shared FreeType face that answers advances, kerning
 * and glyph bitmaps. open() goes through two caches under one global mutex, file bytes by path and
 * faces by path and size, so two sizes of one font share the same bytes. load() must succeed
 * before a face is handed out, since it creates the FreeType handles and the line metrics. The
 * queries take the face's own mutex, because they all work on one FT_Face.
 */
#include "engine/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

#include "base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

struct FontFace::Handles {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::unordered_map<char32_t, float> advances;
    // Rendered glyphs (nullopt: the font cannot render it): a label redrawn with a new text,
    // or a list of names, renders the same letters again and again.
    std::unordered_map<char32_t, std::optional<GlyphBitmap>> glyphs;
};

namespace {

std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> g_files;
std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> g_faces;

// FreeType keeps 26.6 fixed-point values.
float fromFixed26Dot6(FT_Pos value) {
    // 64 units make one pixel, so 800 becomes 12.5.
    return static_cast<float>(value) / 64.0f;
}

}  // namespace

std::shared_ptr<FontFace> FontFace::open(const std::string& fontFile, int pixelSize) {
    if (pixelSize <= 0) {
        return nullptr;
    }
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (fullPath.empty()) {
        base::log("FontFace %s: file not found", fontFile.c_str());
        return nullptr;
    }
    // Held through reading and loading as well, so two threads asking for the same font cannot
    // both load it.
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    if (const auto it = g_faces.find({fullPath, pixelSize}); it != g_faces.end()) {
        return it->second;
    }
    // For a new path operator[] adds a null entry. A failed read has to erase it again, and the
    // reference must not be used after that.
    std::shared_ptr<const std::vector<uint8_t>>& bytes = g_files[fullPath];
    if (!bytes) {
        std::optional<std::vector<uint8_t>> data = FileUtils::getInstance()->readFile(fullPath);
        if (!data || data->empty()) {
            g_files.erase(fullPath);
            base::log("FontFace %s: file cannot be read", fontFile.c_str());
            return nullptr;
        }
        bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*data));
    }
    std::shared_ptr<FontFace> face(new FontFace(bytes, pixelSize));
    // On failure the destructor releases whatever load() had already opened. The file bytes stay
    // cached.
    if (!face->load()) {
        base::log("FontFace %s: not a font FreeType can read", fontFile.c_str());
        return nullptr;
    }
    g_faces.emplace(std::make_pair(fullPath, pixelSize), face);
    return face;
}

// Faces still held elsewhere keep working, as each one shares ownership of its bytes; only later
// open() calls load afresh.
void FontFace::purgeCache() {
    std::lock_guard<std::mutex> lock(g_cacheMutex);
    g_faces.clear();
    g_files.clear();
}

FontFace::FontFace(std::shared_ptr<const std::vector<uint8_t>> fileBytes, int pixelSize)
    : _fileBytes(std::move(fileBytes)), _pixelSize(pixelSize), _handles(new Handles) {}

// The face has to go before the library that owns it. The file bytes are a member, so they are
// still alive while this body runs.
FontFace::~FontFace() {
    if (_handles->face) {
        FT_Done_Face(_handles->face);
    }
    if (_handles->library) {
        FT_Done_FreeType(_handles->library);
    }
}

// One FreeType library per face: libraries are not thread-safe either, and a face is only
// ever used under its own lock.
bool FontFace::load() {
    if (FT_Init_FreeType(&_handles->library) != 0) {
        _handles->library = nullptr;
        return false;
    }
    if (FT_New_Memory_Face(_handles->library, _fileBytes->data(),
                           static_cast<FT_Long>(_fileBytes->size()), 0, &_handles->face) != 0) {
        _handles->face = nullptr;
        return false;
    }
    if (FT_Set_Pixel_Sizes(_handles->face, 0, static_cast<FT_UInt>(_pixelSize)) != 0) {
        return false;
    }
    const FT_Size_Metrics& metrics = _handles->face->size->metrics;
    _ascender = fromFixed26Dot6(metrics.ascender);
    // FreeType gives the part below the baseline as a negative number; -256 becomes 4.0 here.
    _descender = -fromFixed26Dot6(metrics.descender);
    _lineHeight = fromFixed26Dot6(metrics.height);
    // Some fonts may give no height. With an ascender of 14.5 and a descender of 4.0 the line
    // height becomes 18.5.
    if (_lineHeight <= 0.0f) {
        _lineHeight = _ascender + _descender;
    }
    return _lineHeight > 0.0f;
}

float FontFace::getAdvance(char32_t codePoint) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (const auto it = _handles->advances.find(codePoint); it != _handles->advances.end()) {
        return it->second;
    }
    float advance = 0.0f;
    if (FT_Load_Char(_handles->face, codePoint, FT_LOAD_DEFAULT) == 0) {
        advance = fromFixed26Dot6(_handles->face->glyph->advance.x);
    }
    // A failed load is stored as 0 too, so it is not tried again.
    _handles->advances.emplace(codePoint, advance);
    return advance;
}

float FontFace::getKerning(char32_t first, char32_t second) {
    std::lock_guard<std::mutex> lock(_mutex);
    FT_Face face = _handles->face;
    if (!FT_HAS_KERNING(face)) {
        return 0.0f;
    }
    FT_Vector delta{};
    // FreeType kerns glyph indexes, not code points, so both characters are looked up first.
    if (FT_Get_Kerning(face, FT_Get_Char_Index(face, first), FT_Get_Char_Index(face, second),
                       FT_KERNING_DEFAULT, &delta) != 0) {
        return 0.0f;
    }
    return fromFixed26Dot6(delta.x);
}

bool FontFace::hasGlyph(char32_t codePoint) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Index 0 is the font's missing glyph.
    return FT_Get_Char_Index(_handles->face, codePoint) != 0;
}

bool FontFace::renderGlyph(char32_t codePoint, GlyphBitmap& out) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto& glyphs = _handles->glyphs;
    if (const auto it = glyphs.find(codePoint); it != glyphs.end()) {
        if (it->second) {
            out = *it->second;
        }
        return it->second.has_value();
    }
    // A text of many distinct letters (a Korean notice) must not hold memory without bound.
    if (glyphs.size() >= kMaxCachedGlyphs) {
        glyphs.clear();
    }
    // The empty entry goes in before rendering. If rendering fails it stays, and the next call
    // returns false from the cache.
    std::optional<GlyphBitmap>& cached = glyphs[codePoint];
    if (!renderGlyphUncached(codePoint, out)) {
        return false;
    }
    cached = out;
    return true;
}

bool FontFace::renderGlyphUncached(char32_t codePoint, GlyphBitmap& out) {
    if (FT_Load_Char(_handles->face, codePoint, FT_LOAD_RENDER) != 0) {
        return false;
    }
    // The slot belongs to the face and the next load overwrites it, so the pixels are copied out
    // while the lock is held.
    const FT_GlyphSlot slot = _handles->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return false;
    }
    out.width = static_cast<int>(bitmap.width);
    out.rows = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.rows), 0);
    for (int row = 0; row < out.rows; ++row) {
        // Rows lie pitch bytes apart, which can be more than the width, so they are copied one by
        // one into the tightly packed coverage.
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + out.width,
                  out.coverage.begin() + static_cast<ptrdiff_t>(row) * out.width);
    }
    return true;
}

}  // namespace engine
