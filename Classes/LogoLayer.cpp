/*
 * Runs the logo as one action sequence whose last step swaps in the title scene. init() also loads
 * the sprite sheets and the player's data before it returns, so both are done by the time
 * actionFinished() builds StartLayer.
 */
#include "LogoLayer.h"

#include "StartLayer.h"
#include "UserData.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <cstdio>
#include <vector>

LogoLayer::LogoLayer() : m_pLogoSprite(nullptr) {}

LogoLayer::~LogoLayer() = default;

engine::Scene* LogoLayer::scene()
{
    return engine::Scene::createWith(LogoLayer::create());
}

LogoLayer* LogoLayer::create()
{
    LogoLayer* layer = new LogoLayer();
    return engine::autoreleasedOrNull(layer, layer->init());
}

bool LogoLayer::init()
{
    if (!engine::Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();

    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The logo's own sheet comes first because the frames are looked up right below. The sheets
    // for the later screens follow once the sequence is set up.
    cache->addSpriteFramesWithFile("source/logo.plist", "source/logo_action.png");
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= 10; ++i) {
        char name[32];
        // Gives logo_0001.png to logo_0010.png. A frame that is not found is skipped, which
        // shortens the animation.
        std::snprintf(name, sizeof(name), "logo_%04d.png", i);
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }

    m_pLogoSprite = engine::Sprite::createWithSpriteFrameName("logo_0001.png");
    // Ten frames of 0.04 seconds last 0.4 seconds, the same as the delay used in place of a
    // missing animation. The whole sequence takes 1 + 0.4 + 1 + 0.5 = 2.9 seconds.
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, 0.04f);
    engine::Animate* animate = animation ? engine::Animate::create(animation) : nullptr;

    std::vector<engine::FiniteTimeAction*> steps;
    steps.push_back(engine::DelayTime::create(1.0f));
    // Without its sheet the logo still takes its time, so the run looks the same afterwards.
    steps.push_back(animate ? static_cast<engine::FiniteTimeAction*>(animate) : engine::DelayTime::create(0.4f));
    steps.push_back(engine::DelayTime::create(1.0f));
    steps.push_back(engine::FadeOut::create(0.5f));
    steps.push_back(engine::CallFunc::create([this] { actionFinished(); }));
    engine::Sequence* sequence = engine::Sequence::create(steps);

    if (m_pLogoSprite) {
        m_pLogoSprite->setScale(0.85f);
        m_pLogoSprite->setPosition(engine::Vec2(win.width / 2, win.height / 2 + 100));
        m_pLogoSprite->runAction(sequence);
    } else {
        // Without a logo sprite the layer runs the sequence itself. Otherwise actionFinished()
        // would never be called and the game would stop at this scene.
        runAction(sequence);
    }

    LoadResource();
    initUserData();

    if (m_pLogoSprite) addChild(m_pLogoSprite);
    return true;
}

void LogoLayer::onEnter() { engine::Layer::onEnter(); }

bool LogoLayer::LoadResource()
{
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("source/Start_Source.plist", "source/Start_Source.png");
    cache->addSpriteFramesWithFile("game/game.plist", "game/game.png");
    cache->addSpriteFramesWithFile("animal/SpriteAnimation.plist", "animal/SpriteAnimation.png");
    cache->addSpriteFramesWithFile("animal/Buff_Source.plist");
    cache->addSpriteFramesWithFile("source/Level_Source.plist", "source/Level_Source.png");
    cache->addSpriteFramesWithFile("source/Store_Source.plist", "source/Store_Source.png");
    return true;
}

bool LogoLayer::initUserData() { return loadUserData(); }

void LogoLayer::actionFinished()
{
    // No transition: the title screen's buttons work from its first frame.
    if (engine::Scene* next = StartLayer::scene()) engine::Director::getInstance()->replaceScene(next);
}
