#pragma once

#include "engine/Geometry.h"
#include "engine/Touch.h"

#include <map>
#include <memory>
#include <vector>

namespace engine {

/// A handler that sees touches one by one and claims the ones it wants.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    /// A finger went down. Return true to claim the touch: the handler then gets its moves and its end or cancel.
    /// May add or remove handlers (changes apply after the current event) and remove nodes.
    virtual bool onTouchBegan(Touch* touch) = 0;
    /// A claimed touch moved.
    virtual void onTouchMoved(Touch* touch) { (void)touch; }
    /// A claimed touch lifted.
    virtual void onTouchEnded(Touch* touch) { (void)touch; }
    /// A claimed touch was taken away by the system.
    virtual void onTouchCancelled(Touch* touch) { (void)touch; }
};

/// A handler that sees every touch not swallowed by a targeted handler, as sets. It gets the moves and the end of
/// the touches it was given at their began only.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    /// Touches that went down in this event. Same rules as the targeted calls.
    virtual void onTouchesBegan(const std::vector<Touch*>& touches) { (void)touches; }
    /// Touches of this event that moved, lifted, or were taken away by the system. Defaults do nothing.
    virtual void onTouchesMoved(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesEnded(const std::vector<Touch*>& touches) { (void)touches; }
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches) { (void)touches; }
};

/// Routes touches to handlers.
///
/// Targeted handlers are asked first, in priority order (lower first; equal priorities in order of
/// registration, earlier first). A handler that claims a touch gets its moves and end; if it swallows, no lower
/// targeted handler and no standard handler sees that touch. Standard handlers then get the touches left, in
/// the same priority order. A touch belongs for its whole life to those who were given its began: its moves and
/// its end reach no handler that came later, and none that it was swallowed from (a dialog that took the finger
/// and closed before it lifted leaves the rest of that touch to nobody).
///
/// Handlers added during an event see the next event. A handler removed during an event is not called again
/// (it may already be gone), and the lists are tidied after the event.
class TouchDispatcher {
public:
    /// A touch reported by a shell: phase, id and design point (y up).
    struct TouchPoint {
        int id = 0;
        Vec2 location;
    };

    /// An empty dispatcher with events on. The director owns the running one; get it from the director.
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    /// Registers `delegate` (not owned; it must remove itself before it is destroyed). Registering again
    /// changes its priority and swallowing.
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    /// Registers `delegate` (not owned) for all-touches sets.
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    /// Unregisters; unknown delegates are ignored. Safe during dispatch.
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeDelegate(StandardTouchDelegate* delegate);
    /// Unregisters everything (director shutdown). Safe during dispatch.
    void removeAllDelegates();
    /// True when `delegate` is registered (and not removed).
    bool isRegistered(const TargetedTouchDelegate* delegate) const;
    bool isRegistered(const StandardTouchDelegate* delegate) const;
    /// Changes the priority of a registered delegate.
    void setPriority(TargetedTouchDelegate* delegate, int priority);

    /// While false, events are dropped (transitions turn it off while they run). A touch that went down while
    /// events were dropped stays unseen for its whole life, so no handler gets moves without a began.
    void setDispatchEvents(bool dispatch) { m_dispatchEvents = dispatch; }
    /// Whether events are dispatched now.
    bool isDispatchEvents() const { return m_dispatchEvents; }

    /// The farthest a touch may lie from the origin on either axis, in design points: hundreds of screens away,
    /// and still finite when game code squares it in float.
    static constexpr float kMaxCoordinate = 1e6f;
    /// True when `location` is finite and within `kMaxCoordinate` on both axes.
    static bool isUsableLocation(const Vec2& location);

    /// Dispatches one event of `points` sharing `phase`. Began creates the touch, moved updates its locations,
    /// ended and cancelled deliver and then forget it. Unknown ids on moved/ended are ignored. A point that is
    /// not a usable location (a broken shell or device) is ignored with a log line: its began and moves are
    /// dropped, its end or cancel ends the touch where it last was. Main thread only.
    void handleTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    /// One touch; same as `handleTouches` with one point.
    void handleTouch(TouchPhase phase, int id, const Vec2& location);
    /// Cancels every live touch (the app went to the background).
    void cancelAllTouches();
    /// Number of touches currently down.
    std::size_t getActiveTouchCount() const { return m_touches.size(); }

private:
    struct Targeted {
        TargetedTouchDelegate* delegate = nullptr;
        int priority = 0;
        bool swallows = false;
        bool removed = false;
        unsigned long order = 0;
        std::vector<int> claimed;
    };
    struct Standard {
        StandardTouchDelegate* delegate = nullptr;
        int priority = 0;
        bool removed = false;
        unsigned long order = 0;
        std::vector<int> seen; // ids of live touches it was given at their began
    };
    std::vector<std::unique_ptr<Targeted>> m_targeted;
    std::vector<std::unique_ptr<Standard>> m_standard;
    std::vector<std::unique_ptr<Targeted>> m_pendingTargeted;
    std::vector<std::unique_ptr<Standard>> m_pendingStandard;
    std::map<int, std::unique_ptr<Touch>> m_touches;
    std::vector<int> m_unseen; // ids of live touches whose began was dropped
    unsigned long m_nextOrder = 0;
    int m_dispatching = 0;
    bool m_dispatchEvents = true;

    void applyPending();
    void sortLists();
    // Drops every claim on touch `id` and every standard handler's hold of it.
    void forgetOwners(int id);
};

} // namespace engine
