#pragma once

#include "engine/AutoreleasePool.h"
#include "engine/Color.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
} // namespace engine

namespace sdltest {

/// Drains what a test autoreleased, so the leak checker sees only real leaks.
class PoolTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
};

/// A `w` x `h` texture of one colour.
inline engine::Texture2D* solidTexture(const std::string& key, int w, int h, engine::Color4B c) {
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = c.r;
        px[i + 1] = c.g;
        px[i + 2] = c.b;
        px[i + 3] = c.a;
    }
    return engine::Texture2D::createWithPixels(key, w, h, std::move(px));
}

/// Colour channels within 3 of each other (filtering and blending round).
inline bool nearColour(const engine::Color4B& a, const engine::Color4B& b) {
    const int tolerance = 3;
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

} // namespace sdltest
