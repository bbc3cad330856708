/*
 * Turns raw touch points into Touch records and delivers them to two kinds of handler. A batch
 * first updates the records in m_touches, then goes touch by touch to the targeted handlers in
 * priority order, and what no swallowing handler took goes to the standard handlers as groups.
 * Handlers remember the ids they accepted at began, and later phases follow those ids. While
 * m_dispatching is above zero, additions wait in pending lists and removals are only flagged;
 * applyPending settles both afterwards. Touches that begin while dispatch is off are listed in
 * m_unseen and stay silent until they end.
 */
#include "engine/TouchDispatcher.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

namespace {

// Serves both entry types. Flagged entries are skipped, so a delegate removed during dispatch
// counts as unregistered at once, though its entry still exists.
template <typename List, typename Delegate>
auto* findLive(List& list, const Delegate* delegate)
{
    for (auto& entry : list) {
        if (!entry->removed && entry->delegate == delegate) {
            return entry.get();
        }
    }
    // The cast gives both return statements the same pointer type, which the deduced return type
    // requires.
    return static_cast<typename List::value_type::element_type*>(nullptr);
}

} // namespace

// Lower priority numbers are asked first. A handler added during dispatch waits in the pending
// list and does not get the touches being delivered.
void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches)
{
    if (!delegate) {
        return;
    }
    // Registering again replaces the old entry (its claims are dropped: the caller starts over).
    removeDelegate(delegate);
    auto entry = std::make_unique<Targeted>();
    entry->delegate = delegate;
    entry->priority = priority;
    entry->swallows = swallowsTouches;
    // Breaks ties between equal priorities; std::sort alone does not keep equal elements in their
    // order.
    entry->order = m_nextOrder++;
    if (m_dispatching > 0) {
        m_pendingTargeted.push_back(std::move(entry));
    } else {
        m_targeted.push_back(std::move(entry));
        sortLists();
    }
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority)
{
    if (!delegate) {
        return;
    }
    // Replaces an earlier registration, so the new entry starts with no seen touches and ignores
    // those already in progress.
    removeDelegate(delegate);
    auto entry = std::make_unique<Standard>();
    entry->delegate = delegate;
    entry->priority = priority;
    entry->order = m_nextOrder++;
    if (m_dispatching > 0) {
        m_pendingStandard.push_back(std::move(entry));
    } else {
        m_standard.push_back(std::move(entry));
        sortLists();
    }
}

// Flags instead of erasing, because a handler may remove itself from inside its own callback while
// the dispatch loop still uses its entry. Outside a dispatch the entry is freed right away.
void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate)
{
    if (!delegate) {
        return;
    }
    for (auto* list : {&m_targeted, &m_pendingTargeted}) {
        for (auto& entry : *list) {
            if (entry->delegate == delegate) {
                entry->removed = true;
            }
        }
    }
    if (m_dispatching == 0) {
        applyPending();
    }
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate)
{
    if (!delegate) {
        return;
    }
    for (auto* list : {&m_standard, &m_pendingStandard}) {
        for (auto& entry : *list) {
            if (entry->delegate == delegate) {
                entry->removed = true;
            }
        }
    }
    if (m_dispatching == 0) {
        applyPending();
    }
}

void TouchDispatcher::removeAllDelegates()
{
    for (auto& entry : m_targeted) {
        entry->removed = true;
    }
    for (auto& entry : m_standard) {
        entry->removed = true;
    }
    // The dispatch loops do not walk the pending lists, so these can be emptied at once while the
    // active entries are only flagged.
    m_pendingTargeted.clear();
    m_pendingStandard.clear();
    if (m_dispatching == 0) {
        applyPending();
    }
}

bool TouchDispatcher::isRegistered(const TargetedTouchDelegate* delegate) const
{
    return findLive(m_targeted, delegate) || findLive(m_pendingTargeted, delegate);
}

bool TouchDispatcher::isRegistered(const StandardTouchDelegate* delegate) const
{
    return findLive(m_standard, delegate) || findLive(m_pendingStandard, delegate);
}

// Keeps the handler's claims, unlike registering it again. During dispatch only the number changes
// and the current walk keeps its order; applyPending sorts afterwards.
void TouchDispatcher::setPriority(TargetedTouchDelegate* delegate, int priority)
{
    Targeted* entry = findLive(m_targeted, delegate);
    if (!entry) {
        entry = findLive(m_pendingTargeted, delegate);
    }
    if (!entry) {
        return;
    }
    entry->priority = priority;
    if (m_dispatching == 0) {
        sortLists();
    }
}

void TouchDispatcher::sortLists()
{
    auto byPriority = [](const auto& l, const auto& r) {
        if (l->priority != r->priority) {
            return l->priority < r->priority;
        }
        return l->order < r->order;
    };
    std::sort(m_targeted.begin(), m_targeted.end(), byPriority);
    std::sort(m_standard.begin(), m_standard.end(), byPriority);
}

// Call only when no dispatch is running, since it frees entries and moves the others. An entry
// both added and removed within one dispatch never reaches the active list.
void TouchDispatcher::applyPending()
{
    m_targeted.erase(std::remove_if(m_targeted.begin(), m_targeted.end(), [](const auto& e) { return e->removed; }),
                     m_targeted.end());
    m_standard.erase(std::remove_if(m_standard.begin(), m_standard.end(), [](const auto& e) { return e->removed; }),
                     m_standard.end());
    for (auto& entry : m_pendingTargeted) {
        if (!entry->removed) {
            m_targeted.push_back(std::move(entry));
        }
    }
    m_pendingTargeted.clear();
    for (auto& entry : m_pendingStandard) {
        if (!entry->removed) {
            m_standard.push_back(std::move(entry));
        }
    }
    m_pendingStandard.clear();
    sortLists();
}

// Clears an id from the active entries so that a later touch with the same id starts without
// owners. Otherwise a handler that refused the new touch could still receive its moves. Pending
// entries have not been offered any touch and hold no ids.
void TouchDispatcher::forgetOwners(int id)
{
    for (auto& entry : m_targeted) {
        entry->claimed.erase(std::remove(entry->claimed.begin(), entry->claimed.end(), id), entry->claimed.end());
    }
    for (auto& entry : m_standard) {
        entry->seen.erase(std::remove(entry->seen.begin(), entry->seen.end(), id), entry->seen.end());
    }
}

bool TouchDispatcher::isUsableLocation(const Vec2& location)
{
    // Written so that NaN fails too.
    return std::fabs(location.x) <= kMaxCoordinate && std::fabs(location.y) <= kMaxCoordinate;
}

void TouchDispatcher::handleTouch(TouchPhase phase, int id, const Vec2& location)
{
    handleTouches(phase, {TouchPoint{id, location}});
}

void TouchDispatcher::handleTouches(TouchPhase phase, const std::vector<TouchPoint>& points)
{
    if (m_dispatching > 0) {
        // The touches being delivered would change (or vanish) under the handlers; shells queue through the
        // director instead.
        log("TouchDispatcher: touch event during dispatch ignored");
        return;
    }
    // Update the touch records first, so handlers see consistent locations.
    std::vector<Touch*> touches;
    touches.reserve(points.size());
    for (const TouchPoint& point : points) {
        // A bad location drops a began or a moved. An ended or cancelled still goes through with
        // the last good location, or the touch would stay live and its handlers would never hear
        // that it ended.
        const bool usable = isUsableLocation(point.location);
        if (!usable) {
            log("TouchDispatcher: touch %d at (%g, %g) ignored", point.id, double(point.location.x),
                double(point.location.y));
            if (phase == TouchPhase::Began || phase == TouchPhase::Moved) {
                continue;
            }
        }
        auto it = m_touches.find(point.id);
        if (phase == TouchPhase::Began) {
            if (it != m_touches.end()) {
                // A began for a live id means the end got lost; start the touch over, with no owner yet.
                it->second->location = it->second->previousLocation = it->second->startLocation = point.location;
                forgetOwners(point.id);
            } else {
                auto touch = std::make_unique<Touch>();
                touch->id = point.id;
                touch->location = touch->previousLocation = touch->startLocation = point.location;
                it = m_touches.emplace(point.id, std::move(touch)).first;
            }
        } else {
            // A move or end for an unknown id has no record to update and is skipped.
            if (it == m_touches.end()) {
                continue;
            }
            // Done even when the new location is unusable; the two locations are then equal and
            // the touch shows no movement.
            it->second->previousLocation = it->second->location;
            if (usable) {
                it->second->location = point.location;
            }
        }
        // Dispatch state at began decides for the whole touch. Turning dispatch on halfway does
        // not let handlers see moves or an end without a began; only a new began for the id clears
        // the mark.
        const bool unseen = std::find(m_unseen.begin(), m_unseen.end(), point.id) != m_unseen.end();
        if (phase == TouchPhase::Began) {
            if (!m_dispatchEvents && !unseen) {
                m_unseen.push_back(point.id);
            } else if (m_dispatchEvents && unseen) {
                m_unseen.erase(std::remove(m_unseen.begin(), m_unseen.end(), point.id), m_unseen.end());
            }
        } else if (unseen) {
            // The record must go here, because the continue below bypasses the cleanup at the end
            // of the method.
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
                m_unseen.erase(std::remove(m_unseen.begin(), m_unseen.end(), point.id), m_unseen.end());
                m_touches.erase(it);
            }
            continue;
        }
        // An id that appears twice in one batch is delivered once, with its last usable location.
        if (std::find(touches.begin(), touches.end(), it->second.get()) == touches.end()) {
            touches.push_back(it->second.get());
        }
    }
    if (touches.empty()) {
        return;
    }

    // With dispatch off, delivery is skipped but the cleanup below still runs, so ended touches
    // leave no records or claims behind.
    if (m_dispatchEvents) {
        ++m_dispatching;
        // A copy, since swallowed touches are taken out of it while the cleanup needs the full
        // list.
        std::vector<Touch*> remaining = touches;
        // Targeted handlers, in priority order. The list does not change during the walk (additions are pending).
        for (std::size_t i = 0; i < m_targeted.size() && !remaining.empty(); ++i) {
            Targeted* entry = m_targeted[i].get();
            for (auto t = remaining.begin(); t != remaining.end();) {
                // Tested before each touch, because the handler may have removed itself on the
                // previous one. The touches left over go on to the next handlers.
                if (entry->removed) {
                    break;
                }
                Touch* touch = *t;
                bool claimedHere = false;
                if (phase == TouchPhase::Began) {
                    if (entry->delegate->onTouchBegan(touch)) {
                        claimedHere = true;
                        // A handler that removed itself while accepting gets no claim, but its
                        // answer still counts for swallowing.
                        if (!entry->removed) {
                            entry->claimed.push_back(touch->id);
                        }
                    }
                } else {
                    // Moves and ends go only to handlers that claimed the touch at began. For the
                    // others it simply stays in the remaining list.
                    auto c = std::find(entry->claimed.begin(), entry->claimed.end(), touch->id);
                    if (c != entry->claimed.end()) {
                        claimedHere = true;
                        if (phase == TouchPhase::Moved) {
                            entry->delegate->onTouchMoved(touch);
                        } else {
                            // Forget the claim before calling: the handler may re-register itself.
                            entry->claimed.erase(c);
                            if (phase == TouchPhase::Ended) {
                                entry->delegate->onTouchEnded(touch);
                            } else {
                                entry->delegate->onTouchCancelled(touch);
                            }
                        }
                    }
                }
                // A touch claimed by a swallowing handler at priority -1 reaches neither a handler
                // at 0 nor the standard ones. Without swallowing, several handlers can claim the
                // same touch.
                if (claimedHere && entry->swallows) {
                    t = remaining.erase(t);
                } else {
                    ++t;
                }
            }
        }
        if (!remaining.empty()) {
            // Holds the touches meant for one standard handler and is refilled for each.
            std::vector<Touch*> own;
            for (std::size_t i = 0; i < m_standard.size(); ++i) {
                Standard* entry = m_standard[i].get();
                if (entry->removed) {
                    continue;
                }
                own.clear();
                for (Touch* touch : remaining) {
                    const auto seen = std::find(entry->seen.begin(), entry->seen.end(), touch->id);
                    if (phase == TouchPhase::Began) {
                        if (seen == entry->seen.end()) {
                            entry->seen.push_back(touch->id);
                        }
                    } else if (seen == entry->seen.end()) {
                        continue;
                    } else if (phase != TouchPhase::Moved) {
                        // Forgotten before the call, as with targeted claims.
                        entry->seen.erase(seen);
                    }
                    own.push_back(touch);
                }
                if (own.empty()) {
                    continue;
                }
                switch (phase) {
                case TouchPhase::Began: entry->delegate->onTouchesBegan(own); break;
                case TouchPhase::Moved: entry->delegate->onTouchesMoved(own); break;
                case TouchPhase::Ended: entry->delegate->onTouchesEnded(own); break;
                case TouchPhase::Cancelled: entry->delegate->onTouchesCancelled(own); break;
                }
            }
        }
        if (--m_dispatching == 0) {
            applyPending();
        }
    }

    // Records are freed only after the handlers have run. A handler must therefore not keep a
    // Touch pointer beyond the end or cancel of that touch.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (Touch* touch : touches) {
            // Copied because erasing the record destroys the touch that holds it.
            const int id = touch->id;
            forgetOwners(id);
            m_touches.erase(id);
        }
    }
}

// Sends a cancel for each live touch through the normal path, so claims and records are cleared as
// well. The points are collected first because handleTouches erases from m_touches.
void TouchDispatcher::cancelAllTouches()
{
    std::vector<TouchPoint> points;
    for (const auto& [id, touch] : m_touches) {
        points.push_back({id, touch->location});
    }
    if (!points.empty()) {
        handleTouches(TouchPhase::Cancelled, points);
    }
}

} // namespace engine
