/*
 * Works out the corners of the visible area from one cached rectangle. Every getter first calls
 * lazyInit, which asks the director only while the cached size is zero. A later change of the
 * visible area is therefore not noticed until reset is called.
 */
#include "VisibleRect.h"

#include "engine/Director.h"

engine::Rect VisibleRect::s_visibleRect;

void VisibleRect::lazyInit()
{
    // A zero size marks the cache as unfilled; the origin cannot serve for this, since (0, 0) is a
    // valid origin.
    if (s_visibleRect.size.width == 0.0f && s_visibleRect.size.height == 0.0f) {
        engine::Director* director = engine::Director::getInstance();
        s_visibleRect.origin = director->getVisibleOrigin();
        s_visibleRect.size = director->getVisibleSize();
    }
}

engine::Rect VisibleRect::getVisibleRect()
{
    lazyInit();
    return s_visibleRect;
}

void VisibleRect::reset() { s_visibleRect = engine::Rect(); }

engine::Vec2 VisibleRect::leftTop()
{
    lazyInit();
    // The origin is the bottom left corner and y grows upwards: origin y 20 and height 440 give a
    // top of 460.
    return engine::Vec2(s_visibleRect.origin.x, s_visibleRect.origin.y + s_visibleRect.size.height);
}

engine::Vec2 VisibleRect::rightTop()
{
    lazyInit();
    return engine::Vec2(s_visibleRect.origin.x + s_visibleRect.size.width,
                        s_visibleRect.origin.y + s_visibleRect.size.height);
}

engine::Vec2 VisibleRect::leftBottom()
{
    lazyInit();
    return s_visibleRect.origin;
}

engine::Vec2 VisibleRect::rightBottom()
{
    lazyInit();
    return engine::Vec2(s_visibleRect.origin.x + s_visibleRect.size.width, s_visibleRect.origin.y);
}
