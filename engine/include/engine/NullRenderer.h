#pragma once

#include "engine/Renderer.h"

#include <vector>

namespace engine {

/// The headless renderer: draws nothing, counts what would be drawn (quads, draw calls, texture switches, lines),
/// and tracks the clip stack so clipped nodes can be tested. Consecutive quads of the same texture and blend count
/// as one draw call.
class NullRenderer : public Renderer {
public:
    /// A renderer with zeroed stats and no clip pushed.
    NullRenderer() = default;
    ~NullRenderer() override = default;

    /// Renderer calls that only count; see `Renderer` for each contract. `beginFrame` also empties the clip
    /// stack; `endFrame` adds to the frame count.
    void beginFrame() override;
    void endFrame() override;
    void drawQuad(Texture2D* texture, const Vertex corners[4], BlendMode blend) override;
    void drawLines(const Vec2* points, std::size_t count, const Color4B& color, float width) override;
    void drawPoints(const Vec2* points, std::size_t count, const Color4B& color, float size) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    /// Frames ended so far.
    std::size_t getFrameCount() const { return m_frames; }
    /// The current clip rectangle (the design area when nothing is pushed).
    Rect getCurrentClip() const;
    /// Clips pushed and not popped yet.
    std::size_t getClipDepth() const { return m_clips.size(); }
    /// Quads drawn with a null texture in the current frame (fills such as fades and colour layers).
    std::size_t getUntexturedQuads() const { return m_untexturedQuads; }
    /// Corners of the last quad drawn (tests read colours and positions from it).
    const Vertex* getLastQuad() const { return m_lastQuad; }

    /// The area clips start from (the design surface, 540 x 960 by default).
    void setSurface(const Rect& surface) { m_surface = surface; }

private:
    std::vector<Rect> m_clips;
    Rect m_surface{0.f, 0.f, 540.f, 960.f};
    std::size_t m_frames = 0;
    std::size_t m_untexturedQuads = 0;
    Texture2D* m_lastTexture = nullptr;
    BlendMode m_lastBlend = BlendMode::Normal;
    bool m_haveLast = false;
    Vertex m_lastQuad[4];
};

} // namespace engine
