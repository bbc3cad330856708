// The robot player against the real level scene: its shot model lands where the physics world lands a shot, it
// clears a board with a finger's touches and keeps its account, and it lets go the moment a person acts.
#include "RobotPlayer.h"
#include "SceneSupport.h"
#include "ShotPredictor.h"

#include "engine/Director.h"
#include "engine/Json.h"
#include "engine/TouchDispatcher.h"

#include <cmath>
#include <string>
#include <vector>

using gametest::kFrame;
using gametest::LevelScene;
using gametest::levelXml;
using gametest::Node;

namespace {

const double kPi = 3.14159265358979;

engine::Vec2 releaseAt(double degrees)
{
    const double radians = degrees * kPi / 180.0;
    return engine::Vec2(float(SHOOTER_X + 200.0 * std::cos(radians)), float(SHOOTER_Y + 200.0 * std::sin(radians)));
}

// A board with a gap in its lowest rows, so that aims a few degrees apart land in different cells.
std::string gappedBoard()
{
    std::vector<Node> nodes;
    for (int row = 6; row <= 8; ++row)
        for (int col = 0; col < 8; ++col) nodes.push_back({row, col, {(row + col) % 3, 9}});
    for (int col : {0, 1, 2, 5, 6, 7}) nodes.push_back({5, col, {col % 3, 9}});
    for (int col : {0, 7}) nodes.push_back({4, col, {1, 9}});
    return levelXml(0, 8, nodes);
}

class Robot : public LevelScene {
protected:
    // Fires at `release` on the next frame and flies the shot to its end; the cell it landed in, or (-1, -1).
    std::pair<int, int> fly(GameLayer* layer, const engine::Vec2& release)
    {
        const int landings = layer->m_dLandings;
        tap(release, RobotPlayer::kTouchId);
        runFrames(1);
        EXPECT_NE(layer->m_pShootSprite, nullptr) << "fired";
        for (int i = 0; i < 600 && layer->m_pShootSprite; ++i) runFrames(1);
        if (layer->m_dLandings == landings) return {-1, -1};
        return {layer->m_dLastLandRow, layer->m_dLastLandCol};
    }
    // The predictor for a shot fired on the next frame, as the robot sets it up.
    static ShotPredictor predictorFor(const GameLayer* layer)
    {
        BubbleBoard board = *layer;
        const float sink = layer->boardVelocity() * PTM_RATIO;
        board.m_fOffsetY += sink * kFrame;
        engine::Vec2 attract(-1.0f, -1.0f);
        const tagRowCol pull = layer->attractedCell();
        if (layer->judgeExistNoFullSwirlInCurScreen() && pull.row >= 0)
            attract = board.calcCircleCenter(pull.row, pull.col);
        return ShotPredictor(board, sink, attract, kFrame);
    }
    static int activeTouches()
    {
        return static_cast<int>(engine::Director::getInstance()->getTouchDispatcher()->getActiveTouchCount());
    }
};

} // namespace

TEST_F(Robot, PredictedLandingsAreWhereTheGameLandsTheShot)
{
    // Straight shots into the board and through its gap, and shots off either wall.
    for (double degrees : {32.0, 45.0, 60.0, 70.0, 78.0, 84.0, 90.0, 93.0, 97.0, 103.0, 108.0, 120.0, 135.0, 148.0}) {
        SCOPED_TRACE(degrees);
        GameLayer* layer = startLive(gappedBoard());
        const ShotPredictor predictor = predictorFor(layer);
        int row = -1, col = -1;
        ASSERT_TRUE(predictor.landing(GameLayer::aimAt(releaseAt(degrees)), row, col));
        EXPECT_EQ(fly(layer, releaseAt(degrees)), std::make_pair(row, col));
    }
}

TEST_F(Robot, APulledShotIsPredictedIntoTheSwirlsFreeCell)
{
    // An open swirl hanging below the board pulls every shot toward the free cell beside it nearest the shooter.
    std::vector<Node> nodes;
    for (int col = 0; col < 8; ++col) nodes.push_back({6, col, {col % 2, 9}});
    for (int col = 0; col < 8; ++col) nodes.push_back({5, col, {col % 2, 9}});
    nodes.push_back({4, 3, {8}});
    for (double degrees : {60.0, 90.0, 125.0}) {
        SCOPED_TRACE(degrees);
        GameLayer* layer = startLive(levelXml(0, 6, nodes));
        const ShotPredictor predictor = predictorFor(layer);
        ASSERT_TRUE(predictor.pulled());
        int row = -1, col = -1;
        ASSERT_TRUE(predictor.landing(GameLayer::aimAt(releaseAt(degrees)), row, col));
        EXPECT_EQ(fly(layer, releaseAt(degrees)), std::make_pair(row, col));
    }
}

TEST_F(Robot, ClearsABoardWithAFingersTouchesAndKeepsItsAccount)
{
    std::vector<Node> nodes;
    for (int row = 3; row <= 4; ++row)
        for (int col = 0; col < 8; ++col) nodes.push_back({row, col, {col < 4 ? 0 : 2, 9}});
    GameLayer* layer = start(levelXml(0, 4, nodes));
    RobotPlayer::Pace quick;
    quick.shotInterval = 0.5f;
    quick.aimHold = 0.1f;
    engine::RefPtr<RobotPlayer> robot = RobotPlayer::create(quick);
    for (int i = 0; i < 60 * 60 && layer->m_bVictory == 0 && layer->m_bFailure == 0; ++i) runFrames(1);
    ASSERT_EQ(layer->m_bVictory, 1);

    // Every shot that left the shooter is the robot's, and each one landed somewhere it wrote down.
    EXPECT_EQ(robot->getShots(), 59 - layer->m_dRemainBubble);
    EXPECT_EQ(robot->getShots(), layer->m_dLandings);
    EXPECT_EQ(robot->getPredicted(), robot->getShots());
    for (const tagRobotShot& shot : robot->getShotLog()) {
        EXPECT_TRUE(shot.finished);
        EXPECT_GE(shot.landedRow, 0);
    }
    EXPECT_GE(robot->getAgreed() * 10, robot->getShots() * 9) << "nine in ten land where the robot said";
    EXPECT_FALSE(robot->hasHandedOver());
    engine::Json bot = engine::Json::object();
    robot->fillState(bot);
    EXPECT_EQ(bot.dump(), "{\"shots\":" + std::to_string(robot->getShots()) + ",\"predicted\":" +
                              std::to_string(robot->getShots()) + ",\"agreed\":" + std::to_string(robot->getAgreed()) +
                              "}");
}

TEST_F(Robot, AKeyWhileItAimsDropsTheAimAndHandsOver)
{
    GameLayer* layer = startLive(gappedBoard());
    RobotPlayer::Pace slow;
    slow.aimHold = 1.0f;
    engine::RefPtr<RobotPlayer> robot = RobotPlayer::create(slow);
    for (int i = 0; i < 30 && activeTouches() == 0; ++i) runFrames(1);
    ASSERT_EQ(activeTouches(), 1) << "the robot's finger is down";
    const int remain = layer->m_dRemainBubble;
    engine::Director::getInstance()->pushKeyEvent(engine::KeyCode::Menu);
    runFrames(5 * 60);
    EXPECT_TRUE(robot->hasHandedOver());
    EXPECT_EQ(activeTouches(), 0) << "its touch was cancelled";
    EXPECT_EQ(layer->m_dRemainBubble, remain) << "and never fired";
    EXPECT_EQ(robot->getShots(), 0);
}

TEST_F(Robot, APersonsTouchHandsOverButTheShotInFlightIsStillCounted)
{
    GameLayer* layer = startLive(gappedBoard());
    engine::RefPtr<RobotPlayer> robot = RobotPlayer::create();
    for (int i = 0; i < 120 && !layer->m_pShootSprite; ++i) runFrames(1);
    ASSERT_NE(layer->m_pShootSprite, nullptr) << "the robot fired";
    // A finger goes down and stays: it aims, it does not fire.
    engine::Director::getInstance()->pushTouchEvent(engine::TouchPhase::Began, 0, engine::Vec2(200, 500));
    runFrames(6 * 60);
    EXPECT_TRUE(robot->hasHandedOver());
    ASSERT_EQ(robot->getShots(), 1);
    EXPECT_TRUE(robot->getShotLog()[0].finished);
    EXPECT_EQ(robot->getShotLog()[0].landedRow, layer->m_dLastLandRow);
    EXPECT_EQ(layer->m_dLandings, 1) << "no shot after the person's touch";
}
