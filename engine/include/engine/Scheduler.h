#pragma once

#include "engine/Node.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class ActionManager;

/// The clock of a frame. Each `update(dt)` runs, in this order: the action manager, the per-frame updates in
/// priority order (lower first; equal priorities in order of scheduling), then interval timers in order of
/// scheduling. A timer whose interval is shorter than the frame fires once per frame (its lag is not replayed).
/// Scheduling or unscheduling from inside a callback is safe; new entries run from the next frame.
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// The action manager ticked first in every update (not owned; may be null).
    void setActionManager(ActionManager* manager) { m_actionManager = manager; }

    /// Calls `target->update(dt)` every frame. Scheduling again changes the priority.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(Node* target);
    /// Timer under (`target`, `key`); see `Node::schedule`.
    void schedule(const ScheduleCallback& callback, Node* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(const std::string& key, Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;
    /// Removes every update and timer of `target`.
    void unscheduleAllForTarget(Node* target);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// Multiplies every dt (1 = real speed).
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    /// One frame; see the class comment for the order.
    void update(float dt);

private:
    struct UpdateEntry;
    struct Timer;
    ActionManager* m_actionManager = nullptr;
    float m_timeScale = 1.f;
    std::vector<std::unique_ptr<UpdateEntry>> m_updates;
    std::vector<std::unique_ptr<Timer>> m_timers;
    bool m_updating = false;
    void purgeRemoved();
};

} // namespace engine
