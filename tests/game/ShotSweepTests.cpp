// The first shot of shipped levels fired at every whole angle the shooter allows, through the real level scene:
// each lands about as soon as a straight flight to its cell takes, and never above the top row.
#include "Base64.h"
#include "SceneSupport.h"

#include <cmath>
#include <string>
#include <vector>

using gametest::LevelScene;

namespace {

const engine::Vec2 kShooter(250, 170);
constexpr double kPi = 3.14159265358979323846;
constexpr float kShotSpeed = 1800.0f; // points per second

// A release point at `degrees` from the shooter whose distance truncates to 200, so the angle the layer computes
// is the one asked for.
engine::Vec2 releaseAt(double degrees)
{
    const double radians = degrees * kPi / 180.0;
    const float dx = static_cast<float>(200.0 * std::cos(radians));
    const float dy = static_cast<float>(std::sqrt(200.5 * 200.5 - double(dx) * dx));
    return engine::Vec2(kShooter.x + dx, kShooter.y + dy);
}

// The level file of the build's package, decoded as the game decodes it; empty without a package.
std::string shippedLevelXml(const std::string& name)
{
    const std::string package = gametest::packageDir();
    if (package.empty()) return "";
    const std::string story = name.substr(0, name.find('_'));
    const std::string text = gametest::readFile(package + "/LevelData/" + story + "/" + name + ".xml");
    const std::vector<uint8_t> xml = base64Decode(text);
    return std::string(xml.begin(), xml.end());
}

class ShotSweep : public LevelScene, public ::testing::WithParamInterface<const char*> {
protected:
    // The intro at ten frames a second: the board stands still all through it, so only the time counts, and a
    // sweep that builds the level once per angle stays quick.
    static void runIntro()
    {
        for (int i = 0; i < 30; ++i) engine::Director::getInstance()->mainLoop(0.1f);
        runFrames(2);
    }
};

} // namespace

TEST_P(ShotSweep, EveryFirstShotLandsWithinItsStraightFlightTime)
{
    const std::string xml = shippedLevelXml(GetParam());
    if (xml.empty()) GTEST_SKIP() << "CRITTERPOP_PACKAGE does not name a built package";
    for (int degrees = 30; degrees <= 150; ++degrees) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        GameLayer* layer = start(xml);
        runIntro();
        bool before[MAX_ROW][MAX_COL];
        for (int r = 0; r < MAX_ROW; ++r)
            for (int c = 0; c < MAX_COL; ++c) before[r][c] = layer->m_arrBubble[r][c].isOccupied();

        tap(releaseAt(degrees));
        runFrames(1);
        ASSERT_NE(layer->m_pShootSprite, nullptr) << "fired";
        int frames = 0;
        while (layer->m_pShootSprite && frames < 600) {
            runFrames(1);
            ++frames;
        }
        ASSERT_EQ(layer->m_pShootSprite, nullptr) << "still flying after 10 s";

        // The landing cell: empty before, and now either filled or in the group the landing burst.
        int row = -1, col = -1;
        for (int r = 0; r < MAX_ROW; ++r)
            for (int c = 0; c < MAX_COL; ++c) {
                if (before[r][c]) continue;
                bool burst = false;
                for (const tagBubble& b : layer->m_vecSameBubble) burst = burst || (b.row == r && b.col == c);
                if (layer->m_arrBubble[r][c].isOccupied() || burst) {
                    row = r;
                    col = c;
                }
            }
        ASSERT_GE(row, 0) << "the shot was lost without landing";
        EXPECT_LE(row, layer->m_dMaxCol) << "landed above the top row";
        // Unfolded at the walls, the flight is a straight line at the launch angle: it rises at the launch's
        // upward speed from the shooter to the cell's height. A tenth of a second covers the touch being seen
        // a frame later and a cell centre a little below the touch.
        const double rise = layer->calcCircleCenter(row, col).y - kShooter.y;
        const double straight = rise / (kShotSpeed * std::sin(degrees * kPi / 180.0));
        EXPECT_LE(frames * gametest::kFrame, straight + 0.1) << "landed in (" << row << ", " << col << ")";
    }
}

// Two levels of the first story, one whose upper rows start above the screen, and levels of other stories,
// with a swirl that pulls the first shot among them.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, ShotSweep,
                         ::testing::Values("Forest_1", "Forest_5", "Desert_16", "Icemount_12", "Ocean_13",
                                           "Volcano_13"),
                         [](const ::testing::TestParamInfo<const char*>& level) { return std::string(level.param); });
