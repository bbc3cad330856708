#pragma once

#include "engine/Color.h"
#include "engine/Geometry.h"

#include <cmath>
#include <cstddef>

namespace engine {

class Texture2D;

/// One corner of a textured quad: design-space position (y up), texture coordinates in 0..1 (v down), colour.
struct Vertex {
    Vec2 position;
    float u = 0.f;
    float v = 0.f;
    Color4B color;
};

/// What a renderer drew in a frame; benchmarks and tests read it.
struct RenderStats {
    std::size_t quads = 0;
    std::size_t drawCalls = 0;
    std::size_t textureSwitches = 0;
    std::size_t lines = 0;

    /// Zeroes every counter; `beginFrame` calls it.
    void reset() { *this = RenderStats(); }
};

/// The one drawing interface nodes talk to. The null backend only counts; the SDL backend draws.
/// All coordinates are design points (540 x 960 surface, origin bottom left); the backend maps them to pixels.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Starts a frame: clears to black and resets the stats.
    virtual void beginFrame() = 0;
    /// Ends a frame (flushes batches, presents when there is a window).
    virtual void endFrame() = 0;
    /// Draws a quad from corners in order bottom-left, bottom-right, top-right, top-left. A null texture fills
    /// with the vertex colours.
    virtual void drawQuad(Texture2D* texture, const Vertex corners[4], BlendMode blend) = 0;
    /// Draws a polyline through `count` points, `width` points wide.
    virtual void drawLines(const Vec2* points, std::size_t count, const Color4B& color, float width) = 0;
    /// Draws square points `size` points wide.
    virtual void drawPoints(const Vec2* points, std::size_t count, const Color4B& color, float size) = 0;
    /// Restricts drawing to `worldRect` intersected with the current clip, until the matching `popClip`.
    virtual void pushClip(const Rect& worldRect) = 0;
    /// Restores the clip from before the matching `pushClip`; an unmatched pop changes nothing (the SDL backend
    /// logs it).
    virtual void popClip() = 0;
    /// Makes `texture` ready to draw now (decoded and uploaded), so that its first draw costs no more than any
    /// other. Called between frames, never inside one. The default does nothing: a renderer without pixels has
    /// nothing to prepare.
    virtual void prepareTexture(Texture2D* texture) { (void)texture; }

    /// What was drawn since the last `beginFrame`.
    const RenderStats& getStats() const { return m_stats; }

    /// False when `localRect` placed by `nodeToWorld` lies wholly outside the surface, so nothing of it could be
    /// seen: nodes skip such quads before computing them. Everything is visible to a renderer with no surface.
    bool isVisible(const AffineTransform& nodeToWorld, const Rect& localRect) const
    {
        // The box around the turned rectangle: its centre and half extents in world space.
        const float hw = localRect.size.width * 0.5f, hh = localRect.size.height * 0.5f;
        const Vec2 centre = nodeToWorld.apply(Vec2(localRect.origin.x + hw, localRect.origin.y + hh));
        const float ex = std::fabs(nodeToWorld.a) * hw + std::fabs(nodeToWorld.c) * hh;
        const float ey = std::fabs(nodeToWorld.b) * hw + std::fabs(nodeToWorld.d) * hh;
        // A point of slack: a box touching the edge may still colour its pixels there.
        return centre.x + ex >= m_visibleRect.getMinX() - 1.f && centre.x - ex <= m_visibleRect.getMaxX() + 1.f &&
               centre.y + ey >= m_visibleRect.getMinY() - 1.f && centre.y - ey <= m_visibleRect.getMaxY() + 1.f;
    }

protected:
    RenderStats m_stats;
    /// The surface in design points; backends set it to what they draw onto.
    Rect m_visibleRect{-1e30f, -1e30f, 2e30f, 2e30f};
};

} // namespace engine
