#pragma once

#include "engine/Geometry.h"

namespace engine {

/// The show-all fit of the design surface into a frame of pixels: uniform scale, centred, the surplus along one
/// axis left as bars. Pixels are y down with the origin at the frame's top left; design points are y up.
struct Letterbox {
    Size design{540.f, 960.f};
    int frameWidth = 540;
    int frameHeight = 960;
    /// Pixels per design point.
    float scale = 1.f;
    /// Top-left pixel of the design surface inside the frame.
    Vec2 offset;

    /// The fit of `designSize` into a `frameWidth` x `frameHeight` pixel frame; a frame without area scales by 0.
    static Letterbox showAll(const Size& designSize, int frameWidth, int frameHeight);

    /// Design point to frame pixel.
    Vec2 toPixel(const Vec2& designPoint) const {
        return Vec2(offset.x + designPoint.x * scale, offset.y + (design.height - designPoint.y) * scale);
    }
    /// Frame pixel to design point; points in the bars map outside 0..design size.
    Vec2 toDesign(const Vec2& pixel) const;
    /// The design surface in frame pixels (x, y of the top-left corner, then width and height).
    Rect viewportPixels() const {
        return Rect(offset.x, offset.y, design.width * scale, design.height * scale);
    }
};

} // namespace engine
