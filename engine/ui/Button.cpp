/*
 * Shows one of three pictures for the current press state, with an optional title, and scales them
 * together while pressed. init builds a zoom node that holds the three sprites and, later, the
 * title. Loading a picture or changing the press state leads to one of the onPressStateChanged
 * methods, which choose the sprite through showOnly and the scale through zoomTo. Loads and title
 * changes also recompute the widget's size, and onSizeChanged places and stretches the pictures to
 * match.
 */
#include "engine/ui/Button.h"

#include "engine/actions/ScaleActions.h"
#include "engine/nodes/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/RendererFit.h"

namespace engine::ui {

Button* Button::create() {
    return createAutoreleased<Button>();
}

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage) {
    Button* button = create();
    if (button) {
        button->loadTextures(normalImage, pressedImage, disabledImage);
    }
    return button;
}

Button::Button() = default;
Button::~Button() = default;

bool Button::init() {
    if (!Widget::init()) {
        return false;
    }
    _zoomNode = Node::create();
    _zoomNode->setCascadeColorEnabled(true);
    addProtectedChild(_zoomNode.get(), -1);
    for (RefPtr<Sprite>* sprite : {&_normal, &_pressed, &_disabled}) {
        *sprite = Sprite::create();
        (*sprite)->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        _zoomNode->addChild(sprite->get());
    }
    // All three sprites must exist by now: the calls below can resize the widget or switch its
    // look, and onSizeChanged and showOnly use each sprite once the zoom node is set.
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
    applyStateLook();
    return true;
}

void Button::applyStateLook() {
    if (!isBright()) {
        onPressStateChangedToDisabled();
    } else if (isHighlighted()) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

bool Button::loadInto(Sprite& sprite, const std::string& file, std::string& remembered,
                      bool& loaded) {
    // The name is kept even when the load fails, so getters and clones still see what was asked
    // for.
    remembered = file;
    loaded = !file.empty() && sprite.setTexture(file);
    if (!loaded) {
        // Drops the earlier picture, so an empty or failed load doesn't leave it on screen.
        sprite.setTexture(static_cast<Texture2D*>(nullptr));
    }
    updateSizeFromRenderer();
    applyStateLook();
    return file.empty() || loaded;
}

bool Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
    // Each result is stored first, because chaining the calls with && would skip the later loads
    // after one failure.
    const bool normalOk = loadTextureNormal(normal);
    const bool pressedOk = loadTexturePressed(pressed);
    const bool disabledOk = loadTextureDisabled(disabled);
    return normalOk && pressedOk && disabledOk;
}

bool Button::loadTextureNormal(const std::string& file) {
    return loadInto(*_normal, file, _normalFile, _normalLoaded);
}

bool Button::loadTexturePressed(const std::string& file) {
    return loadInto(*_pressed, file, _pressedFile, _pressedLoaded);
}

bool Button::loadTextureDisabled(const std::string& file) {
    return loadInto(*_disabled, file, _disabledFile, _disabledLoaded);
}

Size Button::getVirtualRendererSize() const {
    // Only the normal picture or, without one, the title sets the natural size, so the button
    // keeps its size when the press state changes.
    if (_normalLoaded) {
        return _normal->getContentSize();
    }
    return _title ? _title->getContentSize() : Size::ZERO;
}

// The pictures sit at the zoom node's origin, which is the button's centre, so the zoom
// grows them about the centre; with a given size each picture is stretched to it.
void Button::onSizeChanged() {
    if (!_zoomNode) {
        return;
    }
    const Size& size = getContentSize();
    _zoomNode->setPosition(size.width * 0.5f, size.height * 0.5f);
    for (Sprite* sprite : {_normal.get(), _pressed.get(), _disabled.get()}) {
        fitRenderer(*sprite, Size::ZERO, true);
        const Size& natural = sprite->getContentSize();
        // A given size of 200 x 50 and a 100 x 50 picture make the scale 2 by 1. The zero check
        // avoids a division by zero when no picture is loaded.
        if (!isIgnoreContentAdaptWithSize() && natural.width > 0.0f && natural.height > 0.0f) {
            sprite->setScale(size.width / natural.width, size.height / natural.height);
        }
    }
}

void Button::showOnly(Sprite* shown) {
    for (Sprite* sprite : {_normal.get(), _pressed.get(), _disabled.get()}) {
        sprite->setVisible(sprite == shown);
    }
}

void Button::zoomTo(float scale, bool animated) {
    // A press and a quick release would otherwise leave two scale actions running on the same
    // node.
    _zoomNode->stopActionByTag(kZoomActionTag);
    if (!animated) {
        _zoomNode->setScale(scale);
        return;
    }
    ScaleTo* zoom = ScaleTo::create(kZoomActionSeconds, scale);
    zoom->setTag(kZoomActionTag);
    _zoomNode->runAction(zoom);
}

void Button::onExit() {
    Widget::onExit();
    // No action is used, so the scale is already 1 when this returns.
    zoomTo(1.0f, false);
}

void Button::onPressStateChangedToNormal() {
    if (!_zoomNode) {
        return;
    }
    showOnly(_normal.get());
    // Without the press zoom the scale is set at once, which also resets a button whose zoom was
    // switched off while it was pressed.
    zoomTo(1.0f, _pressedActionEnabled);
}

void Button::onPressStateChangedToPressed() {
    if (!_zoomNode) {
        return;
    }
    showOnly(_pressedLoaded ? _pressed.get() : _normal.get());
    if (_pressedActionEnabled) {
        zoomTo(1.0f + _zoomScale, true);
    }
}

void Button::onPressStateChangedToDisabled() {
    if (!_zoomNode) {
        return;
    }
    showOnly(_disabledLoaded ? _disabled.get() : _normal.get());
    zoomTo(1.0f, false);
}

void Button::ensureTitle() {
    if (_title) {
        return;
    }
    // The label is built only when first needed, from the stored text, font and colour, so the
    // title setters work before it exists.
    _title = Label::createWithSystemFont(_titleText, _titleFontName, _titleFontSize);
    _title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _title->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    _title->setColor(_titleColor);
    _zoomNode->addChild(_title.get(), 1);
}

void Button::setTitleText(const std::string& text) {
    _titleText = text;
    // No label is made just to show nothing, but an existing one is kept and emptied.
    if (text.empty() && !_title) {
        return;
    }
    ensureTitle();
    _title->setString(text);
    updateSizeFromRenderer();
}

void Button::setTitleColor(const Color3B& color) {
    _titleColor = color;
    if (_title) {
        _title->setColor(color);
    }
}

void Button::setTitleFontSize(float size) {
    _titleFontSize = size;
    if (_title) {
        _title->setSystemFontSize(size);
        updateSizeFromRenderer();
    }
}

void Button::setTitleFontName(const std::string& font) {
    _titleFontName = font;
    if (_title) {
        _title->setSystemFontName(font);
        updateSizeFromRenderer();
    }
}

Widget* Button::createCloneInstance() const {
    return Button::create();
}

void Button::copySpecialProperties(const Widget* model) {
    const auto* button = dynamic_cast<const Button*>(model);
    if (!button) {
        return;
    }
    loadTextures(button->_normalFile, button->_pressedFile, button->_disabledFile);
    _pressedActionEnabled = button->_pressedActionEnabled;
    _zoomScale = button->_zoomScale;
    // Plain assignments are enough on a fresh clone, which has no label yet. setTitleText comes
    // last because it creates the label from these values.
    _titleFontName = button->_titleFontName;
    _titleFontSize = button->_titleFontSize;
    _titleColor = button->_titleColor;
    setTitleText(button->_titleText);
}

}  // namespace engine::ui
