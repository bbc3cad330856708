#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"

#include <functional>

namespace engine {

// Instant actions happen on their first step: at once when run alone, at their place when inside a sequence.
// Every `create` returns an autoreleased action, or null.

/// Shows the target (`setVisible(true)`). Reverse is `Hide`.
class Show : public ActionInstant {
public:
    /// A new autoreleased action.
    static Show* create();
    /// Action hooks: `update` shows the target; `clone` is a fresh copy; `reverse` is a `Hide`.
    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;
};

/// Hides the target (`setVisible(false)`). Reverse is `Show`.
class Hide : public ActionInstant {
public:
    /// A new autoreleased action.
    static Hide* create();
    /// Action hooks: `update` hides the target; `clone` is a fresh copy; `reverse` is a `Show`.
    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;
};

/// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
public:
    /// A new autoreleased action.
    static ToggleVisibility* create();
    /// Action hooks: `update` flips the visibility; `clone` and `reverse` are fresh toggles.
    void update(float t) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
};

/// Puts the target at `position` (in its parent's space). Has no reverse.
class Place : public ActionInstant {
public:
    /// Puts the target at `position`.
    static Place* create(const Vec2& position);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithPosition(const Vec2& position);
    /// Action hooks: `update` sets the position; `clone` is a fresh copy; `reverse` logs and returns null.
    void update(float t) override;
    Place* clone() const override;
    Place* reverse() const override;

private:
    Vec2 m_position;
};

/// Removes the target from its parent; `cleanup` also stops its actions and timers (so a sequence ends here).
class RemoveSelf : public ActionInstant {
public:
    /// Removes the target from its parent, with `cleanup` as in `Node::removeFromParentAndCleanup`.
    static RemoveSelf* create(bool cleanup = true);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithCleanup(bool cleanup);
    /// Action hooks: `update` removes the target; `clone` is a fresh copy; `reverse` logs and returns null.
    void update(float t) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;

private:
    bool m_cleanup = true;
};

/// Calls a function. It may stop or remove anything, its own action and target included; a sequence it belongs
/// to then ends at once. Reverse is a copy.
class CallFunc : public ActionInstant {
public:
    /// An empty function is allowed and does nothing.
    static CallFunc* create(std::function<void()> function);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithFunction(std::function<void()> function);
    /// Action hooks: `update` calls the function; `clone` and `reverse` copy the action with its function.
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override;

private:
    std::function<void()> m_function;
};

/// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    /// Calls `function(target)`; an empty function does nothing.
    static CallFuncN* create(std::function<void(Node*)> function);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithFunction(std::function<void(Node*)> function);
    /// Action hooks: `update` calls the function with the target; `clone` and `reverse` copy the action.
    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;

private:
    std::function<void(Node*)> m_function;
};

/// Calls a function with the target node and a data pointer. The action does not own the data: whoever receives
/// it decides its fate (and must expect the call to be skipped when the action is stopped before it runs).
class CallFuncND : public ActionInstant {
public:
    /// Calls `function(target, data)`; an empty function does nothing.
    static CallFuncND* create(std::function<void(Node*, void*)> function, void* data);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithFunction(std::function<void(Node*, void*)> function, void* data);
    /// Action hooks: `update` calls the function with the target and the data; `clone` and `reverse` copy
    /// the action (the data pointer is shared, not copied).
    void update(float t) override;
    CallFuncND* clone() const override;
    CallFuncND* reverse() const override;

private:
    std::function<void(Node*, void*)> m_function;
    void* m_data = nullptr;
};

} // namespace engine
