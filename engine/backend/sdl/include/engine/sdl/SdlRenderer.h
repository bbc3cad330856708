#pragma once

#include "engine/Renderer.h"
#include "engine/sdl/Letterbox.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_FRect;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct SdlTextureData;

/// Draws the engine's quads, lines and points through an SDL renderer, letter-boxing the design surface into
/// the renderer's output.
///
/// How quads reach SDL is chosen once per SDL renderer (`preferredQuadPath`): the software renderer copies upright
/// pictures fastest but rasterises turned ones faster as triangles than as turned copies; GPU renderers batch
/// everything as geometry. Quads a copy cannot express (skewed, per-corner colours, irregular texture coordinates)
/// always go through geometry, so every path draws the same picture. Regions a sheet stores turned a quarter (or
/// mirrored) are laid upright once per region, read back from the uploaded texture the first time they are
/// drawn, and then copied instead of being rotated on every draw; a copy not drawn for two seconds is let go.
///
/// A texture is decoded once, when it is prepared (`prepareTexture`) or else first drawn: its pixels are uploaded,
/// the regions noted on it (`Texture2D::addRegion`) that are wholly opaque are remembered, and the decoded pixels
/// are let go. Opaque pictures drawn at full opacity are copied without blending, and a frame whose first picture
/// covers the whole output is not cleared first: the same pixels for less work. Uploads stay in the texture's
/// backend data until the texture or this renderer goes away. Main thread only.
class SdlRenderer : public Renderer {
public:
    enum class QuadPath {
        Copy,     ///< one SDL_RenderCopy(Ex) per quad
        Geometry, ///< quads batched into SDL_RenderGeometry calls
        Mixed,    ///< copies for upright quads (turned by a multiple of 90 degrees), geometry for the rest
    };

    /// Draws into `renderer`, which stays owned by the caller and must outlive this object. `presents` makes
    /// `endFrame` call SDL_RenderPresent (window targets).
    SdlRenderer(SDL_Renderer* renderer, bool presents);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// The quad path that measured fastest for `renderer`: Mixed on the software renderer, Geometry elsewhere.
    static QuadPath preferredQuadPath(SDL_Renderer* renderer);

    /// Overrides the quad path (benchmarks compare both). Flushes what is batched.
    void setQuadPath(QuadPath path);
    /// The quad path in use.
    QuadPath getQuadPath() const { return m_path; }

    /// The design surface size in points (540 x 960 unless changed); takes effect at the next `beginFrame`.
    void setDesignSize(const Size& size);
    /// The fit of the design surface into the output, as of the last `beginFrame` (or construction).
    const Letterbox& getLetterbox() const { return m_box; }
    /// The SDL renderer drawn into; not owned.
    SDL_Renderer* getSdlRenderer() const { return m_renderer; }

    /// Renderer calls, main thread only, between `beginFrame` and `endFrame`; see `Renderer` for each contract.
    /// `endFrame` presents only when the renderer was made to present (a window, not an offscreen target).
    void beginFrame() override;
    void endFrame() override;
    void drawQuad(Texture2D* texture, const Vertex corners[4], BlendMode blend) override;
    void drawLines(const Vec2* points, std::size_t count, const Color4B& color, float width) override;
    void drawPoints(const Vec2* points, std::size_t count, const Color4B& color, float size) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void prepareTexture(Texture2D* texture) override;

    /// The uploads this renderer made (defined with the renderer; textures keep a weak link to it).
    struct Registry;

private:
    struct Batch;

    void updateLetterbox();
    void flush();
    void applyClip();
    /// Clears the output if this frame has not been cleared or covered yet.
    void settleClear();
    /// True when a copy into the pixel rectangle `rect` meets every pixel of the output.
    bool coversOutput(const SDL_FRect& rect) const;
    /// The upload of `texture` (decoding and uploading it now if needed), or null when it cannot be drawn.
    SdlTextureData* dataFor(Texture2D* texture);
    bool drawQuadAsCopy(SdlTextureData* data, const Vec2 pixels[4], const Vertex corners[4], BlendMode blend,
                        bool uprightOnly);
    void appendGeometry(SDL_Texture* texture, const Vec2 pixels[4], const Vertex corners[4], BlendMode blend);
    void noteTexture(const Texture2D* texture);

    SDL_Renderer* m_renderer;
    bool m_presents;
    QuadPath m_path;
    Size m_designSize{540.f, 960.f};
    Letterbox m_box;
    std::vector<Rect> m_clips; ///< pixel rectangles, already intersected with the ones below
    std::unique_ptr<Batch> m_batch;
    std::shared_ptr<Registry> m_registry;
    const Texture2D* m_lastTexture = nullptr;
    bool m_anyQuad = false;
    bool m_clearPending = false;
    std::uint64_t m_frame = 0;
    bool m_splitQuads = false; ///< geometry quads as four triangles (works around a software-renderer fault)
};

} // namespace engine
