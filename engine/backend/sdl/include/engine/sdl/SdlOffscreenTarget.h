#pragma once

#include "engine/Color.h"

#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SdlRenderer;

/// A picture in memory drawn by SDL's software renderer: screenshots, pixel tests and benchmarks, with no window
/// and no video driver needed.
class SdlOffscreenTarget {
public:
    /// A `width` x `height` pixel target; check `isValid()` (logs why when it is not).
    SdlOffscreenTarget(int width, int height);
    ~SdlOffscreenTarget();
    SdlOffscreenTarget(const SdlOffscreenTarget&) = delete;
    SdlOffscreenTarget& operator=(const SdlOffscreenTarget&) = delete;

    /// False when the software renderer could not be made; `getRenderer` must then not be called.
    bool isValid() const { return m_renderer != nullptr; }
    /// The picture size in pixels, as constructed.
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    /// The engine renderer drawing into this target; owned by the target.
    SdlRenderer& getRenderer() { return *m_renderer; }
    /// The underlying SDL renderer; owned by the target, valid while it lives.
    SDL_Renderer* getSdlRenderer() const { return m_sdlRenderer; }

    /// The colour of pixel (x, y), y down from the top row; transparent black outside the picture.
    Color4B pixelAt(int x, int y) const;
    /// Writes the picture as PNG; false with a log line on failure.
    bool savePng(const std::string& path) const;

private:
    int m_width;
    int m_height;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
};

} // namespace engine
