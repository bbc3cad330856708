/*
 * Turns Box2D's debug shapes into lines and points for the engine's renderer. Polygons and circles
 * end in drawClosed, axes and radii in DrawSegment, and positions pass through toPoints on the
 * way. The renderer is borrowed for one frame: GameLayer::draw sets it with the node's transform,
 * draws, and sets it back to null.
 */
#include "GLES-Render.h"

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kLineWidth = 1.0f;
constexpr int kCircleSegments = 16;

engine::Color4B toColor(const b2Color& c)
{
    // Clamping comes first because converting a float outside 0 to 255 to uint8_t is undefined.
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5, then 128.
    auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    // The debug colours are always drawn opaque.
    return engine::Color4B(channel(c.r), channel(c.g), channel(c.b), 255);
}

} // namespace

GLESDebugDraw::GLESDebugDraw() : GLESDebugDraw(1.0f) {}

GLESDebugDraw::GLESDebugDraw(float ratio) : m_fRatio(ratio), m_pRenderer(nullptr) {}

engine::Vec2 GLESDebugDraw::toPoints(const b2Vec2& metres) const
{
    // Scale before transforming, since the transform expects points: at ratio 32, 2 metres become
    // 64 points first.
    return m_transform.apply(engine::Vec2(metres.x * m_fRatio, metres.y * m_fRatio));
}

void GLESDebugDraw::drawClosed(const b2Vec2* vertices, std::size_t count, const b2Color& color)
{
    // An empty outline must stop here, as front() needs at least one point.
    if (!m_pRenderer || count == 0) return;
    std::vector<engine::Vec2> points;
    points.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i)
        points.push_back(toPoints(vertices[i]));
    // Repeating the first point closes the outline, so 4 vertices send 5 points.
    points.push_back(points.front());
    m_pRenderer->drawLines(points.data(), points.size(), toColor(color), kLineWidth);
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    // A negative count cast straight to size_t would become huge.
    drawClosed(vertices, static_cast<std::size_t>(std::max(vertexCount, 0)), color);
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color)
{
    // The renderer has no filled polygons; the outline is enough for debugging.
    drawClosed(vertices, static_cast<std::size_t>(std::max(vertexCount, 0)), color);
}

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color)
{
    b2Vec2 ring[kCircleSegments];
    for (int i = 0; i < kCircleSegments; ++i) {
        // Steps of 22.5 degrees: i = 4 lies straight above the centre, and i = 15 is joined back
        // to i = 0 by drawClosed.
        const float a = 2.0f * engine::kPi * static_cast<float>(i) / kCircleSegments;
        ring[i] = center + radius * b2Vec2(std::cos(a), std::sin(a));
    }
    drawClosed(ring, kCircleSegments, color);
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color)
{
    DrawCircle(center, radius, color);
    // The radius along the axis makes the body's rotation visible.
    DrawSegment(center, center + radius * axis, color);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color)
{
    if (!m_pRenderer) return;
    const engine::Vec2 points[2] = {toPoints(p1), toPoints(p2)};
    m_pRenderer->drawLines(points, 2, toColor(color), kLineWidth);
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf)
{
    constexpr float kAxisScale = 0.4f;
    DrawSegment(xf.p, xf.p + kAxisScale * xf.q.GetXAxis(), b2Color(1.0f, 0.0f, 0.0f));
    DrawSegment(xf.p, xf.p + kAxisScale * xf.q.GetYAxis(), b2Color(0.0f, 1.0f, 0.0f));
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color)
{
    if (!m_pRenderer) return;
    // Only the position is scaled; size reaches the renderer unchanged.
    const engine::Vec2 point = toPoints(p);
    m_pRenderer->drawPoints(&point, 1, toColor(color), size);
}
