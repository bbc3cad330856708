#pragma once

#include "engine/Geometry.h"

// Corners of the visible part of the design screen, read from the director once and cached for the run.
class VisibleRect {
public:
    static engine::Vec2 leftTop();
    static engine::Vec2 rightTop();
    static engine::Vec2 leftBottom();
    static engine::Vec2 rightBottom();

    // The cached rectangle; all zero until first asked (tests reset it through `reset`).
    static engine::Rect getVisibleRect();
    static void reset();

private:
    static void lazyInit();
    static engine::Rect s_visibleRect;
};
