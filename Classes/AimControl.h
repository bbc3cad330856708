#pragma once

#include "engine/Focusable.h"
#include "engine/Geometry.h"
#include "engine/Node.h"

class GameLayer;

// The shooter as the keys and a gamepad see it: a stop of the focus ring that turns the aim and shoots. It only
// moves the level's aim point and releases it, as a finger does, so every shot takes the finger's way
// (calcRadians, emiteShootSprite). It holds the focus while the level is neither paused nor over, and aims only
// while the level takes a finger: during the intro its keys do nothing.
//
// Left and Right (or the d-pad) held sweep the aim steadily; with Shift each press turns a fine step. The left
// stick points the aim where it leans. Up, Space and Enter (or A) shoot.
class AimControl : public engine::Node, public engine::Focusable {
public:
    // Degrees per second of a held sweep, and of one fine step.
    static constexpr float kSweepSpeed = 60.0f;
    static constexpr float kFineStep = 0.5f;
    // The sweep stops just inside the firing limits (30 to 150 degrees), so rounding never refuses a shot aimed
    // at the end of it.
    static constexpr float kMinDegrees = 30.001f;
    static constexpr float kMaxDegrees = 149.999f;

    // A new control for `level`, which holds it as a child; autoreleased.
    static AimControl* create(GameLayer* level);

    bool canTakeFocus() const override;
    // The level takes a finger now (after the intro, until the board is cleared).
    bool takesAim() const;
    // Around the loaded bubble.
    engine::Rect focusRect() const override;
    // Shoots.
    void activateFocused() override;
    bool onFocusedInput(const engine::InputEvent& event) override;
    void focusLost() override;
    // Sweeps while a turn key is held.
    void update(float dt) override;

    // The aim in degrees from the rightward horizontal: the keys' own, or the finger's when it moved last.
    float getAimDegrees();

private:
    AimControl() = default;
    // Puts the aim at `degrees` (kept within the limits) and shows it in the sight line.
    void turnTo(float degrees);
    void shoot();

    GameLayer* m_pLevel = nullptr; // the parent
    float m_fAimDegrees = 90.0f;
    engine::Vec2 m_ptShown;     // the aim point last written; another one means a finger aimed since
    unsigned m_dHeld = 0;       // turn keys and d-pad directions held down, as bits
    engine::Vec2 m_ptStick;     // the left stick, x right and y down
};
