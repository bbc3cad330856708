#pragma once

#include "GameGlobals.h"
#include "TestSupport.h"
#include "VisibleRect.h"
#include "XmlManager.h"

#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gametest {

constexpr float kFrame = 1.0f / 60.0f;

// Registers an in-memory 56 x 56 picture under each name, so scenes built without the package show something.
inline void addTestFrames(const std::vector<std::string>& names)
{
    engine::Texture2D* texture =
        engine::Texture2D::createWithPixels("test-frames", 56, 56, std::vector<uint8_t>(56 * 56 * 4, 255));
    for (const std::string& name : names) {
        engine::SpriteFrame* frame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, 56, 56));
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }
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

} // namespace gametest
