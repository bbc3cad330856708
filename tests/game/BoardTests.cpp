/*
 * Checks the bubble board and its level loader without a scene: where cell centres lie, which
 * cells touch, how base64 text is decoded and how level XML becomes cells. A level starts as
 * base64 text in the package, is decoded into the writable folder and is then read from that copy
 * into m_arrBubble, with bombs, frozen cells, swirls, poison and cobwebs also listed in vectors of
 * their own. m_dMinCol and m_dMaxCol hold rows despite their names, and the ceiling goes into row
 * m_dMaxCol + 1. Tests that load files write them through TempFolders first.
 */
#include "Base64.h"
#include "BubbleBoard.h"
#include "TestSupport.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <memory>

using gametest::Node;
using gametest::TempFolders;
using gametest::levelXml;

namespace {

// The board is large (480 cells); keep it off the stack.
std::unique_ptr<BubbleBoard> freshBoard() { return std::make_unique<BubbleBoard>(); }

} // namespace

// Columns are 56.5 points apart and rows 49.51, with odd rows shifted right by 27.5. Cell (59, 3)
// is thus at x = 59.5 + 27.5 + 3 * 56.5 = 256.5 and y = 627.5 + 59 * 49.51 = 3548.59.
TEST(BoardGeometry, CellCentresFollowTheStaggeredGrid)
{
    struct Case {
        int row, col;
        float x, y;
    } cases[] = {
        {0, 0, 59.5f, 627.5f}, {1, 0, 87.0f, 677.01f}, {1, 7, 482.5f, 677.01f},
        {0, 7, 455.0f, 627.5f}, {2, 1, 116.0f, 726.52f}, {59, 3, 256.5f, 3548.59f},
    };
    auto board = freshBoard();
    for (float offset : {0.0f, -123.25f}) {
        board->m_fOffsetY = offset;
        for (const Case& c : cases) {
            const engine::Vec2 p = board->calcCircleCenter(c.row, c.col);
            EXPECT_FLOAT_EQ(p.x, c.x) << c.row << "," << c.col;
            EXPECT_NEAR(p.y, c.y + offset, 0.01f) << c.row << "," << c.col;
        }
    }
}

// Slot 0 is the left neighbour, 1 and 2 lie in the row above, 3 is the right one, 4 and 5 lie in
// the row below. Even rows touch columns col - 1 and col of the rows beside them, odd rows col and
// col + 1. The two orders differ in one place: for odd rows slots 4 and 5 are swapped.
TEST(BoardGeometry, NeighbourSlotsInBothOrders)
{
    struct Case {
        int row, col;
        BubbleBoard::NeighbourOrder order;
        int expected[6][2];
    } cases[] = {
        {4, 3, BubbleBoard::NEIGHBOUR_LANDING, {{4, 2}, {5, 2}, {5, 3}, {4, 4}, {3, 2}, {3, 3}}},
        {4, 3, BubbleBoard::NEIGHBOUR_AROUND, {{4, 2}, {5, 2}, {5, 3}, {4, 4}, {3, 2}, {3, 3}}},
        {5, 3, BubbleBoard::NEIGHBOUR_LANDING, {{5, 2}, {6, 4}, {6, 3}, {5, 4}, {4, 4}, {4, 3}}},
        {5, 3, BubbleBoard::NEIGHBOUR_AROUND, {{5, 2}, {6, 4}, {6, 3}, {5, 4}, {4, 3}, {4, 4}}},
    };
    for (const Case& c : cases) {
        for (int slot = 0; slot < 6; ++slot) {
            // No cell has these coordinates, so a slot that is reported but not filled in shows
            // up.
            int r = -9, k = -9;
            EXPECT_TRUE(BubbleBoard::getNeighbour(c.row, c.col, slot, c.order, r, k));
            EXPECT_EQ(r, c.expected[slot][0]) << "cell " << c.row << "," << c.col << " slot " << slot;
            EXPECT_EQ(k, c.expected[slot][1]) << "cell " << c.row << "," << c.col << " slot " << slot;
        }
    }
}

TEST(BoardGeometry, NeighboursOutsideTheGridDoNotExist)
{
    // A corner cell keeps only the cell above it and the one to its right: slots 2 and 3.
    int r = 0, k = 0;
    // Slot 0 would be (0, -1), slot 1 (1, -1), and slots 4 and 5 would lie in row -1.
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(BubbleBoard::getNeighbour(0, 0, slot, BubbleBoard::NEIGHBOUR_AROUND, r, k), slot == 2 || slot == 3)
            << slot;
    // Odd rows lean right: column 7 has no neighbours at column 8, top row none above.
    EXPECT_FALSE(BubbleBoard::getNeighbour(59, 7, 1, BubbleBoard::NEIGHBOUR_LANDING, r, k));
    EXPECT_FALSE(BubbleBoard::getNeighbour(59, 7, 3, BubbleBoard::NEIGHBOUR_LANDING, r, k));
    EXPECT_FALSE(BubbleBoard::getNeighbour(59, 7, 4, BubbleBoard::NEIGHBOUR_LANDING, r, k));
    EXPECT_TRUE(BubbleBoard::getNeighbour(59, 7, 5, BubbleBoard::NEIGHBOUR_LANDING, r, k));
    // Slots run from 0 to 5; a number past them is refused even for a cell in the middle.
    EXPECT_FALSE(BubbleBoard::getNeighbour(3, 3, 6, BubbleBoard::NEIGHBOUR_LANDING, r, k));
}

// getAroundBubble rewrites the six entries by slot number, with row -1 for a neighbour that is
// empty or off the grid. For (0, 0) slot 2 is (1, 0) and slot 3 is (0, 1).
TEST(BoardGeometry, AroundBubbleKeepsOnlyOccupiedNeighbours)
{
    auto board = freshBoard();
    board->m_arrBubble[1][0].flags = {2, 9};
    board->m_arrBubble[0][1].flags = {7};
    board->m_arrAroundBubble[0].flags = {5}; // left over from an earlier landing
    board->m_arrAroundBubble[0].row = 3;
    board->getAroundBubble(0, 0);
    EXPECT_EQ(board->m_arrAroundBubble[0].row, -1);
    EXPECT_TRUE(board->m_arrAroundBubble[0].flags.empty());
    EXPECT_EQ(board->m_arrAroundBubble[2].row, 1);
    EXPECT_EQ(board->m_arrAroundBubble[2].col, 0);
    EXPECT_EQ(board->m_arrAroundBubble[2].flags, (std::vector<int32_t>{2, 9}));
    EXPECT_EQ(board->m_arrAroundBubble[3].row, 0);
    EXPECT_EQ(board->m_arrAroundBubble[3].col, 1);
    for (int slot : {1, 4, 5}) EXPECT_EQ(board->m_arrAroundBubble[slot].row, -1) << slot;
}

TEST(Base64, DecodesWholeGroupsAndPadding)
{
    struct Case {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"", ""},
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TWFuTWE=", "ManMa"},
        {"TWFuTQ", "Man"},     // a cut-off group is dropped, not read past the end
        {"TWFu\n", "Man"},     // a trailing newline is such a group
        {"T", ""},
        {"AAA=", std::string(2, '\0')},
        {"+/+/", "\xfb\xff\xbf"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> out = base64Decode(c.text);
        // Built from the iterators, so zero bytes in the output count towards the comparison.
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << '"' << c.text << '"';
    }
}

// Nodes are given as row, column and flags. Flags stay on their cell, and some also make an entry
// in a list: 7 a bomb, 12 a frozen cell, 8 a swirl, 6 a poison, 11 a cobweb.
TEST(LevelLoader, ReadsMinMaxSpritesAndSpecials)
{
    TempFolders folders;
    folders.writeWritableFile("level.xml", levelXml(2, 12, {{12, 3, {2, 9}},
                                                           {11, 0, {7}},
                                                           {10, 1, {2, 12}},
                                                           {9, 4, {8}},
                                                           {8, 5, {6}},
                                                           {7, 6, {1, 11}},
                                                           {7, 6, {4}}}));
    auto board = freshBoard();
    engine::LogCapture log;
    board->InitLevelData((folders.writable() + "level.xml").c_str());
    EXPECT_TRUE(log.contains("fileName = "));
    EXPECT_TRUE(log.contains("m_vecComWeb size = 1"));
    EXPECT_TRUE(log.contains("m_vecFrozen size = 1"));
    EXPECT_EQ(board->m_dMinCol, 2);
    EXPECT_EQ(board->m_dMaxCol, 12);
    EXPECT_EQ(board->m_arrBubble[12][3].flags, (std::vector<int32_t>{2, 9}));
    EXPECT_EQ(board->m_arrBubble[7][6].flags, (std::vector<int32_t>{1, 11, 4})); // two entries, file order
    ASSERT_EQ(board->m_vecBomb.size(), 1u);
    EXPECT_EQ(board->m_vecBomb[0].row, 11);
    EXPECT_EQ(board->m_vecBomb[0].countdown, 9);
    ASSERT_EQ(board->m_vecFrozen.size(), 1u);
    EXPECT_EQ(board->m_vecFrozen[0].col, 1);
    EXPECT_EQ(board->m_vecFrozen[0].active, 1);
    ASSERT_EQ(board->m_vecSwirl.size(), 1u);
    EXPECT_EQ(board->m_vecSwirl[0].row, 9);
    ASSERT_EQ(board->m_vecPoison.size(), 1u);
    ASSERT_EQ(board->m_vecComWeb.size(), 1u);
    EXPECT_EQ(board->m_vecComWeb[0].busy, 0);
    // InitLevelData alone sets no ceiling: that is the level load's last step.
    EXPECT_TRUE(board->m_arrBubble[13][0].flags.empty());
}

// The loader looks for MinCol, then for MaxCol after it, then for sprites after that. An element
// that is not found leaves -1 and does not move the search on, which is why sprites load without
// any MaxCol but are missed when they stand before one.
TEST(LevelLoader, MissingOrMisplacedElements)
{
    TempFolders folders;
    // spriteLoaded tells whether cell (0, 2) is filled. The children can be called a, b and c
    // because the loader goes by their order: row, column, flag container.
    struct Case {
        const char* name;
        const char* xml;
        int minCol, maxCol;
        bool spriteLoaded;
    } cases[] = {
        {"no MaxCol", "<L><MinCol>1</MinCol><SpriteNode><a>0</a><b>2</b><c><Flag>3</Flag></c></SpriteNode></L>", 1,
         -1, true},
        {"MaxCol first",
         "<L><MaxCol>5</MaxCol><MinCol>1</MinCol><SpriteNode><a>0</a><b>2</b><c><Flag>3</Flag></c></SpriteNode></L>",
         1, -1, true},
        {"nothing but sprites", "<L><SpriteNode><a>0</a><b>2</b><c><Flag>3</Flag></c></SpriteNode></L>", -1, -1,
         true},
        {"MaxCol too high",
         "<L><MinCol>0</MinCol><MaxCol>59</MaxCol><SpriteNode><a>0</a><b>2</b><c><Flag>3</Flag></c></SpriteNode></L>",
         0, -1, true},
        {"sprites before MaxCol are not searched",
         "<L><MinCol>0</MinCol><SpriteNode><a>0</a><b>2</b><c><Flag>3</Flag></c></SpriteNode><MaxCol>4</MaxCol></L>",
         0, 4, false},
    };
    // MaxCol 59 is turned into -1: the ceiling above it would need row 60, and the last row is 59.
    for (const Case& c : cases) {
        folders.writeWritableFile("case.xml", c.xml);
        auto board = freshBoard();
        board->InitLevelData((folders.writable() + "case.xml").c_str());
        EXPECT_EQ(board->m_dMinCol, c.minCol) << c.name;
        EXPECT_EQ(board->m_dMaxCol, c.maxCol) << c.name;
        EXPECT_EQ(board->m_arrBubble[0][2].isOccupied(), c.spriteLoaded) << c.name;
    }
}

TEST(LevelLoader, OutOfRangeEntriesAndOddNumbersAreSafe)
{
    TempFolders folders;
    folders.writeWritableFile("odd.xml", "<L><MinCol> 0</MinCol><MaxCol>+3</MaxCol>"
                                         "<SpriteNode><r>60</r><c>0</c><f><Flag>1</Flag></f></SpriteNode>"
                                         "<SpriteNode><r>-1</r><c>0</c><f><Flag>1</Flag></f></SpriteNode>"
                                         "<SpriteNode><r>0</r><c>8</c><f><Flag>1</Flag></f></SpriteNode>"
                                         "<SpriteNode><r>1</r><c>1</c><f><Flag>x7</Flag><Flag/><Other>4</Other>"
                                         "<Flag>3abc</Flag></f></SpriteNode>"
                                         "<SpriteNode><r>2</r></SpriteNode>"
                                         "<SpriteNode/>"
                                         "</L>");
    auto board = freshBoard();
    engine::LogCapture log;
    board->InitLevelData((folders.writable() + "odd.xml").c_str());
    EXPECT_EQ(board->m_dMinCol, 0);
    EXPECT_EQ(board->m_dMaxCol, 3);
    EXPECT_TRUE(log.contains("SpriteNode (60, 0) out of range"));
    EXPECT_TRUE(log.contains("SpriteNode (-1, 0) out of range"));
    EXPECT_TRUE(log.contains("SpriteNode (0, 8) out of range"));
    // x7 and the empty Flag each read as 0, Other is skipped, and 3abc reads as 3 up to the first
    // letter.
    EXPECT_EQ(board->m_arrBubble[1][1].flags, (std::vector<int32_t>{0, 0, 3}));
    // The entry without a flag container and the empty one (cell 0,0) add nothing.
    EXPECT_TRUE(board->m_arrBubble[2][0].flags.empty());
    EXPECT_TRUE(board->m_arrBubble[0][0].flags.empty());

    // readInt skips leading blanks, takes a sign and the digits after it, and stops at the first
    // other character. A blank after the sign means no digits, so 0; a number too large becomes
    // the largest int.
    EXPECT_EQ(BubbleBoard::readInt("  -12x"), -12);
    EXPECT_EQ(BubbleBoard::readInt("- 4"), 0);
    EXPECT_EQ(BubbleBoard::readInt("99999999999"), 2147483647);
    EXPECT_EQ(BubbleBoard::readInt(nullptr), 0);
}

TEST(LevelLoader, FileWithoutRootOrWithoutFile)
{
    TempFolders folders;
    folders.writeWritableFile("empty.xml", "<?xml version=\"1.0\"?>\n");
    auto board = freshBoard();
    engine::LogCapture log;
    EXPECT_FALSE(board->InitLevelData((folders.writable() + "empty.xml").c_str()));
    EXPECT_TRUE(log.contains("RootElement is null"));

    board->loadLevel(2, 7);
    EXPECT_TRUE(log.contains("file not exist"));
    EXPECT_EQ(board->m_dMaxCol, -1);
    // With m_dMaxCol at -1 a ceiling would land in row 0, on the board's first cells; a failed
    // load must not put it there.
    for (int c = 0; c < MAX_COL; ++c) EXPECT_TRUE(board->m_arrBubble[0][c].flags.empty());
}

TEST(LevelLoader, FirstLoadDecodesThePackageFileOnceAndAddsTheCeiling)
{
    TempFolders folders;
    const std::string xml = levelXml(0, 2, {{0, 0, {3, 9}}, {2, 7, {5, 9}}});
    folders.writePackageFile("LevelData/Desert/Desert_4.xml", gametest::base64Encode(xml));

    auto board = freshBoard();
    engine::LogCapture log;
    board->loadLevel(2, 4);
    EXPECT_TRUE(log.contains("fullpath = " + folders.writable() + "Desert_4.xml"));
    EXPECT_EQ(gametest::readFile(folders.writable() + "Desert_4.xml"), xml);
    EXPECT_EQ(board->m_dMaxCol, 2);
    // MaxCol is 2, so the ceiling fills the eight columns of row 3 with flag 18.
    for (int c = 0; c < MAX_COL; ++c) EXPECT_EQ(board->m_arrBubble[3][c].flags, (std::vector<int32_t>{18})) << c;
    EXPECT_EQ(board->m_arrBubble[2][7].flags, (std::vector<int32_t>{5, 9}));

    // The writable copy is kept: a later package file never replaces it.
    folders.writePackageFile("LevelData/Desert/Desert_4.xml", gametest::base64Encode(levelXml(0, 1, {})));
    auto again = freshBoard();
    again->loadLevel(2, 4);
    // The new package file says 1, so a 2 shows that the kept copy was read.
    EXPECT_EQ(again->m_dMaxCol, 2);
    EXPECT_EQ(gametest::readFile(folders.writable() + "Desert_4.xml"), xml);
}

TEST(LevelLoader, ABrokenCopyIsKeptAsideAndTheLevelDecodedAgain)
{
    TempFolders folders;
    const std::string xml = levelXml(0, 2, {{0, 0, {3, 9}}, {2, 7, {5, 9}}});
    folders.writePackageFile("LevelData/Desert/Desert_4.xml", gametest::base64Encode(xml));
    // Cut short by a crash, zeros from a bad disk, nothing at all.
    for (const std::string& broken : {xml.substr(0, xml.size() / 2), std::string(64, '\0'), std::string()}) {
        SCOPED_TRACE(broken.size());
        folders.writeWritableFile("Desert_4.xml", broken);
        auto board = freshBoard();
        engine::LogCapture log;
        board->loadLevel(2, 4);
        EXPECT_TRUE(log.contains("Desert_4.xml is broken: kept as Desert_4.xml.bad, decoded again from the package"));
        // Each round replaces the .bad file of the round before, so it holds the latest broken
        // copy.
        EXPECT_EQ(gametest::readFile(folders.writable() + "Desert_4.xml.bad"), broken);
        EXPECT_EQ(gametest::readFile(folders.writable() + "Desert_4.xml"), xml);
        EXPECT_EQ(board->m_dMaxCol, 2);
        EXPECT_EQ(board->m_arrBubble[2][7].flags, (std::vector<int32_t>{5, 9}));
        // The cut copy may give up its first node before the damage shows. Flags are appended, so
        // a board not emptied in between could hold 3, 9, 3, 9 here.
        EXPECT_EQ(board->m_arrBubble[0][0].flags, (std::vector<int32_t>{3, 9})) << "nothing doubled from the broken copy";
    }
}

// Stories count from 1; the numbers on either side of 1 to 6 give a null pointer, so callers have
// to check before using the name.
TEST(LevelLoader, StoryNames)
{
    const char* expected[] = {"Forest", "Desert", "Icemount", "Swamp", "Ocean", "Volcano"};
    for (int s = 1; s <= 6; ++s) EXPECT_STREQ(BubbleBoard::storyName(s), expected[s - 1]);
    EXPECT_EQ(BubbleBoard::storyName(0), nullptr);
    EXPECT_EQ(BubbleBoard::storyName(7), nullptr);
}
