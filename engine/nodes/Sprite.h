#pragma once

// A node that shows a texture, or a rectangle of one. Its content size is the rectangle's
// size (the texture's pixels: the engine has no content scale). Changing the texture keeps
// everything that is the node's own: position, scale, rotation, anchor, colour, opacity,
// children, actions and schedules. Flipping mirrors the picture inside the node without
// changing its geometry.

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class Sprite : public Node {
public:
    // A sprite with no picture yet.
    static Sprite* create();
    // Through the texture cache; nullptr (logged) when the file cannot be loaded.
    static Sprite* create(const std::string& filename);
    static Sprite* createWithTexture(Texture2D* texture);

    Sprite();
    ~Sprite() override;
    bool init() override;
    bool initWithFile(const std::string& filename);
    bool initWithTexture(Texture2D* texture);

    // Shows the file's texture (loaded through the cache). When it cannot be loaded the
    // sprite keeps its picture and false is returned (logged).
    bool setTexture(const std::string& filename);
    // The whole texture; nullptr shows nothing (the content size stays).
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture.get(); }

    // The part of the texture shown, in its pixels from the top-left corner; the content
    // size becomes the rectangle's size.
    void setTextureRect(const Rect& rectPixels);
    const Rect& getTextureRect() const { return _textureRect; }

    void setFlippedX(bool flipped) { _flippedX = flipped; }
    void setFlippedY(bool flipped) { _flippedY = flipped; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    void setBlendMode(BlendMode blend) { _blend = blend; }
    BlendMode getBlendMode() const { return _blend; }

    // Texture coordinates (0..1 from the texture's top-left) of a point of the content
    // space, flips included; used by nodes that draw parts of a sprite.
    Vec2 texCoordAt(const Vec2& contentPoint) const;
    // Displayed colour and opacity as one vertex colour.
    Color4B vertexColor() const;

    void draw(DrawList& drawList, const AffineTransform& nodeToWorld) override;

private:
    RefPtr<Texture2D> _texture;
    Rect _textureRect;
    bool _flippedX = false;
    bool _flippedY = false;
    BlendMode _blend = BlendMode::Alpha;
};

}  // namespace engine
