/*
 * Drives a score bar with setProgress(total, gained) and checks its fill, its star sprites and its
 * star level. The two arguments do different work: the gain moves the fill, while the total
 * decides which stars are lit and which level is reported. Each test builds its bar through the
 * fixture's make(), which needs the picture frames registered in SetUp. Star animations advance
 * only when a test calls runSeconds, so positions read right after setProgress are the starting
 * ones.
 */
#include "GameProgress.h"

#include "WidgetSupport.h"

#include "engine/Log.h"
#include "engine/ProgressTimer.h"

#include <cmath>

using widgettest::HostFixture;

namespace {

// A bar 300 points wide, so the marks of 60/120/180-per-bubble scores sit at -50, 50 and 150.
class ScoreBar : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        widgettest::addFrame("bar_bg.png", 300, 30);
        widgettest::addFrame("bar.png", 300, 30);
        widgettest::addFrame("star_bg.png", 30, 30);
        widgettest::addFrame("integration_star.png", 30, 30);
    }
    // The three scores are the totals for one, two and three stars. A mark's x is -150 + 300 *
    // score / l3, so 600 of 1800 gives -50.
    GameProgress* make(int l1, int l2, int l3)
    {
        GameProgress* bar = GameProgress::create(l1, l2, l3);
        host->addChild(bar);
        return bar;
    }
    // A percentage from 0 to 100, not a fraction.
    static float fill(const GameProgress* bar) { return bar->m_pBar->getPercentage(); }
};

} // namespace

TEST_F(ScoreBar, MarksSitAtTheStarScoresAlongTheBar)
{
    // The capture has to exist before make(), because the checked line is logged while the bar is
    // being created.
    engine::LogCapture log;
    GameProgress* bar = make(600, 1200, 1800);
    EXPECT_TRUE(log.contains("pppppppp m_dScoreL1 = 600 m_dScoreL2 = 1200 m_dScoreL3 = 1800"));
    EXPECT_FLOAT_EQ(bar->m_fStarX1, -50.0f);
    EXPECT_FLOAT_EQ(bar->m_fStarX2, 50.0f);
    EXPECT_FLOAT_EQ(bar->m_fStarX3, 150.0f);
    const std::vector<engine::Sprite*> marks = widgettest::spritesShowing(bar, "star_bg.png");
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[0]->getPosition(), engine::Vec2(-50.0f, -20.0f));
    EXPECT_EQ(marks[2]->getPosition(), engine::Vec2(150.0f, -20.0f));
    EXPECT_EQ(bar->m_pBar->getPosition(), engine::Vec2(-2.0f, 0.0f));
    // A midpoint at the left edge with change only in x makes the fill grow rightwards at full
    // height.
    EXPECT_EQ(bar->m_pBar->getMidpoint(), engine::Vec2(0.0f, 0.0f));
    EXPECT_EQ(bar->m_pBar->getBarChangeRate(), engine::Vec2(1.0f, 0.0f));
    EXPECT_EQ(fill(bar), 0.0f);
    EXPECT_EQ(bar->getStarLevel(), 0);
}

TEST_F(ScoreBar, FirstStarJumpsOntoItsMarkAfterASecond)
{
    GameProgress* bar = make(600, 1200, 1800);
    bar->setProgress(600, 600);
    EXPECT_NEAR(fill(bar), 100.0f / 3.0f, 1e-3);
    EXPECT_EQ(bar->getStarLevel(), 1);
    ASSERT_NE(bar->m_pStar1, nullptr);
    EXPECT_EQ(bar->m_pStar2, nullptr);
    EXPECT_TRUE(widgettest::showsFrame(bar->m_pStar1, "integration_star.png"));
    EXPECT_EQ(bar->m_pStar1->getParent(), bar);

    // The star exists at once but waits at its starting point with scale 0. After 0.9 s it has not
    // begun to move; 0.9 + 1.2 = 2.1 s in total is enough for the jump to finish.
    runSeconds(0.9f);
    EXPECT_EQ(bar->m_pStar1->getPosition(), engine::Vec2(30.0f, 100.0f));
    EXPECT_EQ(bar->m_pStar1->getScale(), 0.0f);
    runSeconds(1.2f);
    EXPECT_EQ(bar->m_pStar1->getPosition(), engine::Vec2(-50.0f, -20.0f));
    EXPECT_EQ(bar->m_pStar1->getScale(), 1.0f);

    // Lighting again keeps the one star.
    engine::Sprite* star = bar->m_pStar1;
    // Both routes to star 1 are tried: a further gain past the mark and a direct call. The sprite
    // count would also reveal a second star left among the children.
    bar->setProgress(700, 100);
    bar->LightsStar1();
    EXPECT_EQ(bar->m_pStar1, star);
    EXPECT_EQ(widgettest::spritesShowing(bar, "integration_star.png").size(), 1u);
}

TEST_F(ScoreBar, ThirdStarSetsOutFromItsOwnCorner)
{
    GameProgress* bar = make(600, 1200, 1800);
    // One gain that passes three marks lights three stars in the same call.
    bar->setProgress(1800, 1800);
    ASSERT_NE(bar->m_pStar3, nullptr);
    EXPECT_EQ(bar->m_pStar2->getPosition(), engine::Vec2(30.0f, 100.0f));
    EXPECT_EQ(bar->m_pStar3->getPosition(), engine::Vec2(100.0f, 30.0f));
    runSeconds(2.1f);
    EXPECT_EQ(bar->m_pStar3->getPosition(), engine::Vec2(150.0f, -20.0f));
    EXPECT_EQ(bar->getStarLevel(), 3);
}

TEST_F(ScoreBar, PoisonLossesKeepLitStarsAndTheStarLevelRule)
{
    // score, gained -> stars lit, star level
    struct Step {
        // The rows run in order on one bar, and each score is the previous score plus gained, so
        // reordering them changes the expected levels.
        int score;
        int gained;
        bool lit2;
        int level;
    };
    const Step steps[] = {
        {1300, 1300, true, 2}, // just above the second mark
        {900, -400, true, 1},  // poison: star 2 stays lit, but the level drops to 1
        {1300, 400, true, 2},
        {300, -1000, true, 2}, // below the first mark the level keeps its last value
        {300, 0, true, 2},
    };
    GameProgress* bar = make(600, 1200, 1800);
    for (const Step& s : steps) {
        bar->setProgress(s.score, s.gained);
        EXPECT_EQ(bar->m_pStar2 != nullptr, s.lit2) << s.score;
        EXPECT_EQ(bar->getStarLevel(), s.level) << s.score;
    }
    EXPECT_NE(bar->m_pStar1, nullptr);
    EXPECT_EQ(bar->m_pStar3, nullptr);
    // The fill followed the signed changes down to 300 of 1800, about 16.7, although two stars are
    // still lit.
    EXPECT_NEAR(fill(bar), 100.0f * 300.0f / 1800.0f, 1e-3);
}

TEST_F(ScoreBar, FillMovesByTheChangeAndIsHeldAtItsEnds)
{
    GameProgress* bar = make(600, 1200, 1800);
    // 2700 of 1800 would be 150 percent and is cut to 100. The loss of 180 is 10 percent, taken
    // from that cut value, hence 90.
    bar->setProgress(2700, 2700);
    EXPECT_EQ(fill(bar), 100.0f);
    // The first loss lowers the fill although the total is still beyond the three-star score.
    bar->setProgress(2520, -180);
    EXPECT_NEAR(fill(bar), 90.0f, 1e-3);
    EXPECT_EQ(bar->getStarLevel(), 3);

    GameProgress* other = make(600, 1200, 1800);
    // -90 would be -5 percent and is held at 0. The gain of 180 then adds 10 percent, whereas a
    // fill worked out from the total of 90 would be 5.
    other->setProgress(-90, -90);
    EXPECT_EQ(fill(other), 0.0f);
    other->setProgress(90, 180);
    EXPECT_NEAR(fill(other), 10.0f, 1e-3); // the earlier loss below 0 was not remembered
}

TEST_F(ScoreBar, ZeroGainOnlyLightsAStarThatIsDue)
{
    GameProgress* bar = make(600, 1200, 1800);
    // A total of 500 would be about 28 percent, but with no gain the fill stays where it was.
    bar->setProgress(500, 0);
    EXPECT_EQ(fill(bar), 0.0f);
    EXPECT_EQ(bar->m_pStar1, nullptr);
    EXPECT_EQ(bar->getStarLevel(), 0);
    // A total that already reaches the first mark lights its star even without a gain.
    bar->setProgress(600, 0);
    EXPECT_EQ(fill(bar), 0.0f);
    EXPECT_NE(bar->m_pStar1, nullptr);
    EXPECT_EQ(bar->getStarLevel(), 1);
}

TEST_F(ScoreBar, LevelWithoutStarScoresShowsAFullBarWithMarksAtTheThirds)
{
    // With a top score of 0 there is no ratio to compute, so the marks take fixed places and the
    // fill starts at 100. No star is lit until a total is reported.
    GameProgress* bar = make(0, 0, 0);
    EXPECT_FLOAT_EQ(bar->m_fStarX1, -50.0f);
    EXPECT_FLOAT_EQ(bar->m_fStarX2, 50.0f);
    EXPECT_FLOAT_EQ(bar->m_fStarX3, 150.0f);
    EXPECT_EQ(fill(bar), 100.0f);
    EXPECT_EQ(bar->getStarLevel(), 0);

    // Every score change leaves the fill full and finite; any total of 0 or more has reached all marks.
    bar->setProgress(-60, -60);
    EXPECT_EQ(fill(bar), 100.0f);
    EXPECT_EQ(bar->getStarLevel(), 0);
    bar->setProgress(0, 60);
    // Dividing the gain of 60 by a top score of 0 would give infinity.
    EXPECT_TRUE(std::isfinite(fill(bar)));
    EXPECT_EQ(fill(bar), 100.0f);
    EXPECT_EQ(bar->getStarLevel(), 3);
    runSeconds(2.1f);
    EXPECT_EQ(bar->m_pStar3->getPosition(), engine::Vec2(150.0f, -20.0f));
}
