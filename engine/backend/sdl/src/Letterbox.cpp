/*
 * Fits the design surface into a pixel frame by the smaller of the two axis ratios, and maps
 * pixels back by undoing offset, scale and y flip.
 */
#include "engine/sdl/Letterbox.h"

#include <algorithm>

namespace engine {

Letterbox Letterbox::showAll(const Size& designSize, int frameW, int frameH) {
    Letterbox box;
    box.design = designSize;
    box.frameWidth = frameW;
    box.frameHeight = frameH;
    if (frameW <= 0 || frameH <= 0 || designSize.width <= 0.f || designSize.height <= 0.f) {
        box.scale = 0.f;
        return box;
    }
    // A 540 x 960 design in a 1000 x 960 frame gets scale 1 and offset (230, 0).
    box.scale = std::min(float(frameW) / designSize.width, float(frameH) / designSize.height);
    box.offset = Vec2((float(frameW) - designSize.width * box.scale) * 0.5f,
                      (float(frameH) - designSize.height * box.scale) * 0.5f);
    return box;
}

Vec2 Letterbox::toDesign(const Vec2& pixel) const {
    // A frame without area has scale 0, which must not be divided by.
    if (scale <= 0.f) return Vec2();
    return Vec2((pixel.x - offset.x) / scale, design.height - (pixel.y - offset.y) / scale);
}

} // namespace engine
