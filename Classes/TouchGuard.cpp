#include "TouchGuard.h"

TouchGuard* TouchGuard::create(int priority)
{
    TouchGuard* guard = new TouchGuard();
    if (!engine::autoreleasedOrNull(guard, guard->init())) return nullptr;
    guard->setTouchPriority(priority);
    guard->setTouchEnabled(true);
    return guard;
}

bool TouchGuard::onTouchBegan(engine::Touch* touch)
{
    (void)touch;
    return true;
}
