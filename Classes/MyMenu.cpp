/*
 * Changes how a menu ends a touch: the start point is remembered, and release and cancel both go
 * through finishTouch(), where only a release may fire the button.
 */
#include "MyMenu.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

#include <cstdlib>

MyMenu::~MyMenu() = default;

MyMenu* MyMenu::create(const std::vector<engine::MenuItem*>& items)
{
    MyMenu* menu = new MyMenu();
    return engine::autoreleasedOrNull(menu, menu->initWithArray(items));
}

void MyMenu::registerWithTouchDispatcher()
{
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 4, false);
}

bool MyMenu::onTouchBegan(engine::Touch* touch)
{
    m_ptMenuTouchBegan = touch->getLocation();
    return engine::Menu::onTouchBegan(touch);
}

void MyMenu::finishTouch(engine::Touch* touch, bool mayActivate)
{
    m_ptMenuTouchEnded = touch->getLocation();
    if (m_state != State::TrackingTouch) engine::log("[Menu ccTouchCancelled] -- invalid state");
    // Only sideways movement counts, in whole points with the fraction cut off: 9.9 points still
    // fires, 10 does not.
    const int dx = static_cast<int>(m_ptMenuTouchEnded.x - m_ptMenuTouchBegan.x);
    if (std::abs(dx) < 10 && m_selectedItem) {
        // Keep the item alive through its callback, which may tear the menu down.
        engine::RefPtr<engine::MenuItem> item = m_selectedItem;
        item->unselected();
        // The state is reset before activate(), because the menu may be gone when the callback
        // returns.
        m_state = State::Waiting;
        if (mayActivate) item->activate();
        return;
    }
    m_state = State::Waiting;
}

void MyMenu::onTouchEnded(engine::Touch* touch) { finishTouch(touch, true); }

void MyMenu::onTouchCancelled(engine::Touch* touch) { finishTouch(touch, false); }
