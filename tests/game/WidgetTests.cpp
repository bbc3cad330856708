/*
 * Checks menu touches, the corners of the visible screen, and the particle effects handed out by
 * one shared manager. The menu tests stack a menu over a layer that claims touches, push a single
 * touch through the director with one frame per phase, then read two counters: activations of the
 * item and touches that got through. The particle tests ask the manager for systems by type, with
 * the package root pointed at fixture files first when the effect is read from disk. The last test
 * follows a burst through the scene and then through a bubble that owns it.
 */
#include "MyMenu.h"
#include "ParticleManager.h"
#include "SceneSupport.h"
#include "VisibleRect.h"
#include "BubbleSprite.h"

#include "engine/Texture2D.h"

#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <unistd.h>

#include <filesystem>
#include <string>

using gametest::SceneFixture;

namespace {

// A layer under the menu that claims every touch, to see what reaches it.
class Catcher : public engine::Layer {
public:
    static Catcher* create()
    {
        // The layer goes back autoreleased, so the scene's addChild is what keeps it for the rest
        // of the test.
        Catcher* layer = new Catcher();
        layer->init();
        layer->setTouchPriority(5);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(engine::Touch*) override
    {
        ++began;
        // Claiming the touch is what brings its later moves here, so moved stays 0 without this.
        return true;
    }
    void onTouchMoved(engine::Touch*) override { ++moved; }
    int began = 0;
    int moved = 0;
};

class MenuScene : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // The frame has to be registered before the sprite below looks it up by name.
        gametest::addTestFrames({"button.png"});
        engine::Scene* scene = engine::Scene::create();
        catcher = Catcher::create();
        scene->addChild(catcher);
        engine::MenuItemSprite* item =
            engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("button.png"), nullptr,
                                           [this](engine::Ref*) { ++activated; });
        item->setPosition(engine::Vec2(100, 100));
        menu = MyMenu::create({item});
        scene->addChild(menu);
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
    }
    // Sends one whole touch, a frame for each phase, with a single move at the halfway point. From
    // (100, 100) to (109, 100) the move is at (104.5, 100), and the end point arrives only with
    // the last phase. Passing another last phase ends the same path differently.
    void drag(engine::Vec2 from, engine::Vec2 to, engine::TouchPhase last = engine::TouchPhase::Ended)
    {
        engine::Director* director = engine::Director::getInstance();
        director->pushTouchEvent(engine::TouchPhase::Began, 0, from);
        runFrames(1);
        director->pushTouchEvent(engine::TouchPhase::Moved, 0, (from + to) * 0.5f);
        runFrames(1);
        director->pushTouchEvent(last, 0, to);
        runFrames(1);
    }
    Catcher* catcher = nullptr;
    MyMenu* menu = nullptr;
    int activated = 0;
};

} // namespace

TEST_F(MenuScene, TapFiresOnlyWhenTheFingerStayedWithin10PointsSideways)
{
    // Only the sideways distance decides, and the limit itself is outside: 9 and 9.5 points fire,
    // 10 and 25 do not. The fourth case travels 45 points straight up and still fires, as does the
    // fifth with 9 to the left and 20 up.
    struct Case {
        engine::Vec2 from, to;
        int fires;
    } cases[] = {
        {{100, 100}, {109, 100}, 1}, {{100, 100}, {110, 100}, 0}, {{110, 100}, {100.5f, 100}, 1},
        {{105, 80}, {105, 125}, 1},  {{100, 100}, {91, 120}, 1},   {{95, 100}, {120, 100}, 0},
    };
    for (const Case& c : cases) {
        // The cases share one scene and one counter, so each starts from zero; for the same reason
        // the menu must be back in Waiting after each.
        activated = 0;
        drag(c.from, c.to);
        EXPECT_EQ(activated, c.fires) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        EXPECT_EQ(menu->getState(), engine::Menu::State::Waiting);
    }
}

TEST_F(MenuScene, TouchesReachWhatLiesBeneath)
{
    // 40 points up and none sideways, so the item fires, yet the layer below must see the same
    // touch begin: the menu does not keep it to itself.
    drag(engine::Vec2(100, 100), engine::Vec2(100, 140));
    EXPECT_EQ(activated, 1);
    EXPECT_EQ(catcher->began, 1);
    EXPECT_GE(catcher->moved, 1);
}

TEST_F(MenuScene, CancelNeverActivates)
{
    // Two points sideways would fire on a normal end, so the zero can come only from the cancelled
    // phase.
    drag(engine::Vec2(100, 100), engine::Vec2(102, 100), engine::TouchPhase::Cancelled);
    EXPECT_EQ(activated, 0);
    EXPECT_EQ(menu->getState(), engine::Menu::State::Waiting);
}

TEST_F(SceneFixture, VisibleRectCorners)
{
    EXPECT_EQ(VisibleRect::leftTop(), engine::Vec2(0, 960));
    EXPECT_EQ(VisibleRect::rightTop(), engine::Vec2(540, 960));
    EXPECT_EQ(VisibleRect::leftBottom(), engine::Vec2(0, 0));
    EXPECT_EQ(VisibleRect::rightBottom(), engine::Vec2(540, 0));
    // Cached: a later change of the design screen does not move the walls of a running level.
    engine::Director::getInstance()->setDesignResolutionSize(300, 400);
    EXPECT_EQ(VisibleRect::rightTop(), engine::Vec2(540, 960));
}

TEST(ParticleManagerTypes, TypesWithoutAnEffectGiveNull)
{
    // The numbers lie on both sides of the valid range, so a type must be checked before it is
    // used to look anything up.
    for (ParticleType type : {ParticleType(PARTICLE_NONE), -1, 9, 1000})
        EXPECT_EQ(shareParticleManager()->particleWithType(type), nullptr) << type;
    EXPECT_EQ(shareParticleManager(), shareParticleManager());
}

TEST_F(SceneFixture, EachEffectFileIsReadOnceAndEveryBurstIsItsOwnSystem)
{
    // A package of its own whose description goes away after the first burst: later bursts need no file.
    const std::string root = ::testing::TempDir() + "particles_once_" + std::to_string(::getpid()) + "/";
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's files.
    std::filesystem::create_directories(root + "ParticleEffects");
    for (const char* name : {"bubble_burst.plist", "bubble_burst.png"})
        std::filesystem::copy_file(std::string(GAME_TEST_FIXTURES) + "/particles/ParticleEffects/" + name,
                                   root + "ParticleEffects/" + name, std::filesystem::copy_options::overwrite_existing);
    engine::FileUtils::getInstance()->setPackageRoot(root);
    engine::ParticleSystem* first = shareParticleManager()->particleWithType(PARTICLE_BUBBLE_BURST);
    // Only the description goes; a second call that went back to the disk for it would find
    // nothing.
    std::filesystem::remove(root + "ParticleEffects/bubble_burst.plist");
    engine::ParticleSystem* second = shareParticleManager()->particleWithType(PARTICLE_BUBBLE_BURST);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_FLOAT_EQ(second->getDuration(), 0.05f);
    EXPECT_FLOAT_EQ(second->getLife(), 0.5f);
    EXPECT_TRUE(second->isAutoRemoveOnFinish());
    // The systems are separate objects, but they share one texture.
    EXPECT_EQ(second->getTexture(), first->getTexture());
    std::filesystem::remove_all(root);
}

TEST_F(SceneFixture, RisingBubblesAreBuiltInCode)
{
    engine::ParticleSystem* a = shareParticleManager()->particleWithType(PARTICLE_BUBBLE);
    engine::ParticleSystem* b = shareParticleManager()->particleWithType(PARTICLE_BUBBLE);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->getTotalParticles(), 5u);
    // Unlike the bursts, which last 0.05 s and remove themselves, this system stays in the tree
    // until its owner takes it out.
    EXPECT_FLOAT_EQ(a->getDuration(), -1.0f);
    EXPECT_FALSE(a->isAutoRemoveOnFinish());
}

TEST_F(SceneFixture, FileEffectsTakeTheirOwnPictureAndRemoveThemselves)
{
    engine::FileUtils::getInstance()->setPackageRoot(std::string(GAME_TEST_FIXTURES) + "/particles/");
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);

    engine::ParticleSystem* burst = shareParticleManager()->particleWithType(PARTICLE_BUBBLE_BURST);
    ASSERT_NE(burst, nullptr);
    EXPECT_FLOAT_EQ(burst->getDuration(), 0.05f);
    EXPECT_FLOAT_EQ(burst->getLife(), 0.5f);
    EXPECT_TRUE(burst->isAutoRemoveOnFinish());
    EXPECT_EQ(burst->getBlendMode(), engine::BlendMode::Additive);
    ASSERT_NE(burst->getTexture(), nullptr);
    EXPECT_NE(burst->getTexture()->getPath().find("ParticleEffects/bubble_burst.png"), std::string::npos);
    scene->addChild(burst);
    // At 60 frames a second this is 0.2 s: emission is over, but particles that live 0.5 s are
    // still showing, so the system must not have left yet.
    runFrames(12);
    EXPECT_EQ(burst->getParent(), scene);
    runFrames(60); // 0.05 s of emission and 0.5 s of life are long over
    // The scene is asked, not the burst, because the scene may have held the last reference to it.
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // A bubble shows one effect in its life.
    BubbleSprite* bubble = BubbleSprite::create(std::vector<int>{2, 9});
    scene->addChild(bubble);
    bubble->playParticle(PARTICLE_BUBBLE_BURST);
    engine::ParticleSystem* first = bubble->getParticle();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getLocalZOrder(), 3);
    bubble->playParticle(PARTICLE_BUBBLE_BURST);
    EXPECT_EQ(bubble->getParticle(), first);
    runFrames(90);
    bubble->playParticle(PARTICLE_BUBBLE_BURST); // gone by itself, still no second one
    // The bubble remembers the finished system and so refuses another. The parent check below
    // reads a system that has already left the tree, so it relies on the bubble still keeping it
    // alive.
    EXPECT_EQ(bubble->getParticle(), first);
    EXPECT_EQ(first->getParent(), nullptr);
}
