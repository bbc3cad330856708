/*
 * Runs per-frame updates and timed callbacks for nodes, driven by one update call per frame. A
 * frame advances the action manager, then the update entries by priority, then the timers in the
 * order they were added. While m_updating is set, new entries wait in pending lists and removed
 * ones are only flagged, so a callback may add or remove entries without disturbing the walk; the
 * end of the frame merges and purges. Pausing is stored per target, apart from the entries, and
 * m_entryCount holds how many live entries a target has.
 */
#include "engine/Scheduler.h"

#include "engine/ActionManager.h"
#include "engine/Log.h"

#include <algorithm>

namespace engine {

namespace {

// Intervals are sums of float frame times; without some slack a 0.05 s timer at 60 fps would slip to the fourth
// frame whenever three dts add up to 0.0499999.
constexpr double kTimeSlack = 1e-6;

} // namespace

struct Scheduler::UpdateEntry {
    Node* target = nullptr;
    int priority = 0;
    // Taken from m_nextOrder, so entries of equal priority run in the order they were registered.
    unsigned long order = 0;
    bool removed = false;
};

struct Scheduler::Timer {
    Node* target = nullptr;
    std::string key;
    // Shared so that a callback that reschedules or unschedules itself keeps running on a live function.
    std::shared_ptr<ScheduleCallback> callback;
    // Zero means a call on each frame.
    double interval = 0.0;
    // Replaces the interval for the first firing only: a delay of 2 with an interval of 0.5 fires
    // at 2.0, 2.5, 3.0.
    double delay = 0.0;
    // Calls after the first one: 0 gives one call, 2 gives three.
    unsigned repeat = kRepeatForever;
    // Raised after the callback returns, so during the first call it is still 0.
    unsigned fired = 0;
    bool waitingForDelay = false;
    double elapsed = 0.0;    // towards the next firing
    double sinceLast = 0.0;  // handed to the callback
    unsigned generation = 0; // bumped by rescheduling, so a finished run does not remove the new one
    bool removed = false;
    bool firing = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

// The pending list is searched too, so an entry added earlier in the same frame is found before it
// is merged. Flagged entries are skipped, which lets a retired entry and its replacement exist
// side by side until the purge.
Scheduler::UpdateEntry* Scheduler::findUpdate(const Node* target) const
{
    for (const auto& e : m_updates) {
        if (!e->removed && e->target == target) {
            return e.get();
        }
    }
    for (const auto& e : m_pendingUpdates) {
        if (!e->removed && e->target == target) {
            return e.get();
        }
    }
    return nullptr;
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const Node* target) const
{
    for (const auto& t : m_timers) {
        if (!t->removed && t->target == target && t->key == key) {
            return t.get();
        }
    }
    for (const auto& t : m_pendingTimers) {
        if (!t->removed && t->target == target && t->key == key) {
            return t.get();
        }
    }
    return nullptr;
}

// Only flags the entry; purgeRemoved frees it later, so pointers held by a running walk stay
// valid. Call it once per entry, and only on a live one, because each call lowers the target's
// count.
void Scheduler::markRemoved(UpdateEntry* entry)
{
    entry->removed = true;
    m_hasRemoved = true;
    auto it = m_entryCount.find(entry->target);
    if (it != m_entryCount.end() && --it->second == 0) {
        m_entryCount.erase(it);
    }
}

void Scheduler::markRemoved(Timer* timer)
{
    timer->removed = true;
    m_hasRemoved = true;
    auto it = m_entryCount.find(timer->target);
    if (it != m_entryCount.end() && --it->second == 0) {
        m_entryCount.erase(it);
    }
}

// Keeps m_updates sorted by priority, then by order. With priorities 0, 5, 10 in the list, a new 5
// lands after the old 5 because its order is higher.
void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> entry)
{
    auto pos = std::upper_bound(m_updates.begin(), m_updates.end(), entry,
                                [](const std::unique_ptr<UpdateEntry>& l, const std::unique_ptr<UpdateEntry>& r) {
                                    if (l->priority != r->priority) {
                                        return l->priority < r->priority;
                                    }
                                    return l->order < r->order;
                                });
    m_updates.insert(pos, std::move(entry));
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused)
{
    if (!target) {
        log("Scheduler::scheduleUpdate: null target");
        return;
    }
    // This only ever adds a pause: passing false does not resume a target that is already paused.
    // It comes before the search so that it also applies when the entry exists.
    if (paused) {
        m_pausedTargets.insert(target);
    }
    // The same priority keeps the entry and its place. Another priority retires it and adds a new
    // one behind its equals, which during a frame means the new entry first runs in the next
    // frame.
    if (UpdateEntry* existing = findUpdate(target)) {
        if (existing->priority == priority) {
            return;
        }
        markRemoved(existing);
    }
    auto entry = std::make_unique<UpdateEntry>();
    entry->target = target;
    entry->priority = priority;
    entry->order = m_nextOrder++;
    ++m_entryCount[target];
    if (m_updating) {
        m_pendingUpdates.push_back(std::move(entry));
    } else {
        insertUpdate(std::move(entry));
    }
}

void Scheduler::unscheduleUpdate(Node* target)
{
    if (UpdateEntry* entry = findUpdate(target)) {
        markRemoved(entry);
        if (!m_updating) {
            purgeRemoved();
        }
    }
}

void Scheduler::schedule(const ScheduleCallback& callback, Node* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused)
{
    if (!callback) {
        log("Scheduler::schedule: empty callback for \"%s\"", key.c_str());
        return;
    }
    if (target && paused) {
        m_pausedTargets.insert(target);
    }
    // The comparison is false for NaN as well, so NaN and negative intervals become 0.
    const double safeInterval = interval > 0.f ? interval : 0.0;
    Timer* existing = findTimer(key, target);
    // The count is raised after the callback, so inside the last call of a timer with repeat 2,
    // fired is 2 and not yet 3.
    if (existing && existing->firing && existing->repeat != kRepeatForever && existing->fired >= existing->repeat) {
        // Re-armed from inside its own last call (a one-shot scheduling itself again): that run is over, so this
        // is a fresh timer with its own delay, not a change of interval.
        markRemoved(existing);
        existing = nullptr;
    }
    // Rescheduling swaps interval and callback but keeps elapsed time, delay and repeat: a timer
    // 0.3 into an interval of 1 that is changed to 0.5 fires after another 0.2.
    if (existing) {
        existing->interval = safeInterval;
        existing->callback = std::make_shared<ScheduleCallback>(callback);
        ++existing->generation;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->key = key;
    timer->callback = std::make_shared<ScheduleCallback>(callback);
    timer->interval = safeInterval;
    timer->delay = delay > 0.f ? delay : 0.0;
    timer->waitingForDelay = delay > 0.f;
    timer->repeat = repeat;
    ++m_entryCount[target];
    if (m_updating) {
        m_pendingTimers.push_back(std::move(timer));
    } else {
        m_timers.push_back(std::move(timer));
    }
}

void Scheduler::unschedule(const std::string& key, Node* target)
{
    if (Timer* timer = findTimer(key, target)) {
        markRemoved(timer);
        if (!m_updating) {
            purgeRemoved();
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const
{
    return findTimer(key, target) != nullptr;
}

// Drops the pause state even if nothing is scheduled, so it cannot carry over to later entries.
// The count then spares targets without entries a walk over four lists.
void Scheduler::unscheduleAllForTarget(Node* target)
{
    m_pausedTargets.erase(target);
    if (m_entryCount.find(target) == m_entryCount.end()) {
        return;
    }
    for (auto* list : {&m_updates, &m_pendingUpdates}) {
        for (auto& e : *list) {
            if (!e->removed && e->target == target) {
                markRemoved(e.get());
            }
        }
    }
    for (auto* list : {&m_timers, &m_pendingTimers}) {
        for (auto& t : *list) {
            if (!t->removed && t->target == target) {
                markRemoved(t.get());
            }
        }
    }
    if (!m_updating) {
        purgeRemoved();
    }
}

// Null is ignored because timers without a target cannot be paused.
void Scheduler::pauseTarget(Node* target)
{
    if (target) {
        m_pausedTargets.insert(target);
    }
}

void Scheduler::resumeTarget(Node* target)
{
    m_pausedTargets.erase(target);
}

bool Scheduler::isTargetPaused(const Node* target) const
{
    return m_pausedTargets.count(target) != 0;
}

void Scheduler::tickTimer(Timer& timer, float dt)
{
    timer.elapsed += dt;
    timer.sinceLast += dt;
    const double threshold = timer.waitingForDelay ? timer.delay : timer.interval;
    if (timer.elapsed + kTimeSlack < threshold) {
        return;
    }
    // Keep the remainder so the cadence holds, but never more than one interval: a timer faster than the frame
    // fires once per frame and does not try to catch up.
    timer.elapsed -= threshold;
    // A firing within the slack can leave a tiny negative remainder, which becomes 0. An interval
    // of 0.01 with a frame of 0.05 leaves 0.04, which is dropped.
    if (timer.elapsed < 0.0 || timer.elapsed + kTimeSlack >= timer.interval) {
        timer.elapsed = 0.0;
    }
    timer.waitingForDelay = false;
    const double passed = timer.sinceLast;
    timer.sinceLast = 0.0;
    // Remembered so that a reschedule made by the callback shows up as a difference afterwards.
    const unsigned generation = timer.generation;
    std::shared_ptr<ScheduleCallback> callback = timer.callback;
    timer.firing = true;
    (*callback)(static_cast<float>(passed));
    timer.firing = false;
    // The timer can be read here even if the callback removed it, since purgeRemoved frees nothing
    // during a frame. A rescheduled timer does not count this call towards its repeats.
    if (timer.removed || timer.generation != generation) {
        return;
    }
    ++timer.fired;
    if (timer.repeat != kRepeatForever && timer.fired > timer.repeat) {
        markRemoved(&timer);
    }
}

void Scheduler::update(float dt)
{
    if (m_updating) {
        log("Scheduler::update: called from inside a frame; ignored");
        return;
    }
    // The scaled time goes to actions, updates and timers alike.
    dt *= m_timeScale;
    // Set before the actions run, so entries they add or remove are deferred too.
    m_updating = true;
    if (m_actionManager) {
        m_actionManager->update(dt);
    }
    // Indexes, not iterators: the lists only grow after the walk (pending), but stay safe if that changes.
    for (std::size_t i = 0; i < m_updates.size(); ++i) {
        UpdateEntry* entry = m_updates[i].get();
        // Checked when the entry's turn comes, so a callback earlier in the frame can still stop a
        // later one.
        if (entry->removed || isTargetPaused(entry->target)) {
            continue;
        }
        entry->target->update(dt);
    }
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        Timer* timer = m_timers[i].get();
        if (timer->removed || (timer->target && isTargetPaused(timer->target))) {
            continue;
        }
        tickTimer(*timer, dt);
    }
    // Must be cleared before the merge, or purgeRemoved would return without doing anything.
    m_updating = false;

    // Inserted one by one to keep the priority order; timers have no priority and are simply
    // appended.
    for (auto& entry : m_pendingUpdates) {
        insertUpdate(std::move(entry));
    }
    m_pendingUpdates.clear();
    for (auto& timer : m_pendingTimers) {
        m_timers.push_back(std::move(timer));
    }
    m_pendingTimers.clear();
    purgeRemoved();
}

void Scheduler::purgeRemoved()
{
    if (!m_hasRemoved || m_updating) {
        return;
    }
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), [](const auto& e) { return e->removed; }),
                    m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return t->removed; }),
                   m_timers.end());
    m_pendingUpdates.erase(std::remove_if(m_pendingUpdates.begin(), m_pendingUpdates.end(),
                                          [](const auto& e) { return e->removed; }),
                           m_pendingUpdates.end());
    m_pendingTimers.erase(std::remove_if(m_pendingTimers.begin(), m_pendingTimers.end(),
                                         [](const auto& t) { return t->removed; }),
                          m_pendingTimers.end());
    m_hasRemoved = false;
}

} // namespace engine
