/*
 * Lays out a text in a box and draws it either from bitmap font pages or from a texture rasterised
 * with FreeType. Setters that affect the layout end in updateContent(), which splits the text into
 * lines, places them and sets the content size. Bitmap font labels then get one quad per visible
 * letter, while system font labels only mark their texture dirty and rasterise it when it is next
 * asked for. Positions are in node space with y up, whereas font offsets and image rows count
 * down. Colour and shadow are applied in draw() and need no new layout.
 */
#include "engine/text/Label.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <set>

#include "base/Log.h"
#include "base/Utf8.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/DrawList.h"
#include "engine/text/BMFontConfiguration.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextLayout.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Guards the file name below; the getter returns a copy, so no caller reads the string outside the
// lock.
std::mutex g_defaultFontMutex;
std::string g_defaultFontFile = FontFace::kDefaultFontFile;

// Lets the line layout measure with a bitmap font. It holds only a reference, so it must not
// outlive the font; updateContent() creates and drops it within one call. A missing character
// counts as 0 wide, which matches layOutLetters(), where it does not advance the pen either.
class BMFontMetrics : public GlyphMetrics {
public:
    explicit BMFontMetrics(const BMFontConfiguration& font) : _font(font) {}
    float advance(char32_t codePoint) override {
        const BMFontGlyph* glyph = _font.getGlyph(codePoint);
        if (!glyph) {
            reportMissing(codePoint);
            return 0.0f;
        }
        return static_cast<float>(glyph->xAdvance);
    }
    float kerning(char32_t first, char32_t second) override {
        return static_cast<float>(_font.getKerning(first, second));
    }

private:
    // Once per font and character, so that a label updated every frame does not flood the
    // log.
    void reportMissing(char32_t codePoint) {
        // Static, so the record is shared by all instances; a new one is made for each layout,
        // possibly on different threads.
        static std::mutex mutex;
        static std::set<std::pair<const BMFontConfiguration*, char32_t>> reported;
        std::lock_guard<std::mutex> lock(mutex);
        // insert() reports true only the first time this pair is added.
        if (reported.insert({&_font, codePoint}).second) {
            base::log("Label: bitmap font \"%s\" has no character U+%04X", _font.getFace().c_str(),
                      static_cast<unsigned int>(codePoint));
        }
    }

    const BMFontConfiguration& _font;
};

// The same role for a FreeType face. renderSystemFontTexture() asks the face for the same advances
// and kerning, so the measured widths fit the drawn text.
class FaceMetrics : public GlyphMetrics {
public:
    explicit FaceMetrics(FontFace& face) : _face(face) {}
    float advance(char32_t codePoint) override { return _face.getAdvance(codePoint); }
    float kerning(char32_t first, char32_t second) override {
        return _face.getKerning(first, second);
    }

private:
    FontFace& _face;
};

// Looks at the last four characters without regard to case: "Title.TTF" passes, "Arial" does not.
bool looksLikeFontFile(const std::string& name) {
    if (name.size() < 4) {
        return false;
    }
    std::string extension = name.substr(name.size() - 4);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes of a UTF-8 name can be.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc";
}

// Space to leave before the content. With 200 available and 120 used it is 40 when centred, 80 at
// the far end and 0 otherwise. Content larger than the space gives a negative offset, so it sticks
// out: 100 and 120 centred give -10.
float alignedOffset(float available, float used, bool center, bool far) {
    if (center) {
        return (available - used) * 0.5f;
    }
    return far ? available - used : 0.0f;
}

}  // namespace

Label* Label::createWithBMFont(const std::string& bmfontFile, const std::string& text,
                               TextHAlignment hAlignment, int maxLineWidth,
                               const Vec2& imageOffset) {
    auto* label = new Label();
    // A label that fails to initialise has not been autoreleased yet, so it is deleted directly.
    if (!label->initWithBMFont(bmfontFile, text, hAlignment, maxLineWidth, imageOffset)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto* label = new Label();
    if (!label->initWithSystemFont(text, font, fontSize, dimensions, hAlignment, vAlignment)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

// An empty name restores the built-in default. Labels that already have a face keep it until their
// font name or size changes.
void Label::setDefaultSystemFontFile(const std::string& fontFile) {
    std::lock_guard<std::mutex> lock(g_defaultFontMutex);
    g_defaultFontFile = fontFile.empty() ? std::string(FontFace::kDefaultFontFile) : fontFile;
}

std::string Label::getDefaultSystemFontFile() {
    std::lock_guard<std::mutex> lock(g_defaultFontMutex);
    return g_defaultFontFile;
}

Label::Label() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Label::~Label() = default;

bool Label::initWithBMFont(const std::string& bmfontFile, const std::string& text,
                           TextHAlignment hAlignment, int maxLineWidth, const Vec2& imageOffset) {
    if (!Node::init()) {
        return false;
    }
    // Unlike a system font label, a bitmap font label cannot be created without its font.
    _bmfont = BMFontConfiguration::getOrLoad(bmfontFile);
    if (!_bmfont) {
        return false;
    }
    _type = Type::BMFONT;
    _bmfontFile = bmfontFile;
    _imageOffset = imageOffset;
    // One entry per page file, in the same order, even if a picture is missing, because letters
    // find their texture by page number as an index.
    for (const std::string& pageFile : _bmfont->getPageFiles()) {
        _pages.emplace_back(TextureCache::getInstance()->addImage(pageFile));
    }
    _text = text;
    _hAlignment = hAlignment;
    _maxLineWidth = static_cast<float>(std::max(maxLineWidth, 0));
    updateContent();
    return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                               const Size& dimensions, TextHAlignment hAlignment,
                               TextVAlignment vAlignment) {
    if (!Node::init()) {
        return false;
    }
    _type = Type::SYSTEM_FONT;
    _text = text;
    _systemFontName = font;
    _systemFontSize = fontSize;
    _dimensions = dimensions;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    // The size is rounded to whole pixels, so 17.5 opens 18. A face that cannot be opened does not
    // fail the label: it has no lines and draws nothing, and a later change of font name or size
    // tries again.
    _face = FontFace::open(resolveSystemFontFile(), static_cast<int>(std::lround(fontSize)));
    updateContent();
    return true;
}

// A name is used as a file only if it has a font extension and the file exists. Anything else,
// such as a plain family name, gets the default font.
std::string Label::resolveSystemFontFile() const {
    if (looksLikeFontFile(_systemFontName) &&
        FileUtils::getInstance()->isFileExist(_systemFontName)) {
        return _systemFontName;
    }
    return getDefaultSystemFontFile();
}

void Label::setString(const std::string& text) {
    // Setting the same text again costs neither a layout nor a new texture.
    if (text == _text) {
        return;
    }
    _text = text;
    updateContent();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setHorizontalAlignment(hAlignment);
}

// Stores both values first, so the text is laid out once instead of twice.
void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    _hAlignment = hAlignment;
    updateContent();
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    _vAlignment = vAlignment;
    updateContent();
}

void Label::setAdditionalKerning(float space) {
    _additionalKerning = space;
    updateContent();
}

void Label::setDimensions(float width, float height) {
    // Negative sizes become 0, which updateContent() takes as no fixed size in that direction.
    _dimensions = Size(std::max(width, 0.0f), std::max(height, 0.0f));
    updateContent();
}

void Label::setMaxLineWidth(float maxLineWidth) {
    _maxLineWidth = std::max(maxLineWidth, 0.0f);
    updateContent();
}

void Label::setTextColor(const Color4B& color) {
    // No layout and no new texture are needed, as the glyph texture is white and the colour is
    // applied when drawing.
    _textColor = color;
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    _shadowEnabled = true;
    _shadowColor = shadowColor;
    _shadowOffset = offset;
    _shadowBlurRadius = blurRadius;
}

void Label::disableEffect() {
    _shadowEnabled = false;
}

void Label::setSystemFontSize(float fontSize) {
    // Bitmap font labels ignore this. An unchanged size returns early and keeps the current face
    // and texture.
    if (_type != Type::SYSTEM_FONT || fontSize == _systemFontSize) {
        return;
    }
    _systemFontSize = fontSize;
    _face = FontFace::open(resolveSystemFontFile(), static_cast<int>(std::lround(fontSize)));
    updateContent();
}

void Label::setSystemFontName(const std::string& font) {
    if (_type != Type::SYSTEM_FONT || font == _systemFontName) {
        return;
    }
    _systemFontName = font;
    _face = FontFace::open(resolveSystemFontFile(), static_cast<int>(std::lround(_systemFontSize)));
    updateContent();
}

// Lines, their places in the box and the content size, from the font's metrics.
void Label::updateContent() {
    // Stays null when there is no usable font. No lines are laid out then, and the text size is 0
    // by 0.
    std::unique_ptr<GlyphMetrics> metrics;
    if (_type == Type::BMFONT && _bmfont) {
        metrics = std::make_unique<BMFontMetrics>(*_bmfont);
        _lineHeight = static_cast<float>(_bmfont->getLineHeight());
        _ascender = static_cast<float>(_bmfont->getBase());
    } else if (_type == Type::SYSTEM_FONT && _face) {
        metrics = std::make_unique<FaceMetrics>(*_face);
        _lineHeight = _face->getLineHeight();
        _ascender = _face->getAscender();
    } else {
        _lineHeight = 0.0f;
        _ascender = 0.0f;
    }

    // A fixed box width takes precedence over the maximum line width.
    const float wrapWidth = _dimensions.width > 0.0f ? _dimensions.width : _maxLineWidth;
    std::vector<TextLine> laidOut;
    if (metrics) {
        laidOut =
            layoutTextLines(base::utf8ToCodePoints(_text), *metrics, _additionalKerning, wrapWidth);
    }
    float widest = 0.0f;
    for (const TextLine& line : laidOut) {
        widest = std::max(widest, line.width);
    }
    _textSize = Size(widest, _lineHeight * static_cast<float>(laidOut.size()));
    // Each direction without a fixed size shrinks to the text.
    const Size box(_dimensions.width > 0.0f ? _dimensions.width : _textSize.width,
                   _dimensions.height > 0.0f ? _dimensions.height : _textSize.height);

    // The y of the first line's top edge, with y counting up from the bottom of the box. For a box
    // 100 high and text 40 high it is 100 at the top, 70 centred and 40 at the bottom; with lines
    // of 20 the centred ones start at 70 and 50.
    const float blockTop = box.height - alignedOffset(box.height, _textSize.height,
                                                      _vAlignment == TextVAlignment::CENTER,
                                                      _vAlignment == TextVAlignment::BOTTOM);
    // These two lists run in parallel: the same index must mean the same line in both, as the
    // letter layout and the rasteriser rely on it.
    _lines.clear();
    _lineCodePoints.clear();
    for (size_t i = 0; i < laidOut.size(); ++i) {
        LabelLine line;
        line.text = base::codePointsToUtf8(laidOut[i].text);
        line.width = laidOut[i].width;
        line.topLeft =
            Vec2(alignedOffset(box.width, line.width, _hAlignment == TextHAlignment::CENTER,
                               _hAlignment == TextHAlignment::RIGHT),
                 blockTop - _lineHeight * static_cast<float>(i));
        _lines.push_back(std::move(line));
        // Moved only now, because the UTF-8 conversion above still needed the code points.
        _lineCodePoints.push_back(std::move(laidOut[i].text));
    }
    setContentSize(box);
    // Has to come after the lines are filled, since the letters are placed from them.
    if (_type == Type::BMFONT) {
        layOutLetters();
    }
    _textTextureDirty = true;
}

// Pen positions as measureTextLine counts them, so letters and widths agree.
void Label::layOutLetters() {
    _letters.clear();
    if (!_bmfont) {
        return;
    }
    for (size_t lineIndex = 0; lineIndex < _lines.size(); ++lineIndex) {
        const std::u32string& codePoints = _lineCodePoints[lineIndex];
        const Vec2 topLeft = _lines[lineIndex].topLeft;
        float pen = topLeft.x;
        for (size_t i = 0; i < codePoints.size(); ++i) {
            // Kerning and extra spacing go between two characters, so the first one of a line gets
            // neither.
            if (i > 0) {
                pen += static_cast<float>(_bmfont->getKerning(codePoints[i - 1], codePoints[i])) +
                       _additionalKerning;
            }
            const BMFontGlyph* glyph = _bmfont->getGlyph(codePoints[i]);
            if (!glyph) {
                continue;
            }
            // Characters without a picture, such as a space, get no quad but still move the pen
            // below.
            if (glyph->width > 0 && glyph->height > 0) {
                LabelLetter letter;
                letter.codePoint = codePoints[i];
                letter.page = glyph->page;
                letter.sourcePixels =
                    Rect(static_cast<float>(glyph->x) + _imageOffset.x,
                         static_cast<float>(glyph->y) + _imageOffset.y,
                         static_cast<float>(glyph->width), static_cast<float>(glyph->height));
                // The quad's origin is its bottom-left corner, while yOffset counts down from the
                // line's top. With the line top at 100, a yOffset of 4 and a height of 12, the
                // quad runs from 84 to 96.
                letter.quad =
                    Rect(pen + static_cast<float>(glyph->xOffset),
                         topLeft.y - static_cast<float>(glyph->yOffset + glyph->height),
                         static_cast<float>(glyph->width), static_cast<float>(glyph->height));
                _letters.push_back(letter);
            }
            pen += static_cast<float>(glyph->xAdvance);
        }
    }
}

// Rasterises only when the texture is wanted, so several setters in a row cost one rendering.
// Bitmap font labels have no such texture and return null.
Texture2D* Label::getTextTexture() {
    if (_type == Type::SYSTEM_FONT && _textTextureDirty) {
        renderSystemFontTexture();
    }
    return _textTexture.get();
}

// White text with coverage as alpha; the colour comes from the vertices.
void Label::renderSystemFontTexture() {
    // Cleared before the early return, so a label with nothing to show is not tried again on each
    // draw.
    _textTextureDirty = false;
    const Size& box = getContentSize();
    // Rounded up so that a fraction of a pixel is not cut off: a width of 50.2 gives 51 columns.
    const int width = static_cast<int>(std::ceil(box.width));
    const int height = static_cast<int>(std::ceil(box.height));
    if (!_face || _lines.empty() || width <= 0 || height <= 0) {
        _textTexture.reset();
        return;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    // Every pixel is white and fully transparent at first; the glyphs write only alpha.
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    }
    GlyphBitmap glyph;
    for (size_t lineIndex = 0; lineIndex < _lines.size(); ++lineIndex) {
        const std::u32string& codePoints = _lineCodePoints[lineIndex];
        const float baseline = _lines[lineIndex].topLeft.y - _ascender;
        float pen = _lines[lineIndex].topLeft.x;
        for (size_t i = 0; i < codePoints.size(); ++i) {
            if (i > 0) {
                pen += _face->getKerning(codePoints[i - 1], codePoints[i]) + _additionalKerning;
            }
            // On false the bitmap still holds the previous glyph, so it must not be drawn. The pen
            // moves on all the same, as it did in the measuring.
            if (_face->renderGlyph(codePoints[i], glyph)) {
                // Image rows run down from the box's top edge.
                const int left = static_cast<int>(std::lround(pen)) + glyph.left;
                // In a box 40 high with the line top at 40 and an ascender of 15, the baseline is
                // at y 25, which is 15 rows down. A glyph whose top is 12 above the baseline
                // starts at row 3.
                const int top = static_cast<int>(std::lround(box.height - baseline)) - glyph.top;
                for (int row = 0; row < glyph.rows; ++row) {
                    const int y = top + row;
                    // Parts outside the box are cut off, which also keeps the index into the pixel
                    // buffer in range.
                    if (y < 0 || y >= height) {
                        continue;
                    }
                    for (int column = 0; column < glyph.width; ++column) {
                        const int x = left + column;
                        if (x < 0 || x >= width) {
                            continue;
                        }
                        uint8_t& alpha = rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                                               static_cast<size_t>(x)) *
                                                  4 +
                                              3];
                        // Neighbouring glyph bitmaps may overlap, and the larger coverage wins, so
                        // an empty corner does not erase the letter before it.
                        alpha =
                            std::max(alpha, glyph.coverage[static_cast<size_t>(row) *
                                                               static_cast<size_t>(glyph.width) +
                                                           static_cast<size_t>(column)]);
                    }
                }
            }
            pen += _face->getAdvance(codePoints[i]);
        }
    }
    if (_textTexture) {
        // Reuses the texture object, so its address stays the same when the text changes.
        _textTexture->updateWithPixels(width, height, std::move(rgba));
        return;
    }
    auto* texture = new Texture2D();
    texture->initWithPixels(width, height, std::move(rgba), "label:" + _systemFontName);
    _textTexture = RefPtr<Texture2D>::adopt(texture);
}

// Multiplies by the displayed colour and opacity of the node. 255 leaves a channel unchanged,
// while 200 with 128 gives 100, as the division drops the fraction.
Color4B Label::modulatedColor(const Color4B& color) const {
    const Color3B& node = getDisplayedColor();
    return Color4B(static_cast<uint8_t>(color.r * node.r / 255),
                   static_cast<uint8_t>(color.g * node.g / 255),
                   static_cast<uint8_t>(color.b * node.b / 255),
                   static_cast<uint8_t>(color.a * getDisplayedOpacity() / 255));
}

// Texture coordinates run 0..1 from the picture's top-left corner.
void Label::drawQuad(DrawList& drawList, const AffineTransform& nodeToWorld,
                     const Texture2D* texture, const Rect& quad, const Rect& texCoords,
                     const Color4B& color) const {
    const float u0 = texCoords.getMinX();
    const float u1 = texCoords.getMaxX();
    const float vTop = texCoords.getMinY();
    const float vBottom = texCoords.getMaxY();
    // Bottom-left, bottom-right, top-right, top-left. The lower edge takes the larger v, because
    // node y counts up and texture v counts down.
    const DrawVertex corners[4] = {
        {nodeToWorld.apply(Vec2(quad.getMinX(), quad.getMinY())), color, Vec2(u0, vBottom)},
        {nodeToWorld.apply(Vec2(quad.getMaxX(), quad.getMinY())), color, Vec2(u1, vBottom)},
        {nodeToWorld.apply(Vec2(quad.getMaxX(), quad.getMaxY())), color, Vec2(u1, vTop)},
        {nodeToWorld.apply(Vec2(quad.getMinX(), quad.getMaxY())), color, Vec2(u0, vTop)},
    };
    drawList.addQuad(texture, BlendMode::Alpha, corners);
}

void Label::drawBMFont(DrawList& drawList, const AffineTransform& nodeToWorld, const Color4B& color,
                       const Vec2& offset) const {
    for (const LabelLetter& letter : _letters) {
        // A negative page number turns into a huge index here and fails the range check, so that
        // letter is skipped.
        const size_t page = static_cast<size_t>(letter.page);
        const Texture2D* texture = page < _pages.size() ? _pages[page].get() : nullptr;
        // A size of 0 would cause a division by zero in the texture coordinates.
        if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
            continue;
        }
        const float pageWidth = static_cast<float>(texture->getPixelsWide());
        const float pageHeight = static_cast<float>(texture->getPixelsHigh());
        // Pixels of the page become fractions of it: x 64 and width 16 on a page 256 wide give
        // 0.25 and 0.0625.
        const Rect texCoords(letter.sourcePixels.getMinX() / pageWidth,
                             letter.sourcePixels.getMinY() / pageHeight,
                             letter.sourcePixels.size.width / pageWidth,
                             letter.sourcePixels.size.height / pageHeight);
        // The offset is added in node space, so a shadow turns and scales with the label.
        const Rect quad(letter.quad.origin + offset, letter.quad.size);
        drawQuad(drawList, nodeToWorld, texture, quad, texCoords, color);
    }
}

void Label::draw(DrawList& drawList, const AffineTransform& nodeToWorld) {
    const Vec2 shadowOffset(_shadowOffset.width, _shadowOffset.height);
    if (_type == Type::BMFONT) {
        // The shadow goes first, so the text is drawn over it.
        if (_shadowEnabled) {
            drawBMFont(drawList, nodeToWorld, modulatedColor(_shadowColor), shadowOffset);
        }
        drawBMFont(drawList, nodeToWorld, modulatedColor(_textColor), Vec2::ZERO);
        return;
    }
    Texture2D* texture = getTextTexture();
    if (!texture) {
        return;
    }
    // Drawn at the texture's own size, not the box's, so the glyphs are not squeezed. For a box
    // 30.5 high the texture has 31 rows, and the quad starts at y -0.5, hanging over at the
    // bottom.
    const float width = static_cast<float>(texture->getPixelsWide());
    const float height = static_cast<float>(texture->getPixelsHigh());
    // The texture's top edge is the box's top edge.
    const Rect quad(0.0f, getContentSize().height - height, width, height);
    const Rect whole(0.0f, 0.0f, 1.0f, 1.0f);
    if (_shadowEnabled) {
        drawQuad(drawList, nodeToWorld, texture, Rect(quad.origin + shadowOffset, quad.size), whole,
                 modulatedColor(_shadowColor));
    }
    drawQuad(drawList, nodeToWorld, texture, quad, whole, modulatedColor(_textColor));
}

}  // namespace engine
