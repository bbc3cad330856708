// The level's power-up row: ice holds the board, the spider eats where the player aims, the gift pays coins
// for a win; each use is spent from the inventory and on disk at once.
#include "PowerUpBar.h"
#include "SceneSupport.h"
#include "UserData.h"

#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/UserDefault.h"

#include <cmath>
#include <string>
#include <vector>

using gametest::LevelScene;
using gametest::Node;
using gametest::levelXml;

namespace {

class PowerUps : public LevelScene {
protected:
    void SetUp() override
    {
        LevelScene::SetUp();
        ASSERT_TRUE(loadUserData()); // the inventory's table, as the logo scene makes it
    }
    static engine::Vec2 centreOf(const engine::Node* node)
    {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // Where the player's finger rests to aim, without letting go.
    static void aimAt(const engine::Vec2& at)
    {
        engine::Director* director = engine::Director::getInstance();
        director->pushTouchEvent(engine::TouchPhase::Began, 2, at);
        runFrames(1);
        director->pushTouchEvent(engine::TouchPhase::Cancelled, 2, at);
        runFrames(1);
    }
    static void press(const engine::Node* button)
    {
        tap(centreOf(button));
        runFrames(1);
    }
    // The inventory as the next run of the game reads it back.
    static void relaunchInventory()
    {
        resetGameGlobals();
        engine::UserDefault::destroyInstance();
        ASSERT_TRUE(loadUserData());
    }
    static void seconds(float s) { runFrames(static_cast<int>(std::lround(s * 60.0f))); }
};

// A board of one column of four dolphins hanging from the top row, plus the rest of the top row.
std::string columnLevel()
{
    std::vector<Node> nodes;
    for (int col = 0; col < 8; ++col) nodes.push_back({4, col, {col % 2 == 0 ? 2 : 3, 9}});
    for (int row = 0; row < 4; ++row) nodes.push_back({row, 3, {1, 9}});
    return levelXml(0, 4, nodes);
}

} // namespace

TEST_F(PowerUps, IceHoldsTheBoardForTenSecondsOfPlayAndIsSpentAtOnce)
{
    g_iProp_Ice = 2;
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 1, {1, 9}}, {2, 5, {2, 9}}}));
    PowerUpBar* bar = layer->m_pPowerUpBar;
    ASSERT_NE(bar, nullptr);
    engine::LogCapture log;
    press(bar->getIceItem());
    EXPECT_TRUE(bar->isHoldingBoard());
    EXPECT_EQ(g_iProp_Ice, 1);
    EXPECT_TRUE(log.contains("effect ice"));
    // A second while the first holds would be wasted: it is refused.
    press(bar->getIceItem());
    EXPECT_EQ(g_iProp_Ice, 1);

    const float held = layer->m_fOffsetY;
    seconds(4.0f);
    EXPECT_EQ(layer->m_fOffsetY, held);
    // A pause stops the count.
    layer->pauseCallBack(nullptr);
    seconds(5.0f);
    layer->pauseCallBack(nullptr);
    EXPECT_NEAR(bar->getIceLeft(), 6.0f - 2.0f / 60.0f, 0.05f);
    seconds(5.9f);
    EXPECT_EQ(layer->m_fOffsetY, held);
    seconds(0.3f);
    EXPECT_FALSE(bar->isHoldingBoard());
    EXPECT_LT(layer->m_fOffsetY, held) << "the board sinks again";

    relaunchInventory();
    EXPECT_EQ(g_iProp_Ice, 1);
}

TEST_F(PowerUps, SpiderEatsTheLowestBubbleOfTheAimedColumn)
{
    struct Case {
        const char* name;
        bool offTheWall;
        engine::Vec2 aim; // unless off the wall
        int row, col;     // the cell eaten
    };
    const Case cases[] = {
        {"straight at the column of dolphins", false, {244, 600}, 0, 3},
        {"at a column that holds only the top row", false, {60, 600}, 4, 0},
        // The sight line folds off the wall as a shot would and comes back to the column of dolphins.
        {"off the left wall", true, {}, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iProp_Sprite = 1;
        GameLayer* layer = startLive(columnLevel());
        PowerUpBar* bar = layer->m_pPowerUpBar;
        engine::Vec2 aim = c.aim;
        if (c.offTheWall) {
            // Aim at the lowest dolphin's mirror image beyond the left wall, where a shot's centre turns back
            // 27.5 points from it.
            const engine::Vec2 lowest = layer->calcCircleCenter(0, 3);
            const engine::Vec2 mirrored(2 * 27.5f - lowest.x, lowest.y);
            aim = engine::Vec2(250, 170) + (mirrored - engine::Vec2(250, 170)) * 0.5f;
        }
        aimAt(aim);
        const tagRowCol prey = bar->findSpiderPrey();
        EXPECT_EQ(prey.row, c.row);
        EXPECT_EQ(prey.col, c.col);
        engine::LogCapture log;
        press(bar->getSpiderItem());
        EXPECT_EQ(g_iProp_Sprite, 0);
        EXPECT_EQ(layer->m_pShootSprite, nullptr) << "the tap on the row fires nothing";
        EXPECT_TRUE(layer->m_arrBubble[c.row][c.col].isOccupied()) << "the spider takes its time";
        seconds(0.6f);
        EXPECT_FALSE(layer->m_arrBubble[c.row][c.col].isOccupied());
        EXPECT_TRUE(log.contains("effect bite"));
        engine::Director::destroyInstance();
    }

}

TEST_F(PowerUps, SpiderWithNothingToEatStaysInItsBox)
{
    g_iProp_Sprite = 1;
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 0, {1, 9}}}));
    // Only the ceiling is left under this aim once the bubble is gone.
    layer->m_arrBubble[2][0].flags.clear();
    aimAt({250, 600});
    EXPECT_EQ(layer->m_pPowerUpBar->findSpiderPrey().row, -1);
    press(layer->m_pPowerUpBar->getSpiderItem());
    EXPECT_EQ(g_iProp_Sprite, 1);
}

TEST_F(PowerUps, AGiftIsOneALevelSpentAtOnceAndPaysOnlyWhenTheLevelIsWon)
{
    // Bought for 60 coins, a gift that paid 100 at once could be used, the level left and the next one used for
    // ever.
    enum End { kWon, kLost, kLeft };
    struct Case {
        const char* name;
        End end;
        int coins; // after the level, in the game and on disk
    } cases[] = {{"won", kWon, 400}, {"lost", kLost, 300}, {"left for the same level again", kLeft, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iProp_Gift = 2;
        g_iCoin = 300;
        ASSERT_TRUE(changeCoins(0)); // both stored
        GameLayer* layer = startLive(levelXml(0, 2, {{2, 2, {1, 9}}, {2, 3, {1, 9}}}));
        PowerUpBar* bar = layer->m_pPowerUpBar;
        press(bar->getGiftItem());
        press(bar->getGiftItem());
        EXPECT_EQ(g_iProp_Gift, 1) << "one gift a level";
        EXPECT_TRUE(bar->isGiftUsed());
        EXPECT_FALSE(bar->getGiftItem()->isEnabled());
        EXPECT_EQ(g_iCoin, 300) << "the coins wait for the win";
        EXPECT_EQ(gametest::storedInventory(folders), "0|300|1|0|0|0|0\n") << "spent on disk at once";

        engine::LogCapture log;
        if (c.end == kWon) land(layer, 1, 2, 4);
        if (c.end == kLost) layer->m_dRemainBubble = 0;
        if (c.end == kLeft) {
            layer->pauseCallBack(nullptr);
            layer = startLive(levelXml(0, 2, {{2, 2, {1, 9}}, {2, 3, {1, 9}}})); // as its Retry does
            EXPECT_TRUE(layer->m_pPowerUpBar->getGiftItem()->isEnabled()) << "a new level takes a gift again";
        }
        runUntilStill(layer);
        runFrames(2);
        EXPECT_EQ(layer->m_bVictory, c.end == kWon ? 1 : 0);
        EXPECT_EQ(g_iCoin, c.coins);
        EXPECT_EQ(log.contains("effect coin"), c.end == kWon) << "the coins rise from the gift's button";
        relaunchInventory();
        EXPECT_EQ(g_iCoin, c.coins);
        EXPECT_EQ(g_iProp_Gift, 1);
        engine::Director::destroyInstance();
    }
}

TEST_F(PowerUps, TheRowWaitsForTheLiveLevelAndASpentButtonTakesItsTap)
{
    g_iProp_Ice = 1;
    GameLayer* layer = start(levelXml(0, 2, {{2, 1, {1, 9}}}));
    runFrames(1);
    PowerUpBar* bar = layer->m_pPowerUpBar;
    ASSERT_NE(bar, nullptr);
    press(bar->getIceItem()); // during the intro
    EXPECT_EQ(g_iProp_Ice, 1);
    runFrames(gametest::kIntroFrames);
    layer->pauseCallBack(nullptr);
    press(bar->getIceItem()); // while paused
    EXPECT_EQ(g_iProp_Ice, 1);
    layer->pauseCallBack(nullptr);

    // With none owned the button is greyed, and a tap on it still does not reach the aiming underneath.
    EXPECT_FALSE(bar->getGiftItem()->isEnabled());
    press(bar->getGiftItem());
    runFrames(2);
    EXPECT_EQ(layer->m_pShootSprite, nullptr);
    EXPECT_FALSE(layer->m_bTouchEnded);
    EXPECT_EQ(g_iCoin, 300);
}
