/*
 * Draws a panel's background and works out the world rectangle its children are cut to. The colour
 * is drawn directly in draw from the stored colour fields, while the picture is a protected child
 * sprite that is created on first use and removed when the name is cleared. Clipping is only a
 * flag here; getClippingRect combines the layout's rectangle with those of its clipping ancestors
 * each time it is asked.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/nodes/Sprite.h"
#include "engine/scene/DrawList.h"

namespace engine::ui {

namespace {

Rect intersection(const Rect& a, const Rect& b) {
    const float minX = std::max(a.getMinX(), b.getMinX());
    const float minY = std::max(a.getMinY(), b.getMinY());
    const float maxX = std::min(a.getMaxX(), b.getMaxX());
    const float maxY = std::min(a.getMaxY(), b.getMaxY());
    // Rectangles that don't meet get a zero size instead of a negative one: x ranges 0 to 10 and
    // 20 to 30 give minX 20, maxX 10 and width 0.
    return Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
}

Color4B withOpacity(const Color3B& color, float opacity) {
    // Adding 0.5 before the cast rounds to the nearest step. The clamp limits the sum to 255.5,
    // which still truncates to 255.
    return Color4B(color, static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f) + 0.5f));
}

}  // namespace

Layout* Layout::create() {
    return createAutoreleased<Layout>();
}

Layout::Layout() = default;
Layout::~Layout() = default;

bool Layout::init() {
    if (!Widget::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

void Layout::setBackGroundColor(const Color3B& start, const Color3B& end) {
    _gradientStart = start;
    _gradientEnd = end;
}

bool Layout::setBackGroundImage(const std::string& file) {
    if (file.empty()) {
        removeBackGroundImage();
        return true;
    }
    // Later calls reuse the sprite, so changing the file doesn't add a second child.
    if (!_backGroundImage) {
        _backGroundImage = Sprite::create();
        _backGroundImage->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        addProtectedChild(_backGroundImage.get(), -1);
    }
    _backGroundImageFile = file;
    const bool loaded = _backGroundImage->setTexture(file);
    // The widget's size hasn't changed, so the centring has to be asked for; a new sprite would
    // otherwise stay where it was created.
    onSizeChanged();
    return loaded;
}

void Layout::removeBackGroundImage() {
    if (_backGroundImage) {
        removeProtectedChild(_backGroundImage.get());
        _backGroundImage = nullptr;
    }
    _backGroundImageFile.clear();
}

Size Layout::getBackGroundImageTextureSize() const {
    return _backGroundImage ? _backGroundImage->getContentSize() : Size::ZERO;
}

void Layout::onSizeChanged() {
    if (_backGroundImage) {
        const Size& size = getContentSize();
        _backGroundImage->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
}

Rect Layout::getClippingRect() const {
    Rect rect = getNodeToWorldTransform().apply(Rect(Vec2::ZERO, getContentSize()));
    // Goes all the way up, not just to the nearest clipping layout, and passes over other nodes.
    // An x range of 0 to 300 under a clipping ancestor at 50 to 200 becomes 50 to 200.
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (const auto* layout = dynamic_cast<const Layout*>(node);
            layout && layout->isClippingEnabled()) {
            rect = intersection(rect, layout->getNodeToWorldTransform().apply(
                                          Rect(Vec2::ZERO, layout->getContentSize())));
        }
    }
    return rect;
}

void Layout::draw(DrawList& drawList, const AffineTransform& nodeToWorld) {
    if (_colorType == BackGroundColorType::NONE) {
        return;
    }
    // The two opacities multiply: a colour opacity of 128 on a node displayed at 128 gives 128 *
    // 128 / 255, about 64.
    const float opacity = _colorOpacity * (getDisplayedOpacity() / 255.0f);
    const Rect rect(Vec2::ZERO, getContentSize());
    if (_colorType == BackGroundColorType::SOLID) {
        drawList.addColorRect(nodeToWorld, rect, withOpacity(_color, opacity));
        return;
    }
    const Color4B bottom = withOpacity(_gradientStart, opacity);
    const Color4B top = withOpacity(_gradientEnd, opacity);
    // Corners run from lower left to lower right, upper right and upper left. The lower two take
    // the start colour and the upper two the end colour, which makes the gradient without a
    // texture.
    const DrawVertex corners[4] = {
        {nodeToWorld.apply(Vec2(rect.getMinX(), rect.getMinY())), bottom, Vec2(0, 1)},
        {nodeToWorld.apply(Vec2(rect.getMaxX(), rect.getMinY())), bottom, Vec2(1, 1)},
        {nodeToWorld.apply(Vec2(rect.getMaxX(), rect.getMaxY())), top, Vec2(1, 0)},
        {nodeToWorld.apply(Vec2(rect.getMinX(), rect.getMaxY())), top, Vec2(0, 0)},
    };
    drawList.addQuad(nullptr, BlendMode::Alpha, corners);
}

Widget* Layout::createCloneInstance() const {
    return Layout::create();
}

void Layout::copySpecialProperties(const Widget* model) {
    const auto* layout = dynamic_cast<const Layout*>(model);
    if (!layout) {
        return;
    }
    _colorType = layout->_colorType;
    _color = layout->_color;
    _gradientStart = layout->_gradientStart;
    _gradientEnd = layout->_gradientEnd;
    _colorOpacity = layout->_colorOpacity;
    _clippingEnabled = layout->_clippingEnabled;
    // An empty name removes the picture, so a model without one yields a copy without one.
    setBackGroundImage(layout->_backGroundImageFile);
}

}  // namespace engine::ui
