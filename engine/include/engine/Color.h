#pragma once

#include <cstdint>

namespace engine {

/// An opaque colour, 0..255 per channel.
struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    /// White, or the given channels.
    constexpr Color3B() = default;
    constexpr Color3B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb) : r(pr), g(pg), b(pb) {}
    /// Exact comparison of all channels.
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, ORANGE, GRAY;
};

/// A colour with alpha, 0..255 per channel.
struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    /// Opaque white, the given channels, or an opaque colour with alpha `pa`.
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    constexpr Color4B(const Color3B& c, std::uint8_t pa) : r(c.r), g(c.g), b(c.b), a(pa) {}
    /// Exact comparison of all channels, alpha included.
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

/// A colour with alpha, 0..1 per channel (particle systems interpolate in this form).
struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    /// Opaque white, or the given channels (0..1; not clamped until `toColor4B`).
    constexpr Color4F() = default;
    constexpr Color4F(float pr, float pg, float pb, float pa) : r(pr), g(pg), b(pb), a(pa) {}
    /// Rounds and clamps each channel to 0..255.
    Color4B toColor4B() const;
};

/// How a quad is combined with what is under it.
enum class BlendMode {
    Normal,   ///< source-over with straight alpha
    Additive, ///< source * alpha + destination (glows, fire)
};

} // namespace engine
