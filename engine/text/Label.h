#pragma once

// A text node, in a bitmap font (BMFont .fnt) or in a system font (a TrueType file measured
// and drawn through FreeType).
//
// Size: the text's lines are laid out with the font's real metrics (advances, the font's
// kerning pairs, the additional kerning between letters, line height); the content size is
// the widest line by the number of lines times the line height. With dimensions, the box
// is the content size instead: a non-zero width wraps the lines inside it (TextLayout.h),
// a non-zero height fixes the height; the alignments place the lines in the box. A bitmap
// font wraps at its maximum line width when one is set.
//
// Colour: the text colour (opaque white by default) times the node's colour
// and opacity. The shadow is the same text in the shadow colour, offset, drawn beneath.
//
// Drawing: bitmap-font letters are quads cut from their page pictures (through the texture
// cache); a system-font text is rendered into one texture of the box's size, rebuilt only
// when the text, font or box changes.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class BMFontConfiguration;
class FontFace;
class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// One bitmap-font letter as laid out: where it sits in the label and which part of which
// page it shows. Rectangles in the label's space have their origin at the lower left.
struct LabelLetter {
    char32_t codePoint = 0;
    int page = 0;
    Rect sourcePixels;  // in the page picture, origin at its top-left, y down
    Rect quad;          // in the label's content space, y up
};

struct LabelLine {
    std::string text;  // UTF-8
    float width = 0.0f;
    // The line's left end, on the top of its line box, in the label's content space.
    Vec2 topLeft;
};

class Label : public Node {
public:
    enum class Type { BMFONT, SYSTEM_FONT };

    // nullptr (logged) when the font file cannot be read or parsed. `maxLineWidth` 0: no
    // wrapping. `imageOffset` shifts every letter's picture cut-out (pixels).
    static Label* createWithBMFont(const std::string& bmfontFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT,
                                   int maxLineWidth = 0, const Vec2& imageOffset = Vec2::ZERO);
    // `font` is a font file (.ttf/.otf/.ttc, found through the search paths or absolute) or a
    // font name, which means the default system font file. A font that cannot be opened
    // leaves the label empty (logged), never null.
    static Label* createWithSystemFont(const std::string& text, const std::string& font,
                                       float fontSize, const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);

    // The file used for system-font names (default: FontFace::kDefaultFontFile).
    static void setDefaultSystemFontFile(const std::string& fontFile);
    static std::string getDefaultSystemFontFile();

    Label();
    ~Label() override;
    bool initWithBMFont(const std::string& bmfontFile, const std::string& text,
                        TextHAlignment hAlignment, int maxLineWidth, const Vec2& imageOffset);
    bool initWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment);

    Type getLabelType() const { return _type; }

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // Extra space between neighbouring letters, in points (may be negative).
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }

    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return _maxLineWidth; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    // The blur radius is kept for backends that can blur; the headless and software
    // renderers draw a sharp shadow.
    void enableShadow(const Color4B& shadowColor = Color4B::BLACK,
                      const Size& offset = Size(2.0f, -2.0f), int blurRadius = 0);
    void disableEffect();
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }

    // System fonts.
    void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
    void setSystemFontName(const std::string& font);
    const std::string& getSystemFontName() const { return _systemFontName; }

    // --- the layout, for drawing and for tests -------------------------------------------
    float getLineHeight() const { return _lineHeight; }
    int getStringNumLines() const { return static_cast<int>(_lines.size()); }
    const std::vector<LabelLine>& getLines() const { return _lines; }
    // The text's own extent: the widest line by the lines' height (without the box).
    Size getTextSize() const { return _textSize; }
    // Bitmap fonts: the letters drawn (characters the font lacks are left out).
    const std::vector<LabelLetter>& getLetters() const { return _letters; }
    // System fonts: the rendered text (made on first use), or nullptr for an empty label.
    Texture2D* getTextTexture();

    void draw(DrawList& drawList, const AffineTransform& nodeToWorld) override;

private:
    void updateContent();
    void layOutLetters();
    void renderSystemFontTexture();
    void drawBMFont(DrawList& drawList, const AffineTransform& nodeToWorld, const Color4B& color,
                    const Vec2& offset) const;
    void drawQuad(DrawList& drawList, const AffineTransform& nodeToWorld, const Texture2D* texture,
                  const Rect& quad, const Rect& texCoords, const Color4B& color) const;
    Color4B modulatedColor(const Color4B& color) const;
    std::string resolveSystemFontFile() const;

    Type _type = Type::SYSTEM_FONT;
    std::string _text;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    float _additionalKerning = 0.0f;
    Size _dimensions;
    float _maxLineWidth = 0.0f;
    Color4B _textColor = Color4B::WHITE;
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B::BLACK;
    Size _shadowOffset{2.0f, -2.0f};
    int _shadowBlurRadius = 0;

    // Bitmap font
    std::string _bmfontFile;
    std::shared_ptr<const BMFontConfiguration> _bmfont;
    std::vector<RefPtr<Texture2D>> _pages;
    Vec2 _imageOffset;

    // System font
    std::string _systemFontName;
    float _systemFontSize = 0.0f;
    std::shared_ptr<FontFace> _face;
    RefPtr<Texture2D> _textTexture;
    bool _textTextureDirty = true;

    float _lineHeight = 0.0f;
    float _ascender = 0.0f;
    Size _textSize;
    std::vector<LabelLine> _lines;
    std::vector<std::u32string> _lineCodePoints;
    std::vector<LabelLetter> _letters;
};

}  // namespace engine
