/*
 * Draws into a surface in memory through SDL's software renderer, so the result can be read pixel
 * by pixel or saved as a PNG without a window. The surface, the SDL renderer and the SdlRenderer
 * each need the one before, so they are built in that order and released in reverse.
 */
#include "engine/sdl/SdlOffscreenTarget.h"

#include "engine/Log.h"
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

SdlOffscreenTarget::SdlOffscreenTarget(int width, int height) : m_width(width), m_height(height) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!m_surface) {
        log("SdlOffscreenTarget: cannot create a %d x %d surface: %s", width, height, SDL_GetError());
        return;
    }
    m_sdlRenderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_sdlRenderer) {
        log("SdlOffscreenTarget: cannot create the software renderer: %s", SDL_GetError());
        return;
    }
    // With false, endFrame skips presenting; the picture simply stays in the surface.
    m_renderer = std::make_unique<SdlRenderer>(m_sdlRenderer, false);
}

SdlOffscreenTarget::~SdlOffscreenTarget() {
    m_renderer.reset(); // frees its textures while the SDL renderer still exists
    if (m_sdlRenderer) SDL_DestroyRenderer(m_sdlRenderer);
    if (m_surface) SDL_FreeSurface(m_surface);
}

Color4B SdlOffscreenTarget::pixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return Color4B(0, 0, 0, 0);
    // Rows are stepped by pitch, since a surface may pad them beyond width * 4 bytes.
    const auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + std::size_t(y) * std::size_t(m_surface->pitch);
    std::uint32_t value = 0;
    std::memcpy(&value, row + std::size_t(x) * 4, 4);
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, m_surface->format, &r, &g, &b, &a);
    return Color4B(r, g, b, a);
}

bool SdlOffscreenTarget::savePng(const std::string& path) const {
    if (!m_surface) return false;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    // The file is closed here, not by IMG_SavePNG_RW: a full disk shows only when the last bytes are flushed.
    const bool saved = file && IMG_SavePNG_RW(m_surface, file, 0) == 0;
    // Closes the file even when saving failed; a file that never opened is skipped and reported
    // below.
    const bool closed = file && SDL_RWclose(file) == 0;
    if (!saved || !closed) {
        log("SdlOffscreenTarget: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace engine
