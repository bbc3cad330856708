// The level editor as a designer uses it, through the real executable: scripted taps, drags and key chords
// paint, step, undo, play-test and save, and the saved file is what levelc reads.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Where the editor draws cell (row, col) of a board that fits its window (no scrolling), in design points.
std::string cell(int row, int col)
{
    const float x = (55.0f * col + 32.0f) + (row % 2 == 0 ? 27.5f : 55.0f) + 1.5f * col;
    const float y = 340.0f + 35.5f + (48.01f * row + 1.5f * row);
    return std::to_string(std::lround(x)) + " " + std::to_string(std::lround(y));
}

// The palette tile of a brush in the upper row (0 bird ... 5 pig, 6 bomb, 7 poison, 8 swirl).
std::string tile(int slot) { return std::to_string(38 + 58 * slot) + " 196"; }

const char* const kTest = "292 60";
const char* const kSave = "484 60";
const char* const kUndo = "56 60";
const char* const kMinColPlus = "240 308";
const char* const kMaxColMinus = "404 308";
// The level's pause button, then the pause dialog's Menu once it has grown (it leads back to the editor).
const char* const kPause = "50 920";
const char* const kPauseMenu = "160 460";

class EditorRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::path(::testing::TempDir()) /
                (std::string("editor_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                 std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // A script line per event: "<t> tap <x> <y>" becomes a press and a release, "<t> drag <x y> <x y>..." a
    // finger moved through every point, a frame apart.
    void script(const std::string& lines)
    {
        std::ofstream out(m_dir / "input.txt");
        std::istringstream in(lines);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            double t = 0;
            std::string verb;
            words >> t >> verb;
            if (verb == "tap") {
                std::string x, y;
                words >> x >> y;
                out << t << " down " << x << " " << y << "\n" << t + 0.05 << " up " << x << " " << y << "\n";
            } else if (verb == "drag") {
                std::string x, y, kind = "down";
                for (; words >> x >> y; t += 0.05, kind = "move") out << t << " " << kind << " " << x << " " << y << "\n";
                out << t << " up " << x << " " << y << "\n";
            } else {
                out << line << "\n";
            }
        }
    }
    // The editor on `level` for `seconds` of game time with the script; the exit status.
    int edit(const fs::path& level, double seconds)
    {
        const std::string command = std::string("'") + CRITTERPOP_EXE + "' --headless --edit '" + level.string() +
                                    "' --seconds " + std::to_string(seconds) + " --input '" +
                                    (m_dir / "input.txt").string() + "' --log '" + (m_dir / "run.log").string() +
                                    "' > /dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string log() const { return slurp(m_dir / "run.log"); }

    fs::path m_dir;
};

TEST_F(EditorRun, ALevelPaintedFromScratchPlayTestedAndSavedPassesLevelcCheck)
{
    const fs::path level = m_dir / "Scratch.lvl";
    std::string board = "0.2 tap " + tile(0) + "\n0.3 drag";
    for (int c = 0; c < 8; ++c) board += " " + cell(9, c);
    board += "\n1.0 tap " + tile(2) + "\n1.1 drag";
    for (int c = 0; c < 8; ++c) board += " " + cell(8, c);
    board += "\n1.8 tap " + tile(4) + "\n1.9 drag " + cell(7, 2) + " " + cell(7, 3) + " " + cell(7, 4);
    script(board + "\n" +
           "2.5 tap " + kTest + "\n" +
           "7.0 tap " + kPause + "\n" +
           "9.5 tap " + kPauseMenu + "\n" +
           "10.5 key Ctrl+S\n");
    ASSERT_EQ(edit(level, 11.0), 0) << log();
    EXPECT_NE(log().find("level editor: play-test of Scratch.lvl"), std::string::npos) << log();
    EXPECT_NE(log().find("level editor: saved"), std::string::npos) << log();
    EXPECT_EQ(slurp(level),
              "; Scratch: made in the level editor.\n"
              "MinCol 0\n"
              "MaxCol 9\n"
              "Board\n"
              " b b b b b b b b\n"
              "u u u u u u u u\n"
              " . . r r r . . .\n");

    const std::string check = std::string("'") + LEVELC_EXE + "' check '" + level.string() + "' > '" +
                              (m_dir / "check.txt").string() + "' 2>&1";
    const int status = std::system(check.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << slurp(m_dir / "check.txt");
}

TEST_F(EditorRun, AShippedLevelSavedWithoutChangesIsTheSameFile)
{
    const fs::path level = m_dir / "Desert_1.lvl";
    fs::copy_file(fs::path(CRITTERPOP_LEVELS_DIR) / "Desert" / "Desert_1.lvl", level);
    const std::string original = slurp(level);
    // A stroke painted and undone by key, MaxCol stepped down, undone by button, redone and undone by keys: the
    // board ends as it began.
    script("0.2 tap " + tile(5) + "\n0.3 drag " + cell(3, 0) + " " + cell(3, 1) + "\n" +
           "0.8 key Ctrl+Z\n" +
           "1.0 tap " + kMaxColMinus + "\n" +
           "1.2 tap " + kUndo + "\n" +
           "1.3 key Ctrl+Y\n" +
           "1.4 key Ctrl+Shift+Z\n" +
           "1.5 key Ctrl+Z\n" +
           "1.7 tap " + kSave + "\n");
    ASSERT_EQ(edit(level, 2.0), 0) << log();
    EXPECT_NE(log().find("level editor: saved"), std::string::npos) << log();
    EXPECT_EQ(slurp(level), original);
}

TEST_F(EditorRun, StepsAndPaintReachTheSavedFileWithItsComments)
{
    const std::string original = "; A note on top.\n"
                                 "MinCol 0\n"
                                 "MaxCol 4    ; the roof\n"
                                 "Board\n"
                                 "u u u c c r r r\n"
                                 " u u c c r r u u   ; row 3\n"
                                 "c c r r u u c c\n";
    const fs::path level = m_dir / "Notes.lvl";
    std::ofstream(level, std::ios::binary) << original;
    script("0.2 tap " + tile(6) + "\n0.3 tap " + cell(1, 1) + "\n" + // a bomb under the row of crocodiles
           "0.6 tap " + kMinColPlus + "\n" +
           "0.7 key Ctrl+Z\n" + // MinCol back down, and up again
           "0.75 key Ctrl+Y\n" +
           "0.9 tap " + kSave + "\n");
    ASSERT_EQ(edit(level, 1.2), 0) << log();
    std::string expected = original;
    expected.replace(expected.find("MinCol 0"), 8, "MinCol 1");
    EXPECT_EQ(slurp(level), expected + " . * . . . . . .\n");
}

} // namespace
