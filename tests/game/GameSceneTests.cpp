/*
 * Runs whole levels in a live scene, frame by frame, and checks what is drawn against what the
 * Box2D world holds. Starting a level turns each filled cell into a sprite and a kinematic body;
 * after the intro the board is given a downward speed, and the grid offset, the sprites and the
 * marker line follow the bodies. Box2D works in metres and the scene in points, 32 to a metre. The
 * tests share the director, the XML manager and the global props, so a level has to be chosen
 * before its scene is built. The last two tests check BubbleSprite without a level.
 */
#include "BubbleContactListener.h"
#include "BubbleSprite.h"
#include "GameContactFilter.h"
#include "GameLayer.h"
#include "SceneSupport.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"

#include <box2d/box2d.h>

#include <algorithm>

using gametest::Node;
using gametest::SceneFixture;
using gametest::kFrame;
using gametest::levelXml;

using gametest::LevelScene;
using gametest::kIntroFrames;

// The level has four filled cells in rows 0 to 3, so the ceiling fills row 4 and there are 4 + 8
// kinematic bodies.
TEST_F(LevelScene, BuildsSpritesBodiesCeilingAndWalls)
{
    GameLayer* layer = start(levelXml(0, 3, {{0, 0, {3, 9}}, {1, 2, {8}}, {3, 7, {2, 9}}, {2, 4, {7}}}));
    ASSERT_NE(layer, nullptr);
    runFrames(1);

    for (int c = 0; c < MAX_COL; ++c) {
        EXPECT_EQ(layer->m_arrBubble[4][c].flags, (std::vector<int32_t>{18}));
        ASSERT_NE(layer->m_arrSprite[4][c], nullptr);
        EXPECT_EQ(layer->m_arrSprite[4][c]->getSpriteFlag(), -1);
    }
    int statics, kinematics, dynamics;
    countBodies(layer, statics, kinematics, dynamics);
    EXPECT_EQ(statics, 1);
    EXPECT_EQ(kinematics, 4 + 8);
    EXPECT_EQ(dynamics, 0);

    // Each cell keeps its body, and the body carries the cell's sprite.
    for (int r = 0; r < MAX_ROW; ++r) {
        for (int c = 0; c < MAX_COL; ++c) {
            if (b2Body* body = layer->m_arrBody[r][c]) {
                // The user data is the way back from a body to its sprite, so the two arrays must
                // agree cell by cell.
                EXPECT_EQ(reinterpret_cast<BubbleSprite*>(body->GetUserData().pointer), layer->m_arrSprite[r][c]);
            }
        }
    }
    EXPECT_EQ(layer->m_arrBody[2][0], nullptr);
    // Overlay bubbles are group 1, lone specials and the ceiling group 2.
    EXPECT_EQ(groupOf(layer->m_arrBody[0][0]), GROUP_BOARD);
    EXPECT_EQ(groupOf(layer->m_arrBody[1][2]), GROUP_BOARD_LONE);
    EXPECT_EQ(groupOf(layer->m_arrBody[4][5]), GROUP_BOARD_LONE);
    EXPECT_EQ(layer->m_arrSprite[1][2]->getSpriteFlag(), -1);

    const b2Body* cell = layer->m_arrBody[3][7];
    EXPECT_FLOAT_EQ(cell->GetPosition().x * 32.0f, 482.5f);
    EXPECT_NEAR(cell->GetPosition().y * 32.0f, layer->calcCircleCenter(3, 7).y, 1e-3);
    EXPECT_EQ(cell->GetType(), b2_kinematicBody);
    // 27.5 / 32: the bubble's radius in metres.
    EXPECT_FLOAT_EQ(cell->GetFixtureList()->GetShape()->m_radius, 0.859375f);
    EXPECT_FLOAT_EQ(cell->GetFixtureList()->GetDensity(), 0.1f);
    ASSERT_NE(layer->m_pTopBody, nullptr);
    EXPECT_EQ(layer->m_pTopBody, layer->m_arrBody[4][0]);
    EXPECT_FLOAT_EQ(layer->m_fTopBodyY * 32.0f, layer->calcCircleCenter(4, 0).y);

    // Side walls at x = 0 and x = 540 from the screen's bottom up to the grid's last row; nothing above or below.
    std::vector<float> wallX;
    for (const b2Body* b = layer->m_pWorld->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_staticBody) continue;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            // The cast holds because the walls are the only static fixtures and each is an edge;
            // another static shape would be misread here.
            const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
            EXPECT_EQ(edge->m_vertex1.x, edge->m_vertex2.x);
            EXPECT_FLOAT_EQ(std::min(edge->m_vertex1.y, edge->m_vertex2.y), 0.0f);
            EXPECT_NEAR(std::max(edge->m_vertex1.y, edge->m_vertex2.y) * 32.0f,
                        layer->calcCircleCenter(MAX_ROW - 1, 0).y + 27.5f, 0.01f);
            EXPECT_EQ(f->GetFilterData().groupIndex, GROUP_WALL);
            wallX.push_back(edge->m_vertex1.x * 32.0f);
        }
    }
    std::sort(wallX.begin(), wallX.end());
    EXPECT_EQ(wallX, (std::vector<float>{0.0f, 540.0f}));

    ASSERT_NE(layer->m_pHighLine, nullptr);
    // The marker sits 5 points above the upper rim of the top row: centre plus radius 27.5 plus 5.
    EXPECT_FLOAT_EQ(layer->m_pHighLine->getPositionY(), layer->calcCircleCenter(3, 0).y + 27.5f + 5.0f);
    // Two of the four nodes hold a coloured bubble, (0, 0) and (3, 7); the lone swirl and the lone
    // bomb do not count towards the score marks.
    EXPECT_EQ(layer->m_dScoreL1, 60 * 2);
    EXPECT_EQ(layer->m_dScoreL3, 180 * 2);
}

TEST_F(LevelScene, IntroHoldsTheBoardAndTouchesThenTheBoardSinks)
{
    GameLayer* layer = start(levelXml(0, 2, {{0, 3, {1, 9}}, {1, 1, {8}}}));
    ASSERT_NE(layer, nullptr);
    runFrames(10);
    EXPECT_NE(layer->getChildByTag(3), nullptr) << "ready";
    engine::Director::getInstance()->pushTouchEvent(engine::TouchPhase::Began, 0, engine::Vec2(300, 500));
    // With the 10 frames before, this stops two frames short of the end of the intro.
    runFrames(kIntroFrames - 12);
    EXPECT_FALSE(layer->m_bStart);
    EXPECT_FALSE(touchRegistered(layer));
    EXPECT_EQ(layer->m_fOffsetY, 0.0f);
    EXPECT_EQ(layer->m_ptTouch, engine::Vec2(0, 0));
    EXPECT_EQ(layer->getChildByTag(3), nullptr);
    EXPECT_NE(layer->getChildByTag(4), nullptr) << "go";
    // Lift the finger before the layer starts listening, so that the next touch begins fresh.
    engine::Director::getInstance()->pushTouchEvent(engine::TouchPhase::Ended, 0, engine::Vec2(300, 500));

    runFrames(3);
    EXPECT_TRUE(layer->m_bStart);
    EXPECT_TRUE(touchRegistered(layer));
    // The swirl in (1, 1) is set spinning when the intro ends; the bubble in (0, 3) is not.
    EXPECT_FLOAT_EQ(layer->m_arrBody[1][1]->GetAngularVelocity(), -10.0f);
    EXPECT_FLOAT_EQ(layer->m_arrBody[0][3]->GetAngularVelocity(), 0.0f);

    engine::Director* director = engine::Director::getInstance();
    director->pushTouchEvent(engine::TouchPhase::Began, 1, engine::Vec2(120, 700));
    director->pushTouchEvent(engine::TouchPhase::Moved, 1, engine::Vec2(130, 710));
    // Released outside the firing angles, so the board is left alone.
    director->pushTouchEvent(engine::TouchPhase::Ended, 1, engine::Vec2(20, 180));
    runFrames(1);
    // m_ptTouch keeps the last move; the release point goes to m_ptRelease and does not overwrite
    // it.
    EXPECT_EQ(layer->m_ptTouch, engine::Vec2(130, 710));
    EXPECT_EQ(layer->getChildByTag(4), nullptr);
    EXPECT_EQ(layer->m_ptRelease, engine::Vec2(20, 180));
    EXPECT_TRUE(layer->m_bTouchEnded);

    // 0.2 m/s is 6.4 points a second; the sprites and the grid follow the bodies.
    const float before = layer->m_fOffsetY;
    // 300 frames are 5 seconds, so the offset drops by 6.4 * 5 = 32 points.
    runFrames(300);
    EXPECT_NEAR(layer->m_fOffsetY - before, -6.4f * 5.0f, 0.05f);
    EXPECT_FLOAT_EQ(layer->m_fSpeed, -0.2f);
    const engine::Vec2 centre = layer->calcCircleCenter(0, 3);
    const engine::Vec2 sprite = layer->m_arrSprite[0][3]->getPosition();
    EXPECT_NEAR(sprite.x, centre.x, 1e-3);
    EXPECT_NEAR(sprite.y, centre.y, 1e-3);
    EXPECT_NEAR(layer->m_pHighLine->getPositionY(), layer->calcCircleCenter(2, 0).y + 32.5f, 1e-3);
}

// Bodies far above the screen are disabled, which leaves them out of the step, and when they wake
// they must stand exactly where stepping would have carried them. The test keeps a second world
// with one kinematic body, feeds it the board's speed and compares the two.
TEST_F(LevelScene, RowsFarAboveTheScreenSleepAndWakeWhereSteppingWouldHavePutThem)
{
    struct Case {
        const char* what;
        int maxCol;
        std::vector<Node> nodes;
        int watched; // a row that sleeps at first; its bubble is at column 3
    };
    // In points, row 27 starts at 627.5 + 27 * 49.51 = 1964.27, or 61.4 m, and ceiling row 29 at
    // 2063.29, or 64.5 m. Floats are spaced twice as wide from 64 on, so the same small step
    // rounds differently for each.
    const Case cases[] = {
        // Swirls on the screen and 14 rows up: both spin from the end of the intro, but only the low one is in the
        // world until the board has sunk 0.2 m/s for about 40 s.
        {"slow, beside a swirl that never slept", 14, {{0, 0, {8}}, {0, 3, {2, 9}}, {14, 0, {8}}, {14, 3, {1, 9}}}, 14},
        // Sinking fast from high up; row 27 is below 64 m and the ceiling's reference body above it, so the two
        // round their sums differently.
        {"fast, under a reference body of another power of two", 28, {{19, 3, {2, 9}}, {27, 3, {1, 9}}}, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameLayer* layer = start(levelXml(0, c.maxCol, c.nodes));
        ASSERT_NE(layer, nullptr);
        b2Body* watched = layer->m_arrBody[c.watched][3];
        ASSERT_TRUE(watched && layer->m_pTopBody);
        const int ceiling = c.maxCol + 1;
        // Box2D itself says where the row would be: a lone kinematic body stepped at the board's speed of each frame.
        b2World reference(b2Vec2(0.0f, -40.0f));
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position = watched->GetPosition();
        b2Body* stepped = reference.CreateBody(&def);
        // The scene goes first, so that the reference takes the velocity the board used in this
        // very frame; the step arguments have to match the game's for the sums to agree.
        auto frame = [&] {
            runFrames(1);
            stepped->SetLinearVelocity(layer->m_pTopBody->GetLinearVelocity());
            reference.Step(kFrame, 8, 1);
        };
        for (int i = 0; i < kIntroFrames + 2; ++i) frame();
        EXPECT_FALSE(watched->IsEnabled());
        EXPECT_FALSE(layer->m_arrSprite[c.watched][3]->isVisible());
        // Column 0 is left out: it is m_pTopBody, which has to stay enabled.
        for (int col = 1; col < MAX_COL; ++col) EXPECT_FALSE(layer->m_arrBody[ceiling][col]->IsEnabled()) << col;
        EXPECT_TRUE(layer->m_pTopBody->IsEnabled()) << "the scroll's reference always moves";

        // The ceiling is the highest row and wakes last, so once it is enabled the watched row has
        // to be awake too. 3300 frames are 55 seconds, which bounds the wait.
        for (int i = 0; i < 3300 && !layer->m_arrBody[ceiling][1]->IsEnabled(); ++i) frame();
        ASSERT_TRUE(layer->m_arrBody[ceiling][1]->IsEnabled());
        EXPECT_TRUE(watched->IsEnabled());
        EXPECT_TRUE(layer->m_arrSprite[c.watched][3]->isVisible());
        // Exact equality, not a tolerance: a difference of one rounding step would put the row out
        // of line with bodies that never slept.
        EXPECT_EQ(watched->GetPosition().y, stepped->GetPosition().y);
        for (int col = 1; col < MAX_COL; ++col) {
            EXPECT_EQ(layer->m_arrBody[ceiling][col]->GetPosition().y, layer->m_pTopBody->GetPosition().y) << col;
            EXPECT_EQ(layer->m_arrBody[ceiling][col]->GetLinearVelocity(), layer->m_pTopBody->GetLinearVelocity());
        }
        // Only the first case fills (0, 0): its low swirl never slept, so the high one must have
        // the same angle and spin.
        if (b2Body* low = layer->m_arrBody[0][0]) {
            EXPECT_EQ(layer->m_arrBody[c.watched][0]->GetAngle(), low->GetAngle());
            EXPECT_EQ(layer->m_arrBody[c.watched][0]->GetAngularVelocity(), low->GetAngularVelocity());
        }
        runFrames(1);
        EXPECT_NEAR(layer->m_arrSprite[c.watched][3]->getPositionY(), layer->calcCircleCenter(c.watched, 3).y, 1e-2);
    }
}

// The rule looks at the lowest bubble: above 860 the board sinks at 1.8 m/s, below 660 at 0.2, and
// in between it keeps the speed it had. Row 6 starts at 627.5 + 6 * 49.51 = 924.56, so this board
// starts fast.
TEST_F(LevelScene, SpeedRuleSwitchesAt860And660)
{
    // Lowest bubble at y 924.56: the board comes down fast until it is below 660.
    GameLayer* layer = start(levelXml(0, 8, {{6, 0, {2, 9}}, {8, 4, {2, 9}}}));
    ASSERT_NE(layer, nullptr);
    runFrames(kIntroFrames + 2);
    EXPECT_FLOAT_EQ(layer->m_fSpeed, -1.8f);
    float switchY = -1.0f;
    for (int i = 0; i < 600 && switchY < 0.0f; ++i) {
        runFrames(1);
        if (layer->m_fSpeed == -0.2f) switchY = layer->calcCircleCenter(6, 0).y;
    }
    ASSERT_GT(switchY, 0.0f) << "never slowed down";
    EXPECT_LT(switchY, 660.0f);
    // A frame at 1.8 m/s moves 1.8 * 32 / 60 = 0.96 points, so the switch must come within about
    // two frames of crossing 660.
    EXPECT_GT(switchY, 660.0f - 2.0f);
    runFrames(120);
    EXPECT_FLOAT_EQ(layer->m_fSpeed, -0.2f);
}

// Row 3 starts inside the band, so nothing changes the speed the board begins with.
TEST_F(LevelScene, SpeedStaysBetween660And860)
{
    GameLayer* layer = start(levelXml(0, 4, {{3, 0, {2, 9}}})); // y 776.03
    runFrames(kIntroFrames + 120);
    EXPECT_FLOAT_EQ(layer->m_fSpeed, -0.2f);
    layer->m_fSpeed = -1.8f; // a fast board already in the band keeps its speed
    // Ten frames at 1.8 m/s are 9.6 points, which leaves the bubble well above 660.
    runFrames(10);
    EXPECT_FLOAT_EQ(layer->m_fSpeed, -1.8f);
}

TEST_F(LevelScene, EndedLevelFreezesEverything)
{
    GameLayer* layer = start(levelXml(0, 2, {{0, 0, {4, 9}}}));
    runFrames(kIntroFrames + 30);
    // A body that belongs to no cell: it falls only if the world is stepped, so it shows that the
    // whole world stops and not just the board.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(5, 20);
    b2Body* falling = layer->m_pWorld->CreateBody(&def);
    runFrames(5);
    layer->m_bFailure = 1;
    const float offset = layer->m_fOffsetY;
    const b2Vec2 fallingAt = falling->GetPosition();
    runFrames(60);
    EXPECT_EQ(layer->m_fOffsetY, offset);
    EXPECT_EQ(falling->GetPosition().y, fallingAt.y);
}

TEST_F(LevelScene, EmptyOrFlatLevelsStillBuild)
{
    engine::LogCapture log;
    shareXmlManager()->m_dCurLevel = 9; // no such file anywhere
    // Built by hand, since start() takes a level's XML and this case needs there to be none.
    engine::Scene* scene = GameLayer::scene();
    engine::Director::getInstance()->runWithScene(scene);
    GameLayer* layer = layerOf(scene);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(log.contains("file not exist"));
    runFrames(kIntroFrames + 10);
    int statics, kinematics, dynamics;
    countBodies(layer, statics, kinematics, dynamics);
    EXPECT_EQ(kinematics, 8);
    EXPECT_EQ(layer->m_pHighLine, nullptr);
    EXPECT_EQ(layer->m_dScoreL3, 0);

    // A level whose top row is row 0 has no high-line marker.
    shareXmlManager()->m_dCurLevel = 1;
    GameLayer* flat = start(levelXml(0, 0, {{0, 1, {5, 9}}}));
    runFrames(2);
    EXPECT_EQ(flat->m_pHighLine, nullptr);
    EXPECT_EQ(flat->m_arrBubble[1][0].flags, (std::vector<int32_t>{18}));
}

TEST_F(LevelScene, OwnedPointPropsShowTheHintPictureOnce)
{
    folders.writePackageFile("1.png",
                             gametest::readFile(std::string(GAME_TEST_FIXTURES) + "/particles/ParticleEffects/bubble_burst.png"));
    // The picture says the props boost the level's points: only the two sheep do.
    struct Case {
        const char* name;
        int* prop;
        bool hint;
    };
    for (const Case& c : {Case{"none", nullptr, false}, Case{"gift", &g_iProp_Gift, false},
                          Case{"ice", &g_iProp_Ice, false}, Case{"spider", &g_iProp_Sprite, false},
                          Case{"white sheep", &g_iProp_WSheet, true}, Case{"golden sheep", &g_iProp_YSheet, true}}) {
        SCOPED_TRACE(c.name);
        // The props are globals, so the one set by the case before has to be cleared.
        resetGameGlobals();
        if (c.prop) *c.prop = 1;
        GameLayer* layer = start(levelXml(0, 1, {{0, 0, {2, 9}}}));
        engine::Node* hint = nullptr;
        for (engine::Node* child : layer->getChildren())
            if (child->getPosition() == engine::Vec2(250, 400) && child->getLocalZOrder() == 2) hint = child;
        if (!c.hint) {
            EXPECT_EQ(hint, nullptr);
            continue;
        }
        ASSERT_NE(hint, nullptr);
        runFrames(1);
        EXPECT_EQ(hint->getOpacity(), 255);
        // 182 frames are just over 3 seconds, by when the picture has faded out.
        runFrames(182);
        EXPECT_EQ(hint->getOpacity(), 0);
        EXPECT_EQ(hint->getParent(), layer) << "it stays, invisible";
    }
}

TEST_F(LevelScene, ShotBouncesOffAWallAtFullSpeed)
{
    GameLayer* layer = start(levelXml(0, 2, {}));
    runFrames(1);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(60.0f / 32, 300.0f / 32);
    // Without gravity the speed changes only through the bounce.
    def.gravityScale = 0.0f;
    b2Body* shot = layer->m_pWorld->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.859375f;
    b2FixtureDef fix;
    fix.shape = &circle;
    fix.restitution = 1.0f;
    fix.density = 1.0f;
    fix.friction = 0.2f;
    fix.filter.groupIndex = GROUP_SHOT;
    shot->CreateFixture(&fix);
    shot->SetLinearVelocity(b2Vec2(-40.0f, 20.0f));
    // 20 steps are a third of a second. The shot's rim is about 1 m from the wall, which it meets
    // in the second step; it then travels some 12 m to the right, still short of the other wall at
    // 540 / 32 = 16.9 m, so there is just one bounce.
    for (int i = 0; i < 20; ++i) layer->m_pWorld->Step(kFrame, 8, 1);
    // Restitution 1 against the wall's 0 mixes to 1: the speed across the wall comes back whole. (Friction
    // 0.2 on both sides still trades a little of the speed along the wall for spin.)
    EXPECT_GT(shot->GetPosition().x, 0.859375f - 0.01f);
    EXPECT_NEAR(shot->GetLinearVelocity().x, 40.0f, 1e-3);
}

TEST_F(LevelScene, StateDumpListsBoardBodiesAndSpecials)
{
    GameLayer* layer = start(levelXml(1, 2, {{0, 0, {3, 9}}, {1, 1, {7}}, {2, 5, {0, 12}}, {0, 6, {6}}, {1, 3, {2, 11}}}));
    runFrames(1);
    engine::Json level = engine::Json::object();
    layer->fillState(level);
    const std::string text = level.dump();
    EXPECT_NE(text.find("\"minCol\":1,\"maxCol\":2"), std::string::npos) << text;
    EXPECT_NE(text.find("\"bodies\":{\"static\":1,\"kinematic\":13,\"dynamic\":0}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"bombs\":[{\"row\":1,\"col\":1,\"armed\":0,\"countdown\":9}]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"frozen\":[{\"row\":2,\"col\":5,\"triggered\":0,\"active\":1}]"), std::string::npos);
    EXPECT_NE(text.find("\"cobwebs\":[{\"row\":1,\"col\":3,\"triggered\":0,\"busy\":0}]"), std::string::npos);
    EXPECT_NE(text.find("{\"row\":0,\"col\":0,\"flags\":[3,9],\"frozen\":0,\"poisoned\":0,\"poisonCount\":0,"
                        "\"x\":59.5,\"y\":627.5}"),
              std::string::npos)
        << text;
    ASSERT_NE(level.find("board"), nullptr);
    EXPECT_EQ(level.find("board")->size(), 5u + 8u);
    // The shooter is loaded from the colours of rows MinCol to MaxCol: the duck and the bird.
    const int current = static_cast<int>(level.find("current")->asNumber());
    // MinCol is 1, so the 3 in row 0 is not among the colours; row 1 gives 2 and row 2 gives 0.
    EXPECT_TRUE(current == 2 || current == 0) << current;
}

// The flag list splits into one colour and one overlay. With 2, 12, 9 the first overlay wins, so
// 12 is kept. A lone 8 draws an image but leaves both flags at -1, and 18 is kept as the sprite
// flag without any image.
TEST_F(SceneFixture, BubbleSpriteFromFlagLists)
{
    gametest::addTestFrames({"yazi.png", "eyu.png", "bubble.png", "swirl.png", "buff_frozen_ball.png",
                             "buff_frozen_thorn.png", "buff_frozen_rupture.png", "tuzi.png"});
    struct Case {
        std::vector<int> flags;
        int spriteFlag, bufFlag;
        bool bubble, buf;
    } cases[] = {
        {{2, 9}, 2, 9, true, true},   {{8}, -1, -1, false, true}, {{3}, 3, -1, true, false},
        {{}, -1, -1, false, false},   {{18}, 18, -1, false, false}, {{2, 12, 9}, 2, 12, true, true},
    };
    for (const Case& c : cases) {
        BubbleSprite* sprite = BubbleSprite::create(c.flags);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getSpriteFlag(), c.spriteFlag) << c.flags.size();
        EXPECT_EQ(sprite->getBufFlag(), c.bufFlag);
        EXPECT_EQ(sprite->getBubbleImage() != nullptr, c.bubble);
        EXPECT_EQ(sprite->getBufImage() != nullptr, c.buf);
        EXPECT_EQ(sprite->getContentSize(), engine::Size(0, 0));
    }

    // The lone swirl is drawn above anything else the sprite gets.
    BubbleSprite* swirl = BubbleSprite::create(std::vector<int>{8});
    EXPECT_EQ(swirl->getBufImage()->getLocalZOrder(), 2);
    EXPECT_TRUE(swirl->getBufImage()->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("swirl.png")));

    // The shell over a duck is drawn after the duck.
    BubbleSprite* duck = BubbleSprite::create(std::vector<int>{2, 9});
    ASSERT_EQ(duck->getChildrenCount(), 2u);
    EXPECT_EQ(duck->getChildren()[1], duck->getBufImage());

    BubbleSprite* shooter = BubbleSprite::create(4);
    EXPECT_EQ(shooter->getSpriteFlag(), 4);
    EXPECT_EQ(shooter->getBufImage(), nullptr);

    // Frozen stages replace the coat.
    BubbleSprite* frozen = BubbleSprite::create(std::vector<int>{2, 12});
    // The coat goes from 12 to 10 when frozen and to 13 when ruptured. The old image is taken off
    // each time, so the child count stays at 2; a leftover coat would make it 3.
    frozen->addFreeze();
    EXPECT_EQ(frozen->getBufFlag(), 10);
    EXPECT_EQ(frozen->getChildrenCount(), 2u);
    EXPECT_TRUE(frozen->getBufImage()->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("buff_frozen_thorn.png")));
    frozen->addRupture();
    EXPECT_EQ(frozen->getBufFlag(), 13);
    EXPECT_EQ(frozen->getChildrenCount(), 2u);
    frozen->removeBuf();
    EXPECT_EQ(frozen->getBufImage(), nullptr);
    EXPECT_EQ(frozen->getChildrenCount(), 1u);
}

TEST_F(SceneFixture, BubbleSpriteAnimations)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "Duck/Smile/Smile%04d.png", i);
        names.push_back(buffer);
        std::snprintf(buffer, sizeof(buffer), "Special/Boom%04d.png", i);
        names.push_back(buffer);
    }
    for (int i = 1; i <= 5; ++i) names.push_back("Spider/Spider000" + std::to_string(i) + ".png");
    for (const char* name : {"Bomb0001.png", "Bomb0002.png", "yazi.png", "bubble.png", "swirl.png", "haitun.png",
                             "buff_cob_web.png", "bomb.png"})
        names.push_back(name);
    gametest::addTestFrames(names);
    // The cache is shared; counting from zero here lets the check at the end show that each frame
    // asked for was in the list above.
    engine::SpriteFrameCache::getInstance()->resetMissCount();

    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);

    BubbleSprite* none = BubbleSprite::create(std::vector<int>{8});
    scene->addChild(none);
    // There is no coloured bubble to animate, so both calls must do nothing.
    none->playElfAnimation(1, 0, 0.0f);
    none->playElfBoom(1, 0.0f);
    EXPECT_EQ(none->getChildByTag(1), nullptr);

    BubbleSprite* duck = BubbleSprite::create(std::vector<int>{2, 9});
    scene->addChild(duck);
    duck->playElfAnimation(1, 1, 0.2f); // 0.6 s of frames, 0.2 s wait, then gone
    ASSERT_NE(duck->getAnimal(), nullptr);
    EXPECT_EQ(duck->getChildByTag(1), duck->getAnimal());
    // After 30 frames, 0.5 s, it still plays; after 60, 1.0 s, the 0.6 + 0.2 s are over and it is
    // gone.
    runFrames(30);
    EXPECT_NE(duck->getChildByTag(1), nullptr);
    runFrames(30);
    EXPECT_EQ(duck->getChildByTag(1), nullptr);
    duck->removeAnimalAciton(); // already gone: nothing to do
    EXPECT_EQ(duck->getAnimal(), nullptr);

    BubbleSprite* bomb = BubbleSprite::create(std::vector<int>{2, 7});
    scene->addChild(bomb);
    bomb->playBuffAnimation(0, 0.0f);
    runFrames(120);
    EXPECT_NE(bomb->getChildByTag(1), nullptr) << "a buff animation loops";

    BubbleSprite* web = BubbleSprite::create(std::vector<int>{1, 11});
    web->setPosition(engine::Vec2(100, 100));
    scene->addChild(web);
    // The target is in the parent's coordinates and the animation is a child of the sprite, so it
    // ends at 160 - 100 = 60 and 40 - 100 = -60.
    web->playSpiderAnimal(engine::Vec2(160, 40));
    runFrames(30);
    ASSERT_NE(web->getAnimal(), nullptr);
    EXPECT_NEAR(web->getAnimal()->getPositionX(), 60.0f, 1e-3);
    EXPECT_NEAR(web->getAnimal()->getPositionY(), -60.0f, 1e-3);
    web->removeAnimalAciton();
    EXPECT_EQ(web->getChildByTag(1), nullptr);
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getMissCount(), 0);
}
