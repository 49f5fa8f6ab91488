/*
 * Draws a progress bar by cutting its sprite's texture rectangle and scaling what remains. The
 * setters and size changes store their value and then lead to updateBar, which recomputes
 * rectangle, scale, anchor and position from the stored fields, so they can be called in varied
 * order once init has made the sprite. The full picture size is kept in _textureSize, separately
 * from the sprite, whose rectangle is narrowed as the percentage falls.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

#include "engine/nodes/Sprite.h"
#include "engine/textures/Texture2D.h"

namespace engine::ui {

LoadingBar* LoadingBar::create() {
    return createAutoreleased<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& textureFile, float percent) {
    return create(textureFile, Direction::LEFT, percent);
}

LoadingBar* LoadingBar::create(const std::string& textureFile, Direction direction, float percent) {
    LoadingBar* bar = create();
    if (bar) {
        bar->loadTexture(textureFile);
        bar->setDirection(direction);
        bar->setPercent(percent);
    }
    return bar;
}

LoadingBar::LoadingBar() = default;
LoadingBar::~LoadingBar() = default;

bool LoadingBar::init() {
    if (!Widget::init()) {
        return false;
    }
    // The sprite starts without a picture, so _textureSize is zero and updateBar keeps it hidden
    // until loadTexture succeeds.
    _renderer = Sprite::create();
    addProtectedChild(_renderer.get(), -1);
    ignoreContentAdaptWithSize(true);
    return true;
}

bool LoadingBar::loadTexture(const std::string& textureFile) {
    // The name is kept even if loading fails, so a clone tries the same file.
    _textureFile = textureFile;
    const bool loaded = !textureFile.empty() && _renderer->setTexture(textureFile);
    if (!loaded) {
        // Drops the previous picture, so a failed load leaves an empty bar, not the old one. The
        // cast names the pointer overload.
        _renderer->setTexture(static_cast<Texture2D*>(nullptr));
    }
    Texture2D* texture = _renderer->getTexture();
    _textureSize = texture ? texture->getContentSize() : Size::ZERO;
    updateSizeFromRenderer();
    updateBar();
    return loaded;
}

void LoadingBar::setDirection(Direction direction) {
    _direction = direction;
    updateBar();
}

void LoadingBar::setPercent(float percent) {
    _percent = std::clamp(percent, 0.0f, 100.0f);
    updateBar();
}

Size LoadingBar::getVirtualRendererSize() const {
    return _textureSize;
}

void LoadingBar::onSizeChanged() {
    updateBar();
}

// The shown part is the first (LEFT) or last (RIGHT) percent of the picture's columns,
// stretched by the same factor as the whole picture would be.
void LoadingBar::updateBar() {
    if (!_renderer) {
        return;
    }
    const Size& size = getContentSize();
    if (_textureSize.width <= 0.0f || _textureSize.height <= 0.0f) {
        _renderer->setVisible(false);
        return;
    }
    // With a picture 200 wide at 25 percent, 50 columns show: from 0 for LEFT, from 150 for RIGHT.
    const float shownWidth = _textureSize.width * _percent / 100.0f;
    _renderer->setVisible(shownWidth > 0.0f);
    const float left = _direction == Direction::LEFT ? 0.0f : _textureSize.width - shownWidth;
    _renderer->setTextureRect(Rect(left, 0.0f, shownWidth, _textureSize.height));
    const bool natural = isIgnoreContentAdaptWithSize();
    // The scale divides by the full width, not the shown one. With content 400 wide and a picture
    // of 200 it is 2, so 50 columns cover 100 units.
    const float scaleX = natural ? 1.0f : size.width / _textureSize.width;
    const float scaleY = natural ? 1.0f : size.height / _textureSize.height;
    _renderer->setScale(scaleX, scaleY);
    // The anchor sits on the edge the bar grows from, which keeps that edge fixed while the
    // percentage changes.
    if (_direction == Direction::LEFT) {
        _renderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE_LEFT);
        _renderer->setPosition(0.0f, size.height * 0.5f);
    } else {
        _renderer->setAnchorPoint(Vec2::ANCHOR_MIDDLE_RIGHT);
        _renderer->setPosition(size.width, size.height * 0.5f);
    }
}

Widget* LoadingBar::createCloneInstance() const {
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(const Widget* model) {
    const auto* bar = dynamic_cast<const LoadingBar*>(model);
    if (!bar) {
        return;
    }
    loadTexture(bar->_textureFile);
    // Assigned directly because setPercent below refreshes the bar with both values.
    _direction = bar->_direction;
    setPercent(bar->_percent);
}

}  // namespace engine::ui
