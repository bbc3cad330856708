// The victory dialog drawn with the shipped pictures by the engine's software renderer: every earned star
// covers the empty slot printed under it on the dialog's background.
#include "SceneSupport.h"
#include "VictoryDialog.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/sdl/SdlOffscreenTarget.h"
#include "engine/sdl/SdlRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The slots are drawn in purples: blue well above red and green. The gold stars, their outlines and the
// dialog's creams and oranges all have more red than blue, and so has any edge where a star covers a slot.
bool isSlotColour(const engine::Color4B& c) { return c.b > c.r + 20 && c.b > c.g + 20; }

class VictoryStarsPixels : public gametest::SceneFixture {};

} // namespace

TEST_F(VictoryStarsPixels, EveryEarnedStarHidesTheSlotUnderIt)
{
    const std::string package = gametest::packageDir("game/game.plist");
    if (package.empty()) GTEST_SKIP() << "no generated package with art in this build";
    engine::FileUtils::getInstance()->setPackageRoot(package + "/");
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game/game.plist"));

    struct Spot {
        float x, y; // in the dialog, from its centre
    };
    // Where the dialog puts its stars; with two the centre one sits 4 points left of where it sits with three.
    struct Case {
        int stars;
        std::vector<Spot> spots;
    } cases[] = {{2, {{-115, 210}, {0, 230}}}, {3, {{-115, 210}, {4, 230}, {120, 210}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars");
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* scene = engine::Scene::create();
        VictoryDialog* dialog = VictoryDialog::create(5, c.stars);
        ASSERT_NE(dialog, nullptr);
        dialog->popUp();
        dialog->setPosition(270, 480);
        scene->addChild(dialog);
        director->runWithScene(scene);
        runFrames(6 * 60); // grown, every star landed twice, the sparkles gone

        // Only the last frame is drawn in pixels.
        engine::SdlOffscreenTarget target(540, 960);
        ASSERT_TRUE(target.isValid());
        target.getRenderer().setDesignSize(director->getDesignResolutionSize());
        director->setFrameSize(540, 960);
        director->setRenderer(&target.getRenderer());
        runFrames(1);

        for (const Spot& spot : c.spots) {
            // Pixels run down from the top; the dialog's y runs up from its centre.
            const int cx = 270 + static_cast<int>(spot.x);
            const int cy = 480 - static_cast<int>(spot.y);
            int showing = 0;
            for (int y = cy - 62; y <= cy + 62; ++y)
                for (int x = cx - 62; x <= cx + 62; ++x) showing += isSlotColour(target.pixelAt(x, y)) ? 1 : 0;
            EXPECT_EQ(showing, 0) << "slot pixels around the star at (" << spot.x << ", " << spot.y << ")";
        }
        director->setRenderer(nullptr);
        engine::Director::destroyInstance();
        director = engine::Director::getInstance();
        director->setDesignResolutionSize(540, 960);
    }
}
