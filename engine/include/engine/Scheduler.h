#pragma once

#include "engine/Node.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class ActionManager;

/// The clock of a frame. Each `update(dt)` runs, in this order: the action manager, the per-frame updates in
/// priority order (lower first; equal priorities in order of scheduling), then interval timers in order of
/// scheduling. A timer whose interval is shorter than the frame fires once per frame (its lag is not replayed).
/// Scheduling or unscheduling from inside a callback is safe; new entries run from the next frame.
class Scheduler {
public:
    /// An empty scheduler at time scale 1 with no action manager. The director owns the running one.
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// The action manager ticked first in every update (not owned; may be null).
    void setActionManager(ActionManager* manager) { m_actionManager = manager; }

    /// Calls `target->update(dt)` every frame. Scheduling again changes the priority.
    void scheduleUpdate(Node* target, int priority, bool paused);
    /// Stops `target`'s per-frame update; safe from inside a callback and when none is scheduled.
    void unscheduleUpdate(Node* target);
    /// Timer under (`target`, `key`); see `Node::schedule`.
    void schedule(const ScheduleCallback& callback, Node* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    /// Removes the timer `key` of `target`, if any; safe from inside its own callback.
    void unschedule(const std::string& key, Node* target);
    /// True while the timer `key` of `target` is scheduled (a timer that used up its repeats is gone).
    bool isScheduled(const std::string& key, const Node* target) const;
    /// Removes every update and timer of `target`.
    void unscheduleAllForTarget(Node* target);
    /// Pauses or resumes every update and timer of `target` (targets are not retained). A paused timer keeps
    /// its elapsed time; a pause holds until resumed (or `unscheduleAllForTarget`), even for entries scheduled
    /// later.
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
    std::vector<std::unique_ptr<UpdateEntry>> m_updates; // sorted by (priority, order)
    std::vector<std::unique_ptr<Timer>> m_timers;        // in order of scheduling
    bool m_updating = false;
    void purgeRemoved();

    // Entries made during update() wait here until the frame's walk is over.
    std::vector<std::unique_ptr<UpdateEntry>> m_pendingUpdates;
    std::vector<std::unique_ptr<Timer>> m_pendingTimers;
    std::unordered_set<const Node*> m_pausedTargets;
    // Live entries per target, so that unscheduling a node that never scheduled anything costs one lookup.
    std::unordered_map<const Node*, unsigned> m_entryCount;
    unsigned long m_nextOrder = 0;
    bool m_hasRemoved = false;

    UpdateEntry* findUpdate(const Node* target) const;
    Timer* findTimer(const std::string& key, const Node* target) const;
    void markRemoved(UpdateEntry* entry);
    void markRemoved(Timer* timer);
    void insertUpdate(std::unique_ptr<UpdateEntry> entry);
    void tickTimer(Timer& timer, float dt);
};

} // namespace engine
