// The special bubbles played through the real level scene: landings are forced into chosen cells, the frames run
// at a fixed step, and the board, the records and the sprites are checked afterwards.
#include "FailureDialog.h"
#include "GameContactFilter.h"
#include "SceneSupport.h"

#include "engine/LabelAtlas.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <string>
#include <vector>

using gametest::LevelScene;
using gametest::Node;
using gametest::levelXml;

namespace {

typedef std::vector<int32_t> Flags;

// A level whose top row is row 4, with `nodes` added.
std::string board(std::vector<Node> nodes)
{
    return levelXml(0, 4, nodes);
}

class Specials : public LevelScene {
protected:
    static int labelsShowing(const GameLayer* layer, const std::string& text)
    {
        int n = 0;
        for (const engine::Node* child : layer->getChildren())
            if (const auto* label = dynamic_cast<const engine::LabelAtlas*>(child))
                if (label->getString() == text) ++n;
        return n;
    }
    static int kinematicBodies(const GameLayer* layer)
    {
        int s, k, d;
        countBodies(layer, s, k, d);
        return k;
    }
    // Frames until the shot in flight has landed, at most 600.
    static int framesToLand(const GameLayer* layer)
    {
        int frames = 0;
        for (; layer->m_pShootSprite && frames < 600; ++frames) runFrames(1);
        return frames;
    }
};

// ---- bombs ---------------------------------------------------------------------------------------------------

TEST_F(Specials, BombArmedByALandingBlastsOnTheFifthLandingAfterAndShakesTheBoard)
{
    // The bomb hangs under the top row; (2, 3) below it holds up (1, 2).
    GameLayer* layer = startLive(board({{4, 0, {0, 9}}, {4, 1, {1, 9}}, {4, 2, {2, 9}}, {4, 3, {3, 9}},
                                        {4, 4, {4, 9}}, {4, 5, {5, 9}}, {4, 6, {0, 9}}, {4, 7, {1, 9}},
                                        {3, 3, {7}}, {2, 3, {2, 9}}, {1, 2, {3, 9}}}));
    ASSERT_EQ(layer->m_vecBomb.size(), 1u);
    land(layer, 4, 3, 2);
    const tagBomb& bomb = layer->m_vecBomb[0];
    EXPECT_EQ(bomb.armed, 1);
    EXPECT_EQ(bomb.countdown, 5) << "armed at 6 and counted in the same landing";
    BubbleSprite* bombSprite = layer->m_arrSprite[3][3];
    EXPECT_EQ(bombSprite->getBufImage(), nullptr) << "the picture gives way to the buff animation";
    EXPECT_NE(bombSprite->getChildByTag(1), nullptr);

    // Four landings away from the bomb count it down to 1.
    const struct {
        int colour, row, col;
    } away[] = {{4, 3, 6}, {5, 3, 7}, {4, 3, 0}, {3, 2, 7}};
    for (const auto& l : away) land(layer, l.colour, l.row, l.col);
    ASSERT_EQ(layer->m_vecBomb.size(), 1u);
    EXPECT_EQ(layer->m_vecBomb[0].countdown, 1);
    EXPECT_EQ(layer->m_arrBubble[3][3].flags, Flags{7});

    // Sprites of the cells that will be blasted, kept to watch them fly.
    const int blasted[][2] = {{3, 2}, {4, 3}, {4, 4}, {2, 3}};
    std::vector<engine::RefPtr<BubbleSprite>> pieces;
    std::vector<engine::Vec2> from;
    for (const auto& cell : blasted) {
        pieces.emplace_back(layer->m_arrSprite[cell[0]][cell[1]]);
        from.push_back(layer->m_arrSprite[cell[0]][cell[1]]->getPosition());
    }
    const int kinematicBefore = kinematicBodies(layer);

    land(layer, 0, 2, 6);
    EXPECT_TRUE(layer->m_vecBomb.empty());
    EXPECT_FALSE(layer->m_arrBubble[3][3].isOccupied());
    EXPECT_EQ(layer->m_arrSprite[3][3], nullptr);
    for (const auto& cell : blasted) {
        SCOPED_TRACE(std::to_string(cell[0]) + "," + std::to_string(cell[1]));
        EXPECT_FALSE(layer->m_arrBubble[cell[0]][cell[1]].isOccupied());
        EXPECT_EQ(layer->m_arrSprite[cell[0]][cell[1]], nullptr) << "detached from the board";
    }
    // The bomb and its four neighbours lost their bodies; the lander got one.
    EXPECT_EQ(kinematicBodies(layer), kinematicBefore - 5 + 1);
    ASSERT_EQ(layer->m_vecVacantBubble.size(), 1u) << "what the blast left hanging";
    EXPECT_EQ(layer->m_vecVacantBubble[0].row, 1);
    EXPECT_EQ(layer->m_vecVacantBubble[0].col, 2);

    runFrames(1);
    EXPECT_FALSE(layer->m_arrBubble[1][2].isOccupied()) << "the hanging bubble falls";
    EXPECT_GE(dynamicBodies(layer), 1);
    bool shaken = false;
    for (int i = 0; i < 20; ++i) {
        runFrames(1);
        if (layer->getPosition() != engine::Vec2(0, 0)) shaken = true;
    }
    EXPECT_TRUE(shaken);
    runFrames(15);
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0, 0)) << "the shake ends where the layer stood";

    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i]->getParent(), layer) << "still on screen, flying";
        EXPECT_EQ(pieces[i]->getBufImage(), nullptr);
        // Pushed 50 points away from the bomb, never downward (the board sank a little meanwhile).
        const engine::Vec2 moved = pieces[i]->getPosition() - from[i];
        EXPECT_GT(moved.y, -0.01f);
        EXPECT_NEAR(std::hypot(moved.x, moved.y), 50.0f, 1.0f);
    }
    runFrames(40);
    for (const auto& piece : pieces) EXPECT_EQ(piece->getParent(), nullptr) << "gone 1.2 s after the blast";
}

TEST_F(Specials, BombsArmedTogetherBlastTogetherAndABlastedBombStillBlastsAroundItsEmptyCell)
{
    // Two neighbouring bombs, both touched by a landing at (2, 4).
    GameLayer* layer = startLive(board({{4, 0, {0, 9}}, {4, 1, {1, 9}}, {4, 2, {2, 9}}, {4, 3, {3, 9}},
                                        {4, 4, {4, 9}}, {4, 5, {5, 9}}, {4, 6, {0, 9}}, {4, 7, {1, 9}},
                                        {3, 3, {7}}, {3, 4, {7}}, {3, 5, {2, 9}}}));
    land(layer, 1, 2, 4);
    ASSERT_EQ(layer->m_vecBomb.size(), 2u);
    for (const tagBomb& b : layer->m_vecBomb) {
        EXPECT_EQ(b.armed, 1);
        EXPECT_EQ(b.countdown, 5);
    }
    land(layer, 5, 3, 0);
    land(layer, 4, 3, 1);
    land(layer, 3, 2, 0);
    land(layer, 2, 3, 7);
    ASSERT_EQ(layer->m_vecBomb.size(), 2u);
    EXPECT_EQ(layer->m_vecBomb[0].countdown, 1);
    EXPECT_EQ(layer->m_vecBomb[1].countdown, 1);

    land(layer, 0, 2, 1);
    EXPECT_TRUE(layer->m_vecBomb.empty()) << "both went in one landing";
    // The first blast took the second bomb's cell; the second then blasted its own neighbours, (3, 5) among them.
    for (const auto& cell : {std::make_pair(3, 3), std::make_pair(3, 4), std::make_pair(3, 5),
                             std::make_pair(2, 4), std::make_pair(4, 5)})
        EXPECT_FALSE(layer->m_arrBubble[cell.first][cell.second].isOccupied())
            << cell.first << "," << cell.second;
    EXPECT_TRUE(layer->m_arrBubble[4][6].isOccupied());
}

TEST_F(Specials, ABombInTheTopRowSparesTheCeilingAndBlastsTheBubbleThatSetItOff)
{
    GameLayer* layer = startLive(board({{4, 0, {0, 9}}, {4, 1, {1, 9}}, {4, 2, {2, 9}}, {4, 3, {7}},
                                        {4, 4, {4, 9}}, {4, 5, {5, 9}}, {4, 6, {0, 9}}, {4, 7, {1, 9}}}));
    layer->m_vecBomb[0].armed = 1;
    layer->m_vecBomb[0].countdown = 1;
    b2Body* top = layer->m_pTopBody;
    land(layer, 3, 3, 3);
    EXPECT_TRUE(layer->m_vecBomb.empty());
    EXPECT_FALSE(layer->m_arrBubble[3][3].isOccupied()) << "the lander is one of the blasted neighbours";
    EXPECT_EQ(layer->m_arrSprite[3][3], nullptr);
    EXPECT_FALSE(layer->m_arrBubble[4][2].isOccupied());
    EXPECT_FALSE(layer->m_arrBubble[4][4].isOccupied());
    for (int col = 0; col < MAX_COL; ++col) {
        EXPECT_EQ(layer->m_arrBubble[5][col].flags, Flags{BUBBLE_CEILING}) << col;
        EXPECT_NE(layer->m_arrSprite[5][col], nullptr) << col;
        EXPECT_NE(layer->m_arrBody[5][col], nullptr) << col;
    }
    EXPECT_EQ(layer->m_pTopBody, top);
    runFrames(120);
    EXPECT_EQ(layer->m_bVictory, 0) << "bubbles are left: the ceiling count still tells";
}

TEST_F(Specials, ASecondBlastDuringAShakeStillLeavesTheLayerInPlace)
{
    GameLayer* layer = startLive(board({{4, 0, {7}}, {4, 1, {1, 9}}, {4, 2, {2, 9}}, {4, 3, {3, 9}},
                                        {4, 4, {4, 9}}, {4, 5, {5, 9}}, {4, 6, {0, 9}}, {4, 7, {7}}}));
    ASSERT_EQ(layer->m_vecBomb.size(), 2u);
    layer->m_vecBomb[0].armed = 1;
    layer->m_vecBomb[0].countdown = 1;
    layer->m_vecBomb[1].armed = 1;
    layer->m_vecBomb[1].countdown = 2;
    land(layer, 3, 3, 3);
    ASSERT_EQ(layer->m_vecBomb.size(), 1u);
    bool shaken = false;
    for (int i = 0; i < 15; ++i) {
        runFrames(1);
        if (layer->getPosition() != engine::Vec2(0, 0)) shaken = true;
    }
    ASSERT_TRUE(shaken);
    land(layer, 2, 3, 4);
    EXPECT_TRUE(layer->m_vecBomb.empty());
    runFrames(60);
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0, 0));
}

// ---- frozen balls --------------------------------------------------------------------------------------------

TEST_F(Specials, LandingBesideAFrozenBallFreezesTheLanderSoItDoesNotBurst)
{
    // The ball at (3, 3); the lander goes to (2, 3), beside it. Red partners sit off the ball's neighbours.
    struct Case {
        const char* name;
        std::vector<Node> partners;
        bool partnersBurst;
    } cases[] = {
        {"two partners", {{1, 2, {0, 9}}, {1, 3, {0, 9}}}, false},
        {"three partners", {{1, 2, {0, 9}}, {1, 3, {0, 9}}, {2, 2, {0, 9}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Node> nodes = {{4, 0, {1, 9}}, {4, 1, {2, 9}}, {4, 2, {3, 9}}, {4, 3, {4, 9}},
                                   {4, 4, {5, 9}}, {4, 5, {1, 9}}, {4, 6, {2, 9}}, {4, 7, {3, 9}},
                                   {3, 3, {1, 12}}, {3, 2, {5, 9}}};
        nodes.insert(nodes.end(), c.partners.begin(), c.partners.end());
        GameLayer* layer = startLive(board(nodes));
        land(layer, 0, 2, 3);
        ASSERT_EQ(layer->m_vecFrozen.size(), 1u);
        EXPECT_EQ(layer->m_vecFrozen[0].triggered, 1);
        EXPECT_EQ(layer->m_vecFrozen[0].active, 0);
        // The lander and the ball's other occupied neighbours turn to ice; the ball itself stays a ball.
        for (const auto& cell : {std::make_pair(2, 3), std::make_pair(3, 2), std::make_pair(4, 3),
                                 std::make_pair(4, 4)}) {
            const tagBubble& b = layer->m_arrBubble[cell.first][cell.second];
            EXPECT_EQ(b.frozen, 1) << cell.first << "," << cell.second;
            ASSERT_EQ(b.flags.size(), 2u);
            EXPECT_EQ(b.flags.back(), BUBBLE_FROZEN_THORN);
            EXPECT_EQ(layer->m_arrSprite[cell.first][cell.second]->getBufFlag(), 10);
        }
        EXPECT_EQ(layer->m_arrBubble[3][3].flags, (Flags{1, 12}));
        EXPECT_EQ(layer->m_arrBubble[2][3].flags, (Flags{0, 10})) << "the frozen lander stays";
        EXPECT_EQ(layer->m_vecSameBubble.size(), c.partnersBurst ? 3u : 0u);
        for (const Node& p : c.partners)
            EXPECT_EQ(layer->m_arrBubble[p.row][p.col].isOccupied(), !c.partnersBurst);
        // Touched again, the ball does not go off a second time.
        layer->m_arrBubble[3][2].frozen = 0;
        land(layer, 4, 3, 4);
        EXPECT_EQ(layer->m_arrBubble[3][2].frozen, 0);
        runUntilStill(layer);
        engine::Director::destroyInstance();
    }
}

TEST_F(Specials, AFrozenBallThatIsNotTouchedBurstsWithItsGroupAndLeavesItsRecordIdle)
{
    // The lander touches the animal under the web; the ball two cells away is linked through it.
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 0, {1, 12}}, {2, 1, {1, 11}}}));
    land(layer, 1, 2, 2);
    EXPECT_EQ(layer->m_vecSameBubble.size(), 3u);
    EXPECT_FALSE(layer->m_arrBubble[2][0].isOccupied());
    ASSERT_EQ(layer->m_vecFrozen.size(), 1u);
    EXPECT_EQ(layer->m_vecFrozen[0].triggered, 0);
    EXPECT_EQ(layer->m_vecFrozen[0].active, 1);
}

TEST_F(Specials, AFrozenBubbleCracksAtTheNextLandingBesideItAndBurstsAtTheOneAfter)
{
    GameLayer* layer = startLive(board({{4, 0, {1, 9}}, {4, 1, {3, 9}}, {4, 2, {3, 9}}, {4, 3, {4, 9}},
                                        {4, 4, {5, 9}}, {4, 5, {1, 9}}, {4, 6, {3, 9}}, {4, 7, {3, 9}},
                                        {3, 3, {1, 12}}}));
    land(layer, 2, 2, 3);
    ASSERT_EQ(layer->m_arrBubble[2][3].flags, (Flags{2, 10}));

    // Cracked while it stays frozen through this landing's matching, thawed right after.
    land(layer, 2, 1, 3);
    EXPECT_EQ(layer->m_arrBubble[2][3].flags, (Flags{2, 13}));
    EXPECT_EQ(layer->m_arrBubble[2][3].frozen, 0);
    EXPECT_EQ(layer->m_arrSprite[2][3]->getBufFlag(), 13);
    EXPECT_TRUE(layer->m_vecSameBubble.empty()) << "two of a colour, the cracked one not counting";
    EXPECT_TRUE(layer->m_arrBubble[1][3].isOccupied());

    // Ordinary again: it bursts with its group.
    land(layer, 2, 1, 2);
    EXPECT_EQ(layer->m_vecSameBubble.size(), 3u);
    EXPECT_FALSE(layer->m_arrBubble[2][3].isOccupied());
    EXPECT_FALSE(layer->m_arrBubble[1][3].isOccupied());
    runUntilStill(layer);
    EXPECT_EQ(layer->m_arrSprite[2][3], nullptr);
}

// ---- poison --------------------------------------------------------------------------------------------------

TEST_F(Specials, PoisonSpreadsToBubblesWithAnOverlayAndEachOutbreakRaisesTheirLoss)
{
    // Around the poison bubble at (3, 3): two landed bubbles, and two animals of the level without an overlay.
    GameLayer* layer = startLive(board({{4, 0, {0, 9}}, {4, 1, {1, 9}}, {4, 2, {2, 9}}, {4, 3, {3}},
                                        {4, 4, {4}}, {4, 5, {5, 9}}, {4, 6, {0, 9}}, {4, 7, {1, 9}},
                                        {3, 3, {6}}, {3, 2, {1, 9}}, {3, 4, {5, 9}}}));
    layer->m_dScore = 1000;
    land(layer, 2, 2, 3);
    for (const auto& cell : {std::make_pair(3, 2), std::make_pair(3, 4), std::make_pair(2, 3)}) {
        const tagBubble& b = layer->m_arrBubble[cell.first][cell.second];
        EXPECT_EQ(b.poisoned, 1) << cell.first << "," << cell.second;
        EXPECT_EQ(b.poisonCount, 1);
        BubbleSprite* sprite = layer->m_arrSprite[cell.first][cell.second];
        EXPECT_EQ(sprite->getBufImage()->getColor(), engine::Color3B(79, 215, 140));
    }
    EXPECT_EQ(layer->m_arrBubble[4][3].poisoned, 0) << "no overlay, no poison";
    EXPECT_EQ(layer->m_arrBubble[4][4].poisoned, 0);
    EXPECT_EQ(layer->m_dScore, 1000) << "the first loss comes with the next action step";

    runFrames(1);
    EXPECT_EQ(layer->m_dScore, 970);
    EXPECT_EQ(labelsShowing(layer, "-10"), 3);
    runFrames(294);
    EXPECT_EQ(layer->m_dScore, 970);
    runFrames(10);
    EXPECT_EQ(layer->m_dScore, 940) << "every 5 s";

    // A second outbreak: the three lose 20 each from now on, the new lander 10.
    land(layer, 0, 2, 4);
    EXPECT_EQ(layer->m_arrBubble[2][3].poisonCount, 2);
    EXPECT_EQ(layer->m_arrBubble[2][4].poisonCount, 1);
    runFrames(1);
    EXPECT_EQ(layer->m_dScore, 940 - 70);
    EXPECT_EQ(labelsShowing(layer, "-20"), 3);
    int hits = 0;
    for (const tagPoisonHit* hit = layer->m_pPoisonList; hit; hit = hit->next) ++hits;
    EXPECT_EQ(hits, 7);
    // Newest first: the outbreak went round the poison bubble and reached (2, 3) after the new lander.
    EXPECT_EQ(layer->m_pPoisonList->row, 2);
    EXPECT_EQ(layer->m_pPoisonList->col, 3);
    EXPECT_EQ(layer->m_pPoisonList->damage, 20);
    EXPECT_EQ(layer->m_pPoisonList->next->col, 4);
    EXPECT_EQ(layer->m_pPoisonList->next->damage, 10);
    runFrames(100);
    EXPECT_EQ(labelsShowing(layer, "-20"), 0) << "labels go when their animation ends";
}

TEST_F(Specials, PoisonTakesAPositiveScoreBelowZeroOnceAndStopsWithTheBubble)
{
    GameLayer* layer = startLive(board({{4, 0, {0, 9}}, {4, 1, {1, 9}}, {4, 2, {2, 9}}, {4, 3, {3}},
                                        {4, 4, {4}}, {4, 5, {5, 9}}, {4, 6, {0, 9}}, {4, 7, {1, 9}},
                                        {3, 3, {6}}, {1, 3, {2, 9}}}));
    layer->m_dScore = 5;
    land(layer, 2, 2, 3); // poisoned; its partner below is no neighbour of the poison
    runFrames(1);
    EXPECT_EQ(layer->m_dScore, -5);
    runFrames(305);
    EXPECT_EQ(layer->m_dScore, -5) << "a score of zero or less is left alone";

    // Matched away, the poisoned bubble stops costing; a new bubble in the same cell starts from the old count.
    land(layer, 2, 2, 2);
    EXPECT_FALSE(layer->m_arrBubble[2][3].isOccupied());
    runUntilStill(layer);
    layer->m_dScore = 500;
    runFrames(310);
    EXPECT_EQ(layer->m_dScore, 500);
    land(layer, 4, 2, 3);
    EXPECT_EQ(layer->m_arrBubble[2][3].poisonCount, 2);
    EXPECT_EQ(layer->m_pPoisonList->damage, 20);
}

// ---- cobwebs -------------------------------------------------------------------------------------------------

TEST_F(Specials, TheSpiderEatsTheBubbleThatWokeItThreeSecondsLaterAndWhatItHeldFalls)
{
    // A web in the top row with nothing beside it but the ceiling; (2, 3) will hang from the lander only.
    GameLayer* layer = startLive(board({{4, 0, {0, 9}}, {4, 1, {1, 9}}, {4, 3, {11}}, {4, 6, {0, 9}},
                                        {4, 7, {1, 9}}, {2, 3, {5, 9}}}));
    land(layer, 2, 3, 3);
    ASSERT_EQ(layer->m_vecComWeb.size(), 1u);
    EXPECT_EQ(layer->m_vecComWeb[0].triggered, 1);
    EXPECT_EQ(layer->m_vecComWeb[0].busy, 1);
    BubbleSprite* web = layer->m_arrSprite[4][3];
    ASSERT_NE(web->getAnimal(), nullptr) << "the spider sets out";
    EXPECT_TRUE(layer->m_arrBubble[2][3].isOccupied());

    runFrames(178);
    EXPECT_TRUE(layer->m_arrBubble[3][3].isOccupied());
    EXPECT_EQ(layer->m_vecComWeb[0].busy, 1);
    runFrames(4);
    EXPECT_FALSE(layer->m_arrBubble[3][3].isOccupied()) << "eaten";
    EXPECT_EQ(layer->m_arrSprite[3][3], nullptr);
    EXPECT_EQ(layer->m_vecComWeb[0].triggered, 0);
    EXPECT_EQ(layer->m_vecComWeb[0].busy, 0);
    EXPECT_EQ(web->getAnimal(), nullptr) << "the spider is home";
    EXPECT_EQ(layer->m_arrBubble[5][3].flags, Flags{BUBBLE_CEILING}) << "the ceiling is never prey";
    runFrames(1);
    EXPECT_FALSE(layer->m_arrBubble[2][3].isOccupied()) << "what the eaten bubble held falls";
    EXPECT_GE(dynamicBodies(layer), 1);
}

TEST_F(Specials, OneSpiderPerLandingAndATouchWhileHuntingIsLost)
{
    // Two webs beside the top-row cell (4, 3); the first in the level file goes first.
    GameLayer* layer = startLive(board({{4, 2, {11}}, {4, 4, {11}}, {4, 6, {0, 9}}, {4, 7, {1, 9}}}));
    ASSERT_EQ(layer->m_vecComWeb.size(), 2u);
    const tagCobWeb& first = layer->m_vecComWeb[0];
    const tagCobWeb& second = layer->m_vecComWeb[1];
    ASSERT_EQ(first.col, 2);
    land(layer, 3, 4, 3);
    EXPECT_EQ(first.busy, 1);
    EXPECT_EQ(second.triggered, 1);
    EXPECT_EQ(second.busy, 0) << "awake, waiting for a landing of its own";

    runFrames(30);
    land(layer, 1, 3, 2); // touches only the first web, which is out hunting
    EXPECT_EQ(first.busy, 1);
    EXPECT_EQ(second.busy, 1) << "the awake web attacks in the next landing, wherever it is";

    runFrames(152);
    EXPECT_FALSE(layer->m_arrBubble[4][3].isOccupied()) << "the first spider ate";
    EXPECT_EQ(first.triggered, 0) << "the touch during the hunt is lost";
    EXPECT_EQ(first.busy, 0);
    EXPECT_EQ(second.busy, 1);
    runFrames(30);
    EXPECT_EQ(second.busy, 0) << "its prey had gone: nothing eaten, the spider comes home";
    EXPECT_TRUE(layer->m_arrBubble[3][2].isOccupied()) << "still held by the first web";
}

TEST_F(Specials, AMealInTheFrameOfALandingsRemovalsDropsEachBubbleOnce)
{
    // The landing bursts three and leaves two hanging; a spider's meal running in the same action step before
    // those removals queues the same bubbles again.
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 0, {0, 9}}, {2, 1, {1, 9}}, {2, 2, {1, 9}}, {1, 1, {3, 9}},
                                                 {0, 1, {4, 9}}}));
    land(layer, 1, 2, 3);
    ASSERT_EQ(layer->m_vecSameBubble.size(), 3u);
    ASSERT_EQ(layer->m_vecVacantBubble.size(), 2u);
    layer->getVacantBubble();
    layer->createFallSpriteAnimal();
    runFrames(1);
    EXPECT_EQ(dynamicBodies(layer), 5) << "one falling animal per bubble";
}

TEST_F(Specials, AShotKnockedOutAtTheBottomFreesTheShooter)
{
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 3, {4, 9}}}));
    tap(engine::Vec2(250, 700));
    runFrames(1);
    ASSERT_NE(layer->m_pShootBody, nullptr);
    layer->m_pShootBody->SetTransform(b2Vec2(250.0f / 32, 20.0f / 32), 0.0f);
    runFrames(1);
    EXPECT_EQ(layer->m_pShootSprite, nullptr);
    EXPECT_TRUE(layer->m_bCanShoot);
    tap(engine::Vec2(250, 700));
    runFrames(1);
    EXPECT_NE(layer->m_pShootSprite, nullptr) << "the next shot fires";
}

TEST_F(Specials, AWebThatFallsWhileItsSpiderIsOutNeverEats)
{
    // The web hangs from (3, 3) only, and the lander at (1, 3) hangs from the web: the spider goes for (3, 3).
    GameLayer* layer = startLive(board({{4, 0, {0, 9}}, {4, 1, {1, 9}}, {4, 3, {3, 9}}, {4, 4, {5, 9}},
                                        {3, 3, {5, 9}}, {2, 3, {11}}, {4, 6, {0, 9}}, {4, 7, {1, 9}}}));
    land(layer, 2, 1, 3);
    ASSERT_EQ(layer->m_vecComWeb.size(), 1u);
    ASSERT_EQ(layer->m_vecComWeb[0].busy, 1);
    // Bursting (3, 3) with its group takes the web's hold: the web and the lander fall.
    land(layer, 5, 3, 4);
    EXPECT_EQ(layer->m_vecSameBubble.size(), 3u);
    EXPECT_TRUE(layer->m_vecComWeb.empty()) << "the fallen web's record went with it";
    runUntilStill(layer);
    EXPECT_FALSE(layer->m_arrBubble[2][3].isOccupied());
    EXPECT_FALSE(layer->m_arrBubble[1][3].isOccupied());
    const int kinematic = kinematicBodies(layer);
    runFrames(200); // past the meal's time: none of it runs
    EXPECT_EQ(kinematicBodies(layer), kinematic);
    EXPECT_TRUE(layer->m_arrBubble[4][3].isOccupied());
}

// ---- the end of a level --------------------------------------------------------------------------------------

TEST_F(Specials, ALostLevelStandsStillBehindItsDialog)
{
    // Poison at (3, 1), a cobweb at (3, 6) and a pair of ducks at (3, 3) and (3, 4) under a full top row.
    GameLayer* layer = startLive(board({{4, 0, {0, 9}}, {4, 1, {1, 9}}, {4, 2, {2, 9}}, {4, 3, {3, 9}},
                                        {4, 4, {4, 9}}, {4, 5, {5, 9}}, {4, 6, {0, 9}}, {4, 7, {1, 9}},
                                        {3, 1, {6}}, {3, 6, {11}}, {3, 3, {2, 9}}, {3, 4, {2, 9}}}));
    land(layer, 5, 2, 1); // beside the poison: it spreads and ticks every 5 s
    land(layer, 3, 2, 6); // beside the web: the spider sets out, its meal is 3 s away
    runFrames(1);
    ASSERT_EQ(layer->m_arrBubble[2][1].poisoned, 1);
    ASSERT_EQ(layer->m_vecComWeb[0].busy, 1);
    land(layer, 2, 2, 4); // three ducks burst and fall from the next frame on
    ASSERT_EQ(layer->m_vecSameBubble.size(), 3u);
    layer->m_dRemainBubble = 0;
    runFrames(1);
    ASSERT_EQ(layer->m_bFailure, 1);
    EXPECT_EQ(dynamicBodies(layer), 0) << "nothing is left hanging in mid-air";

    const engine::Node* dialog = nullptr;
    for (const engine::Node* child : layer->getChildren())
        if (dynamic_cast<const FailureDialog*>(child)) dialog = child;
    ASSERT_NE(dialog, nullptr);
    const std::vector<engine::Node*> atTheEnd = layer->getChildren();
    int occupied = 0;
    for (const auto& row : layer->m_arrBubble)
        for (const tagBubble& cell : row) occupied += cell.isOccupied() ? 1 : 0;
    const int score = layer->m_dScore;

    runFrames(6 * 60); // past the meal and the next poison tick
    EXPECT_EQ(layer->m_dScore, score) << "the poison takes no more points";
    int occupiedNow = 0;
    for (const auto& row : layer->m_arrBubble)
        for (const tagBubble& cell : row) occupiedNow += cell.isOccupied() ? 1 : 0;
    EXPECT_EQ(occupiedNow, occupied) << "the spider ate nothing";
    EXPECT_EQ(dynamicBodies(layer), 0);
    // The layer draws its children in this order: nothing new comes after the dialog.
    const std::vector<engine::Node*>& children = layer->getChildren();
    for (auto it = std::find(children.begin(), children.end(), dialog); it != children.end(); ++it)
        EXPECT_NE(std::find(atTheEnd.begin(), atTheEnd.end(), *it), atTheEnd.end())
            << "drawn over the dialog: " << (dynamic_cast<engine::LabelAtlas*>(*it) ? "a label" : "a picture");
    EXPECT_EQ(labelsShowing(layer, "-10"), 0) << "the last loss labels have gone";
}

// ---- swirls --------------------------------------------------------------------------------------------------

TEST_F(Specials, ASwirlIsFullWhenEveryNeighbourInTheGridIsOccupied)
{
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        bool full;
    } cases[] = {
        {"corner, both neighbours", {{1, 0, {0, 9}}, {0, 0, {8}}, {0, 1, {1, 9}}}, true},
        {"corner, one neighbour", {{1, 0, {0, 9}}, {0, 0, {8}}}, false},
        // In the top row the ceiling closes it from above.
        {"top row", {{1, 2, {0, 9}}, {1, 3, {8}}, {1, 4, {1, 9}}, {0, 3, {2, 9}}, {0, 4, {3, 9}}}, true},
        {"top row, one free below", {{1, 2, {0, 9}}, {1, 3, {8}}, {1, 4, {1, 9}}, {0, 4, {3, 9}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = start(levelXml(0, 1, c.nodes));
        ASSERT_EQ(layer->m_vecSwirl.size(), 1u);
        EXPECT_EQ(layer->m_vecSwirl[0].full, c.full ? 1 : 0) << "known from the start";
        EXPECT_EQ(layer->judgeExistNoFullSwirlInCurScreen(), !c.full);
        engine::Director::destroyInstance();
    }
}

TEST_F(Specials, OnlyAnOpenSwirlOnScreenPullsAndFillingItsLastGapStopsThePull)
{
    GameLayer* layer = startLive(levelXml(0, 1, {{1, 0, {0, 9}}, {1, 1, {1, 9}}, {0, 0, {8}}}));
    ASSERT_EQ(layer->m_vecSwirl[0].full, 0);
    // Row 0 sits at 627.5 plus the scroll: the swirl's centre must lie strictly between 250 and 960.
    const float saved = layer->m_fOffsetY;
    struct Band {
        float offset;
        bool pulls;
    } bands[] = {{-377.5f, false}, {-377.0f, true}, {332.0f, true}, {332.5f, false}};
    for (const Band& b : bands) {
        layer->m_fOffsetY = b.offset;
        EXPECT_EQ(layer->judgeExistNoFullSwirlInCurScreen(), b.pulls) << b.offset;
    }
    layer->m_fOffsetY = saved;

    // A shot fired now is pulled toward the free cell beside the swirl.
    tap(engine::Vec2(250, 700));
    runFrames(1);
    ASSERT_NE(layer->m_pShootBody, nullptr);
    EXPECT_EQ(groupOf(layer->m_pShootBody), GROUP_SHOT_PULLED);
    // Chosen at the shot, before the board sank another frame.
    EXPECT_EQ(layer->m_ptAttract.x, layer->calcCircleCenter(0, 1).x);
    EXPECT_NEAR(layer->m_ptAttract.y, layer->calcCircleCenter(0, 1).y, 1.0f);
    runUntilStill(layer);

    // Whatever that shot did, fill the last gap by hand: the next landing's update closes the swirl.
    if (!layer->m_arrBubble[0][1].isOccupied()) land(layer, 4, 0, 1);
    EXPECT_EQ(layer->m_vecSwirl[0].full, 1);
    EXPECT_FALSE(layer->judgeExistNoFullSwirlInCurScreen());
}

namespace {

// A full top row with an open swirl under it at (3, 3); `extra` adds to it.
std::string swirlBoard(std::vector<Node> extra = {})
{
    std::vector<Node> nodes = {{4, 0, {0, 9}}, {4, 1, {1, 9}}, {4, 2, {2, 9}}, {4, 3, {3, 9}},
                               {4, 4, {4, 9}}, {4, 5, {5, 9}}, {4, 6, {0, 9}}, {4, 7, {1, 9}}, {3, 3, {8}}};
    nodes.insert(nodes.end(), extra.begin(), extra.end());
    return board(nodes);
}

} // namespace

TEST_F(Specials, ASwirlTakenByABlastPullsNoMore)
{
    GameLayer* layer = startLive(swirlBoard({{3, 4, {7}}}));
    layer->m_vecBomb[0].armed = 1;
    layer->m_vecBomb[0].countdown = 1;
    land(layer, 0, 2, 4);
    ASSERT_FALSE(layer->m_arrBubble[3][3].isOccupied()) << "the blast took the swirl";
    ASSERT_EQ(layer->m_vecSwirl.size(), 1u) << "its record stays";
    EXPECT_FALSE(layer->judgeExistNoFullSwirlInCurScreen());
    runFrames(2);

    tap(engine::Vec2(250, 700));
    runFrames(1);
    ASSERT_NE(layer->m_pShootBody, nullptr);
    EXPECT_EQ(groupOf(layer->m_pShootBody), GROUP_SHOT) << "it flies straight";
    EXPECT_LT(framesToLand(layer), 30);
}

TEST_F(Specials, AShotLetGoByASwirlEatenInFlightFliesOnAtFullSpeedAndLands)
{
    GameLayer* layer = startLive(swirlBoard());
    tap(engine::Vec2(250, 700));
    runFrames(1);
    b2Body* shot = layer->m_pShootBody;
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(groupOf(shot), GROUP_SHOT_PULLED);
    runFrames(3);
    ASSERT_NE(layer->m_pShootSprite, nullptr);
    // A spider's meal takes the swirl while the shot is on its way.
    layer->cobWebEffectCallBack1(layer, tagRowCol{3, 3});
    runFrames(2);
    ASSERT_NE(layer->m_pShootSprite, nullptr);
    EXPECT_EQ(groupOf(shot), GROUP_SHOT);
    EXPECT_NEAR(shot->GetLinearVelocity().Length(), 56.25f, 1e-3);
    EXPECT_LT(framesToLand(layer), 60);
}

// ---- landing beside the wall ---------------------------------------------------------------------------------

TEST_F(Specials, AShotWedgedAtTheWallLandsBesideTheFirstTouchedBubbleWithRoom)
{
    // Up the left wall a shot can touch a top-row bubble with no free cell beside it together with the bubble
    // below; it must land beside the lower one instead of bouncing back down.
    GameLayer* layer = startLive(board({{4, 0, {0, 9}}, {4, 1, {1, 9}}, {4, 2, {2, 9}}, {4, 3, {3, 9}},
                                        {4, 4, {4, 9}}, {4, 5, {5, 9}}, {4, 6, {0, 9}}, {4, 7, {1, 9}},
                                        {3, 0, {2, 9}}, {3, 1, {3, 9}}}));
    for (int slot = 0; slot < 6; ++slot) {
        int r, c;
        if (BubbleBoard::getNeighbour(4, 0, slot, BubbleBoard::NEIGHBOUR_LANDING, r, c)) {
            ASSERT_TRUE(layer->m_arrBubble[r][c].isOccupied()) << "(4, 0) must have no room beside it";
        }
    }
    b2Body* top = layer->m_arrBody[4][0];
    b2Body* below = layer->m_arrBody[3][0];
    ASSERT_TRUE(top && below);

    loadShot(layer, 4);
    const engine::Vec2 at = layer->m_arrSprite[3][0]->getPosition() + engine::Vec2(-20.0f, 25.0f);
    layer->m_pShootSprite->setPosition(at);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(at.x / PTM_RATIO, at.y / PTM_RATIO);
    layer->m_pShootBody = layer->m_pWorld->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.859375f;
    b2Fixture* shot = layer->m_pShootBody->CreateFixture(&circle, 1.0f);
    layer->m_pShootBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(layer->m_pShootSprite);
    layer->m_pContactListener->m_vecContacts = {{shot, top->GetFixtureList()}, {below->GetFixtureList(), shot}};

    layer->collisionDetection(1.0f / 60.0f);
    EXPECT_EQ(layer->m_pShootSprite, nullptr) << "the shot landed";
    EXPECT_EQ(layer->m_pShootBody, nullptr);
    bool besideBelow = false;
    for (int slot = 0; slot < 6; ++slot) {
        int r, c;
        if (BubbleBoard::getNeighbour(3, 0, slot, BubbleBoard::NEIGHBOUR_LANDING, r, c) &&
            layer->m_arrBubble[r][c].flags == Flags{4, 9})
            besideBelow = true;
    }
    EXPECT_TRUE(besideBelow);
    EXPECT_TRUE(layer->m_pContactListener->m_vecContacts.empty());
}

} // namespace
