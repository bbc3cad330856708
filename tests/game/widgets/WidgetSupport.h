#pragma once

#include "SceneSupport.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"

#include <string>
#include <vector>

namespace widgettest {

// An in-memory picture of `width` x `height` registered as the sheet frame `name`.
inline void addFrame(const std::string& name, int width, int height)
{
    engine::Texture2D* texture = engine::Texture2D::createWithPixels(
        "frame:" + name, width, height,
        std::vector<uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255));
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::create(texture, engine::Rect(0, 0, float(width), float(height))), name);
}

// 56 x 56 frames, each on a picture of its own so tests can tell them apart.
inline void addFrames(const std::vector<std::string>& names)
{
    for (const std::string& name : names) addFrame(name, 56, 56);
}

// An in-memory picture cached under the image name `name`, as the digit images are loaded.
inline void addImage(const std::string& name, int width, int height)
{
    engine::TextureCache::getInstance()->addTexture(
        name, engine::Texture2D::createWithPixels(
                  name, width, height,
                  std::vector<uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255)));
}

// The ten digits and the point of `prefix`, every picture 20 x 30 unless `widths` says otherwise ("0".."9").
inline void addDigits(const std::string& prefix, const std::vector<int>& widths = {})
{
    for (int d = 0; d < 10; ++d) {
        const int width = d < static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(d)] : 20;
        addImage(prefix + std::to_string(d) + ".png", width, 30);
    }
    addImage(prefix + "p.png", 8, 30);
}

using gametest::showsFrame;
using gametest::spritesShowing;

// A running empty scene with one plain node on it for widgets to sit on.
class HostFixture : public gametest::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        engine::Scene* scene = engine::Scene::create();
        host = engine::Node::create();
        scene->addChild(host);
        engine::Director::getInstance()->runWithScene(scene);
    }
    static void runSeconds(float seconds) { runFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    static void tap(const engine::Vec2& point)
    {
        engine::Director* director = engine::Director::getInstance();
        director->pushTouchEvent(engine::TouchPhase::Began, 0, point);
        director->pushTouchEvent(engine::TouchPhase::Ended, 0, point);
        director->mainLoop(gametest::kFrame);
    }
    engine::Node* host = nullptr;
};

} // namespace widgettest
