#pragma once

namespace engine {
namespace detail {

/// Frame times arrive as floats (1/60 is not exact), so sums of whole frames land a hair before or after a
/// boundary. Anything within this many seconds of a boundary counts as having reached it, so an action of 0.5 s
/// always ends on the thirtieth frame at 60 Hz instead of sometimes a frame late.
constexpr double kTimeEpsilon = 1e-5;

/// The tolerance for boundaries inside an action of `duration` seconds: the fixed part above, plus a share that
/// grows with the duration because progress is handed around as a float (about 7 significant digits). Even for a
/// ten-minute action it stays far below one frame.
inline double timeTolerance(double duration)
{
    return kTimeEpsilon + duration * 1e-6;
}

} // namespace detail
} // namespace engine
