/*
 * Gives the time in seconds from the system clock, or from a replacement function while one is
 * set; an empty function passed to setSource brings the system clock back.
 */
#include "engine/Clock.h"

#include <chrono>
#include <utility>

namespace engine {

namespace {

std::function<double()>& source()
{
    static std::function<double()> current;
    return current;
}

} // namespace

double Clock::now()
{
    if (source()) {
        return source()();
    }
    using namespace std::chrono;
    return duration_cast<duration<double>>(system_clock::now().time_since_epoch()).count();
}

void Clock::setSource(std::function<double()> newSource)
{
    source() = std::move(newSource);
}

void Clock::setFixed(double seconds)
{
    source() = [seconds] { return seconds; };
}

} // namespace engine
