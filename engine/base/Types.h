/*
 * Plain copyable values with no shared state, nearly all of them usable in constant expressions.
 * Rect is built from a Vec2 and a Size, and AffineTransform maps points and rectangles, composes
 * with other transforms and can be inverted. Colours convert between bytes and floats through
 * Color4F. Equality compares fields exactly, so float results that differ by rounding are unequal.
 */
#pragma once

// The value types of the engine: points, sizes, rectangles, colours and the 2D affine
// transform that maps a node's space into its parent's. Coordinates are in design points
// with y pointing up, as everywhere in the engine.

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // There is no zero check: dividing by 0 gives infinities, or NaN for a zero component.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, so it can run at compile time and is enough for comparing distances
    // against a squared limit.
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Scales to length 1, so (3, 4) becomes (0.6, 0.8). A zero vector has no direction and comes
    // back as (0, 0) instead of NaN.
    Vec2 getNormalized() const {
        const float len = length();
        return len > 0.0f ? Vec2{x / len, y / len} : Vec2{};
    }

    // Only declared here because Vec2 is incomplete inside its own body; the constexpr definitions
    // follow the struct.
    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// A free function, because a member operator cannot have the float on its left side.
constexpr Vec2 operator*(float s, const Vec2& v) {
    return v * s;
}

// Inline lets each source file that includes this header share one definition without link errors.
inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ONE{1.0f, 1.0f};
// Anchors are fractions of a width and height, with y growing upwards: the top edge is 1 and the
// bottom edge is 0.
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_LEFT{0.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_RIGHT{1.0f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_TOP{0.5f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM{0.5f, 0.0f};

using Point = Vec2;

// Negative values are accepted as they stand; nothing here clamps them.
struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const = default;

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

// Origin is the lowest x and y only while the size is not negative. With a negative width
// getMaxX() is less than getMinX(), and containsPoint() is false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    // Edges count as inside, so a touch on the border of a button still hits it.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Tests that no gap separates the two on either axis. The comparisons are strict, so
    // rectangles that merely touch count as intersecting: x ranges 0..10 and 10..20 do, 0..10 and
    // 11..20 do not.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const = default;

    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

struct Color4B;
struct Color4F;

// A default-constructed colour is white, not black.
struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr bool operator==(const Color3B& o) const = default;

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B GRAY;
};

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};
inline constexpr Color3B Color3B::RED{255, 0, 0};
inline constexpr Color3B Color3B::GREEN{0, 255, 0};
inline constexpr Color3B Color3B::BLUE{0, 0, 255};
inline constexpr Color3B Color3B::YELLOW{255, 255, 0};
inline constexpr Color3B Color3B::GRAY{166, 166, 166};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    // Takes the three channels from an opaque colour and adds the alpha, which is a byte here, not
    // a 0..1 fraction.
    constexpr Color4B(const Color3B& c, uint8_t alpha) : r(c.r), g(c.g), b(c.b), a(alpha) {}
    constexpr bool operator==(const Color4B& o) const = default;

    static const Color4B WHITE;
    static const Color4B BLACK;
};

inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};

// Channels 0..1; conversions to bytes round to nearest.
struct Color4F {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    // Explicit, so bytes never turn into fractions unnoticed. Byte 51 becomes 0.2, and toColor4B()
    // rounds it back to 51.
    constexpr explicit Color4F(const Color4B& c)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    // Alpha is already a 0..1 fraction and is stored undivided; passing 255 would be far out of
    // range.
    constexpr explicit Color4F(const Color3B& c, float alpha = 1.0f)
        : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(alpha) {}
    constexpr bool operator==(const Color4F& o) const = default;

    // Channels outside 0..1 are clamped first, so 1.5 becomes 255 instead of wrapping.
    Color4B toColor4B() const;
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    // (a, b) is where the x unit vector lands and (c, d) where the y unit vector lands; (tx, ty)
    // is where the origin lands. Brace initialisation follows this order, so moving a field would
    // silently change the meaning of each braced list.
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    constexpr Vec2 apply(const Vec2& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // Leaves out tx and ty, because a direction or a difference of two points does not change when
    // the space is moved.
    constexpr Vec2 applyToVector(const Vec2& v) const {
        return {a * v.x + c * v.y, b * v.x + d * v.y};
    }
    // The axis-aligned box that holds the transformed rectangle.
    Rect apply(const Rect& r) const;

    // (this * other)(p) == this(other(p)): `other` is applied first.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        // The offset is this transform applied to the other's offset. Order matters:
        // translation(10, 0) * scale(2, 2) takes (1, 1) to (12, 2), while scale(2, 2) *
        // translation(10, 0) takes it to (22, 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // A transform with determinant 0 yields all zeros, which sends every point to (0, 0); callers
    // that need to tell this case apart must check for it.
    AffineTransform inverse() const;
    constexpr bool operator==(const AffineTransform& o) const = default;

    static const AffineTransform IDENTITY;
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
};

// Empty braces keep the member defaults, which already form the identity.
inline constexpr AffineTransform AffineTransform::IDENTITY{};

}  // namespace engine
