/*
 * Shows a texture, or a rectangle of it, as one quad. The factories that take a picture build the
 * sprite, run an init method and hand the sprite out autoreleased only when that succeeded. Both
 * init paths and the file name form of setTexture end in the pointer form, which selects the whole
 * texture again, so a custom setTextureRect has to come after it. Drawing takes its corners from
 * the content size and maps them through texCoordAt, where the flips take effect.
 */
#include "engine/nodes/Sprite.h"

#include "base/Log.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& filename) {
    auto* sprite = new Sprite();
    // Not yet in the autorelease pool at this point, so a failed sprite is deleted directly.
    if (!sprite->initWithFile(filename)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    if (!sprite->initWithTexture(texture)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Sprite::Sprite() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Sprite::~Sprite() = default;

bool Sprite::init() {
    return Node::init();
}

bool Sprite::initWithFile(const std::string& filename) {
    if (!init()) {
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        base::log("Sprite::create %s: the picture cannot be loaded", filename.c_str());
        return false;
    }
    setTexture(texture);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!init() || !texture) {
        return false;
    }
    setTexture(texture);
    return true;
}

bool Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        base::log("Sprite::setTexture %s: the picture cannot be loaded", filename.c_str());
        return false;
    }
    setTexture(texture);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    _texture = texture;
    // With nullptr the old rectangle and content size stay, and draw stops at its texture check.
    if (texture) {
        setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    }
}

void Sprite::setTextureRect(const Rect& rectPixels) {
    _textureRect = rectPixels;
    setContentSize(rectPixels.size);
}

// Example: a 100x50 texture with rectangle origin (20, 10) and size 40x20. Content point (0, 0)
// gives fx 0 and fy 1, so u = 20 / 100 = 0.2 and v = 30 / 50 = 0.6. Flipped in x, fx becomes 1 and
// u = 60 / 100 = 0.6.
Vec2 Sprite::texCoordAt(const Vec2& contentPoint) const {
    if (!_texture || _texture->getPixelsWide() <= 0 || _texture->getPixelsHigh() <= 0) {
        return Vec2::ZERO;
    }
    const Size& size = getContentSize();
    // An empty content size would divide by zero here, so the fraction falls back to 0.
    float fx = size.width > 0.0f ? contentPoint.x / size.width : 0.0f;
    // Content y runs up, texture rows run down.
    float fy = size.height > 0.0f ? 1.0f - contentPoint.y / size.height : 0.0f;
    if (_flippedX) {
        fx = 1.0f - fx;
    }
    if (_flippedY) {
        fy = 1.0f - fy;
    }
    const float u = (_textureRect.getMinX() + fx * _textureRect.size.width) /
                    static_cast<float>(_texture->getPixelsWide());
    const float v = (_textureRect.getMinY() + fy * _textureRect.size.height) /
                    static_cast<float>(_texture->getPixelsHigh());
    return Vec2(u, v);
}

Color4B Sprite::vertexColor() const {
    return Color4B(getDisplayedColor(), getDisplayedOpacity());
}

void Sprite::draw(DrawList& drawList, const AffineTransform& nodeToWorld) {
    if (!_texture) {
        return;
    }
    const Size& size = getContentSize();
    const Color4B color = vertexColor();
    const Vec2 points[4] = {Vec2(0.0f, 0.0f), Vec2(size.width, 0.0f), Vec2(size.width, size.height),
                            Vec2(0.0f, size.height)};
    DrawVertex corners[4];
    for (int i = 0; i < 4; ++i) {
        // The corner positions ignore the flips; only the texture coordinates change.
        corners[i] = {nodeToWorld.apply(points[i]), color, texCoordAt(points[i])};
    }
    drawList.addQuad(_texture.get(), _blend, corners);
}

}  // namespace engine
