#include "AimControl.h"

#include "GameLayer.h"

#include <algorithm>
#include <cmath>

namespace {

const engine::Vec2 kShooter(SHOOTER_X, SHOOTER_Y);
constexpr float kPi = 3.14159265358979f;
// Half the side of the ring around the loaded bubble.
constexpr float kRingHalfSide = 36.0f;
// A stick leaning less than this leaves the aim where it is.
constexpr float kStickDeadZone = 0.5f;

// Which turn keys and d-pad directions are held.
constexpr unsigned kKeyLeft = 1u << 0;
constexpr unsigned kKeyRight = 1u << 1;
constexpr unsigned kPadLeft = 1u << 2;
constexpr unsigned kPadRight = 1u << 3;

// The aim point for an angle. The shot's angle comes from this point's distance truncated to whole points
// (calcRadians), so the point sits half a point beyond a whole distance along x's own share of it: the shot
// then flies at exactly the angle aimed.
engine::Vec2 aimPoint(float degrees)
{
    constexpr float kReach = 1000.0f;
    const float dx = kReach * std::cos(degrees * kPi / 180.0f);
    const float dy = std::sqrt((kReach + 0.5f) * (kReach + 0.5f) - dx * dx);
    return kShooter + engine::Vec2(dx, dy);
}

bool isShot(const engine::InputEvent& event)
{
    using engine::KeyCode;
    return event.isPress(KeyCode::Up) || event.isPress(KeyCode::Space) || event.isPress(KeyCode::Enter) ||
           event.isPadPress(engine::PadButton::A);
}

bool isStick(const engine::InputEvent& event)
{
    return event.type == engine::InputEvent::Type::PadAxis &&
           (event.axis == engine::PadAxis::LeftX || event.axis == engine::PadAxis::LeftY);
}

unsigned heldBit(const engine::InputEvent& event)
{
    using Type = engine::InputEvent::Type;
    if (event.type == Type::KeyDown || event.type == Type::KeyUp) {
        if (event.key == engine::KeyCode::Left) return kKeyLeft;
        if (event.key == engine::KeyCode::Right) return kKeyRight;
    } else if (event.type == Type::PadDown || event.type == Type::PadUp) {
        if (event.button == engine::PadButton::DpadLeft) return kPadLeft;
        if (event.button == engine::PadButton::DpadRight) return kPadRight;
    }
    return 0;
}

} // namespace

AimControl* AimControl::create(GameLayer* level)
{
    AimControl* control = new AimControl();
    control->m_pLevel = level;
    if (!engine::autoreleasedOrNull(control, control->init())) return nullptr;
    control->scheduleUpdate();
    return control;
}

bool AimControl::canTakeFocus() const { return !m_pLevel->isOver() && !m_pLevel->m_bPause; }

bool AimControl::takesAim() const { return m_pLevel->isTouchEnabled(); }

engine::Rect AimControl::focusRect() const
{
    return engine::Rect(kShooter.x - kRingHalfSide, kShooter.y - kRingHalfSide,
                        2 * kRingHalfSide, 2 * kRingHalfSide);
}

float AimControl::getAimDegrees()
{
    if (m_pLevel->m_ptTouch != m_ptShown) {
        // A finger aimed last: the keys go on from there, or from straight up when it pointed outside the limits.
        const engine::Vec2 v = m_pLevel->m_ptTouch - kShooter;
        const float degrees = std::atan2(v.y, v.x) * 180.0f / kPi;
        m_fAimDegrees = degrees >= kMinDegrees && degrees <= kMaxDegrees ? degrees : 90.0f;
        m_ptShown = m_pLevel->m_ptTouch;
    }
    return m_fAimDegrees;
}

void AimControl::turnTo(float degrees)
{
    m_fAimDegrees = std::clamp(degrees, kMinDegrees, kMaxDegrees);
    m_ptShown = aimPoint(m_fAimDegrees);
    m_pLevel->moveAim(m_ptShown);
}

void AimControl::shoot()
{
    turnTo(getAimDegrees());
    m_pLevel->releaseAim(m_ptShown);
}

void AimControl::activateFocused()
{
    if (takesAim()) shoot();
}

bool AimControl::onFocusedInput(const engine::InputEvent& event)
{
    using Type = engine::InputEvent::Type;
    using engine::KeyCode;
    if (!takesAim()) {
        // Kept but unused until the level takes a finger, so no key lands on a button meanwhile.
        m_dHeld = 0;
        return heldBit(event) || isShot(event) || isStick(event);
    }
    if (const unsigned bit = heldBit(event)) {
        const bool down = event.type == Type::KeyDown || event.type == Type::PadDown;
        if (down && event.type == Type::KeyDown && (event.modifiers & engine::kModifierShift)) {
            // Fine steps, also while the system repeats the key.
            turnTo(getAimDegrees() + (bit == kKeyLeft ? kFineStep : -kFineStep));
        } else if (down) {
            m_dHeld |= bit;
        } else {
            m_dHeld &= ~bit;
        }
        return true;
    }
    if (isShot(event)) {
        shoot();
        return true;
    }
    if (isStick(event)) {
        // Read once a frame: a stick springing back reports x and y apart, and half of that is no aim.
        (event.axis == engine::PadAxis::LeftX ? m_ptStick.x : m_ptStick.y) = event.value;
        return true;
    }
    return false;
}

void AimControl::focusLost()
{
    m_dHeld = 0;
    m_ptStick = engine::Vec2();
}

void AimControl::update(float dt)
{
    if (!takesAim()) return;
    if (m_ptStick.length() >= kStickDeadZone) {
        // Pads report y downwards; a stick leaning down aims as its mirror above, as a finger below does.
        turnTo(std::fabs(std::atan2(-m_ptStick.y, m_ptStick.x)) * 180.0f / kPi);
        return;
    }
    const int turn = ((m_dHeld & (kKeyLeft | kPadLeft)) ? 1 : 0) - ((m_dHeld & (kKeyRight | kPadRight)) ? 1 : 0);
    if (turn != 0) turnTo(getAimDegrees() + float(turn) * kSweepSpeed * dt);
}
