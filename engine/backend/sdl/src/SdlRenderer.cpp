#include "engine/sdl/SdlRenderer.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace engine {

struct SdlTextureData;

/// Every texture this renderer uploaded, so the renderer can free them before SDL does, and textures that
/// outlive the renderer do not free them twice.
struct SdlRenderer::Registry {
    SDL_Renderer* owner = nullptr;
    std::unordered_set<SdlTextureData*> live;
};

struct SdlTextureData : Texture2D::BackendData {
    /// A picture made from part of the texture once and drawn many times: a region stored turned in a sheet,
    /// turned upright, so the software renderer copies it instead of rotating it on every draw.
    struct Derived {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        /// The renderer's frame that last drew it.
        std::uint64_t lastDrawn = 0;
    };

    std::weak_ptr<SdlRenderer::Registry> registry;
    /// The registry this data was uploaded for, compared on every draw (cleared when that renderer goes).
    const SdlRenderer::Registry* owner = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    unsigned revision = 0;
    bool failed = false;
    /// Rectangles (`regionKey`) whose every pixel is opaque, found while the pixels were at hand for the upload.
    std::unordered_set<std::uint64_t> opaque;
    /// Upright copies by `regionKey` with their orientation.
    std::unordered_map<std::uint64_t, Derived> upright;

    ~SdlTextureData() override {
        if (auto r = registry.lock()) {
            r->live.erase(this);
            releaseSdl();
        }
    }

    /// Frees the upright copies not drawn since frame `before`: those of a screen no longer shown.
    void dropUprightBefore(std::uint64_t before) {
        for (auto it = upright.begin(); it != upright.end();) {
            if (it->second.lastDrawn < before) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = upright.erase(it);
            } else {
                ++it;
            }
        }
    }

    /// Frees every SDL texture made for this texture (the renderer is still alive).
    void releaseSdl() {
        if (texture) SDL_DestroyTexture(texture);
        texture = nullptr;
        for (auto& entry : upright)
            if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        upright.clear();
        owner = nullptr;
    }
};

struct SdlRenderer::Batch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* texture = nullptr;
    BlendMode blend = BlendMode::Normal;
};

namespace {

/// How many frames an upright copy stays without being drawn.
constexpr std::uint64_t kUprightSweepFrames = 120;

SDL_BlendMode toSdl(BlendMode blend) {
    return blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

SDL_Color toSdl(const Color4B& c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

bool near(float a, float b, float eps) {
    return std::fabs(a - b) <= eps;
}

/// -1, 0 or 1 when `v` is that close to it, else 2 (not along an axis).
int axisStep(float v) {
    const float r = std::round(v);
    return std::fabs(v - r) < 1e-3f && std::fabs(r) <= 1.f ? int(r) : 2;
}

/// One number for a texture rectangle and, for upright copies, how it is laid; false when the rectangle does not fit
/// the 14 bits each side gets (textures are at most 4096 pixels wide).
bool regionKey(const SDL_Rect& r, int orientation, std::uint64_t& key) {
    constexpr int kLimit = 1 << 14;
    if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x >= kLimit || r.y >= kLimit || r.w >= kLimit ||
        r.h >= kLimit || orientation < 0 || orientation > 255)
        return false;
    key = std::uint64_t(r.x) | (std::uint64_t(r.y) << 14) | (std::uint64_t(r.w) << 28) | (std::uint64_t(r.h) << 42) |
          (std::uint64_t(orientation) << 56);
    return true;
}

/// Notes in `data` which of the texture's regions, and the whole picture, are opaque in `pixels`: `pitch` bytes
/// per row, `bytes` per pixel, the alpha of a pixel read by `alphaOf` (null: the picture has no alpha at all).
template <class AlphaOf>
void noteOpaqueRegions(SdlTextureData& data, const Texture2D& texture, const std::uint8_t* pixels, int pitch,
                       int bytes, const AlphaOf& alphaOf) {
    auto opaque = [&](const SDL_Rect& r) {
        if (r.x < 0 || r.y < 0 || r.x + r.w > data.width || r.y + r.h > data.height) return false;
        for (int y = r.y; y < r.y + r.h; ++y) {
            const std::uint8_t* p = pixels + std::size_t(y) * std::size_t(pitch) + std::size_t(r.x) * std::size_t(bytes);
            for (int x = 0; x < r.w; ++x, p += bytes)
                if (alphaOf(p) != 255) return false;
        }
        return true;
    };
    std::vector<SDL_Rect> rects{SDL_Rect{0, 0, data.width, data.height}};
    for (const Rect& r : texture.getRegions())
        rects.push_back(SDL_Rect{int(std::lround(r.origin.x)), int(std::lround(r.origin.y)),
                                 int(std::lround(r.size.width)), int(std::lround(r.size.height))});
    for (const SDL_Rect& r : rects) {
        std::uint64_t key = 0;
        if (regionKey(r, 0, key) && opaque(r)) data.opaque.insert(key);
    }
}

/// The opaque regions of a decoded file picture; pictures in formats other than 32-bit with alpha or 24-bit are
/// left unmarked (drawn blended, as before).
void noteOpaqueRegions(SdlTextureData& data, const Texture2D& texture, SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    Uint32 colorKey = 0;
    const bool keyed = SDL_GetColorKey(surface, &colorKey) == 0;
    if (f->BytesPerPixel == 4 && f->Amask) {
        const Uint32 mask = f->Amask;
        const Uint8 shift = f->Ashift;
        noteOpaqueRegions(data, texture, pixels, surface->pitch, 4, [mask, shift](const std::uint8_t* p) {
            Uint32 value;
            std::memcpy(&value, p, 4);
            return int((value & mask) >> shift);
        });
    } else if (!f->Amask && !keyed && f->BytesPerPixel >= 3) {
        noteOpaqueRegions(data, texture, pixels, surface->pitch, f->BytesPerPixel, [](const std::uint8_t*) { return 255; });
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

/// The pixels of `src` in `texture` as RGBA, read back through a scratch picture the renderer copies them into
/// unblended (the decoded file is long gone); empty when the renderer cannot draw into textures.
std::vector<std::uint8_t> readBack(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src) {
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return {};
    SDL_Texture* scratch = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, src.w, src.h);
    if (!scratch) return {};
    std::vector<std::uint8_t> pixels(std::size_t(src.w) * std::size_t(src.h) * 4);
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    bool ok = SDL_SetRenderTarget(renderer, scratch) == 0;
    if (ok) {
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        ok = SDL_RenderCopy(renderer, texture, &src, nullptr) == 0 &&
             SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), src.w * 4) == 0;
        SDL_SetRenderTarget(renderer, previous);
    }
    SDL_DestroyTexture(scratch);
    if (!ok) pixels.clear();
    return pixels;
}

/// The region `src` of the texture laid the way it shows on screen, where the texture's +u runs along (ax, ay)
/// and its +v along (bx, by) (each a unit axis step), as a texture of its own made on first use. Null when it
/// cannot be made; the caller then draws the region turned, as before.
const SdlTextureData::Derived* uprightFor(SdlTextureData& data, SDL_Renderer* renderer, const SDL_Rect& src, int ax,
                                          int ay, int bx, int by, std::uint64_t frame) {
    const int orientation = (ax + 1) | ((ay + 1) << 2) | ((bx + 1) << 4) | ((by + 1) << 6);
    std::uint64_t key = 0;
    if (!regionKey(src, orientation, key)) return nullptr;
    auto found = data.upright.find(key);
    if (found != data.upright.end()) {
        found->second.lastDrawn = frame;
        return found->second.texture ? &found->second : nullptr;
    }
    SdlTextureData::Derived& out = data.upright[key]; // stays empty when it fails, so it is tried once a while
    out.lastDrawn = frame;
    if (src.x + src.w > data.width || src.y + src.h > data.height) return nullptr;
    const int w = std::abs(ax) * src.w + std::abs(bx) * src.h;
    const int h = std::abs(ay) * src.w + std::abs(by) * src.h;
    if (w != (ax != 0 ? src.w : src.h) || h != (ay != 0 ? src.w : src.h)) return nullptr;
    const std::vector<std::uint8_t> pixels = readBack(renderer, data.texture, src);
    if (pixels.empty()) return nullptr;
    // Texel (i, j) of the region lands at i * (ax, ay) + j * (bx, by), shifted so the picture starts at 0, 0.
    const int x0 = (ax < 0 ? src.w - 1 : 0) + (bx < 0 ? src.h - 1 : 0);
    const int y0 = (ay < 0 ? src.w - 1 : 0) + (by < 0 ? src.h - 1 : 0);
    std::vector<std::uint8_t> turned(std::size_t(w) * std::size_t(h) * 4);
    for (int j = 0; j < src.h; ++j) {
        const std::uint8_t* row = pixels.data() + std::size_t(j) * std::size_t(src.w) * 4;
        for (int i = 0; i < src.w; ++i) {
            const int x = x0 + ax * i + bx * j, y = y0 + ay * i + by * j;
            std::memcpy(&turned[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4], row + std::size_t(i) * 4, 4);
        }
    }
    // The same pixel format as the sheet, so the blit onto the target is the one the sheet would get.
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    if (SDL_QueryTexture(data.texture, &format, nullptr, nullptr, nullptr) != 0) format = SDL_PIXELFORMAT_RGBA32;
    SDL_Texture* made = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!made) return nullptr;
    bool uploaded = false;
    if (format == SDL_PIXELFORMAT_RGBA32) {
        uploaded = SDL_UpdateTexture(made, nullptr, turned.data(), w * 4) == 0;
    } else {
        std::vector<std::uint8_t> converted(std::size_t(w) * std::size_t(h) * 4);
        uploaded = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, turned.data(), w * 4, format, converted.data(),
                                     w * 4) == 0 &&
                   SDL_UpdateTexture(made, nullptr, converted.data(), w * 4) == 0;
    }
    if (!uploaded) {
        SDL_DestroyTexture(made);
        return nullptr;
    }
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    out.texture = made;
    out.width = w;
    out.height = h;
    return &out;
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool presents)
    : m_renderer(renderer), m_presents(presents), m_path(preferredQuadPath(renderer)), m_batch(new Batch),
      m_registry(std::make_shared<Registry>()) {
    m_registry->owner = renderer;
    m_splitQuads = m_path == QuadPath::Mixed; // the software renderer
    updateLetterbox();
}

SdlRenderer::~SdlRenderer() {
    // Textures still alive (the texture cache outlives renderers) lose their SDL copy now; they upload again
    // if another renderer draws them.
    for (SdlTextureData* data : m_registry->live) data->releaseSdl();
    m_registry->live.clear();
}

SdlRenderer::QuadPath SdlRenderer::preferredQuadPath(SDL_Renderer* renderer) {
    // Measured on the software renderer, 500 translucent 55 x 55 sprites with linear filtering: upright, copies
    // take about 10 ms and geometry 19 ms; turned, copies take 37 ms (SDL rotates a filtered surface per sprite)
    // and geometry 19 ms. GPU renderers draw a batch in one call.
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0)
        return QuadPath::Mixed;
    return QuadPath::Geometry;
}

void SdlRenderer::setQuadPath(QuadPath path) {
    flush();
    m_path = path;
}

void SdlRenderer::setDesignSize(const Size& size) {
    m_designSize = size;
}

void SdlRenderer::updateLetterbox() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(m_renderer, &w, &h) != 0) {
        w = int(m_designSize.width);
        h = int(m_designSize.height);
    }
    m_box = Letterbox::showAll(m_designSize, w, h);
}

void SdlRenderer::beginFrame() {
    m_stats.reset();
    ++m_frame;
    m_batch->vertices.clear();
    m_batch->indices.clear();
    m_lastTexture = nullptr;
    m_anyQuad = false;
    updateLetterbox();
    m_visibleRect = Rect(0.f, 0.f, m_designSize.width, m_designSize.height);
    // The clear waits for the first drawing: a first picture that covers the whole output makes it needless.
    m_clearPending = true;
    // Nothing is drawn into the bars: the bottom of the clip stack is the design surface itself.
    m_clips.clear();
    m_clips.push_back(m_box.viewportPixels());
    applyClip();
}

void SdlRenderer::endFrame() {
    flush();
    settleClear();
    if (m_presents) SDL_RenderPresent(m_renderer);
    // Every couple of seconds, the upright copies of pictures no longer drawn go: a screen left keeps none.
    if (m_frame % kUprightSweepFrames == 0)
        for (SdlTextureData* data : m_registry->live) data->dropUprightBefore(m_frame - kUprightSweepFrames);
}

void SdlRenderer::settleClear() {
    if (!m_clearPending) return;
    m_clearPending = false;
    // Clears the whole output, bars included, whatever the clip.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_RenderClear(m_renderer);
}

bool SdlRenderer::coversOutput(const SDL_FRect& rect) const {
    // Only with the design surface filling the output and no clip narrowing it: then the picture meets every pixel.
    return m_clips.size() == 1 && m_box.offset == Vec2() && rect.x <= 0.f && rect.y <= 0.f &&
           rect.x + rect.w >= float(m_box.frameWidth) && rect.y + rect.h >= float(m_box.frameHeight) &&
           m_box.viewportPixels().size.width >= float(m_box.frameWidth) &&
           m_box.viewportPixels().size.height >= float(m_box.frameHeight);
}

void SdlRenderer::flush() {
    Batch& b = *m_batch;
    if (b.indices.empty()) return;
    settleClear();
    if (b.texture) {
        SDL_SetTextureBlendMode(b.texture, toSdl(b.blend));
        SDL_SetTextureColorMod(b.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(b.texture, 255);
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, toSdl(b.blend));
    }
    SDL_RenderGeometry(m_renderer, b.texture, b.vertices.data(), int(b.vertices.size()), b.indices.data(),
                       int(b.indices.size()));
    ++m_stats.drawCalls;
    b.vertices.clear();
    b.indices.clear();
}

void SdlRenderer::applyClip() {
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const Rect& r = m_clips.back();
    // Whole pixels that lie at least half inside the rectangle, so adjacent clips neither overlap nor gap.
    int x0 = int(std::lround(r.origin.x));
    int y0 = int(std::lround(r.origin.y));
    int x1 = int(std::lround(r.origin.x + r.size.width));
    int y1 = int(std::lround(r.origin.y + r.size.height));
    SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (rect.w == 0 || rect.h == 0) {
        // SDL treats an empty clip rectangle as "no clipping"; clip to a pixel outside the output instead.
        rect = SDL_Rect{-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(m_renderer, &rect);
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    flush();
    Vec2 a = m_box.toPixel(worldRect.origin);
    Vec2 b = m_box.toPixel(Vec2(worldRect.getMaxX(), worldRect.getMaxY()));
    Rect pixels(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    if (!m_clips.empty()) {
        const Rect& top = m_clips.back();
        float x0 = std::max(pixels.getMinX(), top.getMinX());
        float y0 = std::max(pixels.getMinY(), top.getMinY());
        float x1 = std::min(pixels.getMaxX(), top.getMaxX());
        float y1 = std::min(pixels.getMaxY(), top.getMaxY());
        pixels = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    m_clips.push_back(pixels);
    applyClip();
}

void SdlRenderer::popClip() {
    flush();
    // The design-surface clip at the bottom stays.
    if (m_clips.size() > 1) {
        m_clips.pop_back();
    } else {
        log("SdlRenderer: popClip without pushClip");
    }
    applyClip();
}

SdlTextureData* SdlRenderer::dataFor(Texture2D* texture) {
    auto* data = dynamic_cast<SdlTextureData*>(texture->getBackendData());
    if (data && data->owner == m_registry.get() && data->revision == texture->getRevision())
        return data->failed ? nullptr : data;
    // The pixels changed, or another renderer uploaded it: start over (the old upload is freed).
    auto fresh = std::make_unique<SdlTextureData>();
    fresh->registry = m_registry;
    fresh->owner = m_registry.get();
    fresh->revision = texture->getRevision();
    fresh->width = texture->getPixelsWide();
    fresh->height = texture->getPixelsHigh();
    SDL_Texture* sdlTexture = nullptr;
    const std::vector<std::uint8_t>& pixels = texture->getPixels();
    if (!pixels.empty()) {
        const int w = fresh->width, h = fresh->height;
        if (w > 0 && h > 0 && pixels.size() >= std::size_t(w) * std::size_t(h) * 4) {
            noteOpaqueRegions(*fresh, *texture, pixels.data(), w * 4, 4, [](const std::uint8_t* p) { return int(p[3]); });
            sdlTexture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
            if (sdlTexture) SDL_UpdateTexture(sdlTexture, nullptr, pixels.data(), w * 4);
        }
        if (!sdlTexture) log("SdlRenderer: cannot upload texture %s: %s", texture->getKey().c_str(), SDL_GetError());
    } else if (!texture->getPath().empty()) {
        // The one decoding of the file: its pixels serve the upload and the opaque regions, then they go.
        SDL_Surface* surface = IMG_Load(texture->getPath().c_str());
        if (surface && (surface->w != fresh->width || surface->h != fresh->height)) {
            log("SdlRenderer: texture %s decodes to %d x %d, not the %d x %d of its header", texture->getPath().c_str(),
                surface->w, surface->h, fresh->width, fresh->height);
        } else if (surface) {
            noteOpaqueRegions(*fresh, *texture, surface);
            sdlTexture = SDL_CreateTextureFromSurface(m_renderer, surface);
        }
        if (surface) SDL_FreeSurface(surface);
        if (!sdlTexture) log("SdlRenderer: cannot load texture %s: %s", texture->getPath().c_str(), IMG_GetError());
    } else {
        log("SdlRenderer: texture %s has neither pixels nor a file", texture->getKey().c_str());
    }
    if (sdlTexture) {
        SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
        fresh->texture = sdlTexture;
    } else {
        fresh->failed = true; // logged once; the quad is skipped every frame
    }
    m_registry->live.insert(fresh.get());
    SdlTextureData* raw = fresh.get();
    texture->setBackendData(std::move(fresh));
    return raw->failed ? nullptr : raw;
}

void SdlRenderer::prepareTexture(Texture2D* texture) {
    if (texture) dataFor(texture);
}

void SdlRenderer::noteTexture(const Texture2D* texture) {
    if (m_anyQuad && texture != m_lastTexture) ++m_stats.textureSwitches;
    m_lastTexture = texture;
    m_anyQuad = true;
}

void SdlRenderer::drawQuad(Texture2D* texture, const Vertex corners[4], BlendMode blend) {
    SdlTextureData* data = nullptr;
    if (texture) {
        data = dataFor(texture);
        if (!data) return;
    }
    ++m_stats.quads;
    noteTexture(texture);
    Vec2 pixels[4];
    for (int i = 0; i < 4; ++i) pixels[i] = m_box.toPixel(corners[i].position);
    if (m_path != QuadPath::Geometry && drawQuadAsCopy(data, pixels, corners, blend, m_path == QuadPath::Mixed))
        return;
    appendGeometry(data ? data->texture : nullptr, pixels, corners, blend);
}

bool SdlRenderer::drawQuadAsCopy(SdlTextureData* data, const Vec2 p[4], const Vertex c[4], BlendMode blend,
                                 bool uprightOnly) {
    // One colour for the whole quad, or colour mod cannot express it.
    for (int i = 1; i < 4; ++i)
        if (c[i].color != c[0].color) return false;
    // A rectangle on screen (a parallelogram with square corners).
    Vec2 e1 = p[1] - p[0], e3 = p[3] - p[0];
    Vec2 fourth = p[1] + p[3] - p[0];
    float l1 = e1.length(), l3 = e3.length();
    if (l1 < 1e-4f || l3 < 1e-4f) return true; // nothing to see
    if (!near(fourth.x, p[2].x, 0.05f) || !near(fourth.y, p[2].y, 0.05f)) return false;
    if (std::fabs(e1.dot(e3)) > 1e-3f * l1 * l3) return false;
    // Full colour over what is below replaces it: drawn without blending, which gives the same pixels for less.
    const bool replaces = blend == BlendMode::Normal && c[0].color.a == 255;
    const float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    const float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    const SDL_FRect box{x0, y0, x1 - x0, y1 - y0};

    if (!data) {
        // Colour fills: only an upright rectangle is a plain fill.
        if (!near(e1.y, 0.f, 0.01f) && !near(e1.x, 0.f, 0.01f)) return false;
        flush();
        if (!(replaces && coversOutput(box))) settleClear();
        m_clearPending = false;
        SDL_SetRenderDrawBlendMode(m_renderer, replaces ? SDL_BLENDMODE_NONE : toSdl(blend));
        SDL_SetRenderDrawColor(m_renderer, c[0].color.r, c[0].color.g, c[0].color.b, c[0].color.a);
        SDL_RenderFillRectF(m_renderer, &box);
        ++m_stats.drawCalls;
        return true;
    }

    // Texture coordinates must be the four corners of one texture rectangle, laid on the quad's corners.
    float umin = std::min({c[0].u, c[1].u, c[2].u, c[3].u}), umax = std::max({c[0].u, c[1].u, c[2].u, c[3].u});
    float vmin = std::min({c[0].v, c[1].v, c[2].v, c[3].v}), vmax = std::max({c[0].v, c[1].v, c[2].v, c[3].v});
    const float eps = 1e-5f;
    int topLeft = -1, topRight = -1, bottomLeft = -1, bottomRight = -1;
    for (int i = 0; i < 4; ++i) {
        bool atUmin = near(c[i].u, umin, eps), atUmax = near(c[i].u, umax, eps);
        bool atVmin = near(c[i].v, vmin, eps), atVmax = near(c[i].v, vmax, eps);
        if (atUmin && atVmin && topLeft < 0) topLeft = i;
        else if (atUmax && atVmin && topRight < 0) topRight = i;
        else if (atUmin && atVmax && bottomLeft < 0) bottomLeft = i;
        else if (atUmax && atVmax && bottomRight < 0) bottomRight = i;
        else return false;
    }
    // Opposite texture corners must sit on opposite quad corners (i and i+2).
    if ((topLeft + 2) % 4 != bottomRight) return false;

    Vec2 a = p[topRight] - p[topLeft];   // the texture's +u on screen
    Vec2 b = p[bottomLeft] - p[topLeft]; // the texture's +v on screen
    float w = a.length(), h = b.length();
    // Screen y points down, so an unmirrored picture has a positive cross product.
    bool mirrored = a.cross(b) < 0.f;
    float angle = mirrored ? std::atan2(-a.y, -a.x) : std::atan2(a.y, a.x);
    float degrees = radiansToDegrees(angle);
    if (uprightOnly) {
        float quarter = degrees / 90.f;
        if (std::fabs(quarter - std::round(quarter)) > 1e-4f) return false;
    }
    Vec2 centre = (p[0] + p[2]) * 0.5f;
    SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    const int texW = data->width, texH = data->height;
    int sx0 = int(std::lround(umin * float(texW))), sy0 = int(std::lround(vmin * float(texH)));
    int sx1 = int(std::lround(umax * float(texW))), sy1 = int(std::lround(vmax * float(texH)));
    if (sx1 <= sx0 || sy1 <= sy0) return true;
    SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};

    const bool plain = !mirrored && std::fabs(degrees) < 0.01f;
    // Sheets store many pictures turned a quarter; the software renderer would rotate such a region through
    // scratch surfaces on every draw. A copy of it laid the way it shows is made once and copied straight.
    const SdlTextureData::Derived* laid = nullptr;
    if (!plain) {
        const int ax = axisStep(a.x / w), ay = axisStep(a.y / w), bx = axisStep(b.x / h), by = axisStep(b.y / h);
        if (ax != 2 && ay != 2 && bx != 2 && by != 2) laid = uprightFor(*data, m_renderer, src, ax, ay, bx, by, m_frame);
    }
    std::uint64_t key = 0;
    const bool opaque = replaces && regionKey(src, 0, key) && data->opaque.count(key) != 0;
    SDL_Texture* sdlTexture = laid ? laid->texture : data->texture;

    flush();
    const bool covers = opaque && (laid || plain) && coversOutput(laid ? box : dst);
    if (!covers) settleClear();
    m_clearPending = false;
    SDL_SetTextureBlendMode(sdlTexture, opaque ? SDL_BLENDMODE_NONE : toSdl(blend));
    SDL_SetTextureColorMod(sdlTexture, c[0].color.r, c[0].color.g, c[0].color.b);
    SDL_SetTextureAlphaMod(sdlTexture, c[0].color.a);
    if (laid) {
        SDL_RenderCopyF(m_renderer, sdlTexture, nullptr, &box);
    } else if (plain) {
        SDL_RenderCopyF(m_renderer, sdlTexture, &src, &dst);
    } else {
        SDL_RenderCopyExF(m_renderer, sdlTexture, &src, &dst, double(degrees), nullptr,
                          mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    ++m_stats.drawCalls;
    return true;
}

void SdlRenderer::appendGeometry(SDL_Texture* sdlTexture, const Vec2 p[4], const Vertex c[4], BlendMode blend) {
    Batch& b = *m_batch;
    if (!b.indices.empty() && (b.texture != sdlTexture || b.blend != blend)) flush();
    b.texture = sdlTexture;
    b.blend = blend;
    int base = int(b.vertices.size());
    for (int i = 0; i < 4; ++i) {
        SDL_Vertex v;
        v.position = SDL_FPoint{p[i].x, p[i].y};
        v.color = toSdl(c[i].color);
        v.tex_coord = SDL_FPoint{c[i].u, c[i].v};
        b.vertices.push_back(v);
    }
    if (!m_splitQuads) {
        for (int i : {0, 1, 2, 0, 2, 3}) b.indices.push_back(base + i);
        return;
    }
    // SDL 2.26's software renderer turns triangle pairs that form an upright rectangle into a plain copy and
    // gets the texture orientation wrong for some turned pictures. Four triangles around the centre are never
    // such a pair.
    SDL_Vertex centre;
    centre.position = SDL_FPoint{(p[0].x + p[2].x) * 0.5f, (p[0].y + p[2].y) * 0.5f};
    centre.tex_coord = SDL_FPoint{(c[0].u + c[2].u) * 0.5f, (c[0].v + c[2].v) * 0.5f};
    auto avg = [&c](std::uint8_t Color4B::*channel) {
        return std::uint8_t((int(c[0].color.*channel) + int(c[1].color.*channel) + int(c[2].color.*channel) +
                             int(c[3].color.*channel) + 2) / 4);
    };
    centre.color = SDL_Color{avg(&Color4B::r), avg(&Color4B::g), avg(&Color4B::b), avg(&Color4B::a)};
    b.vertices.push_back(centre);
    for (int i : {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0}) b.indices.push_back(base + i);
}

void SdlRenderer::drawLines(const Vec2* points, std::size_t count, const Color4B& color, float width) {
    if (!points || count < 2) return;
    flush();
    settleClear();
    float pixelWidth = width * m_box.scale;
    m_stats.lines += count - 1;
    if (pixelWidth <= 1.5f) {
        std::vector<SDL_FPoint> pts(count);
        for (std::size_t i = 0; i < count; ++i) {
            Vec2 q = m_box.toPixel(points[i]);
            pts[i] = SDL_FPoint{q.x, q.y};
        }
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
        SDL_RenderDrawLinesF(m_renderer, pts.data(), int(count));
        ++m_stats.drawCalls;
        return;
    }
    // Wide lines: one quad per segment, all in one geometry call.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Color c = toSdl(color);
    for (std::size_t i = 0; i + 1 < count; ++i) {
        Vec2 a = m_box.toPixel(points[i]), b = m_box.toPixel(points[i + 1]);
        Vec2 d = (b - a).normalized();
        if (d == Vec2()) continue;
        Vec2 n(-d.y * pixelWidth * 0.5f, d.x * pixelWidth * 0.5f);
        Vec2 q[4] = {a + n, b + n, b - n, a - n};
        int base = int(vertices.size());
        for (const Vec2& v : q) vertices.push_back(SDL_Vertex{SDL_FPoint{v.x, v.y}, c, SDL_FPoint{0.f, 0.f}});
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    if (indices.empty()) return;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(m_renderer, nullptr, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
    ++m_stats.drawCalls;
}

void SdlRenderer::drawPoints(const Vec2* points, std::size_t count, const Color4B& color, float size) {
    if (!points || count == 0) return;
    flush();
    settleClear();
    float side = std::max(1.f, size * m_box.scale);
    std::vector<SDL_FRect> rects(count);
    for (std::size_t i = 0; i < count; ++i) {
        Vec2 q = m_box.toPixel(points[i]);
        rects[i] = SDL_FRect{q.x - side * 0.5f, q.y - side * 0.5f, side, side};
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectsF(m_renderer, rects.data(), int(count));
    ++m_stats.drawCalls;
}

} // namespace engine
