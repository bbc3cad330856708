#pragma once

#include "engine/Geometry.h"

namespace engine {

/// Stage of a touch in its life.
enum class TouchPhase {
    Began,
    Moved,
    Ended,
    Cancelled,
};

/// One finger (or the mouse, id 0) on the screen. Locations are design points, y up. The touch dispatcher owns
/// touches; a handler may read one during a call but must not keep the pointer after the touch ended.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;

    /// The touch's id, stable from began to ended (0 for the mouse).
    int getId() const { return id; }
    /// Where the finger is now (design points).
    const Vec2& getLocation() const { return location; }
    /// Where it was at the previous event of this touch (equal to the location on began).
    const Vec2& getPreviousLocation() const { return previousLocation; }
    /// Where the finger went down.
    const Vec2& getStartLocation() const { return startLocation; }
    /// Movement since the previous event.
    Vec2 getDelta() const { return location - previousLocation; }
};

} // namespace engine
