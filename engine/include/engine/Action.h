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

    Node* getTarget() const { return m_target; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = kActionTagInvalid;
};

/// An action with a known duration in seconds (instant actions have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float seconds) { m_duration = seconds; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float m_duration = 0.f;
};

/// An action spread over its duration: `step` accumulates elapsed time and calls `update(elapsed / duration)`.
/// The first step after start applies no time (progress 0) so the action starts from the state at start; time
/// beyond the duration carries into the next action of a sequence.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float seconds);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return m_elapsed; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

protected:
    float m_elapsed = 0.f;
    bool m_firstTick = true;
};

/// An action that happens at once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void step(float dt) override;
    bool isDone() const override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;

protected:
    bool m_done = false;
};

} // namespace engine
