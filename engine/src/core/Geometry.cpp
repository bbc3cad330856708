/*
 * Computes rectangle unions and intersections, and builds, combines and inverts 2D affine
 * transforms. A point maps to x' = a*x + c*y + tx and y' = b*x + d*y + ty, and concat, inverse and
 * rotation rely on that layout. Results come back as new values, and the operands stay unchanged.
 */
#include "engine/Geometry.h"

#include <algorithm>

namespace engine {

const Vec2 Vec2::ZERO{0.f, 0.f};
const Size Size::ZERO{0.f, 0.f};
const Rect Rect::ZERO{0.f, 0.f, 0.f, 0.f};
const AffineTransform AffineTransform::IDENTITY{};

// An empty rectangle still counts as a point: (5, 5, 1, 1) joined with Rect::ZERO gives (0, 0, 6,
// 6).
Rect Rect::unionWithRect(const Rect& r) const
{
    const float minX = std::min(getMinX(), r.getMinX());
    const float minY = std::min(getMinY(), r.getMinY());
    const float maxX = std::max(getMaxX(), r.getMaxX());
    const float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect Rect::intersection(const Rect& r) const
{
    const float minX = std::max(getMinX(), r.getMinX());
    const float minY = std::max(getMinY(), r.getMinY());
    const float maxX = std::min(getMaxX(), r.getMaxX());
    const float maxY = std::min(getMaxY(), r.getMaxY());
    // Rectangles that merely touch pass this test: x ranges 0..10 and 10..20 give a zero-width
    // result at x = 10, not Rect::ZERO.
    if (maxX < minX || maxY < minY) {
        return Rect::ZERO;
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// A rotated rectangle is no longer axis-aligned, so the result is the box around its four mapped
// corners.
Rect AffineTransform::apply(const Rect& r) const
{
    const Vec2 corners[4] = {
        apply(Vec2(r.getMinX(), r.getMinY())),
        apply(Vec2(r.getMaxX(), r.getMinY())),
        apply(Vec2(r.getMaxX(), r.getMaxY())),
        apply(Vec2(r.getMinX(), r.getMaxY())),
    };
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The result applies f first and then this transform, so the order of operands matters.
AffineTransform AffineTransform::concat(const AffineTransform& f) const
{
    AffineTransform r;
    r.a = a * f.a + c * f.b;
    r.b = b * f.a + d * f.b;
    r.c = a * f.c + c * f.d;
    r.d = b * f.c + d * f.d;
    r.tx = a * f.tx + c * f.ty + tx;
    r.ty = b * f.tx + d * f.ty + ty;
    return r;
}

AffineTransform AffineTransform::inverse() const
{
    const float det = a * d - b * c;
    AffineTransform r;
    // A collapsed transform has no inverse; the all-zero result sends points to (0, 0) instead of
    // dividing by zero.
    if (det == 0.f) {
        r.a = r.b = r.c = r.d = r.tx = r.ty = 0.f;
        return r;
    }
    const float inv = 1.f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = (c * ty - d * tx) * inv;
    r.ty = (b * tx - a * ty) * inv;
    return r;
}

AffineTransform AffineTransform::rotation(float degrees)
{
    // Clockwise in a y-up space: +90 degrees takes +x to -y.
    const float rad = degreesToRadians(degrees);
    const float s = std::sin(rad);
    const float co = std::cos(rad);
    AffineTransform t;
    t.a = co;
    t.b = -s;
    t.c = s;
    t.d = co;
    return t;
}

} // namespace engine
