/*
 * Draws nothing and keeps statistics instead, grouping quads the way a batching backend would.
 * beginFrame resets the counters and the clip stack, then the draw and clip calls share one
 * remembered texture and blend. Clearing m_haveLast ends the current run, so the next quad counts
 * as a new call.
 */
#include "engine/NullRenderer.h"

namespace engine {

void NullRenderer::beginFrame()
{
    m_stats.reset();
    m_visibleRect = m_surface;
    m_untexturedQuads = 0;
    m_haveLast = false;
    m_lastTexture = nullptr;
    m_clips.clear();
}

void NullRenderer::endFrame()
{
    ++m_frames;
}

void NullRenderer::drawQuad(Texture2D* texture, const Vertex corners[4], BlendMode blend)
{
    ++m_stats.quads;
    if (!texture) {
        ++m_untexturedQuads;
    }
    // Batching rule of the real backends: a run of quads with one texture and one blend is one call.
    if (!m_haveLast || texture != m_lastTexture || blend != m_lastBlend) {
        ++m_stats.drawCalls;
        // No switch is counted after a break: textures A, A, B give 2 calls and 1 switch, while A,
        // a clip change, B give 2 calls and 0 switches.
        if (m_haveLast && texture != m_lastTexture) {
            ++m_stats.textureSwitches;
        }
    }
    m_haveLast = true;
    m_lastTexture = texture;
    m_lastBlend = blend;
    for (int i = 0; i < 4; ++i) {
        m_lastQuad[i] = corners[i];
    }
}

void NullRenderer::drawLines(const Vec2* points, std::size_t count, const Color4B& color, float width)
{
    (void)points;
    (void)color;
    (void)width;
    if (count >= 2) {
        m_stats.lines += count - 1;
        ++m_stats.drawCalls;
        m_haveLast = false;
    }
}

void NullRenderer::drawPoints(const Vec2* points, std::size_t count, const Color4B& color, float size)
{
    (void)points;
    (void)color;
    (void)size;
    if (count > 0) {
        ++m_stats.drawCalls;
        m_haveLast = false;
    }
}

void NullRenderer::pushClip(const Rect& worldRect)
{
    // Stored already cut by the clip below, so the top entry alone is the effective clip.
    m_clips.push_back(getCurrentClip().intersection(worldRect));
    // A clip change breaks a batch in the real backends.
    m_haveLast = false;
}

void NullRenderer::popClip()
{
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
    m_haveLast = false;
}

Rect NullRenderer::getCurrentClip() const
{
    return m_clips.empty() ? m_surface : m_clips.back();
}

} // namespace engine
