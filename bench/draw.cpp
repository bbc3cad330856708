// P2: a level frame drawn by the engine with SDL's software renderer, over the fastest bare SDL2 loop that gives
// the same pixels.
//
// The game starts at the logo, goes to Volcano 20 and plays a little (a scripted player shoots, so bursts and
// falling animals are on screen); then the scene stands still and is drawn over and over. Its drawing is recorded
// once at the engine's drawing interface, and from that record a bare program is made the way one would write it by
// hand for this one picture: its own textures loaded from the same files, quads that are off the screen left out,
// upright pictures copied (those a sheet stores turned laid upright beforehand), the rest as triangles, opaque
// pictures copied without blending and no clear when the first picture covers the screen. Both draw into their own
// 540 x 960 picture, taking turns frame by frame; the medians are compared, and so are the two pictures, pixel by
// pixel: the ratio only counts when they are the same.
//
// CRITTERPOP_DRAW_PNG=<prefix> writes <prefix>_engine.png and <prefix>_bare.png.
#include "BenchGame.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Texture2D.h"
#include "engine/sdl/Letterbox.h"
#include "engine/sdl/SdlOffscreenTarget.h"
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The size of the offscreen picture GameRun makes for a software run. differingPixels compares the
// two pictures at equal coordinates, so both must keep this size.
constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kRounds = 300;
// After the intro: the first shot has landed, its burst fades and the animals it freed fall.
constexpr int kPlayFrames = 72;

using engine::Vec2;
using engine::Vertex;

// One recorded drawing call; kind tells which fields count. Quad uses texture, corners and blend,
// Lines and Points use points, color and size (line width or side of a point), PushClip uses rect
// and PopClip nothing. The points are copied, while the texture stays the engine's and must live
// until BareFrame has been built.
struct Call {
    enum Kind { Quad, Lines, Points, PushClip, PopClip } kind = Quad;
    engine::Texture2D* texture = nullptr;
    Vertex corners[4];
    engine::BlendMode blend = engine::BlendMode::Normal;
    std::vector<Vec2> points;
    engine::Color4B color;
    float size = 0.f;
    engine::Rect rect;
};

/// Keeps what one frame draws, when asked to.
class Recorder : public bench::PassThroughRenderer {
public:
    // Off while the game plays, so those frames are only passed on. main turns it on for a single
    // frame, because calls is never emptied and a second frame would be added behind the first.
    bool recording = false;
    std::vector<Call> calls;

    // Passes the quad on whether or not it is recorded, so recording does not change the picture.
    // The other overrides keep the same rule.
    void drawQuad(engine::Texture2D* texture, const Vertex corners[4], engine::BlendMode blend) override
    {
        if (recording) {
            Call call;
            call.texture = texture;
            std::copy(corners, corners + 4, call.corners);
            call.blend = blend;
            calls.push_back(call);
        }
        PassThroughRenderer::drawQuad(texture, corners, blend);
    }
    void drawLines(const Vec2* points, std::size_t count, const engine::Color4B& color, float width) override
    {
        if (recording) record(Call::Lines, points, count, color, width);
        PassThroughRenderer::drawLines(points, count, color, width);
    }
    void drawPoints(const Vec2* points, std::size_t count, const engine::Color4B& color, float size) override
    {
        if (recording) record(Call::Points, points, count, color, size);
        PassThroughRenderer::drawPoints(points, count, color, size);
    }
    void pushClip(const engine::Rect& worldRect) override
    {
        if (recording) {
            Call call;
            call.kind = Call::PushClip;
            call.rect = worldRect;
            calls.push_back(call);
        }
        PassThroughRenderer::pushClip(worldRect);
    }
    void popClip() override
    {
        if (recording) {
            Call call;
            call.kind = Call::PopClip;
            calls.push_back(call);
        }
        PassThroughRenderer::popClip();
    }

private:
    void record(Call::Kind kind, const Vec2* points, std::size_t count, const engine::Color4B& color, float size)
    {
        Call call;
        call.kind = kind;
        call.points.assign(points, points + count);
        call.color = color;
        call.size = size;
        calls.push_back(call);
    }
};

bool near(float a, float b, float eps) { return std::fabs(a - b) <= eps; }

// Turns one component of a unit vector into -1, 0 or 1 when it is within 0.001 of it, and into 2
// when the vector does not run along an axis: 0.9995 gives 1, 0.7071 gives 2.
int axisStep(float v)
{
    const float r = std::round(v);
    return std::fabs(v - r) < 1e-3f && std::fabs(r) <= 1.f ? int(r) : 2;
}

SDL_BlendMode toSdl(engine::BlendMode blend)
{
    return blend == engine::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

/// The bare program: one picture, its own textures, and the list of SDL calls that draw it.
class BareFrame {
public:
    // Translates the record into SDL calls once, so that draw has no geometry left to work out.
    // The order of the calls is kept, since later ones paint over earlier ones. Without a renderer
    // it stops at once and valid() stays false.
    BareFrame(const std::vector<Call>& calls, const engine::Letterbox& box)
    {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        m_renderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        if (!m_renderer) return;
        std::vector<SDL_Rect> clips;
        for (const Call& call : calls) {
            switch (call.kind) {
            case Call::Quad: addQuad(call, box); break;
            case Call::Lines: addLines(call, box); break;
            case Call::Points: addPoints(call, box); break;
            case Call::PushClip: {
                // The two corners may swap places on an axis when they go to pixels, so minimum
                // and maximum put them in order again.
                const Vec2 a = box.toPixel(call.rect.origin);
                const Vec2 b = box.toPixel(Vec2(call.rect.getMaxX(), call.rect.getMaxY()));
                float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y), x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
                // A clip is cut to the one around it, the outermost to the viewport. Each entry of
                // clips is therefore already the full intersection, and a pop only has to bring
                // back the entry below.
                const engine::Rect top = clips.empty() ? box.viewportPixels()
                                                       : engine::Rect(float(clips.back().x), float(clips.back().y),
                                                                      float(clips.back().w), float(clips.back().h));
                x0 = std::max(x0, top.getMinX());
                y0 = std::max(y0, top.getMinY());
                x1 = std::min(x1, top.getMaxX());
                y1 = std::min(y1, top.getMaxY());
                // The edges are rounded, not the width, so neighbouring clips share an edge
                // without gap or overlap. From 10.4 to 20.6 becomes 10 to 21, 11 wide, where the
                // rounded width would be 10.
                const int ix0 = int(std::lround(x0)), iy0 = int(std::lround(y0));
                SDL_Rect r{ix0, iy0, std::max(0, int(std::lround(x1)) - ix0), std::max(0, int(std::lround(y1)) - iy0)};
                // An empty clip becomes one pixel outside the picture, so nothing drawn under it
                // shows. A clip nested in it comes out empty too, unless it reaches that same
                // pixel, and is replaced in the same way.
                if (r.w == 0 || r.h == 0) r = SDL_Rect{-2, -2, 1, 1};
                clips.push_back(r);
                Op op;
                op.kind = Op::Clip;
                op.clip = r;
                m_ops.push_back(op);
                break;
            }
            case Call::PopClip: {
                // With the last clip gone the op turns clipping off. A pop without a push does the
                // same and leaves the stack alone.
                if (!clips.empty()) clips.pop_back();
                Op op;
                op.kind = Op::Clip;
                op.noClip = clips.empty();
                if (!clips.empty()) op.clip = clips.back();
                m_ops.push_back(op);
                break;
            }
            }
        }
        // Nothing shows through a first picture that is opaque and covers the screen: no clear needed.
        const Op* first = m_ops.empty() ? nullptr : &m_ops.front();
        // Off-screen quads never become ops, so the first op is the first thing that can show. A
        // leading clip, fill or turned copy keeps the clear. SDL_BLENDMODE_NONE stands for opaque
        // here, because addCopy sets it on a textured copy only after checking the region's alpha
        // and the tint.
        m_clear = !(first && first->kind == Op::Copy && first->blend == SDL_BLENDMODE_NONE && first->dst.x <= 0.f &&
                    first->dst.y <= 0.f && first->dst.x + first->dst.w >= float(kWidth) &&
                    first->dst.y + first->dst.h >= float(kHeight));
    }

    // The textures belong to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    ~BareFrame()
    {
        for (auto& entry : m_pictures) {
            for (auto& laid : entry.second.upright) SDL_DestroyTexture(laid.second);
            if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        }
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_surface) SDL_FreeSurface(m_surface);
    }

    // False also when a single texture failed to load, since a picture with a quad missing would
    // make the bare loop look faster than it is.
    bool valid() const { return m_renderer != nullptr && m_complete; }
    std::size_t callCount() const { return m_ops.size(); }
    bool clears() const { return m_clear; }
    SDL_Surface* surface() const { return m_surface; }

    // Replays the ops. Each one sets all the blend and colour state it depends on, because many
    // ops share a texture or follow a call with other settings. The clip is the exception: it
    // lasts until the next Clip op, and balanced pushes and pops leave it off for the next round.
    void draw()
    {
        if (m_clear) {
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
            SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
            SDL_RenderClear(m_renderer);
        }
        for (const Op& op : m_ops) {
            switch (op.kind) {
            case Op::Copy:
                SDL_SetTextureBlendMode(op.texture, op.blend);
                SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                SDL_SetTextureAlphaMod(op.texture, op.color.a);
                // A picture laid upright has a texture that holds its region and nothing else, so
                // it is copied whole; otherwise src picks the region out of the sheet.
                SDL_RenderCopyF(m_renderer, op.texture, op.wholeTexture ? nullptr : &op.src, &op.dst);
                break;
            case Op::CopyTurned:
                SDL_SetTextureBlendMode(op.texture, op.blend);
                SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                SDL_SetTextureAlphaMod(op.texture, op.color.a);
                // The null centre makes SDL turn the picture about the middle of dst, which is why
                // addCopy places dst around the quad's centre.
                SDL_RenderCopyExF(m_renderer, op.texture, &op.src, &op.dst, op.degrees, nullptr, op.flip);
                break;
            case Op::Fill:
                SDL_SetRenderDrawBlendMode(m_renderer, op.blend);
                SDL_SetRenderDrawColor(m_renderer, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderFillRectF(m_renderer, &op.dst);
                break;
            case Op::Geometry:
                if (op.texture) {
                    SDL_SetTextureBlendMode(op.texture, op.blend);
                    // Colour and alpha come from the vertices here, so the modulation an earlier
                    // copy may have left on the texture is put back to neutral.
                    SDL_SetTextureColorMod(op.texture, 255, 255, 255);
                    SDL_SetTextureAlphaMod(op.texture, 255);
                } else {
                    SDL_SetRenderDrawBlendMode(m_renderer, op.blend);
                }
                SDL_RenderGeometry(m_renderer, op.texture, op.vertices.data(), int(op.vertices.size()),
                                   op.indices.data(), int(op.indices.size()));
                break;
            case Op::Lines:
                SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(m_renderer, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderDrawLinesF(m_renderer, op.points.data(), int(op.points.size()));
                break;
            case Op::Points:
                SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
                SDL_SetRenderDrawColor(m_renderer, op.color.r, op.color.g, op.color.b, op.color.a);
                SDL_RenderFillRectsF(m_renderer, op.rects.data(), int(op.rects.size()));
                break;
            case Op::Clip: SDL_RenderSetClipRect(m_renderer, op.noClip ? nullptr : &op.clip); break;
            }
        }
        // SDL may hold drawing commands back in a queue. The flush makes them run now, inside the
        // time main measures and before the pixels are compared.
        SDL_RenderFlush(m_renderer);
    }

private:
    // A source picture twice over: as a texture for SDL to draw from and as plain bytes for the
    // checks and turns done here. The turned copies in upright are keyed by region and direction,
    // so a region used by many quads is turned once.
    struct Picture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        std::vector<Uint8> rgba; // straight RGBA, top row first, for opacity and laying upright
        std::map<std::vector<int>, SDL_Texture*> upright;
    };
    // One prepared SDL call. Copy and CopyTurned use src and dst, Fill uses dst, Geometry uses
    // vertices and indices, Lines uses points, Points uses rects and Clip uses clip or noClip. The
    // texture is borrowed from m_pictures.
    struct Op {
        enum Kind { Copy, CopyTurned, Fill, Geometry, Lines, Points, Clip } kind = Copy;
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Color color{255, 255, 255, 255};
        SDL_Rect src{};
        bool wholeTexture = false;
        SDL_FRect dst{};
        double degrees = 0.0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        std::vector<SDL_FPoint> points;
        std::vector<SDL_FRect> rects;
        SDL_Rect clip{};
        bool noClip = false;
    };

    // Loads a texture on its first use and finds it in the map after that. A failed load stays
    // there with a null texture, so it is not tried again. The returned pointer stays good while
    // more pictures are added, as a std::map does not move its entries.
    Picture* pictureFor(engine::Texture2D* texture)
    {
        auto found = m_pictures.find(texture);
        if (found != m_pictures.end()) return found->second.texture ? &found->second : nullptr;
        Picture& picture = m_pictures[texture];
        if (!texture->getPixels().empty()) {
            picture.width = texture->getPixelsWide();
            picture.height = texture->getPixelsHigh();
            picture.rgba = texture->getPixels();
            picture.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                picture.width, picture.height);
            if (picture.texture) SDL_UpdateTexture(picture.texture, nullptr, picture.rgba.data(), picture.width * 4);
        } else if (SDL_Surface* loaded = IMG_Load(texture->getPath().c_str())) {
            // The texture is made from the surface as loaded, so SDL chooses its format; the RGBA
            // copy below serves opaque and upright only. This is why upright has to ask the
            // texture for its format.
            picture.texture = SDL_CreateTextureFromSurface(m_renderer, loaded);
            if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0)) {
                picture.width = rgba->w;
                picture.height = rgba->h;
                picture.rgba.resize(std::size_t(rgba->w) * std::size_t(rgba->h) * 4);
                // Rows are copied one at a time, because a surface row may be padded to a pitch
                // longer than w * 4 bytes.
                for (int y = 0; y < rgba->h; ++y)
                    std::memcpy(&picture.rgba[std::size_t(y) * std::size_t(rgba->w) * 4],
                                static_cast<const Uint8*>(rgba->pixels) + std::size_t(y) * std::size_t(rgba->pitch),
                                std::size_t(rgba->w) * 4);
                SDL_FreeSurface(rgba);
            }
            SDL_FreeSurface(loaded);
        }
        if (!picture.texture) {
            m_complete = false;
            return nullptr;
        }
        SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
        return &picture;
    }

    // Tells whether all the alpha bytes in the region are 255. A region reaching outside the
    // picture counts as not opaque, which keeps blending on. In a picture 10 wide, the alpha of x
    // = 2, y = 1 is byte (10 + 2) * 4 + 3 = 51.
    static bool opaque(const Picture& picture, const SDL_Rect& src)
    {
        if (src.x < 0 || src.y < 0 || src.x + src.w > picture.width || src.y + src.h > picture.height) return false;
        for (int y = src.y; y < src.y + src.h; ++y)
            for (int x = src.x; x < src.x + src.w; ++x)
                if (picture.rgba[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4 + 3] != 255)
                    return false;
        return true;
    }

    // The region `src` laid the way it shows, where its +u runs along (ax, ay) and its +v along (bx, by).
    SDL_Texture* upright(Picture& picture, const SDL_Rect& src, int ax, int ay, int bx, int by)
    {
        const std::vector<int> key{src.x, src.y, src.w, src.h, ax, ay, bx, by};
        auto found = picture.upright.find(key);
        if (found != picture.upright.end()) return found->second;
        // The entry is made before anything can fail, so a region that cannot be laid is
        // remembered as null. addCopy then uses SDL's own turned copy for it.
        SDL_Texture*& out = picture.upright[key];
        if (src.x < 0 || src.y < 0 || src.x + src.w > picture.width || src.y + src.h > picture.height) return nullptr;
        // For perpendicular axes just one term of each sum counts. A 30 x 20 region whose u runs
        // down (0, 1) and v to the left (-1, 0) becomes 20 wide and 30 high.
        const int w = std::abs(ax) * src.w + std::abs(bx) * src.h;
        const int h = std::abs(ay) * src.w + std::abs(by) * src.h;
        // An axis that runs backwards starts at the far edge, so no target index goes below 0. In
        // the 30 x 20 example x0 is 19 and y0 is 0: the first texel lands at (19, 0), the last at
        // (0, 29).
        const int x0 = (ax < 0 ? src.w - 1 : 0) + (bx < 0 ? src.h - 1 : 0);
        const int y0 = (ay < 0 ? src.w - 1 : 0) + (by < 0 ? src.h - 1 : 0);
        std::vector<Uint8> turned(std::size_t(w) * std::size_t(h) * 4);
        for (int j = 0; j < src.h; ++j)
            for (int i = 0; i < src.w; ++i) {
                const int x = x0 + ax * i + bx * j, y = y0 + ay * i + by * j;
                std::memcpy(&turned[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4],
                            &picture.rgba[(std::size_t(src.y + j) * std::size_t(picture.width) + std::size_t(src.x + i)) * 4],
                            4);
            }
        Uint32 format = SDL_PIXELFORMAT_RGBA32;
        // The laid copy takes the format of the source texture, so that both go through SDL in the
        // same form. The pixels are turned as RGBA first and converted afterwards.
        SDL_QueryTexture(picture.texture, &format, nullptr, nullptr, nullptr);
        std::vector<Uint8> converted(turned.size());
        SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, turned.data(), w * 4, format, converted.data(), w * 4);
        out = SDL_CreateTexture(m_renderer, format, SDL_TEXTUREACCESS_STATIC, w, h);
        if (out) {
            SDL_UpdateTexture(out, nullptr, converted.data(), w * 4);
            SDL_SetTextureScaleMode(out, SDL_ScaleModeLinear);
        }
        return out;
    }

    // Tests the box around the four corners, so a turned quad with only its box on the screen is
    // kept. A box that just touches an edge from outside covers no pixel and counts as off.
    static bool offScreen(const Vec2 p[4])
    {
        const float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
        const float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
        return x1 <= 0.f || y1 <= 0.f || x0 >= float(kWidth) || y0 >= float(kHeight);
    }

    void addQuad(const Call& call, const engine::Letterbox& box)
    {
        Vec2 p[4];
        for (int i = 0; i < 4; ++i) p[i] = box.toPixel(call.corners[i].position);
        // Comes before pictureFor, so a texture used only by quads off the screen is never loaded.
        if (offScreen(p)) return;
        Picture* picture = nullptr;
        if (call.texture && !(picture = pictureFor(call.texture))) return;
        // A true from addCopy means the quad is dealt with, which includes quads that leave
        // nothing to draw. Only false sends it on as triangles.
        if (!addCopy(picture, p, call.corners, call.blend)) addTriangles(picture, p, call.corners, call.blend);
    }

    // A quad SDL can copy: one colour, a rectangle on screen, turned by a multiple of 90 degrees.
    bool addCopy(Picture* picture, const Vec2 p[4], const Vertex c[4], engine::BlendMode blend)
    {
        // An SDL copy takes one colour for the whole picture, so a quad with differing corner
        // colours has to go as triangles.
        for (int i = 1; i < 4; ++i)
            if (c[i].color != c[0].color) return false;
        const Vec2 e1 = p[1] - p[0], e3 = p[3] - p[0];
        const Vec2 fourth = p[1] + p[3] - p[0];
        const float l1 = e1.length(), l3 = e3.length();
        // A quad without width or height shows nothing. Dropping it here also keeps the divisions
        // by side length further down away from zero.
        if (l1 < 1e-4f || l3 < 1e-4f) return true;
        // The first test wants a parallelogram, its third corner within 0.05 pixels of where the
        // other three put it. The second wants a right angle: the dot product over both lengths is
        // the cosine, and 0.001 allows about 0.06 degrees.
        if (!near(fourth.x, p[2].x, 0.05f) || !near(fourth.y, p[2].y, 0.05f)) return false;
        if (std::fabs(e1.dot(e3)) > 1e-3f * l1 * l3) return false;
        const float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
        const float y0 = std::min({p[0].y, p[1].y, p[2].y, p[3].y}), y1 = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
        Op op;
        op.color = SDL_Color{c[0].color.r, c[0].color.g, c[0].color.b, c[0].color.a};
        op.blend = toSdl(blend);
        if (!picture) {
            // A fill cannot be turned, so one side must run along an axis. The right angle is
            // already proved, so the box around the corners is then the quad itself.
            if (!near(e1.y, 0.f, 0.01f) && !near(e1.x, 0.f, 0.01f)) return false;
            op.kind = Op::Fill;
            op.dst = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
            // Blending a colour of alpha 255 gives that colour, so writing it directly leaves the
            // same pixels with less work.
            if (blend == engine::BlendMode::Normal && c[0].color.a == 255) op.blend = SDL_BLENDMODE_NONE;
            m_ops.push_back(op);
            return true;
        }
        float umin = std::min({c[0].u, c[1].u, c[2].u, c[3].u}), umax = std::max({c[0].u, c[1].u, c[2].u, c[3].u});
        float vmin = std::min({c[0].v, c[1].v, c[2].v, c[3].v}), vmax = std::max({c[0].v, c[1].v, c[2].v, c[3].v});
        int topLeft = -1, topRight = -1, bottomLeft = -1, bottomRight = -1;
        // Finds which vertex holds which corner of the picture, as a turned or mirrored quad may
        // start at any of them. Each corner is given out once; a vertex that matches none still
        // free means texture coordinates that are no plain rectangle.
        for (int i = 0; i < 4; ++i) {
            const bool atUmin = near(c[i].u, umin, 1e-5f), atUmax = near(c[i].u, umax, 1e-5f);
            const bool atVmin = near(c[i].v, vmin, 1e-5f), atVmax = near(c[i].v, vmax, 1e-5f);
            if (atUmin && atVmin && topLeft < 0) topLeft = i;
            else if (atUmax && atVmin && topRight < 0) topRight = i;
            else if (atUmin && atVmax && bottomLeft < 0) bottomLeft = i;
            else if (atUmax && atVmax && bottomRight < 0) bottomRight = i;
            else return false;
        }
        // The vertices go round the quad, so the opposite of i is (i + 2) % 4: with topLeft at 1,
        // bottomRight must be 3. Otherwise the picture is twisted and cannot be copied.
        if ((topLeft + 2) % 4 != bottomRight) return false;
        const Vec2 a = p[topRight] - p[topLeft];
        const Vec2 b = p[bottomLeft] - p[topLeft];
        const float w = a.length(), h = b.length();
        // a runs along the picture's +u and b along its +v. With y growing downwards, an
        // unmirrored picture has a = (w, 0) and b = (0, h) and a positive cross product; a
        // mirrored one has a negative product.
        const bool mirrored = a.cross(b) < 0.f;
        // SDL flips before it turns, and a horizontal flip makes +u run left, so a mirrored
        // picture's angle is measured from -a. One flipped top to bottom has a = (w, 0) and b =
        // (0, -h), and comes out as a flip with half a turn.
        const float degrees = engine::radiansToDegrees(mirrored ? std::atan2(-a.y, -a.x) : std::atan2(a.y, a.x));
        const float quarter = degrees / 90.f;
        // Allows about 0.009 degrees around a quarter turn; any other angle goes to addTriangles.
        if (std::fabs(quarter - std::round(quarter)) > 1e-4f) return false;
        // The source rectangle of a copy is in whole texels, so the edges are rounded: u = 0.1 in
        // a picture 256 wide is 25.6 and becomes 26.
        const int sx0 = int(std::lround(umin * float(picture->width))), sy0 = int(std::lround(vmin * float(picture->height)));
        const int sx1 = int(std::lround(umax * float(picture->width))), sy1 = int(std::lround(vmax * float(picture->height)));
        // A region that rounds to no texels is dropped, and true keeps addTriangles from taking it
        // up.
        if (sx1 <= sx0 || sy1 <= sy0) return true;
        op.src = SDL_Rect{sx0, sy0, sx1 - sx0, sy1 - sy0};
        if (blend == engine::BlendMode::Normal && c[0].color.a == 255 && opaque(*picture, op.src))
            op.blend = SDL_BLENDMODE_NONE;
        const Vec2 centre = (p[0] + p[2]) * 0.5f;
        // w and h follow the picture's own axes, not the screen's. A 30 x 20 picture turned by 90
        // degrees about (100, 100) gets dst (85, 90, 30, 20) and, once turned, covers x 90 to 110
        // and y 85 to 115.
        op.dst = SDL_FRect{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        op.texture = picture->texture;
        if (!mirrored && std::fabs(degrees) < 0.01f) {
            m_ops.push_back(op);
            return true;
        }
        const int ax = axisStep(a.x / w), ay = axisStep(a.y / w), bx = axisStep(b.x / h), by = axisStep(b.y / h);
        // The 2 from axisStep marks a side off the axes, which upright cannot lay. Such a quad, or
        // one whose region could not be laid, is copied turned instead.
        SDL_Texture* laid = ax != 2 && ay != 2 && bx != 2 && by != 2 ? upright(*picture, op.src, ax, ay, bx, by) : nullptr;
        if (laid) {
            op.texture = laid;
            op.wholeTexture = true;
            // The laid texture already contains the turn, so the target is simply the box on the
            // screen.
            op.dst = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
        } else {
            op.kind = Op::CopyTurned;
            op.degrees = double(degrees);
            op.flip = mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
        }
        m_ops.push_back(op);
        return true;
    }

    // Four triangles around the centre, as SDL 2.26's software renderer draws turned pictures correctly; quads of
    // one texture and blend in a row go in one call.
    void addTriangles(Picture* picture, const Vec2 p[4], const Vertex c[4], engine::BlendMode blend)
    {
        SDL_Texture* texture = picture ? picture->texture : nullptr;
        const SDL_BlendMode mode = toSdl(blend);
        // Only the last op is extended. Joining an earlier one with the same texture would move
        // the quad below whatever was drawn in between. An untextured op made by addLines can be
        // extended too.
        if (m_ops.empty() || m_ops.back().kind != Op::Geometry || m_ops.back().texture != texture ||
            m_ops.back().blend != mode) {
            Op op;
            op.kind = Op::Geometry;
            op.texture = texture;
            op.blend = mode;
            m_ops.push_back(op);
        }
        Op& op = m_ops.back();
        // Indices count within the op, so each quad adds the number of vertices before it. A quad
        // brings five: the second in an op has base 5 and its centre at 9.
        const int base = int(op.vertices.size());
        for (int i = 0; i < 4; ++i)
            op.vertices.push_back(SDL_Vertex{SDL_FPoint{p[i].x, p[i].y},
                                             SDL_Color{c[i].color.r, c[i].color.g, c[i].color.b, c[i].color.a},
                                             SDL_FPoint{c[i].u, c[i].v}});
        // Adding 2 before dividing by 4 rounds to nearest: 255, 255, 0, 0 sums to 510 and gives
        // 128.
        auto avg = [&c](std::uint8_t engine::Color4B::*channel) {
            return std::uint8_t((int(c[0].color.*channel) + int(c[1].color.*channel) + int(c[2].color.*channel) +
                                 int(c[3].color.*channel) + 2) / 4);
        };
        op.vertices.push_back(SDL_Vertex{
            SDL_FPoint{(p[0].x + p[2].x) * 0.5f, (p[0].y + p[2].y) * 0.5f},
            SDL_Color{avg(&engine::Color4B::r), avg(&engine::Color4B::g), avg(&engine::Color4B::b), avg(&engine::Color4B::a)},
            SDL_FPoint{(c[0].u + c[2].u) * 0.5f, (c[0].v + c[2].v) * 0.5f}});
        // Vertex 4 is the centre; each triangle joins it to one side of the quad.
        for (int i : {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0}) op.indices.push_back(base + i);
    }

    void addLines(const Call& call, const engine::Letterbox& box)
    {
        if (call.points.size() < 2) return;
        const float pixelWidth = call.size * box.scale;
        Op op;
        op.color = SDL_Color{call.color.r, call.color.g, call.color.b, call.color.a};
        // Up to 1.5 pixels SDL's thin line does, with all points in one call. Anything wider is
        // built from one rectangle per segment, with no joint filled in at the bends.
        if (pixelWidth <= 1.5f) {
            op.kind = Op::Lines;
            for (const Vec2& point : call.points) {
                const Vec2 q = box.toPixel(point);
                op.points.push_back(SDL_FPoint{q.x, q.y});
            }
            m_ops.push_back(op);
            return;
        }
        op.kind = Op::Geometry;
        for (std::size_t i = 0; i + 1 < call.points.size(); ++i) {
            const Vec2 a = box.toPixel(call.points[i]), b = box.toPixel(call.points[i + 1]);
            const Vec2 d = (b - a).normalized();
            // Two equal points have no direction to widen across, so their segment is left out.
            if (d == Vec2()) continue;
            // n stands at a right angle to the segment and is half the width long. At width 4 a
            // segment running right has n = (0, 2) and reaches from 2 above to 2 below, 4 in all.
            const Vec2 n(-d.y * pixelWidth * 0.5f, d.x * pixelWidth * 0.5f);
            const Vec2 q[4] = {a + n, b + n, b - n, a - n};
            const int base = int(op.vertices.size());
            for (const Vec2& v : q) op.vertices.push_back(SDL_Vertex{SDL_FPoint{v.x, v.y}, op.color, SDL_FPoint{0.f, 0.f}});
            for (int k : {0, 1, 2, 0, 2, 3}) op.indices.push_back(base + k);
        }
        // Nothing is added when every segment was skipped.
        if (!op.indices.empty()) m_ops.push_back(op);
    }

    void addPoints(const Call& call, const engine::Letterbox& box)
    {
        if (call.points.empty()) return;
        // A point stays at least one pixel wide however small the scale makes it, and its square
        // is centred on the position.
        const float side = std::max(1.f, call.size * box.scale);
        Op op;
        op.kind = Op::Points;
        op.color = SDL_Color{call.color.r, call.color.g, call.color.b, call.color.a};
        for (const Vec2& point : call.points) {
            const Vec2 q = box.toPixel(point);
            op.rects.push_back(SDL_FRect{q.x - side * 0.5f, q.y - side * 0.5f, side, side});
        }
        m_ops.push_back(op);
    }

    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::map<engine::Texture2D*, Picture> m_pictures;
    // In painting order. The texture pointers inside belong to m_pictures, so the ops must not be
    // drawn after those are destroyed.
    std::vector<Op> m_ops;
    bool m_clear = true;
    bool m_complete = true;
};

// Counts the pixels where at least one channel differs, alpha included and with no tolerance. The
// bare surface is RGBA32, so its bytes lie in memory as r, g, b, a; rows are found by pitch, as
// they may be padded.
long differingPixels(const engine::SdlOffscreenTarget& engineTarget, SDL_Surface* bare)
{
    long differ = 0;
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = static_cast<const Uint8*>(bare->pixels) + std::size_t(y) * std::size_t(bare->pitch);
        for (int x = 0; x < kWidth; ++x) {
            const engine::Color4B e = engineTarget.pixelAt(x, y);
            const Uint8* b = row + std::size_t(x) * 4;
            if (e.r != b[0] || e.g != b[1] || e.b != b[2] || e.a != b[3]) ++differ;
        }
    }
    return differ;
}

} // namespace

int main()
{
    // Declared before run and so destroyed after it: the director draws through the recorder until
    // GameRun's destructor takes the renderer away.
    Recorder recorder;
    bench::LaunchOptions options;
    options.software = true;
    options.through = &recorder;
    bench::GameRun run(options);
    // The order matters and the first failure ends the chain: a run with an error must not be
    // driven, and skipIntro needs the level that startLevelFromTitle put in place. Whichever step
    // fails, error() has the reason.
    if (!run.error().empty() || !run.startLevelFromTitle(6, 20) || !run.skipIntro()) {
        std::printf("bench/draw: %s\n", run.error().c_str());
        return 1;
    }
    bench::Shooter shooter;
    // Two of the 72 frames shoot, 0 and 45. The touches are queued before the frame, so that this
    // same frame can take them up.
    for (int i = 0; i < kPlayFrames; ++i) {
        shooter.beforeFrame();
        run.frame();
    }

    // The scene stands still from here on: draw it as the director does, straight into the software renderer.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::SdlRenderer& engineRenderer = run.offscreen()->getRenderer();
    // Visits the scene without the director's main loop, so no game time passes between rounds and
    // each of them draws the same picture.
    auto engineFrame = [&](engine::Renderer& renderer) {
        renderer.beginFrame();
        scene->visit(renderer, engine::AffineTransform::IDENTITY);
        renderer.endFrame();
    };
    recorder.recording = true;
    // The recorder also passes this frame on to the engine's renderer, so it is drawn as usual
    // while it is recorded.
    engineFrame(recorder);
    recorder.recording = false;

    // Uses the letterbox of the renderer that drew the recorded frame, so both programs place
    // points at the same pixels.
    BareFrame bare(recorder.calls, engineRenderer.getLetterbox());
    if (!bare.valid()) {
        std::printf("bench/draw: the bare program could not load every texture\n");
        return 1;
    }
    std::vector<double> engineTimes, bareTimes;
    for (int round = 0; round < kRounds; ++round) {
        // t1 ends the engine's time and starts the bare loop's. The results are stored after t2,
        // so growing the vectors counts for neither.
        bench::SteadyClock::time_point t0 = bench::SteadyClock::now();
        engineFrame(engineRenderer);
        bench::SteadyClock::time_point t1 = bench::SteadyClock::now();
        bare.draw();
        bench::SteadyClock::time_point t2 = bench::SteadyClock::now();
        engineTimes.push_back(bench::microseconds(t0, t1));
        bareTimes.push_back(bench::microseconds(t1, t2));
    }
    // Both pictures still hold the last round here.
    const long differ = differingPixels(*run.offscreen(), bare.surface());
    if (const char* png = std::getenv("CRITTERPOP_DRAW_PNG")) {
        run.offscreen()->savePng(std::string(png) + "_engine.png");
        IMG_SavePNG(bare.surface(), (std::string(png) + "_bare.png").c_str());
    }

    const engine::RenderStats& stats = engineRenderer.getStats();
    // median sorts the times in place, so the order of the rounds is lost from here on.
    const double engineUs = bench::median(engineTimes);
    const double bareUs = bench::median(bareTimes);
    std::printf("  engine: %zu quads in %zu draw calls; bare: %zu calls, %s\n", stats.quads, stats.drawCalls,
                bare.callCount(), bare.clears() ? "clears first" : "no clear");
    std::printf("P2 level frame drawn by the engine / fastest bare SDL2 loop, same pixels (software renderer)  %.2f "
                "(goal <= 1.1)  %.2f / %.2f ms; %s\n",
                engineUs / bareUs, engineUs / 1000.0, bareUs / 1000.0,
                differ == 0 ? "same pixels" : ("PIXELS DIFFER: " + std::to_string(differ)).c_str());
    // A high ratio or differing pixels are only reported in the text; 0 means that the measurement
    // ran to its end.
    return 0;
}
