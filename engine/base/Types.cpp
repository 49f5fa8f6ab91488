/*
 * Holds the conversions and transform maths that are too long for the header.
 */
#include "engine/base/Types.h"

#include <algorithm>

namespace engine {

namespace {
uint8_t toByte(float channel) {
    const float clamped = std::clamp(channel, 0.0f, 1.0f);
    // Adding 0.5 before truncation rounds: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut
    // to 255.
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}
}  // namespace

Color4B Color4F::toColor4B() const {
    return {toByte(r), toByte(g), toByte(b), toByte(a)};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed, since rotation or a negative scale can make any of them the
    // extreme.
    const Vec2 corners[4] = {
        apply(Vec2(r.getMinX(), r.getMinY())),
        apply(Vec2(r.getMaxX(), r.getMinY())),
        apply(Vec2(r.getMinX(), r.getMaxY())),
        apply(Vec2(r.getMaxX(), r.getMaxY())),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverse() const {
    const float determinant = a * d - b * c;
    if (determinant == 0.0f) {
        // A node scaled to 0 maps everything to one point; no point maps back into it.
        return {0, 0, 0, 0, 0, 0};
    }
    // Only an exact zero is caught above. The last two terms are the negated offset run through
    // the inverted linear part.
    const float k = 1.0f / determinant;
    return {k * d, -k * b, -k * c, k * a, k * (c * ty - d * tx), k * (b * tx - a * ty)};
}

}  // namespace engine
