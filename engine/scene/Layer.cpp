/*
 * Sets up nodes the size of the design area and fills them with a colour where asked. The ways to
 * make a LayerColor lead to initWithColor, which builds on Layer::init. The fill is kept as the
 * node's own colour and opacity, and draw reads the displayed values back each time.
 */
#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"
#include "engine/scene/DrawList.h"

namespace engine {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Read once: a later setDesignResolutionSize does not resize an existing layer.
    setContentSize(Director::getInstance()->getWinSize());
    return Node::init();
}

bool Layer::onTouchBegan(Touch*, Event*) {
    return false;
}

void Layer::onTouchMoved(Touch*, Event*) {}

void Layer::onTouchEnded(Touch*, Event*) {}

void Layer::onTouchCancelled(Touch*, Event*) {}

void Layer::onKeyPressed(KeyCode, Event*) {}

void Layer::onKeyReleased(KeyCode, Event*) {}

LayerColor* LayerColor::create() {
    return createAutoreleased<LayerColor>();
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size size = Director::getInstance()->getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        // Not yet in the autorelease pool, so a failed layer is deleted directly.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    const Size size = Director::getInstance()->getWinSize();
    // Opacity 0: a layer made without a colour stays invisible until it is given an opacity.
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Has to run first, since it sets the full design size, which would overwrite the size given
    // here.
    if (!Layer::init()) {
        return false;
    }
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(DrawList& drawList, const AffineTransform& nodeToWorld) {
    const Color3B& rgb = getDisplayedColor();
    // The rectangle starts at the node's own origin; nodeToWorld alone places it.
    drawList.addColorRect(nodeToWorld, Rect(Vec2::ZERO, getContentSize()),
                          Color4B(rgb, getDisplayedOpacity()));
}

}  // namespace engine
