#include "engine/Action.h"

#include "ActionTiming.h"

#include "engine/Node.h"

namespace engine {

// ---- Action ---------------------------------------------------------------------------------------------------

void Action::startWithTarget(Node* target)
{
    m_target = target;
    m_originalTarget = target;
    ++m_runId;
}

void Action::stop()
{
    m_target = nullptr;
    ++m_runId;
}

bool Action::isDone() const
{
    return true;
}

void Action::update(float)
{
}

Action* Action::reverse() const
{
    return nullptr;
}

// ---- FiniteTimeAction -------------------------------------------------------------------------------------------

FiniteTimeAction* FiniteTimeAction::reverse() const
{
    return nullptr;
}

// ---- ActionInterval ---------------------------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float seconds)
{
    // A negative duration would make progress run backwards; treat it as "at once".
    m_duration = seconds > 0.f ? seconds : 0.f;
    m_elapsed = 0.0;
    m_firstTick = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
    m_firstTick = true;
}

void ActionInterval::step(float dt)
{
    if (m_firstTick) {
        // The frame that starts the action shows the state at start; time is counted from the next one.
        m_firstTick = false;
        m_elapsed = 0.0;
    } else {
        m_elapsed += dt;
    }
    update(progress());
}

float ActionInterval::progress() const
{
    if (m_elapsed + detail::timeTolerance(m_duration) >= m_duration)
        return 1.f;
    float t = static_cast<float>(m_elapsed / m_duration);
    return t < 0.f ? 0.f : t;
}

bool ActionInterval::isDone() const
{
    return !m_firstTick && m_elapsed + detail::timeTolerance(m_duration) >= m_duration;
}

ActionInterval* ActionInterval::reverse() const
{
    return nullptr;
}

// ---- ActionInstant ----------------------------------------------------------------------------------------------

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    m_done = false;
}

void ActionInstant::step(float)
{
    // Marked done first: the call may stop this very action, and then it must not run again.
    m_done = true;
    update(1.f);
}

bool ActionInstant::isDone() const
{
    return m_done;
}

ActionInstant* ActionInstant::reverse() const
{
    return nullptr;
}

} // namespace engine
