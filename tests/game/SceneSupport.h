#pragma once

#include "BubbleContactListener.h"
#include "BubbleSprite.h"
#include "GameGlobals.h"
#include "GameLayer.h"
#include "TestSupport.h"
#include "VisibleRect.h"
#include "XmlManager.h"

#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gametest {

constexpr float kFrame = 1.0f / 60.0f;

// Registers an in-memory 56 x 56 picture under each name, so scenes built without the package show something.
inline void addTestFrames(const std::vector<std::string>& names)
{
    // Side by side on one texture, so every name shows a frame of its own.
    const int width = 56 * static_cast<int>(std::max<std::size_t>(names.size(), 1));
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(
        "test-frames", width, 56, std::vector<uint8_t>(static_cast<std::size_t>(width) * 56 * 4, 255));
    float x = 0;
    for (const std::string& name : names) {
        engine::SpriteFrame* frame = engine::SpriteFrame::create(texture, engine::Rect(x, 0, 56, 56));
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        x += 56;
    }
}

// True when `node` is a sprite showing the sheet frame `name`.
inline bool showsFrame(const engine::Node* node, const std::string& name)
{
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (!sprite || !cache->hasSpriteFrame(name)) return false;
    return const_cast<engine::Sprite*>(sprite)->isFrameDisplayed(cache->getSpriteFrameByName(name));
}

// The children of `parent` showing the frame `name`, in drawing order.
inline std::vector<engine::Sprite*> spritesShowing(const engine::Node* parent, const std::string& name)
{
    std::vector<engine::Sprite*> found;
    for (engine::Node* child : parent->getChildren())
        if (showsFrame(child, name)) found.push_back(static_cast<engine::Sprite*>(child));
    return found;
}

// A fresh director, caches and selection for each scene test, all torn down afterwards.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGameGlobals();
        engine::Clock::setFixed(1700000000.0);
        VisibleRect::reset();
        engine::Director::getInstance()->setDesignResolutionSize(540, 960);
        XmlManager* xml = shareXmlManager();
        xml->m_dCurStory = 1;
        xml->m_dCurLevel = 1;
        xml->m_vecStory.clear();
        xml->m_vecLevelStar.clear();
    }
    void TearDown() override
    {
        engine::Director::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::AudioEngine::destroyInstance();
        engine::Clock::setSource({});
        VisibleRect::reset();
        resetGameGlobals();
    }
    static void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    }
    TempFolders folders;
};

// Frames until the intro has handed over: 0.1 + 1.7 + 1.0 s.
constexpr int kIntroFrames = 168;

// A level scene over an XML written into the writable folder, with in-memory pictures for every frame a level
// shows, driven one fixed frame at a time.
class LevelScene : public SceneFixture {
protected:
    GameLayer* start(const std::string& xml)
    {
        folders.writeWritableFile("Forest_1.xml", xml);
        // Any picture serves as the combo label's character map.
        folders.writePackageFile("fonts/digital.png",
                                 readFile(std::string(GAME_TEST_FIXTURES) + "/particles/ParticleEffects/bubble_burst.png"));
        addTestFrames({"gamebg.png", "upper_cloud.png", "meadow.png", "bottom_bracket.png", "emit_sprite.png",
                       "high_line.png", "pause_normal.png", "pause_select.png", "ready.png", "go.png",
                       "xiaoniao.png", "haitun.png", "yazi.png", "eyu.png", "tuzi.png", "xiaozhu.png",
                       "poison_ball.png", "bomb.png", "swirl.png", "bubble.png", "buff_cob_web.png",
                       "buff_frozen_ball.png", "combo.png", "good.png", "great.png", "perfect.png", "gold.png",
                       "bar_bg.png", "bar.png", "star_bg.png", "integration_star.png", "victory_bg.png",
                       "rescue_failure_bg.png", "rescue_failure_word.png", "pause_bg.png", "new_best.png",
                       "gift_normal.png", "gift_select.png", "ice_normal.png", "ice_select.png", "spider_normal.png",
                       "spider_select.png", "Owned.png", "dlg_pause_normal.png", "dlg_pause_select.png",
                       "return_room_normal.png", "return_room_select.png", "return_room_gray.png", "agame_normal.png",
                       "again_select.png", "again_gray.png", "next_level_normal.png", "next_level_select.png"});
        engine::Scene* scene = GameLayer::scene();
        engine::Director::getInstance()->runWithScene(scene);
        return layerOf(scene);
    }
    // The level with its intro over: the board sinks and touches are taken.
    GameLayer* startLive(const std::string& xml)
    {
        GameLayer* layer = start(xml);
        runFrames(kIntroFrames + 2);
        return layer;
    }
    static GameLayer* layerOf(engine::Scene* scene)
    {
        for (engine::Node* child : scene->getChildren())
            if (GameLayer* layer = dynamic_cast<GameLayer*>(child)) return layer;
        return nullptr;
    }
    static int16 groupOf(const b2Body* body) { return body->GetFixtureList()->GetFilterData().groupIndex; }
    static void countBodies(const GameLayer* layer, int& statics, int& kinematics, int& dynamics)
    {
        statics = kinematics = dynamics = 0;
        for (const b2Body* b = layer->m_pWorld->GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() == b2_staticBody) ++statics;
            if (b->GetType() == b2_kinematicBody) ++kinematics;
            if (b->GetType() == b2_dynamicBody) ++dynamics;
        }
    }
    static int dynamicBodies(const GameLayer* layer)
    {
        int s, k, d;
        countBodies(layer, s, k, d);
        return d;
    }
    bool touchRegistered(GameLayer* layer) const
    {
        return engine::Director::getInstance()->getTouchDispatcher()->isRegistered(
            static_cast<engine::TargetedTouchDelegate*>(layer));
    }
    // A finger put down and lifted at `at`, delivered at the start of the next frame.
    static void tap(const engine::Vec2& at, int id = 1)
    {
        engine::Director* director = engine::Director::getInstance();
        director->pushTouchEvent(engine::TouchPhase::Began, id, at);
        director->pushTouchEvent(engine::TouchPhase::Ended, id, at);
    }
    // Puts a shot of `colour` in flight at the shooter, without a body: enough for a landing to be forced with
    // `collision`.
    static void loadShot(GameLayer* layer, int colour)
    {
        BubbleSprite* shot = BubbleSprite::create(colour);
        shot->setPosition(engine::Vec2(250, 170));
        layer->addChild(shot, 3);
        layer->m_pShootSprite = shot;
        layer->m_bCanShoot = false;
    }
    // Lands a bubble of `colour` in (row, col) and runs the landing chain.
    static void land(GameLayer* layer, int colour, int row, int col)
    {
        loadShot(layer, colour);
        layer->collision(row, col);
    }
    // Frames until nothing flies or falls any more (at most `limit`); the first one runs the removals a
    // landing queued.
    static void runUntilStill(GameLayer* layer, int limit = 600)
    {
        runFrames(1);
        for (int i = 0; i < limit && (dynamicBodies(layer) > 0 || layer->m_pShootSprite); ++i) runFrames(1);
    }
};

} // namespace gametest
