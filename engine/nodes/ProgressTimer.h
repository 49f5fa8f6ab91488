#pragma once

// Shows part of a sprite by a percentage: a pie (RADIAL) or a strip (BAR).
//
// RADIAL: a pie slice around the midpoint, starting straight up (12 o'clock) and sweeping
// clockwise through percentage / 100 of a full turn; reversed, it sweeps anticlockwise.
// BAR: a rectangle that grows from the midpoint. Each axis grows by its bar change rate
// (0: always full, 1: from nothing to full); a midpoint on an edge (0 or 1) makes the bar
// grow away from that edge. Reversed, the bar grows from the mirrored midpoint, i.e. from
// the other end.
//
// The midpoint is a fraction of the content size (default 0.5, 0.5); the percentage is
// clamped to 0..100. The timer's content size is its sprite's.

#include <vector>

#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Node.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // nullptr when sprite is null.
    static ProgressTimer* create(Sprite* sprite);

    ProgressTimer();
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    // --- the shape shown, in the content space --------------------------------------------
    // RADIAL: the centre followed by the outline points of the slice, in sweep order;
    // empty at 0 %. At 100 % the outline runs all the way round the rectangle.
    std::vector<Vec2> getRadialOutline() const;
    // BAR: the rectangle shown (zero size at 0 % on a growing axis).
    Rect getBarRect() const;

    void draw(DrawList& drawList, const AffineTransform& nodeToWorld) override;

private:
    void drawTriangles(DrawList& drawList, const AffineTransform& nodeToWorld,
                       const std::vector<Vec2>& points) const;

    RefPtr<Sprite> _sprite;
    Type _type = Type::RADIAL;
    float _percentage = 0.0f;
    bool _reverse = false;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
};

}  // namespace engine
