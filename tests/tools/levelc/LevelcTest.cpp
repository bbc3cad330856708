// The level rules: their Base64, the readable source and its errors, the level XML as the game reads it, and
// every shipped level. Whether a level can be won is the real game's to say (levelc_check_*).
#include "LevelBase64.h"
#include "LevelModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The package the build generated: the test environment's, else the one this build writes.
std::string packageDir() {
  // An empty variable counts as not set, so the build's own folder is used.
  const char* env = std::getenv("CRITTERPOP_PACKAGE");
  return env != nullptr && *env != '\0' ? env : CRITTERPOP_PACKAGE_DIR;
}

using levelc::Level;

// Splits the comma-separated list from the build and drops empty items, so a stray comma adds no
// nameless level.
std::vector<std::string> shippedLevels() {
  std::vector<std::string> out;
  std::stringstream list(CRITTERPOP_LEVEL_LIST);
  for (std::string item; std::getline(list, item, ',');) {
    if (!item.empty()) out.push_back(item);
  }
  return out;
}

// Binary mode matters because sources and packaged files are compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parses under the name t.lvl, which then appears in error messages. It returns a value and so
// cannot stop the test: on failure it reports the first error and still hands back the level.
Level parseOk(const std::string& text) {
  Level level;
  std::vector<std::string> errors;
  EXPECT_TRUE(levelc::parseSource(text, "t.lvl", level, errors)) << (errors.empty() ? "" : errors[0]);
  return level;
}

// ---------------------------------------------------------------------------------------------------------------
// Base64

TEST(LevelcBase64, KnownVectorsBothWays) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},           {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00", 3), "//4A"},  {"<Level>", "PExldmVsPg=="},
  };
  // Each pair is checked in both directions, so encoder and decoder cannot share an error that
  // cancels out.
  for (const auto& [plain, coded] : vectors) {
    EXPECT_EQ(levelc::base64Encode(plain), coded);
    std::string back;
    std::string error;
    ASSERT_TRUE(levelc::base64Decode(coded, back, error)) << coded;
    EXPECT_EQ(back, plain) << coded;
  }
}

TEST(LevelcBase64, EveryByteAndLengthRoundTrips) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Lengths grow by 1 up to 16 and then by wider steps, such as 2 from 16 and 3 from 32.
  for (size_t len = 0; len <= all.size(); len += 1 + len / 16) {
    // Taking the end of the table puts high bytes into even the shortest parts: length 2 gives
    // 0xfe, 0xff.
    const std::string part = all.substr(all.size() - len);
    const std::string coded = levelc::base64Encode(part);
    EXPECT_EQ(coded.size() % 4, 0u);
    std::string back;
    std::string error;
    ASSERT_TRUE(levelc::base64Decode(coded, back, error));
    EXPECT_EQ(back, part) << len;
  }
}

TEST(LevelcBase64, RejectsTextTheEncoderNeverWrites) {
  // The texts are spoiled forms of "Zm9v". The third keeps four characters, so its length is sound
  // and only the alphabet check can refuse it.
  std::string out;
  std::string error;
  EXPECT_FALSE(levelc::base64Decode("Zm9", out, error));       // not whole groups
  EXPECT_FALSE(levelc::base64Decode("Zm9v\n", out, error));    // a line break
  EXPECT_FALSE(levelc::base64Decode("Zm-v", out, error));      // outside the alphabet
}

// ---------------------------------------------------------------------------------------------------------------
// Readable source

// Every kind of cell the grid can draw, on both row parities, plus one cell given by flags.
const char* kEveryCell =
    "; a bit of everything\n"
    "MinCol 1\n"
    "MaxCol 5\n"
    "Cell 2 7 3 10\n"
    "Board\n"
    " b d u c r p . .\n"
    "B D U C R P b b   ; frozen balls\n"
    " ! * @ # b b b b\n"
    "b b b b b b b ?\n";

TEST(LevelcSource, EveryCellKindMapsToItsFlags) {
  // The first board line is row MaxCol and each further line is one row lower, so the four lines
  // here are rows 5, 4, 3 and 2.
  const Level level = parseOk(kEveryCell);
  EXPECT_EQ(level.m_minCol, 1);
  EXPECT_EQ(level.m_maxCol, 5);
  // Listed from the top row down. Small letters give a colour from 0 to 5 with flag 9, capitals
  // the same colours with 12, and a dot gives no flags. The '?' at row 2, column 7 takes its flags
  // 3 and 10 from the Cell line.
  const levelc::Flags expected[][8] = {
      {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {}, {}},
      {{0, 12}, {1, 12}, {2, 12}, {3, 12}, {4, 12}, {5, 12}, {0, 9}, {0, 9}},
      {{6}, {7}, {8}, {11}, {0, 9}, {0, 9}, {0, 9}, {0, 9}},
      {{0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}, {3, 10}},
  };
  // Line i of the table is row 5 - i of the level.
  for (int i = 0; i < 4; ++i) {
    for (int c = 0; c < 8; ++c) EXPECT_EQ(level.m_cells[5 - i][c], expected[i][c]) << "row " << 5 - i << " col " << c;
  }
  // Rows that the board does not reach stay empty.
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 8; ++c) EXPECT_TRUE(level.m_cells[r][c].empty());
  }
}

TEST(LevelcSource, WrittenSourceReadsBackToTheSameLevel) {
  const Level level = parseOk(kEveryCell);
  // The levels are compared and not the texts, since the written source need not look like the one
  // that was read.
  const std::string text = levelc::writeSource(level, "again");
  EXPECT_EQ(parseOk(text), level) << text;
}

TEST(LevelcSource, ErrorsNameFileLineAndFault) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  const std::string head = "MinCol 0\nMaxCol 2\nBoard\n";
  const Case cases[] = {
      {"column beyond 7", head + "b b b b b b b b b\n", "t.lvl:4: column 8 out of range"},
      {"row below 0", head + "b b b\n b b b\nb b b\n b b b\n", "t.lvl:7: row -1 out of range"},
      {"MaxCol above 58", "MinCol 0\nMaxCol 59\nBoard\nb\n", "t.lvl:2: MaxCol 59 out of range"},
      {"unknown character", head + "b x b\n", "t.lvl:4: unknown cell character 'x'"},
      {"unknown flag", "MinCol 0\nMaxCol 2\nCell 1 1 0 14\nBoard\nb b b\n", "t.lvl:3: unknown flag 14"},
      {"flag for the ceiling", "MinCol 0\nMaxCol 2\nCell 1 1 18\nBoard\nb b b\n", "t.lvl:3: unknown flag 18"},
      {"Cell row beyond the grid", "MinCol 0\nMaxCol 2\nCell 60 0 1 9\nBoard\nb\n", "t.lvl:3: row 60 out of range"},
      {"Cell above the top row", "MinCol 0\nMaxCol 2\nCell 4 0 1 9\nBoard\nb\n", "t.lvl:2: cell (4, 0) lies above MaxCol"},
      {"colour only below MinCol", "MinCol 3\nMaxCol 3\nBoard\n . . .\nb b b\n", "t.lvl:2: rows MinCol 3 to MaxCol 3 hold no colour"},
      {"specials only", "MinCol 0\nMaxCol 2\nBoard\n. . .\n * @\n", "t.lvl:2: rows MinCol 0 to MaxCol 2 hold no colour"},
      {"odd row not indented", head + "b b\nb b\n", "t.lvl:5: row 1 is odd and must start with one space"},
      {"special in the top row", head + "b * b\n", "t.lvl:2: special bubble at (2, 1) in the top row"},
      {"floating bubble", head + "b b . .\n . . . b\n", "t.lvl:2: cell (1, 3) is not held by the top row"},
      {"'?' without its Cell", head + "b ? b\n", "t.lvl:4: '?' at (2, 1) has no Cell line"},
      {"Board before MaxCol", "MinCol 0\nBoard\nb\n", "t.lvl:2: Board before MaxCol"},
      {"missing MaxCol", "MinCol 0\n", "t.lvl: MaxCol missing"},
  };
  for (const Case& c : cases) {
    Level level;
    std::vector<std::string> errors;
    EXPECT_FALSE(levelc::parseSource(c.text, "t.lvl", level, errors)) << c.what;
    // All errors are joined, so the expected one may stand anywhere among others that the same
    // text causes.
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    EXPECT_NE(all.find(c.expected), std::string::npos) << c.what << "\n got: " << all;
  }
}

TEST(LevelcSource, RuleFaultsNameTheirCells) {
  struct Case {
    const char* what;
    std::string board;
    std::vector<std::pair<int, int>> cells;
  };
  // In the floating case row 2 has bubbles in columns 0 and 1 only, so the one at (1, 3) touches
  // none of them, and the two below hang from it: three faults. The pair -1, -1 stands for a fault
  // of the whole level that belongs to no cell.
  const Case cases[] = {
      {"a clean level", "b b b\n b b b\n", {}},
      {"floating pair", "b b . .\n . . . b\n. . . b b\n", {{1, 3}, {0, 3}, {0, 4}}},
      {"specials in the top row", "b * @ b\n b b\n", {{2, 1}, {2, 2}}},
      {"no colour for the shooter", "* @\n", {{-1, -1}, {2, 0}, {2, 1}}},
  };
  for (const Case& c : cases) {
    Level level;
    std::vector<std::string> errors;
    // readSource is used because it accepts boards that break the level rules, which parseSource
    // refuses. The rules can then be tested on their own.
    ASSERT_TRUE(levelc::readSource("MinCol 0\nMaxCol 2\nBoard\n" + c.board, "t.lvl", level, errors)) << c.what;
    // Every case gets this extra fault on purpose, which is why one more message than listed cells
    // is expected.
    level.m_cells[4][5] = {2, 9};  // above MaxCol
    std::vector<std::pair<int, int>> cells;
    for (const levelc::RuleFault& f : levelc::ruleFaults(level, "t.lvl:2")) {
      // The boards reach only up to row 2, so row 4 can be nothing but the planted cell.
      if (f.m_row != 4) cells.emplace_back(f.m_row, f.m_col);
      EXPECT_EQ(f.m_message.rfind("t.lvl:2: ", 0), 0u) << f.m_message;
    }
    EXPECT_EQ(cells, c.cells) << c.what;
    std::vector<std::string> messages;
    levelc::checkRules(level, "t.lvl:2", messages);
    // checkRules must report the same faults as ruleFaults, with the planted one first.
    EXPECT_EQ(messages.size(), c.cells.size() + 1) << c.what;
    EXPECT_NE(messages[0].find("cell (4, 5) lies above MaxCol 2"), std::string::npos) << messages[0];
  }
}

// ---------------------------------------------------------------------------------------------------------------
// A level written back over its own source

// Comments and blank lines in every place a source can hold them, a '?' cell and a short row.
const std::string kCommented =
    "; Test 1: \"Notes\". A header comment\n"
    "\n"
    "MinCol 0        ; the shooter's rows\n"
    "MaxCol\v4\n"
    "Cell 3 6 3 10   ; a thorn-frozen crocodile\n"
    "Board\n"
    "; the roof\n"
    "b b b u u u r r\n"
    " b b u u r r ? r   ; row 3\n"
    "u u r r\n"
    "\n"
    " u r . . . . . .\n"
    ". r . . . . . .   ; row 0\n"
    "; the end\n";

// Puts the level into the original text, and fails the test if that text cannot be used.
std::string rewrite(const std::string& original, const Level& level) {
  std::string out;
  EXPECT_TRUE(levelc::rewriteSource(original, level, out));
  return out;
}

TEST(LevelcRewrite, AnUnchangedLevelGivesItsSourceBack) {
  std::string crlf;
  // Gives every line a carriage return as well, to show that the line ending of the source is
  // kept.
  for (char ch : kCommented) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  const std::string noRows = "MinCol 0\nMaxCol 3\nBoard\n; nothing drawn yet";
  // The four texts are the plain one, the one with carriage returns, one without its last line
  // break, and one whose board has only a comment.
  for (const std::string& text : {kCommented, crlf, kCommented.substr(0, kCommented.size() - 1), noRows}) {
    Level level;
    std::vector<std::string> errors;
    // The text without rows holds no colour, which the level rules forbid, so only readSource can
    // take it.
    ASSERT_TRUE(levelc::readSource(text, "t.lvl", level, errors)) << text;
    EXPECT_EQ(rewrite(text, level), text);
  }
  // A source without MaxCol is refused, and the output string must then keep its old content.
  std::string out = "kept";
  Level level;
  EXPECT_FALSE(levelc::rewriteSource("MinCol 0\nBoard\n", level, out));
  EXPECT_EQ(out, "kept");
}

TEST(LevelcRewrite, EditsKeepEveryCommentAndReadBackToTheEditedLevel) {
  struct Case {
    const char* what;
    std::function<void(Level&)> edit;
    std::vector<std::string> lines;  // lines the rewritten source must hold
  };
  // The source has MaxCol 4, so its lines are rows 4 to 0. Filling column 7 of the short row 2
  // needs dots for columns 4 to 6. Flags 2 and 13 have no letter, so the cell becomes '?' with a
  // Cell line. Raising MaxCol to 6 puts two empty rows on top, the odd one indented. Lowering it
  // to 3 leaves row 4 undrawable, so its bubbles move to Cell lines. Where a line goes, its
  // comment stays on a line of its own.
  const Case cases[] = {
      {"paint into a commented row", [](Level& l) { l.m_cells[3][0] = {5, 9}; },
       {" p b u u r r ? r   ; row 3", "Cell 3 6 3 10   ; a thorn-frozen crocodile"}},
      {"fill a short row", [](Level& l) { l.m_cells[2][7] = {7}; }, {"u u r r . . . *"}},
      {"a '?' cell painted over", [](Level& l) { l.m_cells[3][6] = {1, 9}; },
       {"; a thorn-frozen crocodile", " b b u u r r d r   ; row 3"}},
      {"a new raw cell", [](Level& l) { l.m_cells[0][0] = {2, 13}; }, {"Cell 0 0 2 13", "? r . . . . . .   ; row 0"}},
      {"MinCol up", [](Level& l) { l.m_minCol = 2; }, {"MinCol 2        ; the shooter's rows"}},
      {"MaxCol up, set off by a vertical tab", [](Level& l) { l.m_maxCol = 5; }, {"MaxCol\v5"}},
      {"MaxCol up two rows", [](Level& l) { l.m_maxCol = 6; }, {"MaxCol\v6", "Board\n. . . . . . . .\n . . . . . . . ."}},
      {"MaxCol down", [](Level& l) { l.m_maxCol = 3; },
       {"Cell 4 0 0 9", "Cell 4 7 4 9", "; the roof\n b b u u r r ? r   ; row 3"}},
      {"the bottom rows erased", [](Level& l) { l.m_cells[0] = {}; l.m_cells[1] = {}; },
       {"u u r r\n\n; row 0\n; the end"}},
      {"bubbles below the last row", [](Level& l) { l.m_cells[0][2] = {0, 12}; },
       {". r B . . . . .   ; row 0"}},
  };
  // Each of these must survive every edit, even one that removes the line it stood on.
  const std::vector<std::string> comments = {"; Test 1: \"Notes\". A header comment", "; the roof", "; row 3",
                                             "; a thorn-frozen crocodile", "; row 0", "; the end"};
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so edits do not add up.
    Level level = parseOk(kCommented);
    c.edit(level);
    const std::string text = rewrite(kCommented, level);
    for (const std::string& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << c.what << ":\n" << text;
    for (const std::string& comment : comments) EXPECT_NE(text.find(comment), std::string::npos) << c.what;
    Level back;
    std::vector<std::string> errors;
    // Some edits break the level rules, such as lowering MaxCol under existing bubbles, so the
    // result is read without the rule check.
    ASSERT_TRUE(levelc::readSource(text, "t.lvl", back, errors)) << c.what << ": " << errors[0] << "\n" << text;
    EXPECT_EQ(back, level) << c.what << ":\n" << text;
    // Written over its own output, the edited level stays as it is.
    EXPECT_EQ(rewrite(text, back), text) << c.what;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Level XML, read with the game's rules

TEST(LevelcXml, CompiledXmlReadsBackToTheSameLevel) {
  const Level level = parseOk(kEveryCell);
  levelc::RawLevel raw;
  std::string error;
  // Reading takes two steps: readXml gives a raw list of nodes, and fromRaw then checks them and
  // places them on the grid.
  ASSERT_TRUE(levelc::readXml(levelc::toXml(level), raw, error)) << error;
  Level back;
  std::vector<std::string> errors;
  ASSERT_TRUE(levelc::fromRaw(raw, "x", back, errors));
  EXPECT_EQ(back, level);
}

TEST(LevelcXml, ReadsLikeTheGameLoader) {
  // MaxCol before MinCol is not seen; repeated cells add up; numbers are read from their leading digits.
  const std::string xml =
      "<L><MaxCol>9</MaxCol><MinCol> 2x</MinCol>"
      "<SpriteNode><a>1</a><b>0</b><c><Flag>2</Flag></c></SpriteNode>"
      "<!-- note --><SpriteNode><a>1</a><b>0</b><c><Flag>12</Flag><Other>5</Other></c></SpriteNode>"
      "<SpriteNode><a>x</a><b></b><c><Flag>-0</Flag></c></SpriteNode></L>";
  levelc::RawLevel raw;
  std::string error;
  ASSERT_TRUE(levelc::readXml(xml, raw, error)) << error;
  // " 2x" is read as 2: the leading space is skipped and reading stops at the letter.
  EXPECT_EQ(raw.m_minCol, 2);
  // The value -1 means that no MaxCol was seen, since the only one stands before MinCol.
  EXPECT_EQ(raw.m_maxCol, -1);
  ASSERT_EQ(raw.m_nodes.size(), 3u);
  // Only Flag elements count, so the 5 inside Other is left out.
  EXPECT_EQ(raw.m_nodes[1].m_flags, levelc::Flags{12});
  // Text without leading digits, such as "x" or nothing at all, is read as 0.
  EXPECT_EQ(raw.m_nodes[2].m_row, 0);
  EXPECT_EQ(raw.m_nodes[2].m_col, 0);

  // The range is set by hand because the XML left MaxCol unset. With MaxCol 1 the cell in row 1 is
  // in the top row and holds the one below it.
  raw.m_minCol = 0;
  raw.m_maxCol = 1;
  Level level;
  std::vector<std::string> errors;
  ASSERT_TRUE(levelc::fromRaw(raw, "x", level, errors)) << errors[0];
  // Two nodes name this cell, one with flag 2 and one with 12, and both flags end up in it.
  EXPECT_EQ(level.m_cells[1][0], (levelc::Flags{2, 12}));
  EXPECT_EQ(level.m_cells[0][0], (levelc::Flags{0}));
}

TEST(LevelcXml, RejectsWhatTheBoardCannotHold) {
  struct Case {
    levelc::RawNode node;
    const char* expected;
  };
  // Each node breaks one limit by the smallest step: rows end at 59 and start at 0, columns end at
  // 7, and flag 19 is unknown.
  const Case cases[] = {
      {{60, 0, {1, 9}}, "row out of range"},
      {{-1, 0, {1, 9}}, "row out of range"},
      {{3, 8, {1, 9}}, "column out of range"},
      {{3, 1, {1, 19}}, "unknown flag 19"},
  };
  for (const Case& c : cases) {
    levelc::RawLevel raw;
    raw.m_minCol = 0;
    raw.m_maxCol = 5;
    // The first node is a valid bubble in the top row, so the level has a colour and the first
    // error must come from the second node.
    raw.m_nodes = {{5, 0, {1, 9}}, c.node};
    Level level;
    std::vector<std::string> errors;
    EXPECT_FALSE(levelc::fromRaw(raw, "x", level, errors)) << c.expected;
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
  }
  std::string error;
  levelc::RawLevel raw;
  // Neither a tag closed in the wrong order nor an empty text may pass as a level.
  EXPECT_FALSE(levelc::readXml("<L><MinCol>0</L>", raw, error));
  EXPECT_FALSE(levelc::readXml("", raw, error));
}

// ---------------------------------------------------------------------------------------------------------------
// The shipped levels

TEST(LevelcShipped, EveryLevelCompilesAndRoundTripsThroughThePackage) {
  const std::string package = packageDir();
  const std::vector<std::string> levels = shippedLevels();
  ASSERT_EQ(levels.size(), 120u);
  for (const std::string& rel : levels) {
    // Adds the level's name to every failure inside the loop.
    SCOPED_TRACE(rel);
    Level level;
    std::vector<std::string> errors;
    const std::string source = readFile(std::string(CRITTERPOP_LEVELS_DIR) + "/" + rel);
    // Shipped levels must meet the level rules too, so parseSource is used and not readSource.
    ASSERT_TRUE(levelc::parseSource(source, rel, level, errors)) << errors[0];
    std::string rewritten;
    // Writing an unchanged level over its source must give back the exact text, comments included.
    ASSERT_TRUE(levelc::rewriteSource(source, level, rewritten));
    EXPECT_EQ(rewritten, source);
    const std::string xml = levelc::toXml(level);
    const std::string name = rel.substr(0, rel.size() - 4) + ".xml";
    const std::string packaged = readFile(package + "/LevelData/" + name);
    // The level is compiled afresh here, so a packaged file made from an older source shows up as
    // a difference.
    EXPECT_EQ(packaged, levelc::base64Encode(xml));

    std::string decoded;
    std::string error;
    ASSERT_TRUE(levelc::base64Decode(packaged, decoded, error)) << error;
    EXPECT_EQ(decoded, xml);
    levelc::RawLevel raw;
    ASSERT_TRUE(levelc::readXml(decoded, raw, error)) << error;
    Level back;
    ASSERT_TRUE(levelc::fromRaw(raw, name, back, errors));
    EXPECT_EQ(back, level);
    Level again;
    // A freshly written source has none of the original comments, so this last round trip is
    // judged by the XML it compiles to.
    ASSERT_TRUE(levelc::parseSource(levelc::writeSource(back, ""), name, again, errors));
    EXPECT_EQ(levelc::toXml(again), xml);
  }
}

}  // namespace
