#include "ShotCounter.h"

#include "Number.h"

#include "engine/ActionInterval.h"
#include "engine/Color.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace {

// The pill is the power-ups' (56 x 26), a little larger; the count follows its cross as theirs does.
constexpr float kPillScale = 1.2f;
const engine::Vec2 kPill(14.0f, 0.0f);
constexpr float kCountAfterCross = -6.0f;
constexpr float kCountScale = 0.6f;
// Two digits fit between the cross and the pill's right end.
constexpr float kCountWidth = 34.0f / kCountScale;
// The bubble left of the pill, over its cross's end.
const engine::Vec2 kBubble(-26.0f, 0.0f);
constexpr float kBubbleScale = 0.6f;
const engine::Color3B kWarningTint(255, 96, 80);
constexpr int kBeatTag = 81;

} // namespace

ShotCounter* ShotCounter::create()
{
    auto* counter = new ShotCounter();
    return engine::autoreleasedOrNull(counter, counter->init());
}

bool ShotCounter::init()
{
    if (!engine::Node::init()) return false;
    m_pPill = engine::Sprite::createWithSpriteFrameName("Owned.png");
    if (m_pPill) {
        m_pPill->setPosition(kPill);
        m_pPill->setScale(kPillScale);
        addChild(m_pPill);
    }
    m_pBubble = engine::Sprite::createWithSpriteFrameName("bubble.png");
    if (m_pBubble) {
        m_pBubble->setPosition(kBubble);
        m_pBubble->setScale(kBubbleScale);
        addChild(m_pBubble, 1);
    }
    m_pCount = Number::create();
    if (m_pCount) {
        m_pCount->setKeyName("source/g");
        m_pCount->setOffsetX(0.1f);
        m_pCount->setAlignment(NUMBER_ALIGNMENT_CENTER);
        m_pCount->setScale(kCountScale);
        m_pCount->setMaxWidth(kCountWidth);
        m_pCount->setPosition(kPill.x - kCountAfterCross, kPill.y);
        addChild(m_pCount, 1);
    }
    return true;
}

void ShotCounter::setShots(int shots)
{
    shots = std::max(shots, 0);
    if (shots == m_dShots) return;
    m_dShots = shots;
    if (m_pCount) m_pCount->setNumber(shots);
    const bool warning = shots <= kWarningShots;
    if (warning == m_bWarning) return;
    m_bWarning = warning;
    // The digits keep their gold: on the reddened pill they stand out the more.
    const engine::Color3B tint = warning ? kWarningTint : engine::Color3B(255, 255, 255);
    if (m_pPill) m_pPill->setColor(tint);
    if (m_pBubble) m_pBubble->setColor(tint);
    if (!warning) {
        stopActionByTag(kBeatTag);
        setScale(1.0f);
        return;
    }
    engine::Action* beat = engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.35f, 1.15f), engine::ScaleTo::create(0.35f, 1.0f)));
    beat->setTag(kBeatTag);
    runAction(beat);
}
