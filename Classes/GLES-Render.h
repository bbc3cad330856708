#pragma once

#include <box2d/b2_draw.h>

#include "engine/Geometry.h"

#include <cstddef>

namespace engine {
class Renderer;
}

// Draws Box2D's debug primitives through the engine's renderer. The level only uses it for the sight line
// (segments and points), but every primitive is drawn so it can also show the whole world while debugging.
// Positions come in metres and are drawn in scene points at `ratio` points per metre.
class GLESDebugDraw : public b2Draw {
public:
    GLESDebugDraw();
    explicit GLESDebugDraw(float ratio);

    // The renderer of the frame being drawn; null (the default) makes every call a no-op. Not owned.
    void setRenderer(engine::Renderer* renderer) { m_pRenderer = renderer; }
    engine::Renderer* getRenderer() const { return m_pRenderer; }
    // Scene points to the renderer's points: the transform of the node that draws (identity by default).
    void setTransform(const engine::AffineTransform& transform) { m_transform = transform; }
    float getRatio() const { return m_fRatio; }

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

private:
    void drawClosed(const b2Vec2* vertices, std::size_t count, const b2Color& color);
    engine::Vec2 toPoints(const b2Vec2& metres) const;

    float m_fRatio;
    engine::Renderer* m_pRenderer;
    engine::AffineTransform m_transform;
};
