#pragma once

// A text widget in a system font (a label inside). Its content size is the text's unless
// ignoreContentAdaptWithSize(false) was called: then the text is wrapped and aligned in the
// content size (its text area). Touch is off by default.

#include <string>

#include "engine/text/Label.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    Text();
    ~Text() override;
    bool init() override;
    bool init(const std::string& text, const std::string& fontName, float fontSize);
    std::string getDescription() const override { return "Text"; }

    void setString(const std::string& text);
    const std::string& getString() const;
    void setFontSize(float size);
    float getFontSize() const;
    // A font file, or a font name for the default system font.
    void setFontName(const std::string& name);
    const std::string& getFontName() const;
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;
    // Sets a fixed text area (as setContentSize with the size not ignored).
    void setTextAreaSize(const Size& size);
    void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2));

    Size getVirtualRendererSize() const override;
    Label* getVirtualRenderer() const { return _label.get(); }

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;

private:
    RefPtr<Label> _label;
};

// A text widget in a bitmap font (.fnt). Its content size is the text's.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    TextBMFont();
    ~TextBMFont() override;
    bool init() override;
    std::string getDescription() const override { return "TextBMFont"; }

    // False (logged) when the font cannot be read; the widget then shows nothing.
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return _fntFile; }
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

    Size getVirtualRendererSize() const override;
    // nullptr until a font was loaded.
    Label* getVirtualRenderer() const { return _label.get(); }

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;
    void onSizeChanged() override;

private:
    RefPtr<Label> _label;
    std::string _fntFile;
    std::string _text;
};

}  // namespace engine::ui
