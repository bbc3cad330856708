// The level editor's document: opening, painting, undo, the steppers, levelc's verdict and saving.
#include "LevelDocument.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using gametest::readFile;

// A coloured bubble is a colour flag followed by the shell flag; the bomb painted below has no
// shell.
const levelc::Flags kBird = {levelc::kBird, levelc::kShell};
const levelc::Flags kDuck = {levelc::kDuck, levelc::kShell};

class Document : public ::testing::Test {
protected:
    // Plain joining: the folder's name has to end with a separator.
    std::string path(const std::string& name) const { return folders.writable() + name; }
    std::string write(const std::string& name, const std::string& text) const
    {
        folders.writeWritableFile(name, text);
        return path(name);
    }
    gametest::TempFolders folders;
};

std::vector<std::string> shippedLevels()
{
    std::vector<std::string> out;
    // The list is one comma-separated string; empty items are dropped, so "a,,b" gives a and b.
    std::stringstream list(CRITTERPOP_LEVEL_LIST);
    for (std::string item; std::getline(list, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

TEST_F(Document, ANewLevelIsPaintedSavedAndReadsBackAsTheBoard)
{
    LevelDocument doc;
    // A path with no file behind it opens as an empty new level, and nothing is written until a
    // save succeeds.
    ASSERT_TRUE(doc.open(path("New.lvl")));
    EXPECT_EQ(doc.getLevel().m_minCol, 0);
    EXPECT_EQ(doc.getLevel().m_maxCol, LevelDocument::kNewTopRow);
    ASSERT_EQ(doc.getFaults().size(), 1u);
    EXPECT_EQ(doc.getFaults()[0].m_message, "New.lvl:3: rows MinCol 0 to MaxCol 9 hold no colour for the shooter");
    std::string error;
    EXPECT_FALSE(doc.save(error));
    EXPECT_FALSE(std::filesystem::exists(path("New.lvl")));

    for (int c = 0; c < 8; ++c) doc.paint(9, c, c < 4 ? kBird : kDuck);
    // Row 8 lies just under the painted top row, so the bomb hangs from it and breaks no rule.
    doc.paint(8, 0, {levelc::kBomb});
    // The message is built only when the check fails, and then there is a fault to index.
    ASSERT_TRUE(doc.canSave()) << doc.getFaults()[0].m_message;
    EXPECT_TRUE(doc.isDirty());
    ASSERT_TRUE(doc.save(error)) << error;
    EXPECT_FALSE(doc.isDirty());

    const std::string saved = readFile(path("New.lvl"));
    EXPECT_EQ(saved, doc.getSourceText());
    levelc::Level back;
    std::vector<std::string> errors;
    ASSERT_TRUE(levelc::parseSource(saved, "New.lvl", back, errors)) << errors[0] << "\n" << saved;
    // Comparing the XML of both levels shows that the text lost nothing on its way through the
    // file.
    EXPECT_EQ(levelc::toXml(back), levelc::toXml(doc.getLevel()));
}

TEST_F(Document, EveryShippedLevelSavedUnchangedIsTheSameFile)
{
    for (const std::string& rel : shippedLevels()) {
        const std::string original = readFile(std::string(CRITTERPOP_LEVELS_DIR) + "/" + rel);
        const std::string file = write("level.lvl", original);
        LevelDocument doc;
        ASSERT_TRUE(doc.open(file)) << rel;
        EXPECT_FALSE(doc.isDirty()) << rel;
        std::string error;
        ASSERT_TRUE(doc.save(error)) << rel << ": " << error;
        // The whole text is compared, so notes and spacing must survive as well as the cells.
        EXPECT_EQ(readFile(file), original) << rel;
    }
}

TEST_F(Document, AStrokeIsOneStepAndANewEditForgetsTheRedo)
{
    LevelDocument doc;
    doc.open(path("Steps.lvl"));
    // All paints up to endStroke become one undo step; a paint outside a stroke is a step of its
    // own.
    doc.beginStroke();
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(doc.paint(9, c, kBird));
    EXPECT_FALSE(doc.paint(9, 7, kBird)) << "painting a cell with what it holds changes nothing";
    doc.endStroke();
    EXPECT_TRUE(doc.paint(8, 0, kDuck));
    const levelc::Level painted = doc.getLevel();

    // The first undo takes back the duck, the second all eight birds. Had each cell been a step,
    // seven would be left and canUndo would still be true.
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.getLevel().m_cells[8][0].empty());
    EXPECT_EQ(doc.getLevel().m_cells[9][7], kBird);
    ASSERT_TRUE(doc.undo());
    EXPECT_TRUE(doc.getLevel().m_cells[9][0].empty());
    EXPECT_FALSE(doc.canUndo());
    ASSERT_TRUE(doc.redo());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(doc.getLevel(), painted);
    EXPECT_FALSE(doc.redo());

    doc.undo();
    // The undo above left a step to redo; this edit must drop it, or redo would restore a board
    // that no longer follows from this one.
    doc.paint(0, 0, kDuck);
    EXPECT_FALSE(doc.canRedo());
}

TEST_F(Document, SteppersKeepMinColUnderMaxColAndBubblesBelowTheTop)
{
    LevelDocument doc;
    // The board is written from the top row down, so the indented line is row 5 and the next one
    // row 4.
    doc.open(write("Rows.lvl", "MinCol 5\nMaxCol 5\nBoard\n b b b b\nb b b b\n"));
    EXPECT_FALSE(doc.setMinCol(6)) << "MinCol is already as high as MaxCol allows";
    EXPECT_FALSE(doc.paint(6, 0, kBird)) << "no bubble above the top row";
    // MaxCol may go below MinCol: 3 is under 5, so MinCol is pulled down to 3 with it.
    ASSERT_TRUE(doc.setMaxCol(3));
    EXPECT_EQ(doc.getLevel().m_minCol, 3);
    // The bubbles of rows 4 and 5 now lie above MaxCol: levelc names each, and the eraser may take them.
    int above = 0;
    for (const levelc::RuleFault& f : doc.getFaults()) above += f.m_row > 3 ? 1 : 0;
    EXPECT_EQ(above, 8);
    // Erasing is allowed above MaxCol, where painting was refused; otherwise the stranded bubbles
    // could not be removed.
    EXPECT_TRUE(doc.paint(5, 0, {}));
    // This undo puts the erased bubble back; the next one reverts the stepper.
    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.getLevel().m_minCol, 5) << "one undo takes MaxCol and the MinCol it dragged back";
    // Values out of range are clamped, not refused: 59 stops at the highest row allowed, and 0
    // becomes 1.
    doc.setMaxCol(59);
    EXPECT_EQ(doc.getLevel().m_maxCol, levelc::kMaxTopRow);
    doc.setMaxCol(0);
    EXPECT_EQ(doc.getLevel().m_maxCol, 1);
}

TEST_F(Document, FaultsAreLevelcsOwnMessagesForTheTextASaveWouldWrite)
{
    const std::string original = "; a note\n\nMinCol 0\nMaxCol 3\nBoard\n * b b b\nb b b b\n . . . b\n. . . b\n";
    LevelDocument doc;
    doc.open(write("Notes.lvl", original));
    doc.paint(0, 0, kBird); // nothing above it or beside it
    levelc::Level level;
    std::vector<std::string> levelc;
    EXPECT_FALSE(levelc::parseSource(doc.getSourceText(), "Notes.lvl", level, levelc));
    std::vector<std::string> editor;
    for (const levelc::RuleFault& f : doc.getFaults()) editor.push_back(f.m_message);
    // Both the wording and the order must match, so the editor cannot drift from what the level
    // compiler reports.
    EXPECT_EQ(editor, levelc);
    ASSERT_EQ(editor.size(), 2u);
    EXPECT_EQ(editor[0], "Notes.lvl:4: cell (0, 0) is not held by the top row");
    // The second fault is the * the file already held in its top row; only the first comes from
    // the paint.
    EXPECT_EQ(doc.getFaults()[1].m_row, 3);
    EXPECT_EQ(doc.getFaults()[1].m_col, 0);

    std::string error;
    EXPECT_FALSE(doc.save(error));
    EXPECT_EQ(error, editor[0]);
    EXPECT_EQ(readFile(path("Notes.lvl")), original);
}

TEST_F(Document, AFileItCannotReadIsNeverWrittenOver)
{
    const std::string original = "MinCol 0\nMaxCol 2\nBoard\nb x b\n b b\nb b\n";
    LevelDocument doc;
    EXPECT_FALSE(doc.open(write("Broken.lvl", original)));
    ASSERT_FALSE(doc.getReadErrors().empty());
    EXPECT_EQ(doc.getReadErrors()[0], "Broken.lvl:4: unknown cell character 'x'");
    EXPECT_EQ(doc.getLevel().m_maxCol, 2);
    // This paints over the very cell that held the x, yet saving stays refused: a read error is
    // not cured by editing.
    doc.paint(2, 1, kBird);
    EXPECT_FALSE(doc.canSave());
    std::string error;
    EXPECT_FALSE(doc.save(error));
    EXPECT_EQ(readFile(path("Broken.lvl")), original);
}

} // namespace
