/*
 * Shows a horizontal score bar with three star marks, changed through setProgress. init turns the
 * three star scores into mark positions once, and these later serve as the landing points of the
 * golden stars. Fill and stars follow separate inputs: the fill adds up each change, while the
 * stars and the star level compare the total with the scores.
 */
#include "GameProgress.h"

#include "GameSound.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace {

constexpr float kMarkY = -20.0f;

} // namespace

GameProgress* GameProgress::create(int l1, int l2, int l3)
{
    GameProgress* bar = new GameProgress(l1, l2, l3);
    return engine::autoreleasedOrNull(bar, bar->init());
}

GameProgress::GameProgress(int l1, int l2, int l3)
    : m_pBar(nullptr), m_dScoreL1(l1), m_dScoreL2(l2), m_dScoreL3(l3), m_pStar1(nullptr), m_pStar2(nullptr),
      m_pStar3(nullptr), m_fStarX1(0.0f), m_fStarX2(0.0f), m_fStarX3(0.0f), m_dStarLevel(0)
{
}

GameProgress::~GameProgress() = default;

bool GameProgress::init()
{
    if (!engine::Node::init()) return false;

    engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("bar_bg.png");
    if (background) {
        background->setPosition(0.0f, 0.0f);
        addChild(background);
    }

    engine::Sprite* fill = engine::Sprite::createWithSpriteFrameName("bar.png");
    m_pBar = fill ? engine::ProgressTimer::create(fill) : nullptr;
    if (m_pBar) {
        m_pBar->setType(engine::ProgressTimer::Type::Bar);
        // Midpoint x 0 with change rate (1, 0) lets the fill grow from its left end, in width
        // only.
        m_pBar->setMidpoint(engine::Vec2(0.0f, 0.0f));
        m_pBar->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
        addChild(m_pBar);
        m_pBar->setPosition(-2.0f, 0.0f);
        m_pBar->setPercentage(0.0f);
    }

    const float w = background ? background->getContentSize().width : 0.0f;
    if (m_dScoreL3 > 0) {
        // The background is centred on the node, so a score's share of L3 is measured from its
        // left end at -w/2. With w = 300 and scores 500, 1000 and 2000 the marks land at -75, 0
        // and 150.
        m_fStarX1 = (w * static_cast<float>(m_dScoreL1)) / static_cast<float>(m_dScoreL3) - w * 0.5f;
        m_fStarX2 = (w * static_cast<float>(m_dScoreL2)) / static_cast<float>(m_dScoreL3) - w * 0.5f;
        m_fStarX3 = (w * static_cast<float>(m_dScoreL3)) / static_cast<float>(m_dScoreL3) - w * 0.5f;
    } else {
        // A board without colour bubbles asks for no points at all: every mark is reached from the start, so
        // the bar shows full, with the marks where a normal level has them (a third, two thirds, the end).
        m_fStarX1 = -w / 6.0f;
        m_fStarX2 = w / 6.0f;
        m_fStarX3 = w * 0.5f;
        if (m_pBar) m_pBar->setPercentage(100.0f);
    }
    engine::log("pppppppp m_dScoreL1 = %d m_dScoreL2 = %d m_dScoreL3 = %d", m_dScoreL1, m_dScoreL2, m_dScoreL3);

    const float marks[3] = {m_fStarX1, m_fStarX2, m_fStarX3};
    for (float x : marks) {
        if (engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName("star_bg.png")) {
            mark->setPosition(x, kMarkY);
            addChild(mark);
        }
    }
    return true;
}

void GameProgress::update(float) {}

void GameProgress::onEnter() { engine::Node::onEnter(); }

void GameProgress::setProgress(int score, int gained)
{
    // The fill moves by the change rather than to score / L3: after being held at 100 the first poison loss
    // lowers it at once, although the total may still be above the three-star score.
    if (m_pBar && m_dScoreL3 > 0) {
        // With L3 = 2000 a gain of 100 adds 5 percent. A loss of 60 at 2 percent would give -1 and
        // is held at 0, so later gains count from an empty bar.
        const float p = (static_cast<float>(gained) / static_cast<float>(m_dScoreL3)) * 100.0f +
                        m_pBar->getPercentage();
        m_pBar->setPercentage(p < 0.0f ? 0.0f : p);
    }

    // Each check that passes overwrites the level, so the last one wins. With scores 100, 200 and
    // 300 a total of 250 gives 2, a later 150 gives 1, and 50 passes no check and leaves 1.
    if (score >= m_dScoreL1) {
        LightsStar1();
        m_dStarLevel = 1;
        if (score <= m_dScoreL1) ExtinguishStar1();
    }
    if (score >= m_dScoreL2) {
        LightsStar2();
        m_dStarLevel = 2;
        if (score <= m_dScoreL2) ExtinguishStar2();
    }
    if (score >= m_dScoreL3) {
        LightsStar3();
        m_dStarLevel = 3;
        if (score <= m_dScoreL3) ExtinguishStar3();
    }
}

engine::Sprite* GameProgress::lightStar(const engine::Vec2& from, float markX)
{
    engine::Sprite* star = engine::Sprite::createWithSpriteFrameName("integration_star.png");
    if (!star) return nullptr;
    star->setPosition(from);
    star->setScale(0.0f);
    // After one second the star takes three hops to its mark while growing from nothing to full
    // size; the sound follows on landing, about two seconds after the call.
    star->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.0f),
        engine::Spawn::create(engine::JumpTo::create(1.0f, engine::Vec2(markX, kMarkY), 30.0f, 3),
                              engine::ScaleTo::create(1.0f, 1.0f)),
        engine::CallFunc::create([] { GameSound::playEffect("star"); })));
    addChild(star);
    return star;
}

void GameProgress::LightsStar1()
{
    // The pointer doubles as the "already lit" flag; if the star could not be made it stays null
    // and the next call tries again.
    if (!m_pStar1) m_pStar1 = lightStar(engine::Vec2(30.0f, 100.0f), m_fStarX1);
}

void GameProgress::LightsStar2()
{
    if (!m_pStar2) m_pStar2 = lightStar(engine::Vec2(30.0f, 100.0f), m_fStarX2);
}

void GameProgress::LightsStar3()
{
    // The third star sets out from (100, 30), not (30, 100).
    if (!m_pStar3) m_pStar3 = lightStar(engine::Vec2(100.0f, 30.0f), m_fStarX3);
}

void GameProgress::ExtinguishStar1() {}
void GameProgress::ExtinguishStar2() {}
void GameProgress::ExtinguishStar3() {}
