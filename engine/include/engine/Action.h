#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

/// Tag of an action that has none.
constexpr int kActionTagInvalid = -1;

/// Something that changes a node over time. Run it with `Node::runAction`; the action manager retains it and its
/// target while it runs. One action instance runs on one target at a time: use `clone()` to run it twice.
class Action : public Ref {
public:
    /// Called once by the action manager before the first `step`. Overrides call the base first.
    virtual void startWithTarget(Node* target);
    /// Called when the action finishes or is stopped; the target pointer is cleared. Must not free the action.
    virtual void stop();
    /// True once the action has nothing left to do; the manager then stops and removes it.
    virtual bool isDone() const;
    /// Advances by `dt` seconds of the frame. Called by the action manager each frame.
    virtual void step(float dt) = 0;
    /// Applies progress `t` in 0..1 (interval actions) or performs the action (instant ones).
    virtual void update(float t);
    /// A fresh copy that has not run, autoreleased.
    virtual Action* clone() const = 0;
    /// The reverse action, autoreleased, or null when there is none.
    virtual Action* reverse() const;

    /// The node the action is running on, or null when it is not running (not owned).
    Node* getTarget() const { return m_target; }
    /// The node the action last started on; kept after `stop` so the manager can still find its entry.
    Node* getOriginalTarget() const { return m_originalTarget; }
    /// The tag used by `Node::getActionByTag` / `stopActionByTag`; `kActionTagInvalid` when unset.
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kActionTagInvalid;
    /// Changes at every start and stop. Containers compare it around a child's update: a call-back may stop (or
    /// even restart) the container, and then it must not touch its children any further.
    unsigned m_runId = 0;
};

/// An action with a known duration in seconds (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    /// Seconds from start to end; 0 for instant actions.
    float getDuration() const { return m_duration; }
    /// Changes the duration; only before the action starts.
    void setDuration(float seconds) { m_duration = seconds; }
    /// Narrowed `clone`; `reverse` has none unless a subclass says so (null).
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float m_duration = 0.f;
};

/// An action spread over its duration: `step` accumulates elapsed time and calls `update(elapsed / duration)`.
/// The first step after start applies no time (progress 0) so the action starts from the state at start; time
/// beyond the duration carries into the next action of a sequence.
///
/// A duration of 0 completes on the first step (with progress 1). Time within a few microseconds of the end (a
/// little more for very long actions) counts as the end, so whole frames that add up to the duration in exact
/// arithmetic finish the action on that frame despite float frame times.
class ActionInterval : public FiniteTimeAction {
public:
    /// Second construction step; a negative duration counts as 0. Always true.
    bool initWithDuration(float seconds);
    /// Restarts the clock: the next `step` counts as the first.
    void startWithTarget(Node* target) override;
    /// Adds `dt` seconds (none on the first step) and applies the progress; done once the duration is reached.
    void step(float dt) override;
    bool isDone() const override;
    /// Seconds counted since start (0 until the second step).
    float getElapsed() const { return static_cast<float>(m_elapsed); }
    /// Narrowed `clone`; `reverse` is null unless a subclass has one.
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

protected:
    /// Progress 0..1 from the elapsed time (1 once the end is reached).
    float progress() const;

    double m_elapsed = 0.0; // double: a long action summed from float frame times stays on its frame
    bool m_firstTick = true;
};

/// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    /// Arms the action again; it performs on the next `step`.
    void startWithTarget(Node* target) override;
    /// Performs the action (through `update(1)`) and marks it done.
    void step(float dt) override;
    /// True after the first step. `clone` narrowed; `reverse` is null unless a subclass has one.
    bool isDone() const override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

protected:
    bool m_done = false;
};

} // namespace engine
