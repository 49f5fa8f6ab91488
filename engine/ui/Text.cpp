/*
 * Wraps a Label in two widgets: one for system fonts and one for bitmap fonts. Changes to the
 * string or font go to the label and then through updateSizeFromRenderer, which either takes the
 * label's new size as content size or keeps the fixed one; both ways end in onSizeChanged, which
 * centres the label. Text makes its label in init and needs it for nearly every call, while
 * TextBMFont can exist without one and so keeps the string itself.
 */
#include "engine/ui/Text.h"

namespace engine::ui {

namespace {

void centreLabel(Label& label, const Size& widgetSize) {
    label.setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    label.setPosition(widgetSize.width * 0.5f, widgetSize.height * 0.5f);
}

}  // namespace

// --- Text --------------------------------------------------------------------------------

Text* Text::create() {
    return createAutoreleased<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    // Built by hand because the init with arguments must run. Until autorelease the widget belongs
    // to this function, which is why a failed init deletes it.
    auto* widget = new Text();
    if (widget->init(text, fontName, fontSize)) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

Text::Text() = default;
Text::~Text() = default;

bool Text::init() {
    return init("", "", 20.0f);
}

bool Text::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Widget::init()) {
        return false;
    }
    _label = Label::createWithSystemFont(text, fontName, fontSize);
    if (!_label) {
        return false;
    }
    addProtectedChild(_label.get(), -1);
    // Comes after the label exists, since it measures the label at once to set the content size.
    ignoreContentAdaptWithSize(true);
    return true;
}

void Text::setString(const std::string& text) {
    _label->setString(text);
    updateSizeFromRenderer();
}

const std::string& Text::getString() const {
    return _label->getString();
}

void Text::setFontSize(float size) {
    _label->setSystemFontSize(size);
    updateSizeFromRenderer();
}

float Text::getFontSize() const {
    return _label->getSystemFontSize();
}

void Text::setFontName(const std::string& name) {
    _label->setSystemFontName(name);
    updateSizeFromRenderer();
}

const std::string& Text::getFontName() const {
    return _label->getSystemFontName();
}

void Text::setTextColor(const Color4B& color) {
    _label->setTextColor(color);
}

const Color4B& Text::getTextColor() const {
    return _label->getTextColor();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    // Alignment moves lines inside the label, so unlike the string and font setters it asks for no
    // new size.
    _label->setHorizontalAlignment(alignment);
}

TextHAlignment Text::getTextHorizontalAlignment() const {
    return _label->getHorizontalAlignment();
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    _label->setVerticalAlignment(alignment);
}

TextVAlignment Text::getTextVerticalAlignment() const {
    return _label->getVerticalAlignment();
}

void Text::setTextAreaSize(const Size& size) {
    // The flag is cleared first: with the size still ignored, onSizeChanged would take the natural
    // branch and not pass the area to the label.
    ignoreContentAdaptWithSize(false);
    setContentSize(size);
}

void Text::enableShadow(const Color4B& color, const Size& offset) {
    _label->enableShadow(color, offset);
}

Size Text::getVirtualRendererSize() const {
    return _label ? _label->getContentSize() : Size::ZERO;
}

void Text::onSizeChanged() {
    // The size can be set before init has made the label.
    if (!_label) {
        return;
    }
    if (!isIgnoreContentAdaptWithSize()) {
        const Size& size = getContentSize();
        // A fixed size becomes the label's wrapping area. Set to 200 by 50, the text wraps at 200
        // and is aligned within those 50.
        _label->setDimensions(size.width, size.height);
    } else if (!(_label->getDimensions() == Size::ZERO)) {
        // Reached when a widget with a fixed area goes back to its natural size. The size just
        // taken was measured with the old area still set, so the area is cleared and the label
        // measured again. Node::setContentSize is called directly because the Widget version would
        // enter onSizeChanged again.
        _label->setDimensions(0.0f, 0.0f);
        Node::setContentSize(_label->getContentSize());
    }
    centreLabel(*_label, getContentSize());
}

Widget* Text::createCloneInstance() const {
    return Text::create();
}

void Text::copySpecialProperties(const Widget* model) {
    const auto* text = dynamic_cast<const Text*>(model);
    if (!text) {
        return;
    }
    // These go straight to the label; setString at the end updates the size once for all of them.
    // A fixed text area is copied afterwards by copyProperties, through setContentSize.
    _label->setSystemFontName(text->getFontName());
    _label->setSystemFontSize(text->getFontSize());
    _label->setTextColor(text->getTextColor());
    _label->setAlignment(text->getTextHorizontalAlignment(), text->getTextVerticalAlignment());
    if (text->_label->isShadowEnabled()) {
        _label->enableShadow(text->_label->getShadowColor(), text->_label->getShadowOffset());
    }
    setString(text->getString());
}

// --- TextBMFont --------------------------------------------------------------------------

TextBMFont* TextBMFont::create() {
    return createAutoreleased<TextBMFont>();
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    TextBMFont* widget = create();
    if (widget) {
        // Either order would work: setFntFile builds the label from the stored _text, and
        // setString updates a label that is already there.
        widget->setFntFile(fntFile);
        widget->setString(text);
    }
    return widget;
}

TextBMFont::TextBMFont() = default;
TextBMFont::~TextBMFont() = default;

bool TextBMFont::init() {
    if (!Widget::init()) {
        return false;
    }
    ignoreContentAdaptWithSize(true);
    return true;
}

bool TextBMFont::setFntFile(const std::string& fntFile) {
    _fntFile = fntFile;
    if (_label) {
        // _label still holds the old label during the removal and is cleared only afterwards. The
        // new font always gets a new label.
        removeProtectedChild(_label.get());
        _label = nullptr;
    }
    if (!fntFile.empty()) {
        _label = Label::createWithBMFont(fntFile, _text, TextHAlignment::CENTER);
    }
    if (_label) {
        addProtectedChild(_label.get(), -1);
    }
    // Also runs without a label; the natural size is then zero.
    updateSizeFromRenderer();
    return _label != nullptr;
}

void TextBMFont::setString(const std::string& text) {
    // Stored even without a label, so a font loaded later shows this string.
    _text = text;
    if (_label) {
        _label->setString(text);
    }
    updateSizeFromRenderer();
}

Size TextBMFont::getVirtualRendererSize() const {
    return _label ? _label->getContentSize() : Size::ZERO;
}

// Only centres the label. A fixed content size neither wraps nor stretches bitmap text.
void TextBMFont::onSizeChanged() {
    if (_label) {
        centreLabel(*_label, getContentSize());
    }
}

Widget* TextBMFont::createCloneInstance() const {
    return TextBMFont::create();
}

void TextBMFont::copySpecialProperties(const Widget* model) {
    const auto* text = dynamic_cast<const TextBMFont*>(model);
    if (!text) {
        return;
    }
    // Set before setFntFile, which creates the label from _text and measures it.
    _text = text->_text;
    setFntFile(text->_fntFile);
}

}  // namespace engine::ui
