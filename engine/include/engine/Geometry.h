#pragma once

#include <cmath>

namespace engine {

/// A point or vector in points (design units unless said otherwise).
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    /// The origin, or the point (`px`, `py`).
    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    /// Component-wise arithmetic; `/` by zero gives infinities as floats do. Equality is exact, without tolerance.
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    /// Length and squared length (cheaper, for comparisons).
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    /// Distance to `o`.
    float distance(const Vec2& o) const { return (*this - o).length(); }
    /// Dot product, and the z of the 3D cross product (positive when `o` is counter-clockwise of this).
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
    /// Unit vector in the same direction; the zero vector stays zero.
    Vec2 normalized() const { float l = length(); return l > 0.f ? Vec2(x / l, y / l) : Vec2(); }
    /// Angle from the +x axis in radians, counter-clockwise, in (-pi, pi].
    float angle() const { return std::atan2(y, x); }
    /// Linear interpolation: this at t = 0, `o` at t = 1.
    constexpr Vec2 lerp(const Vec2& o, float t) const { return {x + (o.x - x) * t, y + (o.y - y) * t}; }

    static const Vec2 ZERO;
};

/// Scalar times vector, so `2.f * v` reads as `v * 2.f`.
inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

/// A width and height in points.
struct Size {
    float width = 0.f;
    float height = 0.f;

    /// An empty size, or `w` x `h`.
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    /// Exact comparison and uniform scaling.
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }

    static const Size ZERO;
};

/// An axis-aligned rectangle: origin is the bottom-left corner (y up), as everywhere in the engine.
struct Rect {
    Vec2 origin;
    Size size;

    /// The zero rectangle, or one from its bottom-left corner and size.
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    /// Left, centre and right edge in x; bottom, centre and top in y (y up).
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr float getMaxY() const { return origin.y + size.height; }

    /// True when `p` lies inside or on the edge.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    /// True when the rectangles overlap (touching edges count).
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() || r.getMaxY() < getMinY());
    }
    /// The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;
    /// The overlap, or a zero rectangle when there is none.
    Rect intersection(const Rect& r) const;
    /// Exact comparison of origin and size.
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

    static const Rect ZERO;
};

/// A 2D affine transform without skew in the scene graph's use: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;

    /// `p` mapped through the transform.
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// Bounding box of `r` after the transform.
    Rect apply(const Rect& r) const;
    /// `this` applied after `first`: result(p) = this(first(p)).
    AffineTransform concat(const AffineTransform& first) const;
    /// The inverse; a singular transform (zero scale) returns identity-free zeros that map everything to the origin.
    AffineTransform inverse() const;
    /// True only for the exact identity.
    constexpr bool isIdentity() const { return a == 1.f && b == 0.f && c == 0.f && d == 1.f && tx == 0.f && ty == 0.f; }

    /// A pure translation by (`x`, `y`), and a pure scale about the origin.
    static AffineTransform translation(float x, float y) { AffineTransform t; t.tx = x; t.ty = y; return t; }
    static AffineTransform scale(float sx, float sy) { AffineTransform t; t.a = sx; t.d = sy; return t; }
    /// Clockwise rotation by `degrees` (the scene graph's sense of rotation).
    static AffineTransform rotation(float degrees);

    static const AffineTransform IDENTITY;
};

constexpr float kPi = 3.14159265358979323846f;
/// Angle unit conversions; the scene graph uses degrees, the math library radians.
inline constexpr float degreesToRadians(float d) { return d * kPi / 180.f; }
inline constexpr float radiansToDegrees(float r) { return r * 180.f / kPi; }

} // namespace engine
