#pragma once

#include <functional>

namespace engine {

/// The one place the game reads wall-clock time (to seed random numbers). Frames never read it: the shell passes
/// `dt` to `Director::mainLoop`. Tests and the headless runner fix it with `setSource`.
class Clock {
public:
    /// Seconds since the Unix epoch, from the current source.
    static double now();
    /// Replaces the source; an empty function restores the real clock.
    static void setSource(std::function<double()> source);
    /// Makes `now()` answer `seconds` until the source is replaced.
    static void setFixed(double seconds);
};

} // namespace engine
