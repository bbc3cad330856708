/*
 * Actions that do their whole work in one update() call and ignore the progress handed to them.
 * Run alone, ActionInstant::step() marks the action done and then calls update(); inside a
 * Sequence or Spawn the parent calls update() directly. The target is checked because stop()
 * clears it. The settings given to create() are stored unchanged, so clone() can build an equal
 * action from them.
 */
#include "engine/ActionInstant.h"


#include "engine/Log.h"
#include "engine/Node.h"

#include <utility>

namespace engine {

Show* Show::create()
{
    return autoreleasedOrNull(new Show(), true);
}

void Show::update(float)
{
    if (m_target)
        m_target->setVisible(true);
}

Show* Show::clone() const { return Show::create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create()
{
    return autoreleasedOrNull(new Hide(), true);
}

void Hide::update(float)
{
    if (m_target)
        m_target->setVisible(false);
}

Hide* Hide::clone() const { return Hide::create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

ToggleVisibility* ToggleVisibility::create()
{
    return autoreleasedOrNull(new ToggleVisibility(), true);
}

// The new state depends on the node at the moment of the call, so toggling a second time undoes
// the first. That is why the reverse is another toggle.
void ToggleVisibility::update(float)
{
    if (m_target)
        m_target->setVisible(!m_target->isVisible());
}

ToggleVisibility* ToggleVisibility::clone() const { return ToggleVisibility::create(); }
ToggleVisibility* ToggleVisibility::reverse() const { return ToggleVisibility::create(); }

Place* Place::create(const Vec2& position)
{
    auto* action = new Place();
    return autoreleasedOrNull(action, action->initWithPosition(position));
}

bool Place::initWithPosition(const Vec2& position)
{
    m_position = position;
    return true;
}

void Place::update(float)
{
    if (m_target)
        m_target->setPosition(m_position);
}

Place* Place::clone() const { return Place::create(m_position); }

// The old position is not recorded, so there is no way back. The null also makes the reverse of a
// Sequence or Spawn holding this action fail.
Place* Place::reverse() const
{
    log("Place: has no reverse");
    return nullptr;
}

RemoveSelf* RemoveSelf::create(bool cleanup)
{
    auto* action = new RemoveSelf();
    return autoreleasedOrNull(action, action->initWithCleanup(cleanup));
}

bool RemoveSelf::initWithCleanup(bool cleanup)
{
    m_cleanup = cleanup;
    return true;
}

// If the removal stops the Sequence this runs in, Sequence::update() notices the changed run id
// and returns at once.
void RemoveSelf::update(float)
{
    if (m_target)
        m_target->removeFromParentAndCleanup(m_cleanup);
}

RemoveSelf* RemoveSelf::clone() const { return RemoveSelf::create(m_cleanup); }

RemoveSelf* RemoveSelf::reverse() const
{
    log("RemoveSelf: has no reverse");
    return nullptr;
}

CallFunc* CallFunc::create(std::function<void()> function)
{
    auto* action = new CallFunc();
    return autoreleasedOrNull(action, action->initWithFunction(std::move(function)));
}

bool CallFunc::initWithFunction(std::function<void()> function)
{
    m_function = std::move(function);
    return true;
}

// Calling an empty std::function would throw, so an action without a function does nothing.
void CallFunc::update(float)
{
    if (m_target && m_function)
        m_function();
}

CallFunc* CallFunc::clone() const { return CallFunc::create(m_function); }
// A call cannot be undone, so the reversed action makes the same call again.
CallFunc* CallFunc::reverse() const { return clone(); }

CallFuncN* CallFuncN::create(std::function<void(Node*)> function)
{
    auto* action = new CallFuncN();
    return autoreleasedOrNull(action, action->initWithFunction(std::move(function)));
}

bool CallFuncN::initWithFunction(std::function<void(Node*)> function)
{
    m_function = std::move(function);
    return true;
}

void CallFuncN::update(float)
{
    if (m_target && m_function)
        m_function(m_target);
}

CallFuncN* CallFuncN::clone() const { return CallFuncN::create(m_function); }
CallFuncN* CallFuncN::reverse() const { return clone(); }

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> function, void* data)
{
    auto* action = new CallFuncND();
    return autoreleasedOrNull(action, action->initWithFunction(std::move(function), data));
}

bool CallFuncND::initWithFunction(std::function<void(Node*, void*)> function, void* data)
{
    m_function = std::move(function);
    m_data = data;
    return true;
}

void CallFuncND::update(float)
{
    if (m_target && m_function)
        m_function(m_target, m_data);
}

// The copy carries the same data pointer, so the data must stay valid for as long as either action
// may still call.
CallFuncND* CallFuncND::clone() const { return CallFuncND::create(m_function, m_data); }
CallFuncND* CallFuncND::reverse() const { return clone(); }

} // namespace engine
