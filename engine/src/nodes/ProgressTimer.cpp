/*
 * Draws a chosen fraction of a sprite's picture as a bar, and animates that fraction with two
 * actions. The sprite serves as a source of corners, texture and blend mode; the timer cuts the
 * shown part out of its quad and places it with its own transform. A percentage, a midpoint and a
 * change rate per axis decide which part is shown. The actions work by calling setPercentage() on
 * their target as time passes, and the next draw picks up the new value.
 */
#include "engine/ProgressTimer.h"

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace engine {

namespace {

float clamp01(float v) {
    return std::min(1.f, std::max(0.f, v));
}

// Position and texture coordinates are blended together, so cutting the quad crops the picture
// instead of squeezing it. The colour is taken from the first vertex without blending.
Vertex lerpVertex(const Vertex& a, const Vertex& b, float t) {
    Vertex out;
    out.position = a.position.lerp(b.position, t);
    out.u = a.u + (b.u - a.u) * t;
    out.v = a.v + (b.v - a.v) * t;
    out.color = a.color;
    return out;
}

// A point of the quad `q` (bottom-left, bottom-right, top-right, top-left) at fractions (fx, fy).
Vertex quadAt(const Vertex q[4], float fx, float fy) {
    // Goes along the bottom and top edges by fx, then between those two points by fy. Fractions
    // (0.25, 0.5) give the point a quarter of the way across at half height.
    const Vertex bottom = lerpVertex(q[0], q[1], fx);
    const Vertex top = lerpVertex(q[3], q[2], fx);
    return lerpVertex(bottom, top, fy);
}

} // namespace

ProgressTimer::~ProgressTimer() = default;

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) {
        log("ProgressTimer: null sprite");
        return nullptr;
    }
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        // The timer is not yet in the autorelease pool at this point, so its creation reference
        // must be given up by hand.
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_type = Type::Bar;
    m_percentage = 0.f;
    m_midpoint = Vec2(0.5f, 0.5f);
    m_barChangeRate = Vec2(1.f, 1.f);
    setSprite(sprite);
    return true;
}

// A radial type is stored and logged on the change to it, but computeQuad() then returns false and
// nothing is drawn.
void ProgressTimer::setType(Type type) {
    if (type == Type::Radial && m_type != Type::Radial) {
        log("ProgressTimer: radial timers are not drawn");
    }
    m_type = type;
}

void ProgressTimer::setPercentage(float percentage) {
    m_percentage = std::min(100.f, std::max(0.f, percentage));
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    m_midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    m_barChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
}

// The content size is taken from the sprite at this moment. A null sprite gives an empty size, and
// computeQuad() returns false for it.
void ProgressTimer::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

// Finds the shown span as fractions of the picture, from 0 to 1 on both axes. With the initial
// midpoint (0.5, 0.5) and rate (1, 1), 25 percent shows 0.375 to 0.625 each way, a small copy of
// the picture's middle.
void ProgressTimer::computeBarFractions(Vec2& min, Vec2& max) const {
    const float alpha = m_percentage / 100.f;
    // An axis that takes no part in the change always shows whole; one that does shows `alpha` of itself,
    // centred on the midpoint and pushed back inside the picture where it would stick out.
    const Vec2 half((1.f - m_barChangeRate.x + alpha * m_barChangeRate.x) * 0.5f,
                    (1.f - m_barChangeRate.y + alpha * m_barChangeRate.y) * 0.5f);
    // For a bar filling from the left, use midpoint (0, 0.5) and rate (1, 0). At 25 percent half
    // is (0.125, 0.5), so x runs from -0.125 to 0.125, and the shift below makes it 0 to 0.25.
    min = m_midpoint - half;
    max = m_midpoint + half;
    // What sticks out on one side is added to the other, so the span is moved and keeps its
    // length; plain clamping would show too little.
    if (min.x < 0.f) {
        max.x -= min.x;
        min.x = 0.f;
    }
    if (max.x > 1.f) {
        min.x -= max.x - 1.f;
        max.x = 1.f;
    }
    if (min.y < 0.f) {
        max.y -= min.y;
        min.y = 0.f;
    }
    if (max.y > 1.f) {
        min.y -= max.y - 1.f;
        max.y = 1.f;
    }
    min = Vec2(clamp01(min.x), clamp01(min.y));
    max = Vec2(clamp01(max.x), clamp01(max.y));
    if (m_reverse) {
        // Grow from the other end: mirror the shown span on each changing axis.
        if (m_barChangeRate.x > 0.f) {
            const float a = 1.f - max.x;
            max.x = 1.f - min.x;
            min.x = a;
        }
        if (m_barChangeRate.y > 0.f) {
            const float a = 1.f - max.y;
            max.y = 1.f - min.y;
            min.y = a;
        }
    }
}

bool ProgressTimer::computeQuad(const AffineTransform& nodeToWorld, Vertex out[4]) const {
    // Zero percent is caught here because an axis with rate 0 still shows whole, and with both
    // rates at 0 the full picture would appear.
    if (!m_sprite || m_type != Type::Bar || m_percentage <= 0.f) {
        return false;
    }
    // The whole picture in this node's space (the sprite's own transform is ignored), then the shown part.
    Vertex whole[4];
    if (!m_sprite->computeQuad(AffineTransform::IDENTITY, whole)) {
        return false;
    }
    Vec2 min;
    Vec2 max;
    computeBarFractions(min, max);
    if (max.x <= min.x || max.y <= min.y) {
        return false;
    }
    out[0] = quadAt(whole, min.x, min.y);
    out[1] = quadAt(whole, max.x, min.y);
    out[2] = quadAt(whole, max.x, max.y);
    out[3] = quadAt(whole, min.x, max.y);
    const Color3B mine = getDisplayedColor();
    const unsigned opacity = getDisplayedOpacity();
    for (int i = 0; i < 4; ++i) {
        out[i].position = nodeToWorld.apply(out[i].position);
        Color4B& c = out[i].color;
        // The sprite's vertex colour is multiplied by the timer's displayed colour and opacity, so
        // both nodes can tint or fade the bar.
        c = Color4B(std::uint8_t(unsigned(c.r) * mine.r / 255u), std::uint8_t(unsigned(c.g) * mine.g / 255u),
                    std::uint8_t(unsigned(c.b) * mine.b / 255u), std::uint8_t(unsigned(c.a) * opacity / 255u));
    }
    return true;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Vertex quad[4];
    // The quad is filled only when computeQuad() returns true, so that test must come before its
    // colour is read. It also guarantees a sprite for the call below.
    if (computeQuad(nodeToWorld, quad) && quad[0].color.a > 0) {
        renderer.drawQuad(m_sprite->getTexture(), quad, m_sprite->getBlendMode());
    }
}

// ---- actions -------------------------------------------------------------------------------------------------------

ProgressTo* ProgressTo::create(float duration, float percentage) {
    auto* action = new ProgressTo();
    action->initWithDuration(duration);
    action->m_to = percentage;
    action->autorelease();
    return action;
}

// The starting percentage is read when the action starts, not when it is created, so the bar
// continues from wherever it then stands.
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    m_from = timer ? timer->getPercentage() : 0.f;
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target)) {
        // Moves in a straight line between the two values: from 20 to 80 at t = 0.5 gives 50.
        // Targets outside 0 to 100 are accepted here and limited by setPercentage().
        timer->setPercentage(m_from + (m_to - m_from) * t);
    }
}

// The starting value is not copied, since the clone reads its own from its target when it starts.
ProgressTo* ProgressTo::clone() const {
    return create(m_duration, m_to);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto* action = new ProgressFromTo();
    action->initWithDuration(duration);
    action->m_from = fromPercentage;
    action->m_to = toPercentage;
    action->autorelease();
    return action;
}

void ProgressFromTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target)) {
        timer->setPercentage(m_from + (m_to - m_from) * t);
    }
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(m_duration, m_from, m_to);
}

// Possible because both ends are known from creation: an action from 0 to 100 gives one from 100
// to 0 with the same duration.
ProgressFromTo* ProgressFromTo::reverse() const {
    return create(m_duration, m_to, m_from);
}

} // namespace engine
