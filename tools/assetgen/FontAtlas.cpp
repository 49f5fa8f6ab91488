/*
 * Turns a font recipe into one page of packed glyph pixels plus the text descriptor that tells a
 * reader where each glyph lies. A set of code points becomes a list of Glyph records, and each
 * later step works on that list: rendering fills in coverage and metrics, packing fills in the
 * place on the page, and painting and the descriptor then read both. The order matters, because
 * positions are not valid until Pack has run. The pixel size is set on the FreeType face itself,
 * so rendering, line metrics and kerning all depend on that call coming first.
 */
#include "tools/assetgen/FontAtlas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "base/Utf8.h"
#include "tools/assetgen/Painter.h"
#include "tools/assetgen/PngWriter.h"

namespace quorvane::assetgen {
namespace {

// One glyph as straight RGBA pixels, with its placement against the pen position.
struct Glyph {
    uint32_t id = 0;
    // A width of 0 marks a glyph without pixels, such as a space. Packing, painting and the
    // yoffset in the descriptor test for it.
    int width = 0, height = 0;
    int bearingX = 0, bearingTop = 0;  // left and top of the cell from the pen and baseline
    int advance = 0;
    // Coverage from 0 to 1, row by row, width * height values each, padding included. Both stay
    // empty for a glyph without pixels.
    std::vector<float> fillAlpha, outlineAlpha;
    int x = 0, y = 0;  // place on the page
};

// The look shared by every glyph of one font. outlineRadius and shadow are in pixels, and their
// sum is the padding around each glyph.
struct Style {
    Colour fill, fillBottom, outline;
    int outlineRadius = 0;
    int shadow = 0;
};

// Grows the glyph's coverage by a round pen of `radius` pixels, the edge of the pen counting
// in part so that outlines stay smooth. Scatters from covered pixels only: glyphs are sparse.
std::vector<float> Dilate(const std::vector<float>& alpha, int width, int height, int radius) {
    // Without an outline the coverage is returned as it is, so the shadow still has a shape to
    // copy.
    if (radius <= 0)
        return alpha;
    const int side = radius * 2 + 1;
    std::vector<float> pen(static_cast<size_t>(side) * side);
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            // Weight of the pen by distance from its centre. With radius 2, a pixel 1 away gets 1,
            // one 2 away gets 0.5, and the corner at 2.83 away gets 0.
            const float reach = radius + 0.5f - std::sqrt(float(dx * dx + dy * dy));
            pen[(dy + radius) * side + dx + radius] = std::clamp(reach, 0.f, 1.f);
        }
    }
    std::vector<float> out(alpha.size(), 0.f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float a = alpha[y * width + x];
            if (a <= 0)
                continue;
            // The ranges are cut at the cell's edges, so row[dx] with a negative dx still lands
            // inside the same row.
            for (int dy = std::max(-radius, -y); dy <= std::min(radius, height - 1 - y); ++dy) {
                float* row = &out[(y + dy) * width + x];
                const float* weights = &pen[(dy + radius) * side + radius];
                for (int dx = std::max(-radius, -x); dx <= std::min(radius, width - 1 - x); ++dx) {
                    // The strongest pen wins. Adding the overlapping pens instead would push
                    // coverage above 1 and lose the soft edge.
                    row[dx] = std::max(row[dx], a * weights[dx]);
                }
            }
        }
    }
    return out;
}

// Loads one character at the size already set on the face and copies its 8-bit coverage into a
// larger cell, with room on all four sides for outline and shadow. Bearings move outwards by the
// same padding, so the ink keeps its place against the pen.
Glyph RenderGlyph(FT_Face face, uint32_t code, const Style& style) {
    Glyph glyph;
    glyph.id = code;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) {
        throw std::runtime_error("cannot render U+" + std::to_string(code));
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int pad = style.outlineRadius + style.shadow;
    // FreeType gives the advance in 1/64 pixel: 1312 is 20.5 and rounds to 21. The outline radius
    // is added once per glyph, so outlined letters stand further apart.
    glyph.advance = static_cast<int>(std::lround(slot->advance.x / 64.0)) + style.outlineRadius;
    if (bitmap.width == 0 || bitmap.rows == 0)
        return glyph;  // a space
    glyph.width = static_cast<int>(bitmap.width) + pad * 2;
    glyph.height = static_cast<int>(bitmap.rows) + pad * 2;
    glyph.bearingX = slot->bitmap_left - pad;
    glyph.bearingTop = slot->bitmap_top + pad;
    std::vector<float> alpha(glyph.width * glyph.height, 0.f);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned col = 0; col < bitmap.width; ++col) {
            alpha[(row + pad) * glyph.width + col + pad] =
                bitmap.buffer[row * bitmap.pitch + col] / 255.f;
        }
    }
    glyph.fillAlpha = alpha;
    glyph.outlineAlpha = Dilate(alpha, glyph.width, glyph.height, style.outlineRadius);
    return glyph;
}

// Shelf packing in code-point order, which keeps the page stable from run to run.
int Pack(std::vector<Glyph>& glyphs, int pageWidth) {
    int x = 1, y = 1, shelf = 0;
    for (Glyph& glyph : glyphs) {
        // Glyphs without pixels take no room and keep position 0,0.
        if (glyph.width == 0)
            continue;
        // Cells keep one empty pixel between them and along the border. On a 512 page, a 40 wide
        // cell at x = 480 would need 521 columns, so it starts a new shelf below the tallest cell
        // of the current one.
        if (x + glyph.width + 1 > pageWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        glyph.x = x;
        glyph.y = y;
        x += glyph.width + 1;
        shelf = std::max(shelf, glyph.height);
    }
    // The rows used, with the empty row at the bottom: a single shelf of 30 pixel cells gives 1 +
    // 30 + 1 = 32.
    return y + shelf + 1;
}

// Lays one colour over another with straight, not premultiplied, alpha. The alphas come in as
// arguments and the colours' own are not read, so callers multiply in the coverage. Two layers of
// 0.5 give 0.75, with the top colour weighing 0.5 / 0.75, or two thirds. Zero total alpha returns
// early, since the mix divides by it.
Colour Over(const Colour& top, double topAlpha, const Colour& bottom, double bottomAlpha) {
    const double alpha = topAlpha + bottomAlpha * (1 - topAlpha);
    if (alpha <= 0)
        return {0, 0, 0, 0};
    const auto mix = [&](double t, double b) {
        return (t * topAlpha + b * bottomAlpha * (1 - topAlpha)) / alpha;
    };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), alpha};
}

void Paint(const Glyph& glyph, const Style& style, int capTop, std::vector<uint32_t>& page,
           int pageWidth) {
    for (int y = 0; y < glyph.height; ++y) {
        // the gradient runs from cap height down to the baseline, the same for every glyph
        const double above = glyph.bearingTop - y;  // pixels above the baseline
        // With a cap height of 30, a row 15 pixels above the baseline gets half of each colour.
        // Rows above the capitals stay at the top colour and rows below the baseline at the bottom
        // one.
        const double share = std::clamp(1.0 - above / std::max(1, capTop), 0.0, 1.0);
        const Colour fill = style.fill.Mixed(style.fillBottom, share);
        for (int x = 0; x < glyph.width; ++x) {
            const float f = glyph.fillAlpha[y * glyph.width + x];
            const float o = glyph.outlineAlpha[y * glyph.width + x];
            float s = 0;
            if (style.shadow > 0 && y >= style.shadow) {
                // The shadow is the outline's shape moved straight down at half strength. The
                // padding made in RenderGlyph is what lets it fit in the cell.
                s = glyph.outlineAlpha[(y - style.shadow) * glyph.width + x] * 0.5f;
            }
            Colour under = Over(style.outline, o * style.outline.a, style.outline.Darker(0.5), s);
            // Layers from back to front are shadow, outline and fill.
            Colour pixel = Over(fill, f, under, under.a);
            const auto byte = [](double v) {
                return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            };
            // Packed as alpha, red, green, blue from the high byte down, so opaque red is
            // 0xFFFF0000. The pixel is stored rather than blended, which works because packed
            // cells do not overlap.
            page[(glyph.y + y) * pageWidth + glyph.x + x] = (byte(pixel.a) << 24) |
                                                            (byte(pixel.r) << 16) |
                                                            (byte(pixel.g) << 8) | byte(pixel.b);
        }
    }
}

// Adds the style to the family unless it is "Regular", and copes with a face that names neither.
std::string FaceName(FT_Face face) {
    std::string name = face->family_name ? face->family_name : "Nanum";
    if (face->style_name && std::string(face->style_name) != "Regular") {
        name += std::string(" ") + face->style_name;
    }
    return name;
}

}  // namespace

// Using a set merges characters listed twice and hands them on in code-point order, which the
// packing relies on. Entries are not trimmed: a space after a comma becomes part of the file name.
std::set<uint32_t> ReadCharset(const std::string& list, const std::filesystem::path& folder) {
    std::set<uint32_t> chars;
    std::stringstream entries(list);
    std::string entry;
    while (std::getline(entries, entry, ',')) {
        if (entry == "ascii") {
            for (uint32_t c = 0x20; c <= 0x7E; ++c)
                chars.insert(c);
            continue;
        }
        std::ifstream in(folder / entry);
        if (!in)
            throw std::runtime_error("cannot read charset file " + (folder / entry).string());
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '#')
                continue;
            if (!base::isValidUtf8(line))
                throw std::runtime_error("charset file " + (folder / entry).string() +
                                         " is not UTF-8");
            for (const char32_t c : base::utf8ToCodePoints(line)) {
                // Drops control characters, such as the carriage return left at the end of a line
                // with Windows line ends.
                if (c >= 0x20)
                    chars.insert(c);
            }
        }
    }
    return chars;
}

void BuildBitmapFont(const Recipe& recipe, const std::filesystem::path& recipeFolder, Fonts& fonts,
                     const std::filesystem::path& outRoot) {
    const std::filesystem::path fntPath = outRoot / recipe.path;
    if (fntPath.extension() != ".fnt") {
        throw std::runtime_error(recipe.source + ": a font recipe's path ends in .fnt");
    }
    FT_Face face = fonts.Face(recipe.Text("face", "NanumGothicBold.ttf"));
    const int size = static_cast<int>(recipe.Number("size", 40));
    // The face is shared by all fonts this thread builds and keeps the size of the last one, so
    // the size has to be set before any glyph, metric or kerning is read.
    if (FT_Set_Pixel_Sizes(face, 0, size) != 0)
        throw std::runtime_error("bad font size");
    Style style;
    style.fill = recipe.Colours("fill", {1, 1, 1, 1});
    style.fillBottom = recipe.Colours("fill2", style.fill);
    style.outline = recipe.Colours("outline", InkColour());
    style.outlineRadius = static_cast<int>(recipe.Number("outlinewidth", 0));
    style.shadow = static_cast<int>(recipe.Number("shadow", 0));

    std::vector<Glyph> glyphs;
    for (uint32_t code : ReadCharset(recipe.Text("charset", "ascii"), recipeFolder)) {
        // Index 0 is the face's placeholder glyph. Without this test a missing character would be
        // drawn as that placeholder.
        if (FT_Get_Char_Index(face, code) == 0)
            continue;  // the face has no such glyph
        glyphs.push_back(RenderGlyph(face, code, style));
    }
    const int pageWidth = static_cast<int>(recipe.Number("page", 512));
    const int used = Pack(glyphs, pageWidth);
    int pageHeight = 64;
    // Doubles from 64: 700 used rows give a page 1024 high.
    while (pageHeight < used)
        pageHeight *= 2;
    if (pageHeight > 4096) {
        throw std::runtime_error(recipe.source + ": glyphs need " + std::to_string(used) +
                                 " rows of page; widen the page or shrink the size");
    }
    // The descender is normally negative, so subtracting it below adds the depth: 37 and -9 with
    // an outline of 2 give a line height of 37 + 9 + 4 = 50.
    const int ascender = static_cast<int>(std::lround(face->size->metrics.ascender / 64.0));
    const int descender = static_cast<int>(std::lround(face->size->metrics.descender / 64.0));
    const int capTop = static_cast<int>(size * 0.75);
    std::vector<uint32_t> page(static_cast<size_t>(pageWidth) * pageHeight, 0);
    for (const Glyph& glyph : glyphs) {
        if (glyph.width > 0)
            Paint(glyph, style, capTop, page, pageWidth);
    }
    std::filesystem::path pngPath = fntPath;
    pngPath.replace_extension(".png");
    WritePng(pngPath, page, pageWidth, pageHeight);

    // Distance from the top of the line to the baseline. In the char lines, a base of 39 and a
    // bearingTop of 32 give a yoffset of 7.
    const int base = ascender + style.outlineRadius;
    std::ostringstream fnt;
    fnt << "info face=\"" << FaceName(face) << "\" size=" << size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0"
        << " spacing=1,1 outline=" << style.outlineRadius << "\n";
    fnt << "common lineHeight=" << (ascender - descender + style.outlineRadius * 2)
        << " base=" << base << " scaleW=" << pageWidth << " scaleH=" << pageHeight
        << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    // Only the file name is written, so the page has to stay in the descriptor's folder.
    fnt << "page id=0 file=\"" << pngPath.filename().string() << "\"\n";
    fnt << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        fnt << "char id=" << g.id << " x=" << g.x << " y=" << g.y << " width=" << g.width
            << " height=" << g.height << " xoffset=" << g.bearingX
            << " yoffset=" << (g.width > 0 ? base - g.bearingTop : 0) << " xadvance=" << g.advance
            << " page=0 chnl=15\n";
    }
    // Kerning from the face's 'kern' table, for the printable ASCII pairs (digits and Latin
    // letters are where the TTF carries pairs).
    std::vector<std::string> kernings;
    if (FT_HAS_KERNING(face)) {
        for (const Glyph& left : glyphs) {
            if (left.id > 0x7E)
                continue;
            for (const Glyph& right : glyphs) {
                if (right.id > 0x7E)
                    continue;
                FT_Vector kern{};
                FT_Get_Kerning(face, FT_Get_Char_Index(face, left.id),
                               FT_Get_Char_Index(face, right.id), FT_KERNING_DEFAULT, &kern);
                // Also in 1/64 pixel: -96 is -1.5 and rounds to -2. Pairs that round to 0 are left
                // out, and the lines are gathered first because their count is written ahead of
                // them.
                const long amount = std::lround(kern.x / 64.0);
                if (amount != 0) {
                    kernings.push_back("kerning first=" + std::to_string(left.id) +
                                       " second=" + std::to_string(right.id) +
                                       " amount=" + std::to_string(amount));
                }
            }
        }
    }
    fnt << "kernings count=" << kernings.size() << "\n";
    for (const auto& line : kernings)
        fnt << line << "\n";
    WriteTextFile(fntPath, fnt.str());
}

}  // namespace quorvane::assetgen
