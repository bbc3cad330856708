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
    EXPECT_TRUE(xml.isFileExist("storyConfig.xml"));
    EXPECT_FALSE(xml.isFileExist("levelConfig.xml"));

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

TEST_F(ProgressFixture, BrokenCopiesAreReportedAndLeftAlone)
{
    folders.writeWritableFile("storyConfig.xml", "<stories><story><title>x</title>");
    folders.writeWritableFile("levelConfig.xml", "not xml at all");
    engine::LogCapture log;
    EXPECT_FALSE(xml.SetStoryInfo());
    EXPECT_TRUE(log.contains("Load File Error!"));
    EXPECT_TRUE(xml.m_vecStory.empty());
    EXPECT_FALSE(xml.SetLevelInfo());
    win(1, 1, 3, false);
    EXPECT_FALSE(xml.openTheStory());
    EXPECT_FALSE(xml.SaveStoryConfigInfo());
    EXPECT_EQ(storyFile(), "<stories><story><title>x</title>");
    EXPECT_EQ(levelFile(), "not xml at all");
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
