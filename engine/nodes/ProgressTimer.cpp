/*
 * Computes the visible part of a sprite as a polygon in content space and draws it as a triangle
 * fan with the sprite's texture. draw() takes the polygon from getRadialOutline or getBarRect,
 * depending on the type, and drawTriangles adds world positions, colour and texture coordinates.
 * The setters clamp their input, so the geometry code relies on a percentage of 0 to 100 and a
 * midpoint inside the rectangle. The shape is worked out afresh at each draw from the current
 * fields.
 */
#include "engine/nodes/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/scene/DrawList.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Clockwise angle from straight up, 0..2π. `mirrored` measures anticlockwise instead.
float sweepAngle(const Vec2& fromCentre, bool mirrored) {
    const float x = mirrored ? -fromCentre.x : fromCentre.x;
    // The arguments are swapped from the usual atan2(y, x), which puts zero at straight up and
    // makes angles grow clockwise: (1, 0) gives π/2, and (-1, 0) gives -π/2, turned into 3π/2
    // below.
    float angle = std::atan2(x, fromCentre.y);
    if (angle < 0.0f) {
        angle += kTwoPi;
    }
    return angle;
}

// Where the ray from the centre at the sweep angle leaves the rectangle [0,w] x [0,h].
Vec2 rayToEdge(const Vec2& centre, const Size& size, float angle, bool mirrored) {
    Vec2 direction(std::sin(angle), std::cos(angle));
    if (mirrored) {
        direction.x = -direction.x;
    }
    // t is the distance to the nearest side the ray heads for. With a 100 x 50 size, the centre at
    // (50, 25) and an angle of π/4, the right side is 70.7 away and the top 35.4, so the ray ends
    // at (75, 50).
    float t = std::numeric_limits<float>::max();
    // A component this close to zero means the ray runs along that axis's sides; dividing by it
    // would give a meaningless distance. This also covers the full turn, where the float sine is
    // not exactly 0.
    if (direction.x > 1e-6f) {
        t = std::min(t, (size.width - centre.x) / direction.x);
    } else if (direction.x < -1e-6f) {
        t = std::min(t, -centre.x / direction.x);
    }
    if (direction.y > 1e-6f) {
        t = std::min(t, (size.height - centre.y) / direction.y);
    } else if (direction.y < -1e-6f) {
        t = std::min(t, -centre.y / direction.y);
    }
    if (t == std::numeric_limits<float>::max()) {
        t = 0.0f;
    }
    return centre + direction * t;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    // The timer is handed to autorelease only after it is set up; on failure it is deleted
    // directly and no pool knows of it.
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::ProgressTimer() {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

ProgressTimer::~ProgressTimer() = default;

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init() || !sprite) {
        return false;
    }
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    // The size is copied at this moment. texCoordAt divides by the sprite's own size, so call
    // setSprite again after changing the sprite's rectangle.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) {
    // std::clamp passes NaN through, because its comparisons are all false, so NaN is turned into
    // 0 first.
    if (std::isnan(percentage)) {
        percentage = 0.0f;
    }
    _percentage = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    _midpoint = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    _barChangeRate = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

// At 25 % of a 100 x 100 square with a centred midpoint, the end angle is π/2 and the outline is
// (50, 50), (50, 100), (100, 100), (100, 50).
std::vector<Vec2> ProgressTimer::getRadialOutline() const {
    std::vector<Vec2> outline;
    if (_percentage <= 0.0f) {
        return outline;
    }
    const Size& size = getContentSize();
    const Vec2 centre(_midpoint.x * size.width, _midpoint.y * size.height);
    const float end = kTwoPi * _percentage / 100.0f;

    outline.push_back(centre);
    outline.push_back(rayToEdge(centre, size, 0.0f, _reverse));
    // The rectangle's corners inside the sweep, in sweep order.
    std::vector<std::pair<float, Vec2>> corners;
    for (const Vec2& corner : {Vec2(0.0f, 0.0f), Vec2(size.width, 0.0f),
                               Vec2(size.width, size.height), Vec2(0.0f, size.height)}) {
        const Vec2 fromCentre = corner - centre;
        // A midpoint on a corner leaves that corner without a direction, and the fan already
        // starts there.
        if (fromCentre.lengthSquared() <= 0.0f) {
            continue;
        }
        const float angle = sweepAngle(fromCentre, _reverse);
        // The bounds are strict because the two rays add the points at angle 0 and at the end
        // angle themselves.
        if (angle > 0.0f && angle < end) {
            corners.emplace_back(angle, corner);
        }
    }
    // The corners were visited in a fixed order around the rectangle; the fan needs them by angle,
    // or its triangles would overlap.
    std::sort(corners.begin(), corners.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [angle, corner] : corners) {
        outline.push_back(corner);
    }
    outline.push_back(rayToEdge(centre, size, end, _reverse));
    return outline;
}

Rect ProgressTimer::getBarRect() const {
    const Size& size = getContentSize();
    const float alpha = _percentage / 100.0f;
    const Vec2 midpoint = _reverse ? Vec2(1.0f - _midpoint.x, 1.0f - _midpoint.y) : _midpoint;
    // Half the shown extent on each axis, as a fraction of the size.
    const Vec2 half((1.0f - _barChangeRate.x + alpha * _barChangeRate.x) * 0.5f,
                    (1.0f - _barChangeRate.y + alpha * _barChangeRate.y) * 0.5f);
    Vec2 low = midpoint - half;
    Vec2 high = midpoint + half;
    // A bar that would stick out on one side grows from that edge instead.
    if (low.x < 0.0f) {
        // The overhang moves to the other side, so the length is kept: midpoint 0 at 40 % gives
        // -0.2..0.2, which becomes 0..0.4.
        high.x -= low.x;
        low.x = 0.0f;
    }
    if (high.x > 1.0f) {
        low.x -= high.x - 1.0f;
        high.x = 1.0f;
    }
    if (low.y < 0.0f) {
        high.y -= low.y;
        low.y = 0.0f;
    }
    if (high.y > 1.0f) {
        low.y -= high.y - 1.0f;
        high.y = 1.0f;
    }
    // The extent is at most 1, so only rounding in the shifts can leave a low edge just under 0.
    low = Vec2(std::max(low.x, 0.0f), std::max(low.y, 0.0f));
    return Rect(low.x * size.width, low.y * size.height, (high.x - low.x) * size.width,
                (high.y - low.y) * size.height);
}

void ProgressTimer::drawTriangles(DrawList& drawList, const AffineTransform& nodeToWorld,
                                  const std::vector<Vec2>& points) const {
    if (points.size() < 3 || !_sprite || !_sprite->getTexture()) {
        return;
    }
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    std::vector<DrawVertex> vertices;
    // A fan over n points has n - 2 triangles, so the bar's four points give six vertices.
    vertices.reserve((points.size() - 2) * 3);
    // A fan around points[0].
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        for (const Vec2& p : {points[0], points[i], points[i + 1]}) {
            vertices.push_back({nodeToWorld.apply(p), color, _sprite->texCoordAt(p)});
        }
    }
    drawList.addTriangles(_sprite->getTexture(), _sprite->getBlendMode(), vertices.data(),
                          static_cast<uint32_t>(vertices.size()));
}

void ProgressTimer::draw(DrawList& drawList, const AffineTransform& nodeToWorld) {
    if (_type == Type::RADIAL) {
        drawTriangles(drawList, nodeToWorld, getRadialOutline());
        return;
    }
    const Rect bar = getBarRect();
    if (bar.size.width <= 0.0f || bar.size.height <= 0.0f) {
        return;
    }
    drawTriangles(drawList, nodeToWorld,
                  {Vec2(bar.getMinX(), bar.getMinY()), Vec2(bar.getMaxX(), bar.getMinY()),
                   Vec2(bar.getMaxX(), bar.getMaxY()), Vec2(bar.getMinX(), bar.getMaxY())});
}

}  // namespace engine
