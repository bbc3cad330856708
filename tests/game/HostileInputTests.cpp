// Damaged and hostile files and input through the real readers and scenes: each gets a clear log line and a
// safe fallback, never a crash, a hang or memory exhaustion.
#include "BubbleBoard.h"
#include "LevelLayer.h"
#include "SceneSupport.h"

#include "engine/AutoreleasePool.h"
#include "engine/Log.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using gametest::LevelScene;
using gametest::SceneFixture;
using gametest::TempFolders;
using gametest::levelXml;

namespace {

std::string deeplyNested(int depth)
{
    std::string xml = "<?xml version=\"1.0\"?>\n";
    for (int i = 0; i < depth; ++i) xml += "<a>";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml;
}

// One way of spoiling a file the game reads, and what the log must say about it.
struct Damage {
    const char* what;
    std::function<void(const std::string& path)> apply;
    const char* reason;
};

std::vector<Damage> damages(const std::string& validXml)
{
    return {
        {"a folder in its place", [](const std::string& p) { std::filesystem::create_directories(p); },
         "is a directory"},
        {"a FIFO in its place", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is not a regular file"},
        {"50,000 nested elements", [](const std::string& p) { TempFolders::writeFile(p, deeplyNested(50000)); },
         "nested too deeply"},
        // TinyXML reads past the end of its buffer over the cut-short sequence (valgrind sees it).
        {"cut short in a UTF-8 sequence",
         [validXml](const std::string& p) { TempFolders::writeFile(p, validXml.substr(0, validXml.size() / 2) + "\xF0"); },
         "a UTF-8 sequence is cut short"},
    };
}

class HostileFiles : public SceneFixture {};

} // namespace

TEST_F(HostileFiles, ALevelFileThatCannotBeTrustedLeavesTheBoardEmpty)
{
    const std::string xml = levelXml(0, 2, {{0, 0, {3, 9}}, {2, 7, {5, 9}}});
    for (const Damage& d : damages(xml)) {
        SCOPED_TRACE(d.what);
        TempFolders folders;
        d.apply(folders.writable() + "Forest_1.xml");
        // Only a regular file counts as a level file at all.
        const bool regular = std::filesystem::is_regular_file(folders.writable() + "Forest_1.xml");
        auto board = std::make_unique<BubbleBoard>();
        engine::LogCapture log;
        board->loadLevel(1, 1);
        EXPECT_TRUE(log.contains(regular ? d.reason : "file not exist"));
        EXPECT_EQ(board->m_dMaxCol, -1);
        for (int r = 0; r < MAX_ROW; ++r)
            for (int c = 0; c < MAX_COL; ++c) EXPECT_TRUE(board->m_arrBubble[r][c].flags.empty()) << r << "," << c;
    }
}

TEST_F(HostileFiles, AProgressFileThatCannotBeTrustedIsTakenFromThePackageByTheLevelSelection)
{
    const std::string stories = gametest::readFile(std::string(GAME_TEST_FIXTURES) + "/progress/storyConfig.xml");
    const std::string levels = gametest::readFile(std::string(GAME_TEST_FIXTURES) + "/progress/levelConfig.xml");
    for (const char* name : {"storyConfig.xml", "levelConfig.xml"}) {
        for (const Damage& d : damages(std::string(name) == "storyConfig.xml" ? stories : levels)) {
            SCOPED_TRACE(std::string(name) + ": " + d.what);
            TempFolders folders;
            folders.writePackageFile("storyConfig.xml", stories);
            folders.writePackageFile("levelConfig.xml", levels);
            folders.writeWritableFile("storyConfig.xml", stories);
            folders.writeWritableFile("levelConfig.xml", levels);
            std::filesystem::remove(folders.writable() + name);
            d.apply(folders.writable() + name);
            // A folder or FIFO is no progress file at all; a regular file is read, refused and set aside.
            const bool regular = std::filesystem::is_regular_file(folders.writable() + name);
            engine::AutoreleasePool::PoolScope pool;
            engine::LogCapture log;
            ASSERT_NE(LevelLayer::create(), nullptr);
            if (regular) {
                EXPECT_TRUE(log.contains(folders.writable() + name + ": " + d.reason)) << d.reason;
            }
            const XmlManager* xml = shareXmlManager();
            ASSERT_EQ(xml->m_vecStory.size(), 2u);
            EXPECT_EQ(xml->m_vecStory[0].m_dLevelNum, 3);
            EXPECT_EQ(xml->m_vecLevelStar, std::vector<int>{0});
        }
    }
}

TEST_F(HostileFiles, CountsInTheStoryFileAreClampedToWhatThePackageHolds)
{
    std::string stories = "<?xml version=\"1.0\"?>\n<stories>\n";
    for (const char* levels : {"2147483647", "-3", "20", "20", "20", "20", "20"})
        stories += std::string("<story><t>T.png</t><o>O.png</o><l>L.png</l><locked>0</locked><passed>0</passed><levels>") +
                   levels + "</levels></story>\n";
    // With levelConfig.xml readable the two files are mended together; broken (and no packaged copy to restore
    // it from), the stories are still read.
    for (const char* levels : {"<levels><story id=\"1\"><item>0</item></story></levels>", "not xml at all"}) {
        SCOPED_TRACE(levels);
        TempFolders files;
        files.writeWritableFile("storyConfig.xml", stories + "</stories>\n");
        files.writeWritableFile("levelConfig.xml", levels);
        engine::AutoreleasePool::PoolScope pool;
        engine::LogCapture log;
        LevelLayer* layer = LevelLayer::create();
        ASSERT_NE(layer, nullptr);
        // Without a packaged count for the story, the most a level button can number.
        EXPECT_EQ(layer->m_pLevelItems.size(), 99u);
        EXPECT_TRUE(log.contains("story 1: 2147483647 levels clamped to 99"));
        EXPECT_TRUE(log.contains("story 2: -3 levels clamped to 0"));
        // Levels of a seventh story could not be found: the package names six.
        EXPECT_TRUE(log.contains("storyConfig.xml: the package has no story 7"));
        const std::vector<structStory>& read = shareXmlManager()->m_vecStory;
        ASSERT_EQ(read.size(), 6u);
        EXPECT_EQ(read[0].m_dLevelNum, 99);
        EXPECT_EQ(read[1].m_dLevelNum, 0);
        EXPECT_EQ(read[5].m_dLevelNum, 20);
    }
}

TEST_F(LevelScene, TouchesOffAnyScreenAreIgnoredAndTheLevelPlaysOn)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 1e39 in a script or from a shell is a finite double but an infinite float; 1e30 squares to one.
    const engine::Vec2 points[] = {engine::Vec2(inf, 500), engine::Vec2(270, -inf), engine::Vec2(nan, 500),
                                   engine::Vec2(1e30f, 1e30f)};
    for (const engine::Vec2& bad : points) {
        SCOPED_TRACE(std::to_string(bad.x) + ", " + std::to_string(bad.y));
        GameLayer* layer = startLive(levelXml(0, 2, {{2, 3, {4, 9}}}));
        ASSERT_NE(layer, nullptr);
        BubbleSprite* loaded = layer->m_pCurSprite;
        engine::LogCapture log;
        tap(bad);
        runFrames(30);
        EXPECT_EQ(layer->m_pShootSprite, nullptr);
        EXPECT_EQ(layer->m_pCurSprite, loaded);
        EXPECT_TRUE(log.contains("ignored"));

        // A finger that slides off to nowhere and lifts there shoots where it last was.
        engine::Director* director = engine::Director::getInstance();
        director->pushTouchEvent(engine::TouchPhase::Began, 1, engine::Vec2(250, 600));
        director->pushTouchEvent(engine::TouchPhase::Moved, 1, bad);
        director->pushTouchEvent(engine::TouchPhase::Ended, 1, bad);
        runFrames(1);
        EXPECT_EQ(layer->m_ptRelease, engine::Vec2(250, 600));
        EXPECT_EQ(layer->m_pShootSprite, loaded);
        runUntilStill(layer);
        EXPECT_TRUE(layer->m_bCanShoot);
    }
}

TEST_F(HostileFiles, AProgressFileTinyXmlWouldWriteBackUnreadableIsLeftAsItWas)
{
    // TinyXML writes the declaration's version without escaping its quote: written back, the declaration would
    // swallow the root's name and the player's stars with it.
    const std::string levels =
        "<?xml version='\"><levels'?>\n<levels><story id=\"1\"><item>0</item></story></levels>\n";
    folders.writeWritableFile("storyConfig.xml",
                              gametest::readFile(std::string(GAME_TEST_FIXTURES) + "/progress/storyConfig.xml"));
    folders.writeWritableFile("levelConfig.xml", levels);
    XmlManager xml;
    ASSERT_TRUE(xml.SetStoryInfo());
    engine::LogCapture log;
    xml.m_dCurLevel = 1;
    EXPECT_FALSE(xml.SaveLevelConfigInfo(3));
    EXPECT_TRUE(log.contains("levelConfig.xml would not read back"));
    EXPECT_EQ(gametest::readFile(folders.writable() + "levelConfig.xml"), levels);
    ASSERT_TRUE(xml.SetLevelInfo());
    EXPECT_EQ(xml.m_vecLevelStar, std::vector<int>{0});
}
