/*
 * Makes textures either from a PNG file, of which only the header is read to learn the size, or
 * from RGBA bytes in memory. `setPixels` keeps the rule that the buffer holds exactly width x
 * height x 4 bytes. Both create functions return an autoreleased object, so a caller that wants to
 * keep it must take its own reference.
 */
#include "engine/Texture2D.h"

#include "engine/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

// Each byte is widened before the shift; as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit. The bytes 00 00 01 00 give 256.
std::uint32_t readBigEndian32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

} // namespace

Texture2D::~Texture2D() = default;

Texture2D* Texture2D::createWithFile(const std::string& path) {
    int width = 0;
    int height = 0;
    if (!readPngSize(path, width, height)) {
        log("Texture2D: \"%s\" is missing or no PNG", path.c_str());
        return nullptr;
    }
    if (width > kMaxSize || height > kMaxSize) {
        // Decoding it would allocate width x height x 4 bytes (3.4 GB for 30000 x 30000) before failing.
        log("Texture2D: \"%s\" is %d x %d, larger than the %d x %d a texture may be", path.c_str(), width, height,
            kMaxSize, kMaxSize);
        return nullptr;
    }
    // Only the path and the size are set here; no pixels are decoded yet.
    auto* texture = new Texture2D();
    texture->m_path = path;
    texture->m_key = path;
    texture->m_width = width;
    texture->m_height = height;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithPixels(const std::string& key, int width, int height, std::vector<std::uint8_t> rgba) {
    auto* texture = new Texture2D();
    texture->m_key = key;
    texture->setPixels(width, height, std::move(rgba));
    texture->autorelease();
    return texture;
}

void Texture2D::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    // A negative size becomes 0 x 0, for which the needed length is 0 and any bytes passed in are
    // cut away.
    if (width < 0 || height < 0) {
        width = 0;
        height = 0;
    }
    // Widened before multiplying: 30000 x 30000 x 4 is 3.6 billion, too much for a 32-bit int.
    const std::size_t needed = std::size_t(width) * std::size_t(height) * 4u;
    if (rgba.size() != needed) {
        // A short buffer would make every backend read past its end; pad (or cut) it to the size it claims.
        log("Texture2D: \"%s\": %zu pixel bytes for %d x %d, resized", m_key.c_str(), rgba.size(), width, height);
        rgba.resize(needed, 0);
    }
    m_width = width;
    m_height = height;
    m_pixels = std::move(rgba);
    // Goes up with every new set of pixels, so a holder of an earlier number can tell that they
    // changed.
    ++m_revision;
}

void Texture2D::addRegion(const Rect& rect) {
    // Entries of a sheet that share a rectangle are recorded once. The search is linear over the
    // regions so far.
    if (std::find(m_regions.begin(), m_regions.end(), rect) == m_regions.end()) m_regions.push_back(rect);
}

// `width` and `height` are written only on success.
bool readPngSize(const std::string& path, int& width, int& height) {
    // Signature (8 bytes), then the IHDR chunk: length (4), type (4), width (4), height (4).
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return false;
    }
    unsigned char header[24];
    const std::size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (got != sizeof header) {
        return false;
    }
    for (int i = 0; i < 8; ++i) {
        if (header[i] != kSignature[i]) {
            return false;
        }
    }
    // 13 is the fixed length of the IHDR data: width and height of four bytes each, then five
    // single-byte fields. The format requires this chunk to come first, so the offsets below hold.
    if (readBigEndian32(header + 8) != 13 || header[12] != 'I' || header[13] != 'H' || header[14] != 'D' ||
        header[15] != 'R') {
        return false;
    }
    const std::uint32_t w = readBigEndian32(header + 16);
    const std::uint32_t h = readBigEndian32(header + 20);
    // The PNG format allows up to 2^31 - 1; zero is invalid.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) {
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

} // namespace engine
