/*
 * Starts the game through createGameApplication() and steps it frame by frame, checking the first
 * screens, save files, scaling, music, pausing and a packaged level. launch() builds the app from
 * its options and finishes launching; the tests then move time on with runFrames() and read the
 * director, the audio backend or the JSON from fillState(). The director, the audio engine and the
 * g_ settings are global, so whatever start-up reads has to be in place before launch(). Tests
 * that need a built package skip themselves when there is none.
 */
#include "GameApp.h"
#include "GameLayer.h"
#include "LogoLayer.h"
#include "StartLayer.h"
#include "SceneSupport.h"

#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TransitionScene.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

using gametest::SceneFixture;
using gametest::kFrame;

namespace {

class AppRun : public SceneFixture {
protected:
    void TearDown() override
    {
        // The app goes first, so its destructor runs while the fixture's set-up is still there.
        app.reset();
        SceneFixture::TearDown();
    }
    // The assertion inside ends this helper, not the test that called it.
    void launch(const std::string& start, int story = 0, int level = 0)
    {
        GameLaunchOptions options;
        options.start = start;
        options.story = story;
        options.level = level;
        // The factory returns a more general pointer; the cast gives access to GameApp's own
        // methods, and `app` takes ownership.
        app.reset(static_cast<GameApp*>(createGameApplication(options)));
        ASSERT_TRUE(app->applicationDidFinishLaunching());
    }
    // The cast is unchecked, so this holds only while the null backend is installed.
    engine::NullAudioBackend* audio() const
    {
        return static_cast<engine::NullAudioBackend*>(engine::AudioEngine::getInstance()->getBackend());
    }
    std::unique_ptr<GameApp> app;
};

} // namespace

TEST_F(AppRun, LogoThenTheTitleScreenWithoutATransition)
{
    engine::LogCapture log;
    launch("logo", 2, 2);
    EXPECT_TRUE(log.contains("x: 1.000000; y: 1.000000; scale: 1.000000"));
    EXPECT_TRUE(gametest::readFile(folders.writable() + "UserData.db").size() > 0);
    EXPECT_EQ(engine::Director::getInstance()->getDesignResolutionSize(), engine::Size(540, 960));
    EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 60.0);
    // Gives the first child of the running scene, or null when there is no scene or it is empty.
    auto runningLayer = [] {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    };
    runFrames(170); // 2.83 s: still the logo
    EXPECT_NE(dynamic_cast<LogoLayer*>(runningLayer()), nullptr);
    runFrames(10);  // 3.0 s: the logo has handed over
    EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    EXPECT_NE(dynamic_cast<StartLayer*>(runningLayer()), nullptr);
    EXPECT_TRUE(g_bAllowedExit) << "the title's buttons work at once";
    EXPECT_EQ(GameApp::runningGameLayer(), nullptr);
    // A static outlives the test, so it is set for whichever test runs next.
    StartLayer::isFirstIn = true;
}

TEST_F(AppRun, TemporariesOfKilledSavesAreGoneAfterTheNextStart)
{
    // Names with and without a random ending, from several save files, must all be cleared by the
    // launch.
    for (const char* name :
         {"UserDefault.xml.tmpAb12Cd", "UserDefault.xml.tmpQq0Z9x", "levelConfig.xml.tmp", "bestScores.xml.tmpX1y2Z3"})
        folders.writeWritableFile(name, "half a save");
    // The real save must survive the clean-up and still be read: its 12 turns up in g_iCoin below.
    folders.writeWritableFile("UserDefault.xml", "<userDefault><entry key=\"num\" value=\"12\"/></userDefault>");
    launch("logo");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folders.writable()))
        left.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order. UserData.db was not written by the test; the launch
    // creates it.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"UserData.db", "UserDefault.xml"}));
    EXPECT_EQ(g_iCoin, 12);
}

TEST_F(AppRun, WideScreenKeepsTheWholeDesignArea)
{
    engine::Director::getInstance()->setFrameSize(1200, 1920);
    engine::LogCapture log;
    launch("logo");
    // 1200 / 540 is 2.22 and 1920 / 960 is 2. The smaller factor wins, so the design covers 1080 x
    // 1920 pixels and 120 pixels of width are left over.
    EXPECT_TRUE(log.contains("x: 2.222222; y: 2.000000; scale: 2.000000"));
    EXPECT_EQ(engine::Director::getInstance()->getVisibleSize(), engine::Size(540, 960));
    EXPECT_EQ(engine::Director::getInstance()->getVisibleOrigin(), engine::Vec2(0, 0));
}

TEST_F(AppRun, BackgroundSavesAndPausesForegroundResumes)
{
    folders.writePackageFile("music/Game_Back.ogg", "not really music");
    launch("level");
    runFrames(1);
    EXPECT_EQ(audio()->getMusicPath(), folders.package() + "music/Game_Back.ogg");
    EXPECT_TRUE(audio()->isMusicLooping());
    g_iProp_Ice = 2;
    app->applicationDidEnterBackground();
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(audio()->isMusicPaused());
    // The paused director holds the level where it is.
    GameLayer* layer = GameApp::runningGameLayer();
    ASSERT_NE(layer, nullptr);
    // Five seconds, well past the 170 frames that are enough to start the level once the game
    // resumes.
    runFrames(300);
    EXPECT_FALSE(layer->m_bStart);
    app->applicationWillEnterForeground();
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_FALSE(audio()->isMusicPaused());
    runFrames(170);
    EXPECT_TRUE(layer->m_bStart);

    // With music switched off, the music stays paused across the round trip.
    g_bAllowedMusic = false;
    // Paused by hand, so the check below shows that returning to the foreground did not resume it.
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    app->applicationDidEnterBackground();
    app->applicationWillEnterForeground();
    EXPECT_TRUE(audio()->isMusicPaused());

    engine::Json state = engine::Json::object();
    app->fillState(state);
    EXPECT_NE(state.dump().find("\"inventory\":{\"coin\":300,\"gift\":0,\"wsheet\":0,\"ysheet\":0,\"ice\":2,"
                                "\"sprite\":0}"),
              std::string::npos)
        << state.dump();
    EXPECT_NE(state.find("level"), nullptr);
}

TEST_F(AppRun, MusicOffAtStartPausesTheLevelMusicAtOnce)
{
    folders.writePackageFile("music/Game_Back.ogg", "not really music");
    g_bAllowedMusic = false;
    // No frame is run afterwards, so the pause has to happen during the launch itself.
    launch("level");
    EXPECT_TRUE(audio()->isMusicPaused());
}

TEST_F(AppRun, PackagedLevelAfterTenSeconds)
{
    const std::string package = gametest::packageDir();
    if (package.empty()) GTEST_SKIP() << "CRITTERPOP_PACKAGE does not name a built package";
    engine::FileUtils::getInstance()->setPackageRoot(package);
    launch("level", 1, 1);
    GameLayer* layer = GameApp::runningGameLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_GT(layer->m_dMaxCol, 0) << "level 1 of story 1 should be playable";

    // The lowest bubble decides the speed: these numbers hold for a board that starts below y 860.
    float lowest = 0.0f;
    // Takes row 0 as the bottom row. The break leaves just the inner loop; the test on `lowest`
    // stops the outer one.
    for (int row = 0; row < MAX_ROW && lowest == 0.0f; ++row)
        for (int col = 0; col < MAX_COL; ++col)
            if (layer->m_arrBubble[row][col].isOccupied()) {
                lowest = layer->calcCircleCenter(row, col).y;
                break;
            }
    // Counted before time moves on: no shot is fired, so the board must hold the same number
    // afterwards.
    int occupied = 0;
    for (const auto& row : layer->m_arrBubble)
        for (const tagBubble& cell : row) occupied += cell.isOccupied() ? 1 : 0;

    // Lookups made during the launch are not counted, only those of the ten seconds that follow.
    engine::SpriteFrameCache::getInstance()->resetMissCount();
    runFrames(600);
    engine::Json state = engine::Json::object();
    app->fillState(state);
    const engine::Json& level = *state.find("level");
    EXPECT_EQ(level.find("board")->size(), static_cast<std::size_t>(occupied));
    const engine::Json& bodies = *level.find("bodies");
    EXPECT_EQ(bodies.find("static")->asNumber(), 1);
    EXPECT_EQ(bodies.find("kinematic")->asNumber(), occupied);
    EXPECT_EQ(bodies.find("dynamic")->asNumber(), 0);
    EXPECT_TRUE(level.find("start")->asBool());
    if (gametest::packageHasArt()) {
        EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getMissCount(), 0);
    }
    if (lowest <= 860.0f) {
        // 7.2 s of sinking at 6.4 points a second after the 2.8 s intro.
        EXPECT_NEAR(level.find("offsetY")->asNumber(), -6.4 * 7.2, 0.25);
        // Box2D speed in metres a second: at 32 points to the metre, -0.2 is the -6.4 points used
        // above.
        EXPECT_FLOAT_EQ(static_cast<float>(level.find("speed")->asNumber()), -0.2f);
    } else {
        // A board that starts higher sinks faster, so it must be beyond -46.08 by now.
        EXPECT_LT(level.find("offsetY")->asNumber(), -6.4 * 7.2);
    }
    // Every cell of the dump sits on its body.
    const b2Body* top = layer->m_pTopBody;
    // The body's travel in metres, times 32, must match the offset kept in points.
    EXPECT_NEAR((top->GetPosition().y - layer->m_fTopBodyY) * 32.0f, layer->m_fOffsetY, 0.2f);
}

// Uses the plain fixture: building the logo scene is enough to load the sheets, with no app and no
// frames run.
TEST_F(SceneFixture, LogoLoadsEverySheetOfThePackage)
{
    const std::string package = gametest::packageDir("game/game.plist");
    if (package.empty()) GTEST_SKIP() << "CRITTERPOP_PACKAGE does not name a package with its art";
    engine::FileUtils::getInstance()->setPackageRoot(package);
    engine::Scene* scene = LogoLayer::scene();
    ASSERT_NE(scene, nullptr);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"source/logo.plist", "source/Start_Source.plist", "game/game.plist",
                              "animal/SpriteAnimation.plist", "animal/Buff_Source.plist",
                              "source/Level_Source.plist", "source/Store_Source.plist"}) {
        // The cache is asked by resolved path, not by the short name.
        const std::vector<std::string> names =
            cache->getFrameNamesOfSheet(engine::FileUtils::getInstance()->fullPathForFilename(sheet));
        // Checked first, because the loop below would pass on an empty list.
        EXPECT_FALSE(names.empty()) << sheet;
        for (const std::string& name : names) EXPECT_TRUE(cache->hasSpriteFrame(name)) << name;
    }
    for (const char* name : {"logo_0010.png", "Duck/Smile/Smile0006.png", "Swirl0020.png", "high_line.png"})
        EXPECT_TRUE(cache->hasSpriteFrame(name)) << name;
}
