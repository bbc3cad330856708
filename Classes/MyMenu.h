#pragma once

#include "engine/Menu.h"

#include <vector>

// A menu for buttons that sit on draggable content: it lets touches through to what lies beneath, and a button
// fires only when the finger moved less than 10 points sideways between touch-down and touch-up.
class MyMenu : public engine::Menu {
public:
    static MyMenu* create(const std::vector<engine::MenuItem*>& items);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    // Registers with priority 4, not swallowing. Called by the layer when it enters the running scene.
    void registerWithTouchDispatcher() override;

    engine::Vec2 m_ptMenuTouchBegan;
    engine::Vec2 m_ptMenuTouchEnded;

protected:
    MyMenu() = default;
    ~MyMenu() override;

private:
    void finishTouch(engine::Touch* touch, bool mayActivate);
};
