#include "ScreenShake.h"

#include "engine/Geometry.h"
#include "engine/Node.h"

#include <cstdlib>

namespace {

// One draw of the game's generator as a fraction in [0, 1): its 31-bit value scaled by 2^-31.
float randomFraction() { return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0); }

} // namespace

ScreenShake::ScreenShake() : m_fInitialX(0.0f), m_fInitialY(0.0f), m_fStrengthX(0.0f), m_fStrengthY(0.0f) {}

ScreenShake* ScreenShake::createWithStrength(float duration, float strengthX, float strengthY)
{
    ScreenShake* action = new ScreenShake();
    return engine::autoreleasedOrNull(action, action->initWithDuration(duration, strengthX, strengthY));
}

bool ScreenShake::initWithDuration(float duration, float strengthX, float strengthY)
{
    if (!engine::ActionInterval::initWithDuration(duration)) return false;
    m_fStrengthX = strengthX;
    m_fStrengthY = strengthY;
    return true;
}

void ScreenShake::startWithTarget(engine::Node* target)
{
    engine::ActionInterval::startWithTarget(target);
    m_fInitialX = target->getPositionX();
    m_fInitialY = target->getPositionY();
}

void ScreenShake::update(float t)
{
    // Both draws happen every step, x first, so a seeded run shakes the same way each time.
    const float r1 = randomFraction();
    const float dx = t * (r1 * 2.0f * m_fStrengthX - m_fStrengthX);
    const float r2 = randomFraction();
    const float dy = t * (r2 * 2.0f * m_fStrengthY - m_fStrengthY);
    // Always measured from the start, so the jerks never add up.
    if (m_target) m_target->setPosition(engine::Vec2(m_fInitialX + dx, m_fInitialY + dy));
}

void ScreenShake::stop()
{
    if (m_target) m_target->setPosition(engine::Vec2(m_fInitialX, m_fInitialY));
    engine::ActionInterval::stop();
}

ScreenShake* ScreenShake::clone() const { return createWithStrength(m_duration, m_fStrengthX, m_fStrengthY); }
