#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

/// Runs every action of every node; the scheduler ticks it first in each frame, before any per-frame update.
/// It retains each action and its target while the action runs. Adding or removing actions from inside an action's
/// step (call-backs do) is safe: removals take effect at once, additions run from the next frame.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts `action` on `target`; `paused` when the target is not running yet.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    /// The first action of `target` with `tag`, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    /// Advances every unpaused action by `dt` seconds and removes the finished ones.
    void update(float dt);

private:
    struct Element;
    std::vector<Element*> m_targets; // in order of first action, so actions of older targets step first
    std::unordered_map<const Node*, Element*> m_byTarget;
    Element* m_current = nullptr;
    bool m_currentRemoved = false;
    void removeElement(Element* element);
};

} // namespace engine
