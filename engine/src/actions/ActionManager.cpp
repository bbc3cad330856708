#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>

namespace engine {

// Defers the clean-up of removed entries until the outermost user of the lists is done with them. Call-backs run
// inside steps and stops, and they may remove anything, including the element being walked.
class ActionManager::Lock {
public:
    explicit Lock(ActionManager& manager) : m_manager(manager) { ++m_manager.m_lockDepth; }
    ~Lock()
    {
        if (--m_manager.m_lockDepth == 0 && m_manager.m_needsPurge)
            m_manager.purge();
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    ActionManager& m_manager;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::Element* ActionManager::findElement(const Node* target) const
{
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target) {
        log("ActionManager: addAction ignored a null %s", action ? "target" : "action");
        return;
    }
    if (action->getTarget()) {
        log("ActionManager: addAction ignored an action that is already running (clone it to run it twice)");
        return;
    }
    Element* element = findElement(target);
    if (!element) {
        element = new Element;
        element->target = target;
        element->paused = paused;
        target->retain();
        m_targets.push_back(element);
        m_byTarget.emplace(target, element);
    }
    action->retain();
    Entry entry;
    entry.action = action;
    entry.pending = m_updating;
    if (m_updating)
        m_needsPurge = true; // the purge after the update clears the pending mark
    element->entries.push_back(entry);

    Lock lock(*this);
    action->startWithTarget(target);
}

void ActionManager::removeEntry(Element* element, std::size_t index)
{
    Action* action = element->entries[index].action;
    if (!action)
        return;
    element->entries[index].action = nullptr;
    m_needsPurge = true;
    action->stop();
    // Handed to the pool rather than released: whoever just stopped it may still hold the plain pointer.
    action->autorelease();
}

void ActionManager::removeAllActions()
{
    Lock lock(*this);
    // Index loops: a stop may add targets or actions, which are then removed as well.
    for (std::size_t i = 0; i < m_targets.size(); ++i) {
        Element* element = m_targets[i];
        for (std::size_t j = 0; j < element->entries.size(); ++j)
            removeEntry(element, j);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Element* element = findElement(target);
    if (!element)
        return;
    Lock lock(*this);
    for (std::size_t j = 0; j < element->entries.size(); ++j)
        removeEntry(element, j);
}

void ActionManager::removeAction(Action* action)
{
    if (!action)
        return;
    Lock lock(*this);
    auto removeFrom = [&](Element* element) {
        for (std::size_t j = 0; j < element->entries.size(); ++j) {
            if (element->entries[j].action == action) {
                removeEntry(element, j);
                return true;
            }
        }
        return false;
    };
    // The original target survives `stop`, so it finds the entry at once in the normal case.
    if (Element* element = findElement(action->getOriginalTarget()))
        if (removeFrom(element))
            return;
    for (Element* element : m_targets)
        if (removeFrom(element))
            return;
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* element = findElement(target);
    if (!element)
        return;
    Lock lock(*this);
    for (std::size_t j = 0; j < element->entries.size(); ++j) {
        Action* action = element->entries[j].action;
        if (action && action->getTag() == tag) {
            removeEntry(element, j);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    const Element* element = findElement(target);
    if (!element)
        return nullptr;
    for (const Entry& entry : element->entries)
        if (entry.action && entry.action->getTag() == tag)
            return entry.action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const Element* element = findElement(target);
    if (!element)
        return 0;
    return static_cast<std::size_t>(std::count_if(element->entries.begin(), element->entries.end(),
                                                  [](const Entry& entry) { return entry.action != nullptr; }));
}

std::size_t ActionManager::getNumberOfTargets() const
{
    std::size_t count = 0;
    for (const Element* element : m_targets)
        for (const Entry& entry : element->entries)
            if (entry.action) {
                ++count;
                break;
            }
    return count;
}

void ActionManager::pauseTarget(Node* target)
{
    if (Element* element = findElement(target))
        element->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = findElement(target))
        element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    const Element* element = findElement(target);
    return element && element->paused;
}

void ActionManager::update(float dt)
{
    if (m_updating) {
        log("ActionManager: update called from inside an update; ignored");
        return;
    }
    m_updating = true;
    {
        Lock lock(*this);
        // Elements are not freed while locked, and targets stay retained by their elements, so both pointers
        // below stay valid whatever a call-back removes. Targets added during the loop only hold pending entries.
        for (std::size_t i = 0; i < m_targets.size(); ++i) {
            Element* element = m_targets[i];
            for (std::size_t j = 0; j < element->entries.size() && !element->paused; ++j) {
                Action* action = element->entries[j].action;
                if (!action || element->entries[j].pending)
                    continue;
                action->retain(); // a call-back may remove its own action while it runs
                action->step(dt);
                // Still in its slot: not removed (or removed and re-added) by a call-back during the step.
                if (element->entries[j].action == action && action->isDone())
                    removeEntry(element, j);
                action->release();
            }
        }
        m_updating = false;
    }
}

void ActionManager::purge()
{
    m_needsPurge = false;
    std::vector<Node*> released;
    auto kept = m_targets.begin();
    for (Element* element : m_targets) {
        auto& entries = element->entries;
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const Entry& entry) { return entry.action == nullptr; }),
                      entries.end());
        for (Entry& entry : entries)
            entry.pending = false;
        if (entries.empty()) {
            m_byTarget.erase(element->target);
            released.push_back(element->target);
            delete element;
        } else {
            *kept++ = element;
        }
    }
    m_targets.erase(kept, m_targets.end());

    // Through the pool: a node that only its actions kept alive must not vanish inside its own stopAllActions()
    // or inside the call that removed it; it goes at the end of the frame instead.
    for (Node* target : released)
        target->autorelease();
}

} // namespace engine
