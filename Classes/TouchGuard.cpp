/*
 * Swallows touches at a given priority, both under an open overlay and briefly after one closes.
 * closeOverlay swaps the overlay for a new guard whose delayed action calls lapse. The guard then
 * leaves at the later of two events: the lapse, or the end of the last touch it holds.
 */
#include "TouchGuard.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/RefPtr.h"

TouchGuard* TouchGuard::create(int priority)
{
    TouchGuard* guard = new TouchGuard();
    if (!engine::autoreleasedOrNull(guard, guard->init())) return nullptr;
    guard->setTouchPriority(priority);
    guard->setTouchEnabled(true);
    return guard;
}

void TouchGuard::stopButtons(engine::Node* overlay)
{
    if (auto* menu = dynamic_cast<engine::Menu*>(overlay)) menu->setEnabled(false);
    // The recursion reaches menus nested at any depth; overlay must not be null.
    for (engine::Node* child : overlay->getChildren()) stopButtons(child);
}

void TouchGuard::closeOverlay(engine::Node* overlay)
{
    engine::Node* parent = overlay ? overlay->getParent() : nullptr;
    if (!parent) return;
    // The caller is often one of its buttons.
    engine::RefPtr<engine::Node> keep(overlay);
    stopButtons(overlay);
    parent->removeChild(overlay);
    TouchGuard* after = create(overlay::kClosedGuard);
    if (!after) return;
    parent->addChild(after);
    after->runAction(engine::Sequence::create(engine::DelayTime::create(kAfterCloseSeconds),
                                              engine::CallFunc::create([after] { after->lapse(); })));
}

bool TouchGuard::onTouchBegan(engine::Touch* touch)
{
    (void)touch;
    if (m_bLapsed) return false;
    ++m_dHeld;
    return true;
}

void TouchGuard::onTouchEnded(engine::Touch* touch)
{
    (void)touch;
    touchEnded();
}

void TouchGuard::onTouchCancelled(engine::Touch* touch)
{
    (void)touch;
    touchEnded();
}

void TouchGuard::lapse()
{
    m_bLapsed = true;
    engine::log("touch guard: lapsed, the screen under the closed overlay takes touches again");
    // A held finger keeps the guard in place: with two down at the lapse, touchEnded counts 2, 1,
    // 0 and removes it on the second lift.
    if (m_dHeld > 0) return;
    engine::RefPtr<TouchGuard> keep(this);
    removeFromParent();
}

void TouchGuard::touchEnded()
{
    if (m_dHeld > 0) --m_dHeld;
    if (m_bLapsed && m_dHeld == 0) {
        engine::RefPtr<TouchGuard> keep(this);
        removeFromParent();
    }
}
