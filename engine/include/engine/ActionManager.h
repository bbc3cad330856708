#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

/// Runs every action of every node; the scheduler ticks it first in each frame, before any per-frame update.
/// It retains each action and its target while the action runs. When an action ends or is removed, the manager's
/// references (to the action, and to the target once it has no action left) go to the autorelease pool, so neither
/// disappears before the end of the frame, even if nothing else owns it. Adding or removing actions from inside
/// an action's step (call-backs do) is safe: removals take effect at once, additions run from the next frame.
class ActionManager {
public:
    /// An empty manager; the director owns the one the engine uses.
    ActionManager();
    /// Stops and releases every action still running.
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target` at once (`startWithTarget`); `paused` when the target is not running yet (it only
    /// applies when the target has no action yet). Retains both. A null argument, or an action that is already
    /// running, is logged and ignored.
    void addAction(Action* action, Node* target, bool paused);
    /// Stops (`Action::stop`) and releases every action of every target.
    void removeAllActions();
    /// Stops and releases every action of `target`; the target is released too.
    void removeAllActionsFromTarget(Node* target);
    /// Stops and releases `action` (no-op when it is not running here).
    void removeAction(Action* action);
    /// Stops and releases the first action of `target` with `tag`.
    void removeActionByTag(int tag, Node* target);
    /// The first action of `target` with `tag`, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    /// Number of actions running (or paused) on `target`.
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// Number of targets that have actions (for tests and leak checks).
    std::size_t getNumberOfTargets() const;
    /// Holds/releases every action of `target` (done by `Node::pause`/`resume`). Pausing a target without actions
    /// does nothing; its first action then follows the `paused` argument of `addAction`.
    void pauseTarget(Node* target);
    /// Lets the actions of `target` run again from the next update.
    void resumeTarget(Node* target);
    /// True when `target` has actions and they are paused.
    bool isTargetPaused(const Node* target) const;
    /// Advances every unpaused action by `dt` seconds (targets in order of their first action, each target's
    /// actions in order of addition), and stops and releases the finished ones.
    void update(float dt);

private:
    struct Entry {
        Action* action = nullptr; // null once removed while an update runs; compacted afterwards
        bool pending = false;     // added during the running update: first stepped in the next one
    };
    struct Element {
        Node* target = nullptr; // retained while the element exists
        std::vector<Entry> entries;
        bool paused = false;
    };
    std::vector<Element*> m_targets; // in order of first action, so actions of older targets step first
    std::unordered_map<const Node*, Element*> m_byTarget;
    bool m_updating = false;
    bool m_needsPurge = false;
    int m_lockDepth = 0; // while above 0 removals only clear slots, so loops over the lists stay valid

    class Lock;
    Element* findElement(const Node* target) const;
    /// Takes entry `index` of `element` out: stops and releases its action.
    void removeEntry(Element* element, std::size_t index);
    /// Drops removed entries and empty elements, and lets go of the targets left without actions.
    void purge();
};

} // namespace engine
