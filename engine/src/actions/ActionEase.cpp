/*
 * Bends the progress of an inner interval action without changing its length. The base class keeps
 * the clock; update() turns linear progress t into ease(t) and hands that to the inner action's
 * update(), so the inner action is not stepped and its own elapsed time plays no part. The
 * subclasses supply the curves, built from the small functions below. clone() and reverse() build
 * new, unstarted eases around a cloned or reversed inner action. startWithTarget() must come
 * before update(), which does nothing without a target.
 */
#include "engine/ActionEase.h"


#include "engine/Geometry.h"
#include "engine/Log.h"

#include <cmath>

namespace engine {

namespace {

// EaseBackInOut scales each half curve to half height, which also halves the swing beyond the
// ends; the larger constant works against that.
constexpr float kBackInOutOvershoot = kEaseBackOvershoot * 1.525f;

// Runs from 0 to 1 but dips below 0 while t is under s / (s + 1). With s = 1 and t = 0.25 it gives
// 0.0625 * (0.5 - 1) = -0.03125.
float backIn(float t, float s) { return t * t * ((s + 1.f) * t - s); }

// Equal to 1 - backIn(1 - t), so it passes 1 before settling there: s = 1 and t = 0.75 give
// 1.03125.
float backOut(float t, float s)
{
    t -= 1.f;
    return t * t * ((s + 1.f) * t + s) + 1.f;
}

float elasticOut(float t, float period)
{
    // The ends are returned as they are because the formula misses them slightly: at t = 1 the
    // decaying factor is still 2^-10, which could leave the inner action about 0.001 off its end.
    if (t == 0.f || t == 1.f)
        return t;
    return std::pow(2.f, -10.f * t) * std::sin((t - period / 4.f) * 2.f * kPi / period) + 1.f;
}

float elasticIn(float t, float period)
{
    if (t == 0.f || t == 1.f)
        return t;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - period / 4.f) * 2.f * kPi / period);
}

// Mirrored below 0: an overshooting ease around this one hands it negative progress, where pow has no real value.
float signedPow(float t, float exponent) { return t < 0.f ? -std::pow(-t, exponent) : std::pow(t, exponent); }

// The elastic curves divide by the period, so zero and negative values give way to the default.
// NaN fails the comparison as well and is replaced too.
float checkedPeriod(float period, const char* owner)
{
    if (period > 0.f)
        return period;
    log("%s: period %f is not positive, using %f", owner, static_cast<double>(period),
        static_cast<double>(kEaseElasticPeriod));
    return kEaseElasticPeriod;
}

/// Builds an ease of type T around the reverse of `inner`, or null when the inner action has none.
template <typename T, typename... Args>
T* easeOfReverse(const ActionInterval* inner, Args... args)
{
    ActionInterval* reversed = inner->reverse();
    return reversed ? T::create(reversed, args...) : nullptr;
}

// Original and copy have separate inner actions, so both can run at the same time on different
// nodes.
template <typename T, typename... Args>
T* easeOfClone(const ActionInterval* inner, Args... args)
{
    ActionInterval* cloned = inner->clone();
    return cloned ? T::create(cloned, args...) : nullptr;
}

} // namespace

// ---- ActionEase -------------------------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action)
{
    // Refusing null here lets the other methods use m_inner without a check.
    if (!action) {
        log("ActionEase: created without an action");
        return false;
    }
    m_inner = action;
    return ActionInterval::initWithDuration(action->getDuration());
}

// The inner action must read its start values from the node before the first update() reaches it,
// so it starts together with the ease.
void ActionEase::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

// A stopped action has no target, so the check keeps the inner action from being stopped twice.
void ActionEase::stop()
{
    if (m_inner->getTarget())
        m_inner->stop();
    ActionInterval::stop();
}

// The back and elastic curves leave the range 0 to 1, and the value is passed on unclamped so that
// the inner action overshoots.
void ActionEase::update(float t)
{
    if (m_target)
        m_inner->update(ease(t));
}

// ---- rate eases -------------------------------------------------------------------------------------------------

EaseIn* EaseIn::create(ActionInterval* action, float rate)
{
    auto* ease = new EaseIn();
    ease->m_rate = rate;
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

float EaseIn::ease(float t) const { return signedPow(t, m_rate); }
EaseIn* EaseIn::clone() const { return easeOfClone<EaseIn>(m_inner.get(), m_rate); }
ActionEase* EaseIn::reverse() const { return easeOfReverse<EaseOut>(m_inner.get(), m_rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate)
{
    auto* ease = new EaseOut();
    ease->m_rate = rate;
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

// The inverse of EaseIn at the same rate: with rate 2, t = 0.25 becomes 0.5. A rate of 0 has no 1
// / rate, so progress then stays linear.
float EaseOut::ease(float t) const { return m_rate != 0.f ? signedPow(t, 1.f / m_rate) : t; }
EaseOut* EaseOut::clone() const { return easeOfClone<EaseOut>(m_inner.get(), m_rate); }
ActionEase* EaseOut::reverse() const { return easeOfReverse<EaseIn>(m_inner.get(), m_rate); }

// ---- back eases -------------------------------------------------------------------------------------------------

EaseBackIn* EaseBackIn::create(ActionInterval* action)
{
    auto* ease = new EaseBackIn();
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

float EaseBackIn::ease(float t) const { return backIn(t, kEaseBackOvershoot); }
EaseBackIn* EaseBackIn::clone() const { return easeOfClone<EaseBackIn>(m_inner.get()); }
ActionEase* EaseBackIn::reverse() const { return easeOfReverse<EaseBackOut>(m_inner.get()); }

EaseBackOut* EaseBackOut::create(ActionInterval* action)
{
    auto* ease = new EaseBackOut();
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

float EaseBackOut::ease(float t) const { return backOut(t, kEaseBackOvershoot); }
EaseBackOut* EaseBackOut::clone() const { return easeOfClone<EaseBackOut>(m_inner.get()); }
ActionEase* EaseBackOut::reverse() const { return easeOfReverse<EaseBackIn>(m_inner.get()); }

EaseBackInOut* EaseBackInOut::create(ActionInterval* action)
{
    auto* ease = new EaseBackInOut();
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

// Plays backIn at double speed for the first half and backOut for the second. t = 0.25 gives
// backIn(0.5) / 2, t = 0.75 gives (backOut(0.5) + 1) / 2. At t = 0.5 backOut(0) is 0, so the
// halves meet at 0.5.
float EaseBackInOut::ease(float t) const
{
    const float u = t * 2.f;
    if (u < 1.f)
        return backIn(u, kBackInOutOvershoot) / 2.f;
    return (backOut(u - 1.f, kBackInOutOvershoot) + 1.f) / 2.f;
}

EaseBackInOut* EaseBackInOut::clone() const { return easeOfClone<EaseBackInOut>(m_inner.get()); }
EaseBackInOut* EaseBackInOut::reverse() const { return easeOfReverse<EaseBackInOut>(m_inner.get()); }

// ---- elastic eases ----------------------------------------------------------------------------------------------

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period)
{
    auto* ease = new EaseElasticIn();
    ease->m_period = checkedPeriod(period, "EaseElasticIn");
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

float EaseElasticIn::ease(float t) const { return elasticIn(t, m_period); }
EaseElasticIn* EaseElasticIn::clone() const { return easeOfClone<EaseElasticIn>(m_inner.get(), m_period); }
ActionEase* EaseElasticIn::reverse() const { return easeOfReverse<EaseElasticOut>(m_inner.get(), m_period); }

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period)
{
    auto* ease = new EaseElasticOut();
    ease->m_period = checkedPeriod(period, "EaseElasticOut");
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

float EaseElasticOut::ease(float t) const { return elasticOut(t, m_period); }
EaseElasticOut* EaseElasticOut::clone() const { return easeOfClone<EaseElasticOut>(m_inner.get(), m_period); }
ActionEase* EaseElasticOut::reverse() const { return easeOfReverse<EaseElasticIn>(m_inner.get(), m_period); }

EaseElasticInOut* EaseElasticInOut::create(ActionInterval* action, float period)
{
    auto* ease = new EaseElasticInOut();
    ease->m_period = checkedPeriod(period, "EaseElasticInOut");
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

float EaseElasticInOut::ease(float t) const
{
    if (t == 0.f || t == 1.f)
        return t;
    // Same split as in EaseBackInOut::ease. At t = 0.5, u is 1 and elasticOut(0) returns exactly
    // 0, which makes the joint 0.5.
    const float u = t * 2.f;
    if (u < 1.f)
        return elasticIn(u, m_period) / 2.f;
    return (elasticOut(u - 1.f, m_period) + 1.f) / 2.f;
}

EaseElasticInOut* EaseElasticInOut::clone() const
{
    return easeOfClone<EaseElasticInOut>(m_inner.get(), m_period);
}

EaseElasticInOut* EaseElasticInOut::reverse() const
{
    return easeOfReverse<EaseElasticInOut>(m_inner.get(), m_period);
}

// ---- sine eases -------------------------------------------------------------------------------------------------

EaseSineIn* EaseSineIn::create(ActionInterval* action)
{
    auto* ease = new EaseSineIn();
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

float EaseSineIn::ease(float t) const { return 1.f - std::cos(t * kPi / 2.f); }
EaseSineIn* EaseSineIn::clone() const { return easeOfClone<EaseSineIn>(m_inner.get()); }
ActionEase* EaseSineIn::reverse() const { return easeOfReverse<EaseSineOut>(m_inner.get()); }

EaseSineOut* EaseSineOut::create(ActionInterval* action)
{
    auto* ease = new EaseSineOut();
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2.f); }
EaseSineOut* EaseSineOut::clone() const { return easeOfClone<EaseSineOut>(m_inner.get()); }
ActionEase* EaseSineOut::reverse() const { return easeOfReverse<EaseSineIn>(m_inner.get()); }

EaseSineInOut* EaseSineInOut::create(ActionInterval* action)
{
    auto* ease = new EaseSineInOut();
    return autoreleasedOrNull(ease, ease->initWithAction(action));
}

// Half a cosine wave, slow at both ends: t = 0.25 gives about 0.146. It is its own mirror image,
// so reverse() needs no other class.
float EaseSineInOut::ease(float t) const { return (1.f - std::cos(t * kPi)) / 2.f; }
EaseSineInOut* EaseSineInOut::clone() const { return easeOfClone<EaseSineInOut>(m_inner.get()); }
EaseSineInOut* EaseSineInOut::reverse() const { return easeOfReverse<EaseSineInOut>(m_inner.get()); }

} // namespace engine
