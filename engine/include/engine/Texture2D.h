#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// An image the renderer can draw from. Headless, only its pixel size is known (read from the PNG header); the
/// pixels themselves are decoded by the drawing backend when it prepares the texture (see
/// `Renderer::prepareTexture`) or else the first time it draws it (from `getPath()`), or come from `setPixels` for
/// images made in memory (labels, particle textures embedded in description files).
class Texture2D : public Ref {
public:
    /// The widest and tallest picture the renderers take (phones draw at least this much; every sheet of the
    /// package is 2048 or less). A file claiming more is refused from its header, before anything decodes it.
    static constexpr int kMaxSize = 4096;

    /// A texture for the PNG at `path` (full path); null with a log line when the file is missing, no PNG, or
    /// larger than `kMaxSize` either way.
    static Texture2D* createWithFile(const std::string& path);
    /// A texture over straight-alpha RGBA8 pixels, row 0 at the top; `key` names it in logs and caches.
    static Texture2D* createWithPixels(const std::string& key, int width, int height, std::vector<std::uint8_t> rgba);

    /// Width and height in pixels (file textures are never empty; in-memory ones may be 0 x 0).
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    /// Size in points (one texture pixel is one design point).
    Size getContentSize() const { return Size(float(m_width), float(m_height)); }
    /// The file it was made from, empty for in-memory textures.
    const std::string& getPath() const { return m_path; }
    /// The name used in logs and caches: the full path of file textures, the key of in-memory ones.
    const std::string& getKey() const { return m_key; }
    /// In-memory pixels (RGBA8, top row first), empty for file textures.
    const std::vector<std::uint8_t>& getPixels() const { return m_pixels; }
    /// Replaces the in-memory pixels and size (labels re-rendered); bumps the revision.
    void setPixels(int width, int height, std::vector<std::uint8_t> rgba);
    /// Increases whenever the pixels change, so backends know to upload again.
    unsigned getRevision() const { return m_revision; }

    /// Notes `rect` (texture pixels, origin top left) as a picture sprites cut from this texture, such as a frame of
    /// a sheet, so that a backend can look at it once while it has the pixels at hand (which pictures are opaque).
    /// Noted again, it is kept once.
    void addRegion(const Rect& rect);
    /// The rectangles noted so far, in the order they came.
    const std::vector<Rect>& getRegions() const { return m_regions; }

    /// Backend-owned data (for example the uploaded SDL texture), destroyed with the texture.
    struct BackendData {
        virtual ~BackendData() = default;
    };
    /// The backend's data, owned by the texture; null until a backend sets it.
    BackendData* getBackendData() const { return m_backend.get(); }
    /// Replaces the backend's data (the old data is destroyed).
    void setBackendData(std::unique_ptr<BackendData> data) { m_backend = std::move(data); }

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    std::string m_path;
    std::string m_key;
    int m_width = 0;
    int m_height = 0;
    unsigned m_revision = 0;
    std::vector<std::uint8_t> m_pixels;
    std::vector<Rect> m_regions;
    std::unique_ptr<BackendData> m_backend;
};

/// Reads the pixel size from a PNG file's header without decoding it. False when `path` is no readable PNG.
bool readPngSize(const std::string& path, int& width, int& height);

} // namespace engine
