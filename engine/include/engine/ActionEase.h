#pragma once

#include "engine/Action.h"
#include "engine/RefPtr.h"

namespace engine {

/// Runs an interval action with its progress reshaped by an easing curve. Curves that overshoot (back, elastic)
/// hand the action progress values a little below 0 or above 1. Every `create` returns an autoreleased action,
/// or null when `action` is null.
class ActionEase : public ActionInterval {
public:
    /// Starts (and stops) the wrapped action together with the ease.
    void startWithTarget(Node* target) override;
    void stop() override;
    /// Applies `ease(t)` to the wrapped action.
    void update(float t) override;
    /// The eased progress for `t` in 0..1; 0 maps to 0 and 1 to 1.
    virtual float ease(float t) const = 0;
    /// The wrapped action (owned by the ease).
    ActionInterval* getInnerAction() const { return m_inner.get(); }
    /// Copies wrap a copy of the inner action. A reverse runs the inner reverse under the mirrored curve (in
    /// becomes out); null when the inner action has no reverse.
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;

protected:
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithAction(ActionInterval* action);
    RefPtr<ActionInterval> m_inner;
};

/// t^rate: starts slowly. Reverse is `EaseOut` with the same rate.
class EaseIn : public ActionEase {
public:
    /// Eases `action` (retained) with exponent `rate`.
    static EaseIn* create(ActionInterval* action, float rate);
    /// The curve above; `clone` copies the ease and its action; `reverse` is `EaseOut` over the
    /// inner reverse (null without one).
    float ease(float t) const override;
    EaseIn* clone() const override;
    ActionEase* reverse() const override;

private:
    float m_rate = 2.f;
};

/// t^(1/rate): ends slowly. Reverse is `EaseIn` with the same rate.
class EaseOut : public ActionEase {
public:
    /// Eases `action` (retained) with exponent 1 / `rate`.
    static EaseOut* create(ActionInterval* action, float rate);
    /// The curve above; `clone` copies the ease and its action; `reverse` is `EaseIn` over the
    /// inner reverse (null without one).
    float ease(float t) const override;
    EaseOut* clone() const override;
    ActionEase* reverse() const override;

private:
    float m_rate = 2.f;
};

/// Overshoot used by the back eases.
constexpr float kEaseBackOvershoot = 1.70158f;

/// Pulls back before moving: t*t*((s+1)*t - s), s = 1.70158.
class EaseBackIn : public ActionEase {
public:
    /// Eases `action` (retained).
    static EaseBackIn* create(ActionInterval* action);
    /// The curve above; `clone` copies the ease and its action; `reverse` is `EaseBackOut` over the
    /// inner reverse (null without one).
    float ease(float t) const override;
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
};

/// Overshoots the end and settles back: (t-1)^2*((s+1)*(t-1) + s) + 1.
class EaseBackOut : public ActionEase {
public:
    /// Eases `action` (retained).
    static EaseBackOut* create(ActionInterval* action);
    /// The curve above; `clone` copies the ease and its action; `reverse` is `EaseBackIn` over the
    /// inner reverse (null without one).
    float ease(float t) const override;
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;
};

/// Back-in for the first half, back-out for the second, with the overshoot times 1.525.
class EaseBackInOut : public ActionEase {
public:
    /// Eases `action` (retained).
    static EaseBackInOut* create(ActionInterval* action);
    /// The curve above; `clone` copies the ease and its action; `reverse` is an `EaseBackInOut` over the
    /// inner reverse (null without one).
    float ease(float t) const override;
    EaseBackInOut* clone() const override;
    EaseBackInOut* reverse() const override;
};

/// Default period of the elastic eases, in units of progress.
constexpr float kEaseElasticPeriod = 0.3f;

/// Winds up like a spring before leaving: the mirror of `EaseElasticOut`.
class EaseElasticIn : public ActionEase {
public:
    /// Eases `action` (retained); a period that is not positive is logged and replaced by the default.
    static EaseElasticIn* create(ActionInterval* action, float period = kEaseElasticPeriod);
    /// The curve above; `clone` copies the ease and its action; `reverse` is `EaseElasticOut` over the
    /// inner reverse (null without one).
    float ease(float t) const override;
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;
    /// The period in units of progress.
    float getPeriod() const { return m_period; }

private:
    float m_period = kEaseElasticPeriod;
};

/// Springs past the end and rings down: 2^(-10t) * sin((t - period/4) * 2pi / period) + 1.
class EaseElasticOut : public ActionEase {
public:
    /// Eases `action` (retained); a period that is not positive is logged and replaced by the default.
    static EaseElasticOut* create(ActionInterval* action, float period = kEaseElasticPeriod);
    /// The curve above; `clone` copies the ease and its action; `reverse` is `EaseElasticIn` over the
    /// inner reverse (null without one).
    float ease(float t) const override;
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;
    /// The period in units of progress.
    float getPeriod() const { return m_period; }

private:
    float m_period = kEaseElasticPeriod;
};

/// Elastic-in for the first half, elastic-out for the second.
class EaseElasticInOut : public ActionEase {
public:
    /// Eases `action` (retained); a period that is not positive is logged and replaced by the default.
    static EaseElasticInOut* create(ActionInterval* action, float period = kEaseElasticPeriod);
    /// The curve above; `clone` copies the ease and its action; `reverse` is an `EaseElasticInOut` over the
    /// inner reverse (null without one).
    float ease(float t) const override;
    EaseElasticInOut* clone() const override;
    EaseElasticInOut* reverse() const override;
    /// The period in units of progress.
    float getPeriod() const { return m_period; }

private:
    float m_period = kEaseElasticPeriod;
};

/// 1 - cos(t * pi/2).
class EaseSineIn : public ActionEase {
public:
    /// Eases `action` (retained).
    static EaseSineIn* create(ActionInterval* action);
    /// The curve above; `clone` copies the ease and its action; `reverse` is `EaseSineOut` over the
    /// inner reverse (null without one).
    float ease(float t) const override;
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
};

/// sin(t * pi/2).
class EaseSineOut : public ActionEase {
public:
    /// Eases `action` (retained).
    static EaseSineOut* create(ActionInterval* action);
    /// The curve above; `clone` copies the ease and its action; `reverse` is `EaseSineIn` over the
    /// inner reverse (null without one).
    float ease(float t) const override;
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
};

/// (1 - cos(t * pi)) / 2.
class EaseSineInOut : public ActionEase {
public:
    /// Eases `action` (retained).
    static EaseSineInOut* create(ActionInterval* action);
    /// The curve above; `clone` copies the ease and its action; `reverse` is an `EaseSineInOut` over the
    /// inner reverse (null without one).
    float ease(float t) const override;
    EaseSineInOut* clone() const override;
    EaseSineInOut* reverse() const override;
};

} // namespace engine
