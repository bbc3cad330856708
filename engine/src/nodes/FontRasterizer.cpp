/*
 * Estimates the size of a text from its character count and supplies blank pixels of that size
 * when no real rasterizer is set. Callers reach the rasterizer in use through one file-wide
 * pointer, and a built-in fallback stands in while that pointer is null. The fallback's pixels
 * take their size from its own measurement, so the two agree.
 */
#include "engine/FontRasterizer.h"

#include "engine/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

FontRasterizer* g_current = nullptr;

NullFontRasterizer& nullRasterizer() {
    static NullFontRasterizer instance;
    return instance;
}

// Code points per line, split on '\n'.
std::vector<std::size_t> lineLengths(const std::string& text) {
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    // Runs once more after the last '\n', so "ab\n" gives 2 and 0, and an empty text gives a
    // single 0.
    while (true) {
        const std::size_t end = text.find('\n', start);
        lengths.push_back(utf8Length(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lengths;
}

} // namespace

std::size_t utf8Length(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0u) != 0x80u) {
            ++count; // every byte that does not continue a sequence starts a character
        }
    }
    return count;
}

FontRasterizer* FontRasterizer::getCurrent() {
    return g_current ? g_current : &nullRasterizer();
}

void FontRasterizer::setCurrent(FontRasterizer* rasterizer) {
    // Kept as a plain pointer: the rasterizer must outlive its use here, and null brings the
    // fallback back.
    g_current = rasterizer;
}

Size NullFontRasterizer::measure(const FontRequest& request) {
    const float em = std::max(0.f, request.fontSize);
    const float charWidth = 0.6f * em;
    const float lineHeight = 1.2f * em;
    const std::vector<std::size_t> lengths = lineLengths(request.text);
    const float boxWidth = request.dimensions.width;
    std::size_t lines = 0;
    std::size_t widest = 0;
    for (std::size_t length : lengths) {
        if (boxWidth > 0.f && charWidth > 0.f) {
            // Wrap at the box width, at least one character per line.
            const std::size_t perLine = std::max<std::size_t>(1, std::size_t(boxWidth / charWidth + 1e-3f));
            lines += std::max<std::size_t>(1, (length + perLine - 1) / perLine);
            widest = std::max(widest, std::min(length, perLine));
        } else {
            lines += 1;
            widest = std::max(widest, length);
        }
    }
    Size size(std::ceil(float(widest) * charWidth), std::ceil(float(lines) * lineHeight));
    if (request.text.empty()) {
        size = Size(0.f, std::ceil(lineHeight));
    }
    // A box dimension above zero replaces the estimate, even where the text needs more room.
    if (boxWidth > 0.f) {
        size.width = boxWidth;
    }
    if (request.dimensions.height > 0.f) {
        size.height = request.dimensions.height;
    }
    return size;
}

Texture2D* NullFontRasterizer::rasterize(const FontRequest& request) {
    const Size size = measure(request);
    const int width = int(size.width);
    const int height = int(size.height);
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    return Texture2D::createWithPixels("label:" + request.text, width, height,
                                       std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4u, 0));
}

} // namespace engine
