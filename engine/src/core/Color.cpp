/*
 * Defines the named colours and converts float colours to bytes, clamping every channel to the
 * range 0 to 1 first.
 */
#include "engine/Color.h"

#include <cmath>

namespace engine {

const Color3B Color3B::WHITE{255, 255, 255};
const Color3B Color3B::BLACK{0, 0, 0};
const Color3B Color3B::RED{255, 0, 0};
const Color3B Color3B::GREEN{0, 255, 0};
const Color3B Color3B::BLUE{0, 0, 255};
const Color3B Color3B::YELLOW{255, 255, 0};
const Color3B Color3B::ORANGE{255, 127, 0};
const Color3B Color3B::GRAY{166, 166, 166};

namespace {

std::uint8_t toByte(float channel)
{
    if (!(channel > 0.f)) { // also catches NaN
        return 0;
    }
    if (channel >= 1.f) {
        return 255;
    }
    // Rounds to the nearest value: 0.5 becomes 127.5 and then 128, where a plain cast would give
    // 127.
    return static_cast<std::uint8_t>(std::lround(channel * 255.f));
}

} // namespace

Color4B Color4F::toColor4B() const
{
    return Color4B(toByte(r), toByte(g), toByte(b), toByte(a));
}

} // namespace engine
