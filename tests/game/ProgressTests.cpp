#include "TestSupport.h"
#include "XmlManager.h"

#include "engine/Log.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <vector>

using gametest::TempFolders;
using gametest::readFile;

namespace {

const std::string kFixtures = std::string(GAME_TEST_FIXTURES) + "/progress/";

struct ProgressFixture : ::testing::Test {
    void SetUp() override
    {
        folders.writePackageFile("storyConfig.xml", readFile(kFixtures + "storyConfig.xml"));
        folders.writePackageFile("levelConfig.xml", readFile(kFixtures + "levelConfig.xml"));
    }
    std::string storyFile() const { return readFile(folders.writable() + "storyConfig.xml"); }
    std::string levelFile() const { return readFile(folders.writable() + "levelConfig.xml"); }

    // Stars of story `story` as the level selection would read them.
    std::vector<int> stars(int story)
    {
        xml.m_dCurStory = story;
        EXPECT_TRUE(xml.SetLevelInfo());
        return xml.m_vecLevelStar;
    }
    const structStory& story(int n)
    {
        EXPECT_TRUE(xml.SetStoryInfo());
        return xml.m_vecStory.at(n - 1);
    }
    void win(int story, int level, int starsWon, bool expected = true)
    {
        xml.m_dCurStory = story;
        xml.m_dCurLevel = level;
        EXPECT_EQ(xml.SaveLevelConfigInfo(starsWon), expected) << story << "/" << level << " " << starsWon;
    }

    TempFolders folders;
    XmlManager xml;
};

} // namespace

TEST_F(ProgressFixture, FirstRunCopiesAndReadsTheDefaults)
{
    EXPECT_FALSE(xml.isFileExist("storyConfig.xml"));
    EXPECT_FALSE(xml.isFileExist(nullptr));
    ASSERT_TRUE(xml.SetStoryInfo());
    ASSERT_EQ(xml.m_vecStory.size(), 2u);
    EXPECT_STREQ(xml.m_vecStory[0].m_strTitleFrame, "Forest_Title.png");
    EXPECT_STREQ(xml.m_vecStory[1].m_strLockFrame, "Desert_Lock.png");
    EXPECT_FALSE(xml.m_vecStory[0].m_bLocked);
    EXPECT_TRUE(xml.m_vecStory[1].m_bLocked);
    EXPECT_EQ(xml.m_vecStory[1].m_dLevelNum, 3);
    // Both files are read together, so the first read copies both.
    EXPECT_TRUE(xml.isFileExist("storyConfig.xml"));
    EXPECT_TRUE(xml.isFileExist("levelConfig.xml"));

    engine::LogCapture log;
    EXPECT_EQ(stars(1), std::vector<int>{0});
    EXPECT_TRUE(log.contains("item:0"));
    xml.m_dCurStory = 5;
    EXPECT_FALSE(xml.SetLevelInfo());
}

TEST_F(ProgressFixture, WholePlayHistory)
{
    ASSERT_TRUE(xml.SetStoryInfo());
    ASSERT_EQ(stars(1), std::vector<int>{0});

    // First win opens the next level and advances the story.
    engine::LogCapture log;
    win(1, 1, 2);
    EXPECT_TRUE(log.contains("starNum: 2"));
    EXPECT_EQ(stars(1), (std::vector<int>{2, 0}));
    EXPECT_EQ(story(1).m_dPassedNum, 1);

    // Replays only improve.
    const std::string before = levelFile();
    win(1, 1, 1);
    win(1, 1, 2);
    EXPECT_EQ(levelFile(), before);
    win(1, 1, 3);
    EXPECT_EQ(stars(1), (std::vector<int>{3, 0}));
    EXPECT_EQ(story(1).m_dPassedNum, 1);

    // 0 stars (or nonsense) records nothing and writes nothing.
    const std::string levelsBefore = levelFile();
    const std::string storiesBefore = storyFile();
    win(1, 2, 0, false);
    win(1, 2, 4, false);
    EXPECT_EQ(levelFile(), levelsBefore);
    EXPECT_EQ(storyFile(), storiesBefore);

    // The last level of the story appends nothing and fills the passed count.
    win(1, 2, 1);
    win(1, 3, 3);
    EXPECT_EQ(stars(1), (std::vector<int>{3, 1, 3}));
    EXPECT_EQ(story(1).m_dPassedNum, 3);
    xml.m_dCurStory = 1;
    const std::string full = storyFile();
    EXPECT_TRUE(xml.SaveStoryConfigInfo());
    EXPECT_EQ(storyFile(), full);

    // A level that is not open has no item: nothing is recorded and the story does not advance.
    win(2, 2, 3);
    EXPECT_EQ(stars(2), std::vector<int>{0});
    EXPECT_EQ(story(2).m_dPassedNum, 0);

    // Going on past the last level opens the next story.
    xml.m_dCurStory = 2;
    EXPECT_TRUE(xml.openTheStory());
    EXPECT_FALSE(story(2).m_bLocked);
    win(2, 1, 1);
    EXPECT_EQ(stars(2), (std::vector<int>{1, 0}));
    EXPECT_EQ(stars(1), (std::vector<int>{3, 1, 3}));

    xml.m_dCurStory = 3;
    EXPECT_FALSE(xml.openTheStory());
    EXPECT_FALSE(xml.SaveStoryConfigInfo());

    // Every save went through a temporary file that was renamed into place.
    for (const auto& entry : std::filesystem::directory_iterator(folders.writable()))
        EXPECT_EQ(entry.path().extension(), ".xml") << entry.path();
}

TEST_F(ProgressFixture, ASecondRunKeepsThePlayersCopies)
{
    ASSERT_TRUE(xml.SetStoryInfo());
    ASSERT_EQ(stars(1), std::vector<int>{0});
    win(1, 1, 3);
    // A newer package must not reset progress.
    folders.writePackageFile("levelConfig.xml", "<levels><story id=\"1\"><item>0</item></story></levels>");
    XmlManager secondRun;
    secondRun.m_dCurStory = 1;
    ASSERT_TRUE(secondRun.SetLevelInfo());
    EXPECT_EQ(secondRun.m_vecLevelStar, (std::vector<int>{3, 0}));
}

TEST_F(ProgressFixture, AWinStraightAfterStartUpIsStillRecorded)
{
    // Nothing read yet: no writable copies and no story table in memory.
    win(1, 1, 2);
    EXPECT_EQ(stars(1), (std::vector<int>{2, 0}));
    EXPECT_EQ(story(1).m_dPassedNum, 1);
}

TEST_F(ProgressFixture, AWinCutOffBeforeItsStoryFileIsMendedAtTheNextRead)
{
    ASSERT_TRUE(xml.SetStoryInfo());
    win(1, 1, 2);
    const std::string before = storyFile();
    win(1, 2, 3);
    // The process died between the two saves of the second win: its star is in, the passed count is not.
    folders.writeWritableFile("storyConfig.xml", before);

    XmlManager nextRun;
    engine::LogCapture log;
    ASSERT_TRUE(nextRun.SetStoryInfo());
    EXPECT_EQ(nextRun.m_vecStory[0].m_dPassedNum, 2);
    EXPECT_TRUE(log.contains("story 1: passed count 1 set to 2, the levels won"));
    EXPECT_NE(storyFile(), before) << "the repair is saved";
    // So the level after it is open and counts as a first win.
    win(1, 3, 1);
    EXPECT_EQ(story(1).m_dPassedNum, 3);
    EXPECT_EQ(stars(1), (std::vector<int>{2, 3, 1}));
}

TEST_F(ProgressFixture, ABrokenFileIsKeptAsideAndRestoredFromThePackageAndTheOtherFile)
{
    ASSERT_TRUE(xml.SetStoryInfo());
    win(1, 1, 2);
    win(1, 2, 3);
    xml.m_dCurStory = 2;
    ASSERT_TRUE(xml.openTheStory());
    win(2, 1, 1);
    const std::string goodStories = storyFile();
    const std::string goodLevels = levelFile();
    struct Case {
        const char* name;
        const char* stories;
        const char* levels;
        std::vector<int> stars1;
        int passed1;
        bool locked2;
        int passed2;
    };
    const Case cases[] = {
        // The stories come from the package; the stars tell what was won and that story 2 was open.
        {"stories", "<stories><story><title>x</title>", nullptr, {2, 3, 0}, 2, false, 1},
        // The stars of story 1 come back as "won" (1 star) from its passed count.
        {"levels", nullptr, "not xml at all", {1, 1, 0}, 2, false, 1},
        {"both", "", "<levels>", {0}, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folders.writeWritableFile("storyConfig.xml", c.stories ? c.stories : goodStories);
        folders.writeWritableFile("levelConfig.xml", c.levels ? c.levels : goodLevels);
        std::filesystem::remove(folders.writable() + "storyConfig.xml.bad");
        std::filesystem::remove(folders.writable() + "levelConfig.xml.bad");
        XmlManager nextRun;
        engine::LogCapture log;
        ASSERT_TRUE(nextRun.SetStoryInfo());
        EXPECT_TRUE(log.contains("Load File Error!"));
        EXPECT_EQ(stars(1), c.stars1);
        EXPECT_EQ(story(1).m_dPassedNum, c.passed1);
        EXPECT_EQ(story(2).m_bLocked, c.locked2);
        EXPECT_EQ(story(2).m_dPassedNum, c.passed2);
        if (c.stories) {
            EXPECT_TRUE(log.contains("storyConfig.xml is broken: kept as storyConfig.xml.bad"));
            EXPECT_EQ(readFile(folders.writable() + "storyConfig.xml.bad"), c.stories);
        }
        if (c.levels) {
            EXPECT_TRUE(log.contains("levelConfig.xml is broken: kept as levelConfig.xml.bad"));
            EXPECT_EQ(readFile(folders.writable() + "levelConfig.xml.bad"), c.levels);
        }
        // And play goes on from there.
        win(1, c.passed1 + 1, 3);
        EXPECT_EQ(story(1).m_dPassedNum, c.passed1 + 1);
    }
}

TEST_F(ProgressFixture, CountsOutOfRangeAreClampedAndLogged)
{
    folders.writeWritableFile("storyConfig.xml",
                              "<stories>"
                              "<story><t>a</t><o>b</o><l>c</l><locked>0</locked><passed>-5</passed><levels>3</levels></story>"
                              "<story><t>a</t><o>b</o><l>c</l><locked>0</locked><passed>9</passed><levels>3</levels></story>"
                              "<story><t>a</t><o>b</o><l>c</l><locked>0</locked><passed>0</passed>"
                              "<levels>2147483647</levels></story>"
                              "</stories>");
    folders.writeWritableFile("levelConfig.xml", "<levels><story id=\"1\"><item>7</item></story>"
                                                 "<story id=\"2\"><item>-1</item></story></levels>");
    engine::LogCapture log;
    ASSERT_TRUE(xml.SetStoryInfo());
    EXPECT_EQ(xml.m_vecStory[0].m_dPassedNum, 1) << "its level 1 has stars";
    EXPECT_EQ(xml.m_vecStory[1].m_dPassedNum, 3);
    // The package's copy knows only two stories: a third keeps a count a level button can show.
    EXPECT_EQ(xml.m_vecStory[2].m_dLevelNum, 99);
    EXPECT_TRUE(log.contains("story 1: passed count -5 set to 1, the levels won"));
    EXPECT_TRUE(log.contains("story 1 level 1: 7 stars clamped to 3"));
    EXPECT_TRUE(log.contains("story 2: passed count 9 set to 3, the levels won"));
    EXPECT_TRUE(log.contains("story 3: 2147483647 levels clamped to 99"));
    EXPECT_TRUE(log.contains("story 3 had no levels in levelConfig.xml: added"));
    EXPECT_EQ(stars(1), (std::vector<int>{3, 0}));
    EXPECT_EQ(stars(2), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(stars(3), std::vector<int>{0});
}

TEST_F(ProgressFixture, MissingPackageFilesGiveALoadError)
{
    TempFolders empty; // a package without progress defaults
    XmlManager bare;
    engine::LogCapture log;
    EXPECT_FALSE(bare.SetStoryInfo());
    EXPECT_TRUE(log.contains("Load File Error!"));
    EXPECT_FALSE(bare.isFileExist("storyConfig.xml"));
}
