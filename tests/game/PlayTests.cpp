// A level played through the real scene: aiming, the shot's flight and landing, the rules that follow a landing,
// the score, the end of the level and the pause. Everything runs headless at a fixed frame time and clock.
#include "FailureDialog.h"
#include "GameApp.h"
#include "GameContactFilter.h"
#include "GameProgress.h"
#include "Number.h"
#include "PauseDialog.h"
#include "SceneSupport.h"
#include "ShotCounter.h"
#include "VictoryDialog.h"

#include "engine/Input.h"
#include "engine/LabelAtlas.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

#include <box2d/box2d.h>

#include <cmath>
#include <string>
#include <vector>

using gametest::LevelScene;
using gametest::Node;
using gametest::kFrame;
using gametest::kIntroFrames;
using gametest::levelXml;

namespace {

const engine::Vec2 kShooter(250, 170);

// A release point at `radians` from the shooter whose distance truncates to 200, so the angle the layer computes
// is the one asked for.
engine::Vec2 releaseAt(double radians)
{
    const float dx = static_cast<float>(200.0 * std::cos(radians));
    const float dy = static_cast<float>(std::sqrt(200.5 * 200.5 - double(dx) * dx));
    return engine::Vec2(kShooter.x + dx, kShooter.y + dy);
}

bool frameIs(const engine::Node* node, const char* name)
{
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

int countChildren(const engine::Node* parent, bool (*match)(const engine::Node*))
{
    int n = 0;
    for (const engine::Node* child : parent->getChildren())
        if (match(child)) ++n;
    return n;
}

bool isNumber(const engine::Node* node) { return dynamic_cast<const Number*>(node) != nullptr; }

class Play : public LevelScene {
protected:
    // A dynamic body standing in for the shot, with its sprite, so a touch can be handed to the landing step.
    b2Body* fakeShot(GameLayer* layer, int colour, const engine::Vec2& at)
    {
        loadShot(layer, colour);
        layer->m_pShootSprite->setPosition(at);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(at.x / 32, at.y / 32);
        def.gravityScale = 0.0f;
        b2Body* body = layer->m_pWorld->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.859375f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.filter.groupIndex = GROUP_SHOT;
        body->CreateFixture(&fixture);
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(layer->m_pShootSprite);
        layer->m_pShootBody = body;
        return body;
    }
    static void touch(GameLayer* layer, b2Body* shot, b2Body* other)
    {
        layer->m_pContactListener->m_vecContacts.push_back(
            BubbleContact{shot->GetFixtureList(), other->GetFixtureList()});
    }
};

} // namespace

// ---- aiming and firing ---------------------------------------------------------------------------------------

TEST_F(Play, ReleaseFiresOnlyWithinThirtyToHundredFiftyDegrees)
{
    const double pi = 3.1415926;
    struct Case {
        const char* name;
        engine::Vec2 release;
        bool fires;
        float vx, vy; // m/s when it fires
    } cases[] = {
        {"30 degrees", releaseAt(pi / 6), true, 48.71f, 28.125f},
        {"150 degrees", releaseAt(5 * pi / 6), true, -48.71f, 28.125f},
        {"29.9 degrees", releaseAt(29.9 * pi / 180), false, 0, 0},
        {"150.1 degrees", releaseAt(150.1 * pi / 180), false, 0, 0},
        {"straight up", engine::Vec2(250, 600), true, 0.0f, 56.25f},
        // Below the shooter the sine is still positive: it fires upward as if mirrored.
        {"straight below", engine::Vec2(250, 100), true, 0.0f, 56.25f},
        // 141.42 points away, counted as 141: the angle comes out a little under 45 degrees.
        {"below, to the right", engine::Vec2(350, 70), true, 39.89f, 39.66f},
        {"on the shooter", engine::Vec2(250.5f, 170.5f), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = startLive(levelXml(0, 2, {{2, 7, {2, 9}}}));
        ASSERT_NE(layer, nullptr);
        BubbleSprite* loaded = layer->m_pCurSprite;
        BubbleSprite* next = layer->m_pNextSprite;
        tap(c.release);
        runFrames(1);
        if (!c.fires) {
            EXPECT_EQ(layer->m_pShootSprite, nullptr);
            EXPECT_TRUE(layer->m_bCanShoot);
            EXPECT_TRUE(layer->m_bTouchEnded) << "a refused release stays pending";
            EXPECT_EQ(layer->m_pCurSprite, loaded);
            EXPECT_EQ(layer->m_dRemainBubble, 59);
            continue;
        }
        ASSERT_EQ(layer->m_pShootSprite, loaded);
        EXPECT_FALSE(layer->m_bCanShoot);
        EXPECT_FALSE(layer->m_bTouchEnded);
        EXPECT_EQ(layer->m_pCurSprite, next) << "the next bubble moves up";
        EXPECT_EQ(layer->m_pCurSprite->getPosition(), kShooter);
        EXPECT_NE(layer->m_pNextSprite, next);
        EXPECT_EQ(layer->m_pNextSprite->getPosition(), engine::Vec2(50, 50));
        EXPECT_EQ(layer->m_dRemainBubble, 58);
        ASSERT_NE(layer->m_pShootBody, nullptr);
        const b2Vec2 v = layer->m_pShootBody->GetLinearVelocity();
        EXPECT_NEAR(v.x, c.vx, 0.01f);
        EXPECT_NEAR(v.y, c.vy, 0.01f);
        EXPECT_EQ(groupOf(layer->m_pShootBody), GROUP_SHOT);
        EXPECT_EQ(layer->m_pShootBody->GetGravityScale(), 0.0f);
    }
}

TEST_F(Play, ReleaseDuringFlightFiresRightAfterTheLanding)
{
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 3, {4, 9}}}));
    tap(engine::Vec2(250, 700));
    runFrames(1);
    ASSERT_NE(layer->m_pShootSprite, nullptr);
    BubbleSprite* second = layer->m_pCurSprite;

    // A touch that begins in flight does not move the aim; its release waits.
    const engine::Vec2 aim = layer->m_ptTouch;
    tap(engine::Vec2(100, 600), 2);
    runFrames(1);
    EXPECT_EQ(layer->m_ptTouch, aim);
    EXPECT_EQ(layer->m_ptRelease, engine::Vec2(100, 600));
    EXPECT_TRUE(layer->m_bTouchEnded);

    int frames = 0;
    while (layer->m_pShootSprite != second && frames < 120) {
        runFrames(1);
        ++frames;
    }
    EXPECT_EQ(layer->m_pShootSprite, second) << "fired on the frame after the first one landed";
    EXPECT_FALSE(layer->m_bTouchEnded);
    EXPECT_EQ(layer->m_arrBubble[1][3].flags, (std::vector<int32_t>{4, 9})) << "the first shot landed below";
}

TEST_F(Play, AReleaseWaitingWhenTheBoardIsClearedFiresNothing)
{
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 2, {1, 9}}, {2, 3, {1, 9}}}));
    // The shot about to leave is the 58th, so a shot after it would be the one that runs out of bubbles.
    layer->m_dRemainBubble = 2;
    tap(engine::Vec2(250, 700));
    runFrames(1);
    ASSERT_NE(layer->m_pShootSprite, nullptr);
    // The player lets go again while the winning shot flies.
    tap(engine::Vec2(250, 700), 2);
    runFrames(1);
    ASSERT_TRUE(layer->m_bTouchEnded);

    for (int i = 0; i < 600 && layer->m_bVictory == 0 && layer->m_bFailure == 0; ++i) runFrames(1);
    EXPECT_EQ(layer->m_bVictory, 1) << "the cleared board is won";
    EXPECT_EQ(layer->m_bFailure, 0);
    EXPECT_EQ(layer->m_dRemainBubble, 1) << "nothing left the shooter after the board was cleared";
}

TEST_F(Play, AShotAboveTheWholeBoardIsSpentOnceOffTheScreenAndTheNextOneLoads)
{
    // Only the top row is left, and it has sunk out of the screen (the danger line does not look at it): nothing
    // above a shot can ever catch it.
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 3, {4, 9}}}));
    for (b2Body* b = layer->m_pWorld->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_kinematicBody) b->SetTransform(b->GetPosition() - b2Vec2(0.0f, 800.0f / 32), 0.0f);
    runFrames(1);
    ASSERT_LT(layer->calcCircleCenter(3, 0).y, 0.0f) << "the ceiling is below the screen";
    tap(engine::Vec2(250, 700));
    runFrames(1);
    ASSERT_NE(layer->m_pShootSprite, nullptr);
    const int remain = layer->m_dRemainBubble;
    engine::LogCapture log;
    for (int i = 0; i < 60 && layer->m_pShootSprite; ++i) runFrames(1);
    EXPECT_EQ(layer->m_pShootSprite, nullptr);
    EXPECT_EQ(layer->m_pShootBody, nullptr);
    EXPECT_TRUE(layer->m_bCanShoot);
    EXPECT_EQ(dynamicBodies(layer), 0);
    EXPECT_EQ(layer->m_dRemainBubble, remain) << "the spent shot was counted when it left the shooter";
    EXPECT_TRUE(log.contains("shot left the screen"));
    tap(engine::Vec2(250, 700));
    runFrames(1);
    EXPECT_NE(layer->m_pShootSprite, nullptr) << "the next shot fires";
}

TEST_F(Play, AShotOnItsWayToRowsAboveTheScreenFliesOnAndLands)
{
    // The level's rows start above the screen: the shot leaves the screen before it reaches them.
    GameLayer* layer = startLive(levelXml(0, 10, {{10, 3, {4, 9}}, {10, 4, {5, 9}}}));
    ASSERT_GT(layer->calcCircleCenter(10, 3).y - 27.5f * 3, 960.0f);
    tap(engine::Vec2(250, 700));
    runFrames(1);
    const int colour = layer->m_pShootSprite->getSpriteFlag();
    for (int i = 0; i < 120 && layer->m_pShootSprite; ++i) runFrames(1);
    EXPECT_EQ(layer->m_pShootSprite, nullptr);
    EXPECT_EQ(layer->m_arrBubble[9][3].flags, (std::vector<int32_t>{colour, 9})) << "right under the two";
}

TEST_F(Play, ShotKeepsItsSpeedThroughWallBouncesAndLongFramesAndItsSpriteFollows)
{
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 7, {2, 9}}}));
    tap(releaseAt(3.1415926 * 5 / 6));
    runFrames(1);
    b2Body* shot = layer->m_pShootBody;
    ASSERT_NE(shot, nullptr);
    EXPECT_NEAR(shot->GetLinearVelocity().Length(), 56.25f, 1e-3);
    bool bounced = false;
    for (int i = 0; i < 20 && !bounced; ++i) {
        runFrames(1);
        bounced = shot->GetLinearVelocity().x > 0.0f;
    }
    ASSERT_TRUE(bounced);
    // A mirror bounce: what crossed the wall comes back whole, and so does what ran along it.
    EXPECT_NEAR(shot->GetLinearVelocity().x, 48.71f, 0.01f);
    EXPECT_NEAR(shot->GetLinearVelocity().y, 28.125f, 0.01f);
    EXPECT_GT(layer->m_pShootSprite->getPositionX(), 27.0f);
    // The sprite is placed where the body was before the frame's physics step.
    const b2Vec2 p = shot->GetPosition();
    runFrames(1);
    EXPECT_NEAR(layer->m_pShootSprite->getPositionX(), p.x * 32, 1e-3);
    EXPECT_NEAR(layer->m_pShootSprite->getPositionY(), p.y * 32, 1e-3);
    EXPECT_GT(shot->GetPosition().y, p.y);

    // A frame of a tenth of a second takes the shot farther than the physics lets a body move in one step,
    // which slows it; the next frame gives it its speed back.
    engine::Director::getInstance()->mainLoop(0.1f);
    ASSERT_NE(layer->m_pShootSprite, nullptr);
    EXPECT_LT(shot->GetLinearVelocity().Length(), 56.0f);
    runFrames(1);
    EXPECT_NEAR(shot->GetLinearVelocity().Length(), 56.25f, 1e-3);
}

TEST_F(Play, ShooterOffersOnlyColoursOfTheLevelsRows)
{
    // Colours 2 and 3 between MinCol and MaxCol; the pig below MinCol is never offered.
    GameLayer* layer = start(levelXml(1, 2, {{0, 0, {5, 9}}, {1, 1, {2, 9}}, {2, 2, {3, 9}}, {2, 3, {7}}}));
    runFrames(1);
    EXPECT_EQ(layer->m_dRemainBubble, 59) << "the first fill makes two bubbles and counts one";
    int seen[6] = {};
    for (int i = 0; i < 200; ++i) {
        layer->creatNextBubbleSprite();
        ++seen[layer->m_pNextSprite->getSpriteFlag()];
    }
    EXPECT_EQ(layer->m_dRemainBubble, 59 - 200);
    EXPECT_EQ(seen[2] + seen[3], 200);
    EXPECT_GT(seen[2], 60);
    EXPECT_GT(seen[3], 60);
    EXPECT_EQ(layer->m_dColors[0], 2);
    EXPECT_EQ(layer->m_dColors[1], 3);
    EXPECT_EQ(layer->m_dColors[2], -1);
}

TEST_F(Play, ShooterWithoutAnyColourInTheLevelsRowsStillLoads)
{
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        int only; // the one colour that may be offered, -1 for any
    } cases[] = {
        {"only specials", {{1, 0, {7}}, {2, 1, {8}}}, -1},
        {"a colour below MinCol", {{0, 4, {4, 9}}, {2, 1, {6}}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        GameLayer* layer = start(levelXml(1, 2, c.nodes));
        ASSERT_NE(layer->m_pCurSprite, nullptr);
        ASSERT_NE(layer->m_pNextSprite, nullptr);
        for (int i = 0; i < 20; ++i) {
            layer->creatNextBubbleSprite();
            const int colour = layer->m_pNextSprite->getSpriteFlag();
            EXPECT_TRUE(c.only < 0 ? colour >= 0 && colour <= 5 : colour == c.only) << colour;
        }
        EXPECT_TRUE(log.contains("m_dMaxCol = 2"));
    }
}

// ---- landing -------------------------------------------------------------------------------------------------

TEST_F(Play, ShotUnderTheCeilingLandsInTheTopRowNextToIt)
{
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 7, {1, 9}}}));
    tap(engine::Vec2(250, 700));
    int frames = 0;
    runFrames(1);
    while (layer->m_pShootSprite && frames < 120) {
        runFrames(1);
        ++frames;
    }
    EXPECT_EQ(layer->m_pShootSprite, nullptr);
    EXPECT_EQ(layer->m_pShootBody, nullptr);
    EXPECT_TRUE(layer->m_bCanShoot);
    EXPECT_TRUE(layer->m_pContactListener->m_vecContacts.empty());
    ASSERT_EQ(layer->m_arrBubble[2][3].flags, (std::vector<int32_t>{1, 9}));
    ASSERT_NE(layer->m_arrSprite[2][3], nullptr);
    EXPECT_EQ(layer->m_arrSprite[2][3]->getBufFlag(), 9) << "landed bubbles wear the shell";
    b2Body* body = layer->m_arrBody[2][3];
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_kinematicBody);
    EXPECT_EQ(groupOf(body), GROUP_BOARD);
    runFrames(2);
    EXPECT_NEAR(body->GetPosition().y * 32, layer->calcCircleCenter(2, 3).y, 1e-3) << "it sinks with the board";
    EXPECT_EQ(dynamicBodies(layer), 0);
}

TEST_F(Play, LandsInTheNearestVacantNeighbourAndTiesGoToTheEarlierSlot)
{
    // The touched bubble (2, 3) has its two upper neighbours (3, 2) at x 200 and (3, 3) at x 256.5.
    struct Case {
        const char* name;
        float x;
        std::vector<Node> extra;
        int row, col;
    } cases[] = {
        {"exact tie", 228.25f, {}, 3, 2},
        {"tie after truncation", 228.5f, {}, 3, 2},
        {"nearer to the right", 229.5f, {}, 3, 3},
        {"left one taken", 228.25f, {{3, 2, {5, 9}}}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Node> nodes = {{2, 3, {0, 9}}, {4, 0, {5, 9}}};
        nodes.insert(nodes.end(), c.extra.begin(), c.extra.end());
        GameLayer* layer = start(levelXml(0, 4, nodes));
        runFrames(1);
        b2Body* shot = fakeShot(layer, 1, engine::Vec2(c.x, layer->calcCircleCenter(3, 0).y));
        touch(layer, shot, layer->m_arrBody[2][3]);
        layer->collisionDetection(kFrame);
        EXPECT_EQ(layer->m_arrBubble[c.row][c.col].flags, (std::vector<int32_t>{1, 9}));
        EXPECT_EQ(layer->m_pShootSprite, nullptr);
        EXPECT_TRUE(layer->m_pContactListener->m_vecContacts.empty());
    }
}

TEST_F(Play, TouchesThatCannotLandAreDroppedAndTheShotFliesOn)
{
    // (1, 1) is boxed in on all six sides; the wall is static, not a board bubble.
    GameLayer* layer = start(levelXml(0, 2, {{1, 0, {1, 9}}, {1, 1, {1, 9}}, {1, 2, {1, 9}}, {2, 1, {2, 9}},
                                             {2, 2, {2, 9}}, {0, 1, {3, 9}}, {0, 2, {3, 9}}}));
    runFrames(1);
    b2Body* shot = fakeShot(layer, 4, layer->calcCircleCenter(0, 0));
    b2Body* wall = nullptr;
    for (b2Body* b = layer->m_pWorld->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_staticBody) wall = b;
    touch(layer, shot, wall);
    touch(layer, shot, layer->m_arrBody[1][1]);
    layer->collisionDetection(kFrame);
    EXPECT_NE(layer->m_pShootSprite, nullptr);
    EXPECT_FALSE(layer->m_bCanShoot);
    EXPECT_TRUE(layer->m_pContactListener->m_vecContacts.empty());

    // The next touch that has room lands; the first handled record wins.
    touch(layer, shot, layer->m_arrBody[0][2]);
    touch(layer, shot, layer->m_arrBody[1][1]);
    layer->collisionDetection(kFrame);
    EXPECT_EQ(layer->m_pShootSprite, nullptr);
    EXPECT_EQ(layer->m_arrBubble[0][3].flags, (std::vector<int32_t>{4, 9})) << "the only room beside (0, 2)";
}

TEST_F(Play, AShotRisingAlongTheWallToTheCeilingLandsInTheTopRow)
{
    // Odd rows leave 59.5 points at the left wall, a little more than a bubble. A shot sliding up the wall
    // passes an odd top row untouched and meets the ceiling bubble above, whose only free cell lies above the
    // ceiling: it bounces off and lands beside the top-row bubble it passed. Or it rises through the gap of an
    // odd ceiling row and meets nothing at all: it lands in the top row where it crossed the ceiling line.
    struct Case {
        const char* name;
        int maxCol;
        std::vector<Node> nodes;
        int row, col; // where it lands
    } cases[] = {
        {"into a ceiling bubble with no room below", 3, {{3, 0, {2, 9}}, {3, 4, {2, 9}}}, 2, 0},
        {"through the ceiling's gap", 2, {{2, 5, {2, 9}}}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = startLive(levelXml(0, c.maxCol, c.nodes));
        tap(engine::Vec2(250, 700));
        runFrames(1);
        b2Body* shot = layer->m_pShootBody;
        ASSERT_NE(shot, nullptr);
        const int colour = layer->m_pShootSprite->getSpriteFlag();
        shot->SetTransform(b2Vec2(28.0f / 32, layer->calcCircleCenter(0, 0).y / 32), 0.0f);
        shot->SetLinearVelocity(b2Vec2(0.0f, 56.25f));
        for (int i = 0; i < 60 && layer->m_pShootSprite; ++i) runFrames(1);
        EXPECT_EQ(layer->m_pShootSprite, nullptr) << "landed";
        EXPECT_EQ(layer->m_arrBubble[c.row][c.col].flags, (std::vector<int32_t>{colour, 9}));
        for (int r = c.maxCol + 2; r < MAX_ROW; ++r)
            for (int k = 0; k < MAX_COL; ++k) EXPECT_FALSE(layer->m_arrBubble[r][k].isOccupied()) << r << ", " << k;
    }
}

// ---- matching, dropping, removal -----------------------------------------------------------------------------

TEST_F(Play, MatchNeedsThreeOfTheColourAndLeavesFrozenCellsOut)
{
    std::vector<Node> longRow;
    for (int c = 0; c < 7; ++c) longRow.push_back({0, c, {1, 9}});
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        bool frozenAt20;
        int row, col;
        size_t burst;
    } cases[] = {
        {"two plus the lander", {{2, 0, {1, 9}}, {2, 1, {1, 9}}}, false, 2, 2, 3},
        {"one plus the lander", {{2, 1, {1, 9}}, {2, 0, {2, 9}}}, false, 2, 2, 0},
        {"one of them frozen", {{2, 0, {1, 9}}, {2, 1, {1, 9}}}, true, 2, 2, 0},
        {"cobweb and frozen ball match by colour", {{2, 0, {1, 12}}, {2, 1, {1, 11}}}, false, 2, 2, 3},
        // Each pass over the board reaches only one cell further to the left: the group is still found whole.
        {"a long row entered from its right end", longRow, false, 0, 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = start(levelXml(0, 2, c.nodes));
        runFrames(1);
        if (c.frozenAt20) layer->m_arrBubble[2][0].frozen = 1;
        land(layer, 1, c.row, c.col);
        EXPECT_EQ(layer->m_vecSameBubble.size(), c.burst);
        for (const tagBubble& b : layer->m_vecSameBubble) EXPECT_FALSE(layer->m_arrBubble[b.row][b.col].isOccupied());
        if (c.burst == 0) {
            EXPECT_TRUE(layer->m_arrBubble[c.row][c.col].isOccupied());
        }
        EXPECT_TRUE(layer->m_bCanShoot);

        runFrames(1);
        EXPECT_GE(dynamicBodies(layer), static_cast<int>(c.burst)) << "the burst ones fall";
        EXPECT_TRUE(layer->m_vecSameBubble.empty()) << "emptied by the last removal";
    }
}

TEST_F(Play, CutBranchDropsWhateverItsColoursAndSpecialsPayACoin)
{
    // Two birds in the top row hold a branch of a crocodile, a rabbit and a pig; a bomb hangs from the rabbit.
    GameLayer* layer = startLive(levelXml(
        0, 2, {{2, 2, {0, 9}}, {2, 3, {0, 9}}, {1, 2, {3, 9}}, {0, 2, {4, 9}}, {0, 3, {5, 9}}, {0, 1, {7}}}));
    ASSERT_EQ(layer->m_vecBomb.size(), 1u);
    land(layer, 0, 2, 4);
    EXPECT_EQ(layer->m_vecSameBubble.size(), 3u);
    ASSERT_EQ(layer->m_vecVacantBubble.size(), 4u);
    EXPECT_EQ(layer->m_vecVacantBubble[0].row, 0);
    EXPECT_EQ(layer->m_vecVacantBubble[0].col, 1);
    EXPECT_EQ(layer->m_vecVacantBubble[0].flags, (std::vector<int32_t>{7}));
    EXPECT_TRUE(layer->m_arrBubble[1][2].isOccupied()) << "hanging cells keep their flags until removal";
    EXPECT_TRUE(layer->m_vecBomb.empty());
    EXPECT_EQ(countChildren(layer, [](const engine::Node* n) { return frameIs(n, "gold.png"); }), 1);
    ASSERT_NE(layer->getChildByTag(12), nullptr);
    EXPECT_TRUE(frameIs(layer->getChildByTag(12), "great.png")) << "3 burst + 4 hanging";

    runFrames(1);
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c < 8; ++c) {
            EXPECT_FALSE(layer->m_arrBubble[r][c].isOccupied()) << r << "," << c;
            EXPECT_EQ(layer->m_arrSprite[r][c], nullptr) << r << "," << c;
        }
    int s, k, d;
    countBodies(layer, s, k, d);
    EXPECT_EQ(k, 8);
    EXPECT_EQ(d, 7);
    for (b2Body* b = layer->m_pWorld->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_dynamicBody) continue;
        EXPECT_EQ(groupOf(b), GROUP_FALLING);
        EXPECT_FLOAT_EQ(b->GetFixtureList()->GetShape()->m_radius, 0.75f);
        const b2Vec2 v = b->GetLinearVelocity();
        EXPECT_GE(v.y, 10.0f - 0.7f); // one step of gravity already applied
        EXPECT_LE(v.y, 17.0f);
        EXPECT_LE(std::abs(v.x), 4.0f);
        auto* sprite = reinterpret_cast<BubbleSprite*>(b->GetUserData().pointer);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getLocalZOrder(), 2);
        EXPECT_EQ(sprite->getBufImage(), nullptr) << "animals fall without their shell";
    }
    EXPECT_TRUE(layer->m_vecVacantBubble.empty());

    // The coin flies to (20, 20) and goes.
    runFrames(61);
    EXPECT_EQ(countChildren(layer, [](const engine::Node* n) { return frameIs(n, "gold.png"); }), 0);
}

TEST_F(Play, TheTopRowAndAboveNeverHang)
{
    GameLayer* layer = start(levelXml(0, 1, {{1, 0, {2, 9}}, {1, 5, {3, 9}}, {0, 7, {4, 9}}}));
    runFrames(1);
    layer->getVacantBubble();
    ASSERT_EQ(layer->m_vecVacantBubble.size(), 1u);
    EXPECT_EQ(layer->m_vecVacantBubble[0].row, 0);
    EXPECT_EQ(layer->m_vecVacantBubble[0].col, 7);
}

TEST_F(Play, ABubbleHeldThroughALongWayRoundDoesNotHang)
{
    // Only (1, 7) holds the board up; the full row below it hangs from its right end, so the hold has to travel
    // the whole row leftwards. Each pass over the rows reaches one cell further, and two passes would let the
    // five leftmost bubbles drop.
    std::vector<Node> nodes = {{1, 7, {2, 9}}};
    for (int c = 0; c < 8; ++c) nodes.push_back({0, c, {c % 2 == 0 ? 3 : 4, 9}});
    GameLayer* layer = start(levelXml(0, 1, nodes));
    runFrames(1);
    layer->getVacantBubble();
    EXPECT_TRUE(layer->m_vecVacantBubble.empty());

    // Cut the hold and the whole row hangs, in board order.
    layer->m_arrBubble[0][7].flags.clear();
    layer->getVacantBubble();
    ASSERT_EQ(layer->m_vecVacantBubble.size(), 7u);
    for (int c = 0; c < 7; ++c) EXPECT_EQ(layer->m_vecVacantBubble[static_cast<size_t>(c)].col, c);
}

// ---- score ---------------------------------------------------------------------------------------------------

TEST_F(Play, FallingBubblesScoreOnlyInTheCatchSlots)
{
    GameLayer* layer = start(levelXml(0, 2, {{2, 0, {1, 9}}}));
    runFrames(1);
    struct Case {
        float x;
        int points;
    } cases[] = {{14, 100}, {96, 100}, {13.9f, 0}, {100, 0}, {124, 100}, {192, 100}, {200, 0},
                 {213, 100}, {268, 100}, {280, 0}, {289, 100}, {357, 100}, {370, 0}, {385, 100},
                 {467, 100}, {468, 0}, {520, 0}};
    for (const Case& c : cases) {
        const int before = layer->m_dScore;
        const int numbers = countChildren(layer, isNumber);
        layer->calcSpriteScore(engine::Vec2(c.x, 29), 1);
        EXPECT_EQ(layer->m_dScore - before, c.points) << c.x;
        EXPECT_EQ(countChildren(layer, isNumber) - numbers, c.points ? 1 : 0) << "floating number at " << c.x;
    }
    // The floating number rises 100 points and goes after 1 s.
    runFrames(61);
    EXPECT_EQ(countChildren(layer, isNumber), 0);
}

TEST_F(Play, AShotBouncedDownOffAFullLowestRowScoresNothing)
{
    // Rows 0 and 1 are full: a shot that strikes row 0 from below has no cell to land in. Aimed at the centre of
    // (0, 3) it comes straight back down, through the third catch slot. It never joined the board.
    std::vector<Node> nodes;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < MAX_COL; ++c) nodes.push_back({r, c, {r * 2 + c % 2, 9}});
    GameLayer* layer = startLive(levelXml(0, 1, nodes));
    tap(layer->calcCircleCenter(0, 3));
    runFrames(1);
    ASSERT_NE(layer->m_pShootSprite, nullptr);
    for (int i = 0; i < 120 && layer->m_pShootSprite; ++i) runFrames(1);
    EXPECT_EQ(layer->m_pShootSprite, nullptr);
    EXPECT_TRUE(layer->m_bCanShoot) << "the shooter is free again";
    EXPECT_EQ(layer->m_dScore, 0);
    EXPECT_EQ(countChildren(layer, isNumber), 0);
}

TEST_F(Play, ComboAndPropsMultiplyThePoints)
{
    struct Case {
        int white, yellow, combo, points;
    } cases[] = {
        {0, 0, 0, 100}, {0, 0, 1, 100}, {0, 0, 3, 300}, {1, 0, 1, 110},
        {1, 0, 3, 330}, {0, 1, 1, 250}, {1, 1, 1, 250}, {0, 2, 2, 500},
    };
    for (const Case& c : cases) {
        g_iProp_WSheet = c.white;
        g_iProp_YSheet = c.yellow;
        GameLayer* layer = start(levelXml(0, 2, {{2, 0, {1, 9}}}));
        layer->m_dCombo = c.combo;
        layer->calcSpriteScore(engine::Vec2(50, 20), 1);
        EXPECT_EQ(layer->m_dScore, c.points) << c.white << c.yellow << c.combo;
    }
}

TEST_F(Play, ConsecutiveMatchesCountTheComboAndLargeRemovalsEarnPraise)
{
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 0, {1, 9}}, {2, 1, {1, 9}}, {2, 3, {2, 9}}, {2, 4, {2, 9}},
                                                 {2, 6, {3, 9}}, {2, 7, {3, 9}}}));
    ASSERT_NE(layer->m_pComboLabel, nullptr);
    land(layer, 1, 2, 2);
    EXPECT_EQ(layer->m_dCombo, 1);
    EXPECT_EQ(layer->m_pComboLabel->getString(), "") << "the first match of a run shows nothing";
    EXPECT_EQ(layer->getChildByTag(11), nullptr);
    EXPECT_EQ(layer->getChildByTag(12), nullptr) << "3 removed: no praise";
    runFrames(1);

    land(layer, 2, 2, 5);
    EXPECT_EQ(layer->m_dCombo, 2);
    EXPECT_EQ(layer->m_pComboLabel->getString(), "2");
    EXPECT_NEAR(layer->m_pComboLabel->getPositionY(), layer->calcCircleCenter(2, 5).y + 25, 1e-3);
    ASSERT_NE(layer->getChildByTag(11), nullptr);
    EXPECT_TRUE(frameIs(layer->getChildByTag(11), "combo.png"));
    runFrames(1);

    land(layer, 5, 1, 6); // hangs from the two pigs... no match
    EXPECT_EQ(layer->m_dCombo, 0);
    runFrames(1);

    land(layer, 3, 2, 5);
    EXPECT_EQ(layer->m_dCombo, 1);
    EXPECT_EQ(layer->m_vecVacantBubble.size(), 1u);
    ASSERT_NE(layer->getChildByTag(12), nullptr);
    EXPECT_TRUE(frameIs(layer->getChildByTag(12), "good.png")) << "3 burst + 1 hanging";

    // The label empties and the pictures go when their 1 s actions end.
    runFrames(62);
    EXPECT_EQ(layer->m_pComboLabel->getString(), "");
    EXPECT_EQ(layer->getChildByTag(11), nullptr);
    EXPECT_EQ(layer->getChildByTag(12), nullptr);
}

TEST_F(Play, TheComboShowsWholeBelowTheScoreBarWhereverTheMatchIs)
{
    // The top row starts above the screen, as in the shipped levels; matches under it, at either wall.
    const std::vector<Node> board = {{7, 0, {1, 9}}, {7, 1, {1, 9}}, {7, 3, {3, 9}}, {7, 4, {3, 9}},
                                     {7, 6, {2, 9}}, {7, 7, {2, 9}}};
    struct Case {
        const char* name;
        int colour, row, col;
    };
    for (const Case& c : {Case{"right wall", 2, 6, 7}, Case{"left wall", 1, 6, 0}}) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = startLive(levelXml(0, 7, board));
        // The combo picture at its shipped size, wider than a bubble is from the wall.
        engine::Texture2D* wide = engine::Texture2D::createWithPixels(
            "wide-combo", 190, 70, std::vector<uint8_t>(190 * 70 * 4, 255));
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(wide, engine::Rect(0, 0, 190, 70)), "combo.png");
        land(layer, 3, 6, 4);
        runFrames(1);
        land(layer, c.colour, c.row, c.col);
        ASSERT_EQ(layer->m_dCombo, 2);
        ASSERT_GT(layer->calcCircleCenter(c.row, c.col).y + 25 + 29, 960) << "where the design puts it, cut off";

        const engine::Node* label = layer->m_pComboLabel;
        const engine::Node* picture = layer->getChildByTag(11);
        ASSERT_NE(picture, nullptr);
        for (const engine::Node* node : {label, picture}) {
            const engine::Size size = node->getContentSize();
            const engine::Vec2 at = node->getPosition();
            EXPECT_GE(at.x - size.width / 2, 0.0f);
            EXPECT_LE(at.x + size.width / 2, 540.0f);
            EXPECT_LE(at.y + size.height / 2, 884.0f) << "under the score bar and its stars";
        }
        EXPECT_GT(label->getPositionY(), picture->getPositionY()) << "the number stays above its picture";
    }
}

TEST_F(Play, PraiseByRemovedCount)
{
    struct Case {
        int n;
        const char* frame;
    } cases[] = {{3, nullptr}, {4, "good.png"}, {6, "good.png"}, {7, "great.png"}, {9, "great.png"},
                 {10, "perfect.png"}, {25, "perfect.png"}};
    for (const Case& c : cases) {
        GameLayer* layer = start(levelXml(0, 2, {{2, 0, {1, 9}}}));
        layer->m_vecSameBubble.assign(3, tagBubble());
        layer->m_vecVacantBubble.assign(c.n - 3, tagBubble());
        layer->playEliminateAchievementAction();
        engine::Node* praise = layer->getChildByTag(12);
        if (!c.frame) {
            EXPECT_EQ(praise, nullptr) << c.n;
            continue;
        }
        ASSERT_NE(praise, nullptr) << c.n;
        EXPECT_TRUE(frameIs(praise, c.frame)) << c.n;
        EXPECT_EQ(praise->getPosition(), engine::Vec2(270, 480));
        EXPECT_EQ(praise->getLocalZOrder(), 3);
    }
}

// ---- victory and failure -------------------------------------------------------------------------------------

TEST_F(Play, StarScoresCountOnlyColourBubbles)
{
    std::vector<Node> nodes;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 8; ++c) nodes.push_back({r, c, {c % 6, 9}});
    nodes.push_back({5, 0, {7}});
    nodes.push_back({5, 1, {7}});
    nodes.push_back({6, 0, {8}});
    GameLayer* layer = start(levelXml(0, 6, nodes));
    EXPECT_EQ(layer->m_dScoreL1, 2400);
    EXPECT_EQ(layer->m_dScoreL2, 4800);
    EXPECT_EQ(layer->m_dScoreL3, 7200);
    ASSERT_NE(layer->m_pProgress, nullptr);
    EXPECT_EQ(layer->m_pProgress->getPosition(), engine::Vec2(400, 920));
    EXPECT_EQ(layer->getChildByTag(7), layer->m_pProgress);
}

TEST_F(Play, VictoryWaitsForTheLastFallingBubbleThenSavesTheStars)
{
    const std::string fixtures = std::string(GAME_TEST_FIXTURES) + "/progress/";
    folders.writePackageFile("storyConfig.xml", gametest::readFile(fixtures + "storyConfig.xml"));
    folders.writePackageFile("levelConfig.xml", gametest::readFile(fixtures + "levelConfig.xml"));
    // Started straight into the level, as the headless runner does: nothing has brought the progress file into
    // the writable folder yet, and the win is still recorded.
    XmlManager* xml = shareXmlManager();

    g_iProp_YSheet = 1; // 3 bubbles at 250 each: 750 of 540 points, three stars
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 2, {1, 9}}, {2, 3, {1, 9}}}));
    land(layer, 1, 2, 4);
    EXPECT_TRUE(touchRegistered(layer));
    runFrames(1);
    EXPECT_EQ(dynamicBodies(layer), 3);
    EXPECT_FALSE(touchRegistered(layer)) << "the board is clear: no more aiming";
    EXPECT_EQ(layer->m_bVictory, 0);
    EXPECT_NE(layer->m_pHighLine, nullptr);

    int frames = 0;
    while (dynamicBodies(layer) > 0 && frames < 600) {
        runFrames(1);
        ++frames;
        if (dynamicBodies(layer) > 0) {
            EXPECT_EQ(layer->m_bVictory, 0);
        }
    }
    runFrames(1);
    ASSERT_EQ(layer->m_bVictory, 1);
    EXPECT_EQ(layer->m_dScore % 250, 0);
    auto* dialog = dynamic_cast<VictoryDialog*>(layer->getChildByTag(2));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 2);
    EXPECT_EQ(dialog->getPosition(), engine::Vec2(270, 480));
    EXPECT_EQ(layer->m_pHighLine, nullptr);
    EXPECT_EQ(layer->m_pCurSprite, nullptr);
    EXPECT_EQ(layer->m_pNextSprite, nullptr);

    const int stars = layer->m_pProgress->getStarLevel();
    EXPECT_EQ(dialog->m_dStarsNum, stars);
    xml->m_dCurStory = 1;
    ASSERT_TRUE(xml->SetLevelInfo());
    const int score = layer->m_dScore;
    EXPECT_EQ(stars, score >= 540 ? 3 : score >= 360 ? 2 : score >= 180 ? 1 : 0) << score;
    EXPECT_GT(stars, 0) << "with the fixed clock at least one of them falls into a slot";
    EXPECT_EQ(xml->m_vecLevelStar.at(0), stars);

    // The count-up reaches the score and stops; the ended level no longer moves.
    const float offset = layer->m_fOffsetY;
    runFrames(30);
    EXPECT_EQ(dialog->m_dShownScore, layer->m_dScore);
    EXPECT_FALSE(layer->isScheduled("updateDlgScoreNum"));
    EXPECT_EQ(layer->m_fOffsetY, offset);
}

TEST_F(Play, ScoreCountsUpInStepsOf2500)
{
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 2, {1, 9}}, {2, 3, {1, 9}}}));
    land(layer, 1, 2, 4);
    runUntilStill(layer);
    runFrames(1);
    ASSERT_EQ(layer->m_bVictory, 1);
    auto* dialog = dynamic_cast<VictoryDialog*>(layer->getChildByTag(2));
    ASSERT_NE(dialog, nullptr);

    // As if the level had ended on 10 000 points.
    layer->m_dScore = 10000;
    dialog->m_dShownScore = 0;
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        layer->updateDlgScoreNum(0.01f);
        shown.push_back(dialog->m_dShownScore);
    }
    EXPECT_EQ(shown, (std::vector<int>{2500, 5000, 7500, 10000}));
    EXPECT_FALSE(layer->isScheduled("updateDlgScoreNum"));
}

TEST_F(Play, DangerLineAndTheLastBubble)
{
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        float offset;
        bool lost;
    } cases[] = {
        {"lower edge on the line", {{0, 0, {1, 9}}, {3, 0, {2, 9}}}, -350.0f, false},   // centre 277.5
        {"lower edge just below", {{0, 0, {1, 9}}, {3, 0, {2, 9}}}, -350.1f, true},     // centre 277.4
        {"only the top row, far below", {{3, 0, {1, 9}}, {3, 4, {2, 9}}}, -600.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = start(levelXml(0, 3, c.nodes));
        runFrames(1);
        layer->m_fOffsetY = c.offset;
        layer->judgeIsFailure();
        EXPECT_EQ(layer->m_bFailure, c.lost ? 1 : 0);
        if (c.lost) {
            EXPECT_EQ(layer->m_fSpeed, 0.0f);
            int dialogs = 0;
            for (engine::Node* child : layer->getChildren())
                if (dynamic_cast<FailureDialog*>(child)) {
                    ++dialogs;
                    EXPECT_EQ(child->getLocalZOrder(), 2);
                    EXPECT_EQ(child->getPosition(), engine::Vec2(270, 480));
                }
            EXPECT_EQ(dialogs, 1);
        }
    }
}

TEST_F(Play, BubblesAShotCutsAwayAreNoLongerUnderTheDangerLine)
{
    // The shot completes the top row's three (2, 2) to (2, 4): the branch under it falls, its lowest bubble
    // already under the line in the very frame of the landing. With (1, 6) left hanging from (2, 6) the shot
    // saves the level; without, it wins it.
    const std::vector<Node> branch = {{2, 2, {1, 9}}, {2, 3, {1, 9}}, {1, 2, {4, 9}}, {1, 3, {4, 9}}, {0, 2, {4, 9}}};
    struct Case {
        const char* name;
        std::vector<Node> rest;
    } cases[] = {{"saving shot", {{2, 6, {2, 9}}, {1, 6, {3, 9}}}}, {"winning shot", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Node> nodes = branch;
        nodes.insert(nodes.end(), c.rest.begin(), c.rest.end());
        engine::RefPtr<GameLayer> layer(startLive(levelXml(0, 2, nodes)));
        // The board sinks to 2 points under the line in one go, as a frame of its sinking would take it there.
        const float down = layer->dangerMargin() + 2.0f;
        for (b2Body* b = layer->m_pWorld->GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_kinematicBody)
                b->SetTransform(b->GetPosition() - b2Vec2(0.0f, down / PTM_RATIO), b->GetAngle());
        layer->m_fOffsetY -= down;
        ASSERT_LT(layer->dangerMargin(), 0.0f);

        b2Body* shot = fakeShot(layer.get(), 1, layer->calcCircleCenter(2, 4));
        touch(layer.get(), shot, layer->m_arrBody[2][3]);
        runFrames(1); // lands, and the branch waits for the next frame to fall
        ASSERT_FALSE(layer->m_arrBubble[2][4].isOccupied()) << "the shot matched";
        EXPECT_EQ(layer->m_bFailure, 0);
        runUntilStill(layer.get());
        runFrames(1);
        EXPECT_EQ(layer->m_bFailure, 0);
        EXPECT_EQ(layer->m_bVictory, c.rest.empty() ? 1 : 0);
    }
}

TEST_F(Play, RunningOutOfBubblesLosesOnTheLastShotAndSavesNothing)
{
    const std::string fixtures = std::string(GAME_TEST_FIXTURES) + "/progress/";
    folders.writePackageFile("levelConfig.xml", gametest::readFile(fixtures + "levelConfig.xml"));
    ASSERT_TRUE(shareXmlManager()->SetLevelInfo());
    const std::string before = gametest::readFile(folders.writable() + "levelConfig.xml");

    GameLayer* layer = startLive(levelXml(0, 3, {{3, 0, {1, 9}}}));
    layer->m_dRemainBubble = 1;
    tap(engine::Vec2(250, 700));
    runFrames(1);
    EXPECT_EQ(layer->m_dRemainBubble, 0);
    EXPECT_EQ(layer->m_bFailure, 1);
    EXPECT_EQ(layer->m_pShootSprite, nullptr) << "that shot never lands: it is cleared with the loss";
    EXPECT_EQ(dynamicBodies(layer), 0);
    runFrames(30);
    EXPECT_EQ(gametest::readFile(folders.writable() + "levelConfig.xml"), before);
}

TEST_F(Play, TheShotCounterShowsTheShotsThatStillFlyAndWarnsAtFive)
{
    struct Case {
        int remainBefore; // the game's count before a shot
        int shown;
        bool warning;
    } cases[] = {{60, 57, false}, {8, 6, false}, {7, 5, true}, {2, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remainBefore);
        GameLayer* layer = startLive(levelXml(0, 3, {{3, 0, {1, 9}}}));
        ShotCounter* counter = layer->m_pShotCounter;
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->getParent(), layer);
        EXPECT_EQ(counter->getShots(), 58) << "the 59th bubble loses the level as it leaves";
        EXPECT_FALSE(counter->isWarning());
        if (c.remainBefore != 60) layer->m_dRemainBubble = c.remainBefore;
        tap(engine::Vec2(250, 700));
        runFrames(1);
        ASSERT_NE(layer->m_pShootSprite, nullptr) << "the shot left";
        EXPECT_EQ(counter->getShots(), c.shown);
        EXPECT_EQ(counter->isWarning(), c.warning);
    }

    // The last bubble leaves: the level is lost and the counter goes with the rest of the play.
    GameLayer* layer = startLive(levelXml(0, 3, {{3, 0, {1, 9}}}));
    layer->m_dRemainBubble = 1;
    tap(engine::Vec2(250, 700));
    runFrames(1);
    ASSERT_EQ(layer->m_bFailure, 1);
    EXPECT_EQ(layer->m_pShotCounter, nullptr);
    EXPECT_EQ(countChildren(layer, [](const engine::Node* n) { return dynamic_cast<const ShotCounter*>(n) != nullptr; }),
              0);
}

// ---- pause ---------------------------------------------------------------------------------------------------

TEST_F(Play, PauseFreezesTheBoardButNotTheShotInFlight)
{
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 3, {4, 9}}}));
    tap(engine::Vec2(250, 700));
    runFrames(1);
    ASSERT_NE(layer->m_pShootSprite, nullptr);

    layer->pauseCallBack(nullptr);
    EXPECT_TRUE(layer->m_bPause);
    EXPECT_FALSE(layer->m_bStart);
    EXPECT_FALSE(touchRegistered(layer));
    auto* dialog = dynamic_cast<PauseDialog*>(layer->getChildByTag(5));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 3);
    for (const b2Body* b = layer->m_pWorld->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_kinematicBody) {
            EXPECT_EQ(b->GetLinearVelocity(), b2Vec2(0, 0));
        }

    const float offset = layer->m_fOffsetY;
    runFrames(60);
    EXPECT_EQ(layer->m_fOffsetY, offset);
    EXPECT_EQ(layer->m_pShootSprite, nullptr) << "the shot landed while paused";
    ASSERT_TRUE(layer->m_arrBubble[1][3].isOccupied());
    const b2Body* landed = layer->m_arrBody[1][3];
    const float landedY = landed->GetPosition().y;
    // The grid is one physics step behind the bodies when a shot lands, paused or not.
    EXPECT_NEAR(landedY * 32, layer->calcCircleCenter(1, 3).y, 0.2f);
    runFrames(30);
    EXPECT_EQ(landed->GetPosition().y, landedY) << "a bubble that lands while paused stays in its cell";

    // A touch while paused is not taken.
    tap(engine::Vec2(200, 700));
    runFrames(1);
    EXPECT_FALSE(layer->m_bTouchEnded);

    layer->pauseCallBack(nullptr);
    EXPECT_FALSE(layer->m_bPause);
    EXPECT_TRUE(layer->m_bStart);
    EXPECT_TRUE(touchRegistered(layer));
    EXPECT_EQ(layer->getChildByTag(5), nullptr);
    EXPECT_TRUE(layer->isScheduled("updateAllSpritePosition"));
    runFrames(60);
    EXPECT_LT(layer->m_fOffsetY, offset - 5.0f);
    EXPECT_NEAR(landed->GetPosition().y * 32, layer->calcCircleCenter(1, 3).y, 0.2f) << "it sinks with the board";
}

TEST_F(Play, PauseButtonContinueButtonAndBackKeyToggleThePause)
{
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 3, {4, 9}}}));
    tap(engine::Vec2(50, 920));
    runFrames(1);
    ASSERT_TRUE(layer->m_bPause);
    EXPECT_FALSE(layer->m_bTouchEnded) << "the pause button's touch is not an aim";
    EXPECT_EQ(layer->m_pShootSprite, nullptr);
    auto* dialog = dynamic_cast<PauseDialog*>(layer->getChildByTag(5));
    ASSERT_NE(dialog, nullptr);
    runFrames(130); // the dialog has grown
    dialog->pauseCallBack(nullptr);
    EXPECT_FALSE(layer->m_bPause);
    runFrames(1);
    EXPECT_EQ(layer->getChildByTag(5), nullptr);

    runFrames(30); // what the closed dialog covered takes taps again
    tap(engine::Vec2(50, 920));
    runFrames(1);
    EXPECT_TRUE(layer->m_bPause);
    tap(engine::Vec2(50, 920));
    runFrames(1);
    EXPECT_FALSE(layer->m_bPause) << "the pause button also resumes";
    EXPECT_EQ(layer->getChildByTag(5), nullptr);

    // The back key pauses, and in the pause dialog it resumes.
    engine::Director::getInstance()->pushKeyEvent(engine::KeyCode::Back);
    runFrames(1);
    EXPECT_TRUE(layer->m_bPause);
    EXPECT_NE(layer->getChildByTag(5), nullptr);
    engine::Director::getInstance()->pushKeyEvent(engine::KeyCode::Back);
    runFrames(1);
    EXPECT_FALSE(layer->m_bPause);
    EXPECT_EQ(layer->getChildByTag(5), nullptr);
}

TEST_F(Play, PauseDuringTheIntroHoldsTheBoardUntilTheResume)
{
    GameLayer* layer = start(levelXml(0, 2, {{2, 3, {4, 9}}}));
    runFrames(30);
    layer->pauseCallBack(nullptr);
    runFrames(30);
    layer->pauseCallBack(nullptr);
    EXPECT_FALSE(layer->m_bStart) << "resumed before the intro is over: the intro still starts the board";
    EXPECT_FALSE(touchRegistered(layer));

    // Paused again, and the intro ends under the pause dialog.
    layer->pauseCallBack(nullptr);
    runFrames(kIntroFrames);
    EXPECT_FALSE(layer->m_bStart);
    EXPECT_FALSE(touchRegistered(layer));
    const float offset = layer->m_fOffsetY;
    tap(engine::Vec2(250, 700));
    runFrames(60);
    EXPECT_EQ(layer->m_fOffsetY, offset);
    for (const b2Body* b = layer->m_pWorld->GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_kinematicBody) {
            EXPECT_EQ(b->GetLinearVelocity(), b2Vec2(0, 0));
        }
    EXPECT_EQ(layer->m_pShootSprite, nullptr) << "no shot under the pause dialog";
    EXPECT_EQ(layer->m_bFailure, 0);

    layer->pauseCallBack(nullptr);
    EXPECT_TRUE(layer->m_bStart);
    EXPECT_TRUE(touchRegistered(layer));
    runFrames(60);
    EXPECT_LT(layer->m_fOffsetY, offset - 5.0f);
}

TEST_F(Play, PauseIsGoneOnceTheLevelIsWonOrLost)
{
    struct Case {
        const char* name;
        bool win;
        bool paused; // the level ends under the pause dialog
    } cases[] = {{"lost", false, false}, {"won", true, false}, {"lost while paused", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = startLive(levelXml(0, 2, {{2, 2, {1, 9}}, {2, 3, {1, 9}}}));
        if (c.paused) layer->pauseCallBack(nullptr);
        if (c.win) {
            land(layer, 1, 2, 4);
            runUntilStill(layer);
            runFrames(1);
        } else {
            layer->m_dRemainBubble = 0;
            runFrames(1);
        }
        ASSERT_EQ(c.win ? layer->m_bVictory : layer->m_bFailure, 1);
        EXPECT_FALSE(layer->m_bPause);
        EXPECT_EQ(layer->getChildByTag(5), nullptr) << "the pause dialog closes with the end";
        tap(engine::Vec2(50, 920));
        runFrames(1);
        engine::Director::getInstance()->pushKeyEvent(engine::KeyCode::Back);
        runFrames(1);
        layer->pauseCallBack(nullptr);
        EXPECT_FALSE(layer->m_bPause);
        EXPECT_EQ(layer->getChildByTag(5), nullptr);
        bool pauseButton = false;
        for (const engine::Node* child : layer->getChildren())
            if (dynamic_cast<const engine::Menu*>(child)) pauseButton = true;
        EXPECT_FALSE(pauseButton);
    }
}

namespace {

// The buttons of a dialog, in the order it adds them, and where a finger finds each on the screen.
std::vector<engine::MenuItem*> dialogButtons(const engine::Node* dialog)
{
    std::vector<engine::MenuItem*> buttons;
    for (const engine::Node* child : dialog->getChildren())
        if (dynamic_cast<const engine::Menu*>(child))
            for (engine::Node* item : child->getChildren())
                if (auto* button = dynamic_cast<engine::MenuItem*>(item)) buttons.push_back(button);
    return buttons;
}

engine::Vec2 onScreen(const engine::MenuItem* button)
{
    const engine::Rect area = button->rect();
    return button->getParent()->convertToWorldSpace(engine::Vec2(area.getMidX(), area.getMidY()));
}

} // namespace

TEST_F(Play, AQuickDoubleTapOnADialogButtonActsOnceAndReachesNothingUnderIt)
{
    const std::string fixtures = std::string(GAME_TEST_FIXTURES) + "/progress/";
    folders.writePackageFile("storyConfig.xml", gametest::readFile(fixtures + "storyConfig.xml"));
    folders.writePackageFile("levelConfig.xml", gametest::readFile(fixtures + "levelConfig.xml"));
    g_iProp_YSheet = 1; // a win with stars shows Next
    enum Dialog { kPause, kVictory, kFailure };
    struct Case {
        const char* name;
        Dialog dialog;
        int button;
    } cases[] = {
        {"pause: Menu", kPause, 0},     {"pause: Retry", kPause, 1},     {"pause: Play", kPause, 2},
        {"victory: Menu", kVictory, 0}, {"victory: Next", kVictory, 1}, {"victory: Retry", kVictory, 2},
        {"failure: Menu", kFailure, 0}, {"failure: Retry", kFailure, 1},
    };
    for (const Case& c : cases) {
        // A finger's double tap, and two taps that reach the game within one frame (a slow frame).
        for (const bool oneFrame : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (oneFrame ? ", within one frame" : ""));
            shareXmlManager()->m_dCurLevel = 1;
            engine::RefPtr<GameLayer> layer(startLive(levelXml(0, 2, {{2, 2, {1, 9}}, {2, 3, {1, 9}}})));
            if (c.dialog == kPause) tap(engine::Vec2(50, 920));
            if (c.dialog == kVictory) land(layer.get(), 1, 2, 4);
            if (c.dialog == kFailure) layer->m_dRemainBubble = 0;
            runUntilStill(layer.get());
            runFrames(130); // the dialog has grown to its full size
            const engine::Node* dialog = nullptr;
            for (const engine::Node* child : layer->getChildren())
                if (dynamic_cast<const BaseDialog*>(child)) dialog = child;
            ASSERT_NE(dialog, nullptr);
            const std::vector<engine::MenuItem*> buttons = dialogButtons(dialog);
            ASSERT_GT(buttons.size(), static_cast<std::size_t>(c.button));
            ASSERT_TRUE(buttons[c.button]->isVisible());
            const engine::Vec2 at = onScreen(buttons[c.button]);
            const int remain = layer->m_dRemainBubble;

            int acted = 0;
            engine::MenuItem::setActivationListener([&acted](engine::MenuItem&) { ++acted; });
            tap(at);
            if (!oneFrame) runFrames(9);
            tap(at);
            runFrames(30);
            engine::MenuItem::setActivationListener(nullptr);

            EXPECT_EQ(acted, 1);
            EXPECT_EQ(layer->m_dRemainBubble, remain) << "a shot fired under the dialog";
            EXPECT_FALSE(layer->m_bTouchEnded);
            EXPECT_EQ(shareXmlManager()->m_dCurLevel, c.dialog == kVictory && c.button == 1 ? 2 : 1);
            if (c.dialog == kPause && c.button == 2) {
                EXPECT_FALSE(layer->m_bPause);
                EXPECT_EQ(layer->getChildByTag(5), nullptr) << "the pause dialog opened again";
            }
        }
    }
}

TEST_F(Play, GoingToTheBackgroundPausesALiveLevelUntilThePlayerPressesPlay)
{
    GameApp app;
    struct Case {
        const char* name;
        int introFrames; // frames played before the trip
        bool won;        // the level is over before it
    } cases[] = {{"live", kIntroFrames + 2, false}, {"in the intro", 30, false}, {"won", kIntroFrames + 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<GameLayer> layer(start(levelXml(0, 2, {{2, 2, {1, 9}}, {2, 3, {1, 9}}})));
        runFrames(c.introFrames);
        if (c.won) {
            land(layer.get(), 1, 2, 4);
            runUntilStill(layer.get());
            runFrames(1);
            ASSERT_EQ(layer->m_bVictory, 1);
        }
        app.applicationDidEnterBackground();
        app.applicationWillEnterForeground();
        if (c.won) {
            EXPECT_FALSE(layer->m_bPause);
            EXPECT_EQ(layer->getChildByTag(5), nullptr) << "no pause over the end of the level";
            continue;
        }
        ASSERT_TRUE(layer->m_bPause);
        const float offset = layer->m_fOffsetY;
        runFrames(kIntroFrames + 130); // back in front, the level waits under the grown dialog
        EXPECT_EQ(layer->m_fOffsetY, offset);
        EXPECT_FALSE(layer->m_bStart);
        const engine::Node* dialog = layer->getChildByTag(5);
        ASSERT_NE(dialog, nullptr);
        tap(onScreen(static_cast<const PauseDialog*>(dialog)->getResumeItem()));
        runFrames(60);
        EXPECT_FALSE(layer->m_bPause);
        EXPECT_TRUE(layer->m_bStart);
        EXPECT_LT(layer->m_fOffsetY, offset - 5.0f) << "the board sinks on";
    }
}

// ---- sight line ----------------------------------------------------------------------------------------------

namespace {

// Remembers what was drawn, in order: 'q' for a quad, 'l' for a line, 'p' for points.
class RecordingRenderer : public engine::Renderer {
public:
    void beginFrame() override
    {
        calls.clear();
        lines.clear();
        points.clear();
    }
    void endFrame() override {}
    void drawQuad(engine::Texture2D*, const engine::Vertex*, engine::BlendMode) override { calls += 'q'; }
    void drawLines(const engine::Vec2* p, std::size_t count, const engine::Color4B& color, float) override
    {
        calls += 'l';
        lines.push_back({std::vector<engine::Vec2>(p, p + count), color});
    }
    void drawPoints(const engine::Vec2* p, std::size_t count, const engine::Color4B& color, float size) override
    {
        calls += 'p';
        points.push_back({std::vector<engine::Vec2>(p, p + count), color});
        pointSize = size;
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}

    struct Shape {
        std::vector<engine::Vec2> at;
        engine::Color4B color;
    };
    std::string calls;
    std::vector<Shape> lines;
    std::vector<Shape> points;
    float pointSize = 0;
};

} // namespace

TEST_F(Play, SightLineStopsAtTheFirstFixtureAndLiesJustOverTheBackground)
{
    RecordingRenderer renderer;
    engine::Director::getInstance()->setRenderer(&renderer);
    GameLayer* layer = start(levelXml(0, 2, {{2, 3, {4, 9}}}));

    // Before any touch the aim point is (0, 0): the line meets the left wall on its way down.
    runFrames(1);
    ASSERT_EQ(renderer.lines.size(), 2u);
    EXPECT_EQ(renderer.calls.find('q'), 0u) << "the background first";
    EXPECT_EQ(renderer.calls.substr(1, 3), "pll");
    EXPECT_NE(renderer.calls.find('q', 4), std::string::npos) << "everything else after the line";
    EXPECT_EQ(renderer.lines[0].at[0], kShooter);
    EXPECT_NEAR(renderer.lines[0].at[1].x, 0.0f, 1e-3);
    EXPECT_EQ(renderer.lines[0].color, engine::Color4B(204, 204, 204, 255));
    EXPECT_EQ(renderer.points[0].color, engine::Color4B(102, 230, 102, 255));
    EXPECT_EQ(renderer.pointSize, 5.0f);
    // The normal: 16 points straight out of the wall, in yellow.
    EXPECT_NEAR(renderer.lines[1].at[1].x - renderer.lines[1].at[0].x, 16.0f, 1e-3);
    EXPECT_NEAR(renderer.lines[1].at[1].y, renderer.lines[1].at[0].y, 1e-3);
    EXPECT_EQ(renderer.lines[1].color, engine::Color4B(230, 230, 102, 255));

    // Nothing in the way: one grey segment to the aim point.
    layer->m_ptTouch = engine::Vec2(400, 300);
    runFrames(1);
    ASSERT_EQ(renderer.lines.size(), 1u);
    EXPECT_TRUE(renderer.points.empty());
    EXPECT_NEAR(renderer.lines[0].at[1].x, 400.0f, 1e-3);
    EXPECT_NEAR(renderer.lines[0].at[1].y, 300.0f, 1e-3);

    // Aiming at the bubble stops the line at its lower side; it never reflects.
    layer->m_ptTouch = engine::Vec2(229, 900);
    runFrames(1);
    ASSERT_EQ(renderer.lines.size(), 2u);
    const engine::Vec2 hit = renderer.lines[0].at[1];
    const engine::Vec2 centre = layer->calcCircleCenter(2, 3);
    EXPECT_NEAR(std::hypot(hit.x - centre.x, hit.y - centre.y), 27.5f, 0.01f);
    EXPECT_LT(hit.y, centre.y);

    // A finger right on the shooter gives no direction and draws nothing.
    layer->m_ptTouch = kShooter;
    runFrames(1);
    EXPECT_TRUE(renderer.lines.empty());
    engine::Director::getInstance()->setRenderer(nullptr);
}

TEST_F(Play, SightLineIsHiddenUnderEveryDialog)
{
    RecordingRenderer renderer;
    engine::Director::getInstance()->setRenderer(&renderer);
    struct Case {
        const char* name;
        void (*open)(GameLayer*);
    } cases[] = {
        {"pause", [](GameLayer* layer) { layer->pauseCallBack(nullptr); }},
        {"failure", [](GameLayer* layer) { layer->m_dRemainBubble = 0; }},
        {"victory", [](GameLayer* layer) { land(layer, 1, 2, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = startLive(levelXml(0, 2, {{2, 2, {1, 9}}, {2, 3, {1, 9}}}));
        layer->m_ptTouch = engine::Vec2(400, 300);
        runFrames(1);
        EXPECT_FALSE(renderer.lines.empty()) << "aiming";
        c.open(layer);
        runUntilStill(layer);
        runFrames(2);
        ASSERT_TRUE(layer->m_bPause || layer->m_bFailure || layer->m_bVictory);
        EXPECT_TRUE(renderer.lines.empty());
        EXPECT_TRUE(renderer.points.empty());
    }
    engine::Director::getInstance()->setRenderer(nullptr);
}
