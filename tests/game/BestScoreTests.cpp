// Each level's best winning score: its own file beside the progress files, the victory dialog, the state dump.
#include "BestScores.h"
#include "Number.h"
#include "SceneSupport.h"
#include "VictoryDialog.h"

#include "engine/Json.h"
#include "engine/Log.h"

#include <filesystem>
#include <map>
#include <string>

using gametest::LevelScene;
using gametest::levelXml;

namespace {

class BestScoreFile : public LevelScene {
protected:
    // Joins by plain concatenation, so it relies on folders.writable() ending in a separator.
    std::string path(const char* name) const { return folders.writable() + name; }
};

} // namespace

// The wins run in order against one file, so each row's expectation depends on the rows above it:
// moving one changes what counts as better.
TEST_F(BestScoreFile, OnlyABetterWinRewritesTheFileAndTheProgressFilesAreLeftAlone)
{
    const std::string fixtures = std::string(GAME_TEST_FIXTURES) + "/progress/";
    for (const char* name : {"storyConfig.xml", "levelConfig.xml"})
        folders.writeWritableFile(name, gametest::readFile(fixtures + name));

    // better is what recordWin should return; best is what it should leave in its out argument,
    // which is the standing best even when the win did not beat it.
    struct Win {
        int story, level, score;
        bool better;
        int best;
    };
    // For story 1 level 1 the best becomes 500, stays there for 300 and for an equal 500, then
    // rises to 800. Scores of 0 and -40 do not beat the 0 of a level without an entry.
    const Win wins[] = {
        {1, 1, 500, true, 500}, {1, 1, 300, false, 500}, {1, 1, 500, false, 500}, {1, 1, 800, true, 800},
        {2, 1, 100, true, 100}, {1, 2, 0, false, 0},      {1, 3, -40, false, 0},
    };
    for (const Win& w : wins) {
        SCOPED_TRACE(std::to_string(w.story) + "/" + std::to_string(w.level) + " " + std::to_string(w.score));
        // Starts at -1 so that an expected 0 can only come from recordWin writing it.
        int best = -1;
        EXPECT_EQ(BestScores::recordWin(w.story, w.level, w.score, best), w.better);
        EXPECT_EQ(best, w.best);
    }
    // Read back from the file, as the next run would.
    EXPECT_EQ(BestScores::bestOf(1, 1), 800);
    EXPECT_EQ(BestScores::bestOf(2, 1), 100);
    EXPECT_EQ(BestScores::bestOf(1, 2), 0);
    // Levels 2 and 3 are absent, not stored as 0: a win that is no better leaves no entry.
    EXPECT_EQ(BestScores::bestsOfStory(1), (std::map<int, int>{{1, 800}}));
    for (const char* name : {"storyConfig.xml", "levelConfig.xml"})
        EXPECT_EQ(gametest::readFile(path(name)), gametest::readFile(fixtures + name)) << name;
    // Written whole through a temporary file that is renamed over it: nothing else is left in the folder.
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folders.writable())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 3u);
}

TEST_F(BestScoreFile, ABrokenFileIsKeptAsideAndTheBestsStartAgain)
{
    // Cut off inside the score, so a reader that took what it could get would report 9.
    const std::string broken = "<bestScores><story id=\"1\"><level id=\"1\">9";
    folders.writeWritableFile(BestScores::kFileName, broken);
    engine::LogCapture log;
    // Reading is enough to move the broken file aside; no win has to be recorded first.
    EXPECT_EQ(BestScores::bestOf(1, 1), 0);
    EXPECT_TRUE(log.contains("bestScores.xml is broken: kept as bestScores.xml.bad, the bests start again"));
    EXPECT_EQ(gametest::readFile(path("bestScores.xml.bad")), broken);
    EXPECT_FALSE(std::filesystem::exists(path("bestScores.xml")));
    int best = 0;
    EXPECT_TRUE(BestScores::recordWin(1, 1, 250, best));
    EXPECT_EQ(BestScores::bestOf(1, 1), 250);
    EXPECT_EQ(gametest::readFile(path("bestScores.xml.bad")), broken);

    // A broken file that cannot be moved aside is never written over.
    std::filesystem::remove(path("bestScores.xml.bad"));
    // A folder with something in it stands at the .bad name, so the rename cannot replace it.
    std::filesystem::create_directories(path("bestScores.xml.bad") + "/taken");
    folders.writeWritableFile(BestScores::kFileName, broken);
    log.clear();
    // The caller still hears of a new best when the save fails, judged against 0 because nothing
    // could be read.
    EXPECT_TRUE(BestScores::recordWin(1, 1, 300, best));
    EXPECT_EQ(best, 300);
    EXPECT_TRUE(log.contains("best scores: the new best of story 1 level 1 is not saved in bestScores.xml"));
    EXPECT_EQ(gametest::readFile(path("bestScores.xml")), broken);

    // Entries that make no sense are passed over, the rest is kept.
    folders.writeWritableFile(BestScores::kFileName, "<bestScores><story id=\"1\"><level id=\"x\">5</level>"
                                                     "<level id=\"2\">-7</level><level id=\"3\">60</level>"
                                                     "</story></bestScores>");
    // Level x has no number and -7 is not a positive score, which leaves level 3 with 60.
    EXPECT_EQ(BestScores::bestsOfStory(1), (std::map<int, int>{{3, 60}}));
}

TEST_F(BestScoreFile, AWinShowsTheBestOnTheVictoryDialogMarkedWhenNew)
{
    struct Case {
        const char* name;
        int bestBefore; // 0: no file
        bool newBest;
    };
    for (const Case& c : {Case{"first win", 0, true}, Case{"a best out of reach", 99999, false}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path("bestScores.xml"));
        if (c.bestBefore > 0) {
            int best = 0;
            BestScores::recordWin(1, 1, c.bestBefore, best);
        }
        GameLayer* layer = startLive(levelXml(0, 2, {{2, 2, {1, 9}}, {2, 3, {1, 9}}}));
        land(layer, 1, 2, 4);
        runUntilStill(layer);
        runFrames(1);
        ASSERT_EQ(layer->m_bVictory, 1);
        ASSERT_GT(layer->m_dScore, 0);
        // A new best is the score just made, known only after the win; otherwise the stored 99999
        // must stand.
        const int best = c.newBest ? layer->m_dScore : c.bestBefore;
        auto* dialog = dynamic_cast<VictoryDialog*>(layer->getChildByTag(2));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->m_pBestNumber, nullptr);
        EXPECT_EQ(dialog->m_pBestNumber->getString(), std::to_string(best));
        EXPECT_EQ(dialog->m_pNewBestMark != nullptr, c.newBest);
        EXPECT_EQ(BestScores::bestOf(1, 1), best);
        engine::Json level = engine::Json::object();
        layer->fillState(level);
        EXPECT_EQ(level.find("best")->asNumber(), best);
        engine::Director::destroyInstance();
    }
}
