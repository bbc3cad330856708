#pragma once

#include "engine/Action.h"
#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/RefPtr.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine {

// Every `create` below returns an autoreleased action, or null when its arguments cannot make one (logged).
// Durations are in seconds; a duration of 0 (or less) completes on the first step.

/// Moves the target by `delta` points from wherever it is when the action starts.
class MoveBy : public ActionInterval {
public:
    /// A move by `delta` points over `duration` seconds.
    static MoveBy* create(float duration, const Vec2& delta);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, const Vec2& delta);
    /// Action hooks: `startWithTarget` reads the target's position; `clone` is a fresh copy, autoreleased; `reverse`
    /// moves by `-delta` over the same duration.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    Vec2 m_delta;
    Vec2 m_startPosition;
    Vec2 m_finalPosition; // set at t = 1 exactly, so absolute moves end on their value without rounding
};

/// Moves the target to `position` (in its parent's space). Has no reverse.
class MoveTo : public MoveBy {
public:
    /// A move to `position` over `duration` seconds.
    static MoveTo* create(float duration, const Vec2& position);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, const Vec2& position);
    /// Works out the delta from the position at start. `reverse` logs and returns null.
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;
    MoveTo* reverse() const override;

protected:
    Vec2 m_endPosition;
};

/// Scales the target to the given x and y scale.
class ScaleTo : public ActionInterval {
public:
    /// A scale to `scale` on both axes.
    static ScaleTo* create(float duration, float scale);
    /// A scale to `scaleX` and `scaleY`.
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, float scaleX, float scaleY);
    /// Action hooks: `startWithTarget` reads the target's scale; `clone` is a fresh copy; `reverse` logs and returns
    /// null.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;

protected:
    float m_endScaleX = 1.f, m_endScaleY = 1.f;
    float m_startScaleX = 1.f, m_startScaleY = 1.f;
    float m_deltaX = 0.f, m_deltaY = 0.f;
    float m_finalScaleX = 1.f, m_finalScaleY = 1.f;
};

/// Multiplies the target's scale by the given factors. Reverse divides.
class ScaleBy : public ScaleTo {
public:
    /// Multiplies both scales by `factor`.
    static ScaleBy* create(float duration, float factor);
    /// Multiplies the x and y scales by their factors.
    static ScaleBy* create(float duration, float factorX, float factorY);
    /// Works out the end scale from the scale at start. `reverse` divides by the factors (null for a factor of 0).
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
};

/// Turns the target to `degrees` (clockwise) the short way round; it ends exactly on `degrees`.
class RotateTo : public ActionInterval {
public:
    /// A turn to `degrees` (clockwise).
    static RotateTo* create(float duration, float degrees);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, float degrees);
    /// Action hooks: picks the short way from the rotation at start; `clone` is a fresh copy; `reverse` logs
    /// and returns null.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override;

protected:
    float m_endAngle = 0.f;
    float m_startAngle = 0.f;
    float m_diffAngle = 0.f;
};

/// Turns the target by `degrees` (clockwise, any amount: 720 is two turns).
class RotateBy : public ActionInterval {
public:
    /// A turn by `degrees` (clockwise; negative turns back).
    static RotateBy* create(float duration, float degrees);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, float degrees);
    /// Action hooks: `startWithTarget` reads the target's rotation; `clone` is a fresh copy; `reverse` turns by
    /// `-degrees`.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    float m_angle = 0.f;
    float m_startAngle = 0.f;
};

/// Changes the target's opacity from its value at start to `opacity` (0..255).
class FadeTo : public ActionInterval {
public:
    /// A fade to `opacity` (0 transparent .. 255 opaque).
    static FadeTo* create(float duration, std::uint8_t opacity);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, std::uint8_t opacity);
    /// Action hooks: `startWithTarget` reads the target's opacity; `clone` is a fresh copy; `reverse` logs and returns
    /// null.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override;

protected:
    std::uint8_t m_toOpacity = 255;
    std::uint8_t m_fromOpacity = 255;
};

/// Opacity 0 -> 255 whatever the opacity at start (0 at the first step). Reverse is `FadeOut`.
class FadeIn : public ActionInterval {
public:
    /// A fade from transparent to opaque.
    static FadeIn* create(float duration);
    /// Action hooks: `clone` is a fresh copy; `reverse` is a `FadeOut` of the same duration.
    void update(float t) override;
    FadeIn* clone() const override;
    ActionInterval* reverse() const override;
};

/// Opacity 255 -> 0 whatever the opacity at start (fully opaque at the first step). Reverse is `FadeIn`.
class FadeOut : public ActionInterval {
public:
    /// A fade from opaque to transparent.
    static FadeOut* create(float duration);
    /// Action hooks: `clone` is a fresh copy; `reverse` is a `FadeIn` of the same duration.
    void update(float t) override;
    FadeOut* clone() const override;
    ActionInterval* reverse() const override;
};

/// Changes the target's colour (`Node::setColor`) to `color`. Has no reverse.
class TintTo : public ActionInterval {
public:
    /// A tint to the colour (red, green, blue).
    static TintTo* create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    /// A tint to `color`.
    static TintTo* create(float duration, const Color3B& color);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, const Color3B& color);
    /// Action hooks: `startWithTarget` reads the target's colour; `clone` is a fresh copy; `reverse` logs and returns
    /// null.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
    TintTo* reverse() const override;

protected:
    Color3B m_to;
    Color3B m_from;
};

/// Adds the given amounts (may be negative) to the target's colour channels; results clamp to 0..255.
class TintBy : public ActionInterval {
public:
    /// A tint by the given channel amounts (-255..255).
    static TintBy* create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue);
    /// Action hooks: `startWithTarget` reads the target's colour; `clone` is a fresh copy; `reverse` tints by the
    /// negated amounts.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

protected:
    std::int16_t m_deltaR = 0, m_deltaG = 0, m_deltaB = 0;
    Color3B m_from;
};

/// Moves the target by `delta` in `jumps` hops of `height` points: y gains height * 4 * f * (1 - f), with f the
/// fraction of the current hop.
class JumpBy : public ActionInterval {
public:
    /// Jumps by `delta` in `jumps` hops (at least 1, else null) of `height` points.
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, const Vec2& delta, float height, int jumps);
    /// Action hooks: `startWithTarget` reads the target's position; `clone` is a fresh copy; `reverse` jumps by
    /// `-delta` with the same height and hops.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    JumpBy* reverse() const override;

protected:
    Vec2 m_delta;
    float m_height = 0.f;
    int m_jumps = 1;
    Vec2 m_startPosition;
    Vec2 m_finalPosition;
};

/// Jumps to `position` (in the parent's space). Has no reverse.
class JumpTo : public JumpBy {
public:
    /// Jumps to `position` in `jumps` hops (at least 1, else null) of `height` points.
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, const Vec2& position, float height, int jumps);
    /// Works out the delta from the position at start. `reverse` logs and returns null.
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;
    JumpTo* reverse() const override;

protected:
    Vec2 m_endPosition;
};

/// The two control points and the end point of a cubic Bezier curve that starts at the target's position.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

/// Moves along a cubic Bezier curve whose points are relative to the position at start.
class BezierBy : public ActionInterval {
public:
    /// A curve whose points are offsets from the start position.
    static BezierBy* create(float duration, const BezierConfig& config);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, const BezierConfig& config);
    /// Action hooks: the curve starts at the position at start; `clone` is a fresh copy; `reverse` walks the
    /// same curve back from its end.
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    BezierBy* reverse() const override;

protected:
    BezierConfig m_config;      // relative to m_startPosition while running
    Vec2 m_startPosition;
    Vec2 m_finalPosition;
};

/// Moves along a cubic Bezier curve whose points are in the parent's space. Has no reverse.
class BezierTo : public BezierBy {
public:
    /// A curve whose points are positions in the parent's space.
    static BezierTo* create(float duration, const BezierConfig& config);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithDuration(float duration, const BezierConfig& config);
    /// Makes the points relative to the position at start. `reverse` logs and returns null.
    void startWithTarget(Node* target) override;
    BezierTo* clone() const override;
    BezierTo* reverse() const override;

protected:
    BezierConfig m_toConfig;
};

/// Does nothing for `duration` seconds (a pause inside a sequence).
class DelayTime : public ActionInterval {
public:
    /// A pause of `duration` seconds.
    static DelayTime* create(float duration);
    /// Action hooks: `update` does nothing; `clone` and `reverse` are fresh pauses of the same duration.
    void update(float t) override;
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

/// Runs its actions one after the other. Time that runs past the end of one action goes to the next one in the
/// same frame, so instant actions after an interval run in the frame the interval ends. The sequence retains its
/// actions; they must not run anywhere else meanwhile.
class Sequence : public ActionInterval {
public:
    /// Null entries are skipped (a trailing null is allowed silently; others are logged). Null when none is left.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Rest>
    /// The actions in argument order, as `create(list)`.
    static Sequence* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    /// `first`, then `second`.
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    /// Action hooks: starts the first action, and each next one as the one before ends; `stop` stops the
    /// action running; `clone` copies every action.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    /// The reversed actions in reverse order; null when one of them has no reverse.
    Sequence* reverse() const override;
    /// Number of actions (for tests).
    std::size_t getActionCount() const { return m_actions.size(); }

protected:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<float> m_starts; // start time of each action within the sequence
    std::size_t m_index = 0;     // the running action, or the next one to start
    bool m_running = false;      // m_actions[m_index] has started and not stopped
};

/// Runs its actions together; it lasts as long as the longest one, and the shorter ones end at their own time.
class Spawn : public ActionInterval {
public:
    /// Null entries are treated as in `Sequence::create`.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Rest>
    /// The actions in argument order, as `create(list)`.
    static Spawn* create(FiniteTimeAction* first, Rest... rest)
    {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    /// `first` and `second` together.
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    /// Action hooks: starts every action together; `stop` stops those still running; `clone` copies every
    /// action.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn* clone() const override;
    /// Each action reversed; null when one of them has no reverse.
    Spawn* reverse() const override;

protected:
    std::vector<RefPtr<FiniteTimeAction>> m_actions;
    std::vector<bool> m_finished;
};

/// Runs an action `times` times in a row; time past the end of one run goes into the next.
class Repeat : public ActionInterval {
public:
    /// Runs `action` (retained) `times` times; 0 times ends at once. Null for a null action.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    /// Action hooks: restarts the inner action for every run; `stop` stops it; `clone` copies it; `reverse`
    /// repeats its reverse (null when it has none).
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    /// The repeated action (owned by the repeat).
    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

protected:
    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 1;
    unsigned m_completed = 0;
    bool m_running = false;
};

/// Runs an interval action again and again until it is stopped; the time past each end starts the next run.
/// It never finishes, so it cannot be part of a sequence, a spawn or a repeat.
class RepeatForever : public Action {
public:
    /// Repeats `action` (retained) until stopped. Null for a null action.
    static RepeatForever* create(ActionInterval* action);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithAction(ActionInterval* action);
    /// Action hooks: `step` passes `dt` seconds to the inner action and restarts it at each end; `isDone` is
    /// always false; `clone` copies it; `reverse` repeats its reverse (null when it has none).
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    /// The repeated action (owned by the repeat).
    ActionInterval* getInnerAction() const { return m_inner.get(); }

protected:
    RefPtr<ActionInterval> m_inner;
};

/// Plays an action backwards in time (progress 1 -> 0). Its reverse is a copy of the action itself.
class ReverseTime : public ActionInterval {
public:
    /// Plays `action` (retained) backwards. Null for a null action.
    static ReverseTime* create(ActionInterval* action);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithAction(ActionInterval* action);
    /// Action hooks: `update(t)` runs the inner action at `1 - t`; `stop` stops it; `clone` copies it;
    /// `reverse` is a copy of the inner action.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ReverseTime* clone() const override;
    ActionInterval* reverse() const override;

protected:
    RefPtr<ActionInterval> m_inner;
};

} // namespace engine
