// The headless runner as scripts and CI use it: the real executable, its exit status, its files.
#include <SDL.h>
#include <SDL_image.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>

namespace fs = std::filesystem;

namespace {

// What one run of the executable left behind. The status stays -1 when popen fails or the command
// does not exit normally, so a comparison with 0 or 2 fails then.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Makes one shell word of any text. Single quotes keep everything literal except a single quote
// itself, which closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a folder of its own for scripts, logs, recordings and data. The test's name and
// the process id are part of the folder's name, so tests running side by side in several processes
// do not share files.
class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(::testing::TempDir()) /
                (std::string("headless_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                 std::to_string(::getpid()));
        // A killed earlier process may have left a folder under the same name and id; its old
        // files must not pass for output of this test.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the executable through the shell and waits for its end. The arguments go in as they
    // are, so paths in them must already be quoted, which file() does. popen reads standard output
    // only, so standard error goes to a file that the next run overwrites; the result keeps its
    // own copy.
    RunResult run(const std::string& args) {
        RunResult r;
        fs::path err = m_dir / "stderr.txt";
        std::string command = quote(CRITTERPOP_EXE) + " " + args + " 2>" + quote(err.string());
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
        // The pipe is read to its end first, so the child cannot block on a full one. pclose gives
        // a wait status, not the exit code: an exit with 2 arrives on Linux as 512, and
        // WEXITSTATUS turns it back into 2.
        int status = pclose(pipe);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = slurp(err);
        return r;
    }
    // Quoted for a command line. Use path() for calls made by the test itself, since there the
    // quotes would become part of the name.
    std::string file(const char* name) const { return quote((m_dir / name).string()); }
    fs::path path(const char* name) const { return m_dir / name; }
    // The temporary stream is closed at the end of the statement, so the whole text is written
    // before a following run opens the file.
    void script(const char* name, const std::string& text) { std::ofstream(m_dir / name) << text; }

    fs::path m_dir;
};

// With no --fps given, 180 frames in 3 seconds pin the default of 60 frames a second. The state
// goes to standard output through "-", while the screenshot is taken at second 2, before the end
// of the run.
TEST_F(HeadlessRun, SampleRunWritesTheScreenshotAndTheState) {
    RunResult r = run("--headless --sample --seconds 3 --screenshot 2=" + file("shot.png") + " --state -");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"scene\":\"SampleLayer\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"time\":3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"frames\":180"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"missing_frames\":0"), std::string::npos) << r.out;

    SDL_Surface* shot = IMG_Load(path("shot.png").string().c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 540);
    EXPECT_EQ(shot->h, 960);
    // The PNG may load in another pixel layout. RGBA32 means the byte order red, green, blue,
    // alpha on every machine, which the byte indexes in pixel() rely on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    // The first page's background colour fills the empty space between the sample's pieces.
    auto pixel = [rgba](int x, int y) {
        // The pitch is the length of a row in bytes and may include padding, so it must not be
        // replaced by width times 4. The 4 steps over whole pixels within the row.
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    EXPECT_EQ(pixel(10, 480), "24,40,72");
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(shot);
}

// One script carries a comment line, a tap and a trip to the background, and the two files are
// checked instead of standard output. The last event is at 1.2 seconds, so the run of 1.5 seconds
// still delivers it.
TEST_F(HeadlessRun, ScriptedTapPressesTheSampleButton) {
    // kHelloButtonX/Y of the sample: (150, 90).
    script("tap.txt", "# press and release on Hello\n0.5 down 150 90\n0.6 up 150 90\n1 background\n1.2 foreground\n");
    RunResult r = run("--headless --sample --seconds 1.5 --input " + file("tap.txt") + " --log " + file("run.log") +
                " --state " + file("state.json"));
    ASSERT_EQ(r.status, 0) << r.err;
    std::string state = slurp(path("state.json"));
    // The down and the up together must count as one press: a button that fired on both would give
    // 2 here.
    EXPECT_NE(state.find("\"sample_hellos\":1"), std::string::npos) << state;
    std::string log = slurp(path("run.log"));
    EXPECT_NE(log.find("sample: hello pressed (1)"), std::string::npos) << log;
    EXPECT_LT(log.find("sample: entered background"), log.find("sample: entering foreground")) << log;
}

TEST_F(HeadlessRun, BackKeyEndsTheRunEarly) {
    script("back.txt", "0.5 key back\n");
    // Without the key, 5 seconds at 10 frames a second would run 50 frames, so a much smaller
    // count shows that the key ended the run and not the time limit.
    RunResult r = run("--headless --sample --seconds 5 --fps 10 --input " + file("back.txt") + " --state -");
    ASSERT_EQ(r.status, 0) << r.err;
    // Delivered before frame 5 (t = 0.5), which ends the director: six frames ran.
    EXPECT_NE(r.out.find("\"frames\":6"), std::string::npos) << r.out;
}

// The clock starts at the given value and moves with simulated seconds, however quickly the frames
// are really computed: 2 seconds at 30 frames a second are 60 frames, and 1700000000 becomes
// 1700000002.
TEST_F(HeadlessRun, FixedClockAdvancesWithGameTime) {
    RunResult r = run("--headless --sample --seconds 2 --fps 30 --clock 1700000000 --state -");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"frames\":60"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"sample_clock\":1700000002"), std::string::npos) << r.out;
}

TEST_F(HeadlessRun, FixedClockMakesALevelRunRepeatable) {
    // The game seeds its shooter while it builds the first scene, so the fixed clock must already answer then.
    const char* package = std::getenv("CRITTERPOP_PACKAGE");
    // The null test must come first, since a path cannot be built from a null pointer. The skip
    // also returns from the test, so nothing below runs without the package.
    if (!package || !fs::exists(fs::path(package) / "LevelData")) GTEST_SKIP() << "no generated package";
    const std::string args = "--headless --assets " + quote(package) +
                             " --start level --story 6 --level 20 --seconds 1 --clock 1700000000 --state -";
    RunResult first = run(args);
    // A second later, so a seed taken from the real clock would differ.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    RunResult second = run(args);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    // Makes sure the state holds this key at all; two outputs that both lacked it would be equal
    // as well.
    EXPECT_NE(first.out.find("\"current\":"), std::string::npos) << first.out;
    // The whole state is compared as text, so any value that depends on real time or on an unfixed
    // seed breaks the test, not just the shooter's.
    EXPECT_EQ(first.out, second.out);
}

// Three processes share nothing but the data folder, so whatever one run knows of an earlier one
// must have been written to disk and read back. The fixed clock gives each of them the same start,
// which the scripted aims depend on.
TEST_F(HeadlessRun, PropsSpentAndBestScoresLiveOnAfterARelaunch) {
    const char* package = std::getenv("CRITTERPOP_PACKAGE");
    if (!package || !fs::exists(fs::path(package) / "LevelData")) GTEST_SKIP() << "no generated package";
    // One data folder for three runs: a level of two rabbits, and an inventory of one of each power-up.
    fs::create_directories(path("data"));
    std::ofstream(path("data") / "Forest_1.xml")
        << "<?xml version=\"1.0\"?><Level><MinCol>0</MinCol><MaxCol>1</MaxCol>"
           "<SpriteNode><Row>1</Row><Col>3</Col><Flags><Flag>4</Flag><Flag>9</Flag></Flags></SpriteNode>"
           "<SpriteNode><Row>1</Row><Col>4</Col><Flags><Flag>4</Flag><Flag>9</Flag></Flags></SpriteNode></Level>";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((path("data") / "UserData.db").c_str(), &db), SQLITE_OK);
    // The values follow the order of the columns: 300 coins, one gift, one ice, no wsheet, no
    // ysheet, one sprite. The state prints the same fields in another order, with ice after the
    // two sheets.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE T_UserData (id INTEGER PRIMERY KEY,coin INTEGER, gift INTEGER, ice INTEGER, "
                           "wsheet INTEGER, ysheet INTEGER, sprite INTEGER);"
                           "INSERT INTO T_UserData VALUES(0, 300, 1, 1, 0, 0, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The test lets go of the database before the game's process opens the same file.
    sqlite3_close(db);
    const std::string level = "--headless --assets " + quote(package) + " --data-dir " + file("data") +
                              " --start level --story 1 --level 1 --clock 1700000000 --state -";

    // First run: the three power-ups are used (the row lies right of the shooter; a second finger aims the
    // spider at the rabbits and never lets go), then the run ends: the level unwon, the gift pays nothing.
    script("use.txt", "3.2 down 376 116\n3.25 up 376 116\n3.4 down 434 116\n3.45 up 434 116\n"
                      "3.5 down 270 600 1\n3.6 down 492 116\n3.65 up 492 116\n");
    RunResult first = run(level + " --seconds 4.5 --input " + file("use.txt"));
    ASSERT_EQ(first.status, 0) << first.err;
    // Searched for as plain text, so the order of the keys matters too. The gift, ice and sprite
    // counts have gone from 1 to 0, and the coins still stand at 300. The second run is held to
    // the same text.
    const char* spent = "\"inventory\":{\"coin\":300,\"gift\":0,\"wsheet\":0,\"ysheet\":0,\"ice\":0,\"sprite\":0}";
    EXPECT_NE(first.out.find(spent), std::string::npos) << first.out;

    // Second run: the spent props stay spent, and a straight shot wins the level with a best score.
    script("win.txt", "4 down 262 600\n4.05 up 262 600\n");
    RunResult second = run(level + " --seconds 9 --input " + file("win.txt"));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_NE(second.out.find(spent), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("\"victory\":1"), std::string::npos) << second.out;
    const std::size_t at = second.out.find("\"score\":");
    ASSERT_NE(at, std::string::npos) << second.out;
    // The key with its quotes and colon is 8 characters long, so the number starts at at + 8 and
    // ends before the next comma. From "score":120, this cuts out 120.
    const std::string score = second.out.substr(at + 8, second.out.find(',', at) - at - 8);
    EXPECT_GT(std::stoi(score), 0);
    // The comma ends the number: without it a best of 1200 would also match a score of 120.
    EXPECT_NE(second.out.find("\"best\":" + score + ","), std::string::npos) << second.out;

    // Third run: the best is there before anything is played.
    RunResult third = run(level + " --seconds 0.1");
    // A tenth of a second is too short to play, so the best score shown beside a score of 0 can
    // only come from the data folder.
    ASSERT_EQ(third.status, 0) << third.err;
    EXPECT_NE(third.out.find("\"score\":0,\"best\":" + score + ","), std::string::npos) << third.out;
}

// Covers a bad script, a missing script, an unknown option, a missing package and an unwritable
// screenshot. Each must fail with a readable reason; the exact exit status is left open here.
TEST_F(HeadlessRun, FailuresExitNonZeroWithOneLine) {
    script("bad.txt", "0 down 1 2\n# fine so far\n0.5 wiggle 3 4\n");
    struct Case {
        std::string args;
        std::string reason;
    };
    const Case cases[] = {
        {"--headless --sample --input " + file("bad.txt"), "line 3: unknown event 'wiggle'"},
        {"--headless --sample --input " + file("missing.txt"), "cannot read the input script"},
        {"--headless --bogus", "unknown option '--bogus'"},
        {"--headless --sample --assets " + file("no-package"), "does not exist"},
        {"--headless --sample --seconds 1 --screenshot 0.5=" + file("no-dir/shot.png"), "cannot write the screenshot"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.args);
        EXPECT_NE(r.status, 0) << c.args;
        // The reason is the last line the shell writes (sanitizer builds may add their own report after it).
        std::size_t start = r.err.rfind("critterpop: ");
        ASSERT_NE(start, std::string::npos) << r.err;
        // Cuts the line from its prefix up to the newline. If the newline is missing, the length
        // becomes huge and substr stops at the end of the text.
        std::string line = r.err.substr(start, r.err.find('\n', start) - start);
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.args << "\n" << r.err;
    }
}

// The replay command names neither level, length nor clock, so all of them must come from the
// recording. Equal end states then show that the file alone is enough to repeat the run.
TEST_F(HeadlessRun, ARecordedRunReplaysToTheSameState) {
    const char* package = std::getenv("CRITTERPOP_PACKAGE");
    if (!package || !fs::exists(fs::path(package) / "LevelData")) GTEST_SKIP() << "no generated package";
    // Two shots around a trip to the background and back, which pauses the level until the back key resumes
    // it; no --clock: the recording fixes one.
    script("play.txt", "3.2 down 240 600\n3.3 move 200 650\n3.4 up 200 650\n5 background\n5.5 foreground\n"
                       "7 key back\n7.5 down 330 620 2\n7.6 up 330 620 2\n");
    const std::string start = "--headless --assets " + quote(package) + " --start level --story 3 --level 4";
    RunResult recorded = run(start + " --seconds 9 --input " + file("play.txt") + " --record " + file("run.txt") +
                             " --state -");
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::string recording = slurp(path("run.txt"));
    // rfind with position 0 can match at the very start only, so this means "begins with". The
    // clock's value is left out because it differs from run to run.
    EXPECT_EQ(recording.rfind("# critterpop replay\n# clock ", 0), 0u) << recording;
    EXPECT_NE(recording.find("# start level\n# story 3\n# level 4\n# fps 60\n"), std::string::npos) << recording;
    // The script said "3.4 up 200 650"; the recording writes six decimals and names the finger, 0
    // when the script gave none.
    EXPECT_NE(recording.find("3.400000 up 200 650 0\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("5.000000 background\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("7.000000 keydown back\n"), std::string::npos) << recording;
    EXPECT_NE(recording.find("# end 9.000000"), std::string::npos) << recording;
    // More than a second passes, so a replay that took the real clock instead of the recorded one
    // would start from another second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    RunResult replayed = run("--headless --assets " + quote(package) + " --replay " + file("run.txt") + " --state -");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    // Two runs that both ignored the touches would be equal too. This count shows that the shots
    // were fired, the second of them after the back key had resumed the level.
    EXPECT_NE(recorded.out.find("\"remainBubble\":57"), std::string::npos) << "both shots left" << recorded.out;
    EXPECT_EQ(replayed.out, recorded.out);
}

// Coming back to the foreground must not resume the level by itself. The first case stays paused
// until the run ends at 9 seconds, the second differs from it only by a tap on Play at second 8,
// and the third leaves that press to the robot.
TEST_F(HeadlessRun, ALevelSentToTheBackgroundWaitsForThePauseDialogsPlay) {
    const char* package = std::getenv("CRITTERPOP_PACKAGE");
    if (!package || !fs::exists(fs::path(package) / "LevelData")) GTEST_SKIP() << "no generated package";
    struct Case {
        const char* name;
        const char* args;
        const char* input;
        const char* outcome; // a part of the end state
    } cases[] = {
        {"back in front", "--seconds 9", "5 background\n5.5 foreground\n", "\"start\":false,\"pause\":true,"},
        {"Play pressed", "--seconds 9", "5 background\n5.5 foreground\n8 down 380 460\n8.1 up 380 460\n",
         "\"start\":true,\"pause\":false,"},
        // The robot presses Play itself and plays on to the win.
        {"the robot", "--bot --seconds 120", "6 background\n6.5 foreground\n", "\"victory\":1"},
    };
    for (const Case& c : cases) {
        // The assertions are the same for every case, so the trace tells which one failed. A
        // failed ASSERT also leaves the whole test, and the cases after it do not run.
        SCOPED_TRACE(c.name);
        script("trip.txt", c.input);
        RunResult r = run("--headless --assets " + quote(package) + " --clock 1700000000 --start level --story 1" +
                          " --level 1 " + c.args + " --input " + file("trip.txt") + " --state -");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(c.outcome), std::string::npos) << r.out;
    }
}

// One case starts in the level and must end in a win; the other has no --start, so it begins at
// the logo and need only reach the level. Neither fixes a clock, so the replay depends on the one
// that was recorded.
TEST_F(HeadlessRun, TheRobotWinsTheFirstLevelAndItsRunReplays) {
    const char* package = std::getenv("CRITTERPOP_PACKAGE");
    if (!package || !fs::exists(fs::path(package) / "LevelData")) GTEST_SKIP() << "no generated package";
    struct Case {
        const char* start;
        const char* recorded; // a line the recording must hold
        const char* outcome;  // a part of the end state
    } cases[] = {
        {"--start level --story 1 --level 1 --seconds 120", "# start level\n", "\"victory\":1"},
        // From the logo the robot starts its level itself, with no finger on the title: the recording says when.
        {"--story 1 --level 1 --seconds 30", "play 1 1\n", "\"scene\":\"GameLayer\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        RunResult bot = run("--headless --assets " + quote(package) + " --bot " + c.start + " --record " +
                            file("bot.txt") + " --state -");
        ASSERT_EQ(bot.status, 0) << bot.err;
        EXPECT_NE(bot.out.find(c.outcome), std::string::npos) << bot.out;
        EXPECT_NE(slurp(path("bot.txt")).find(c.recorded), std::string::npos) << slurp(path("bot.txt"));
        const std::size_t block = bot.out.find(",\"bot\":{\"shots\":");
        ASSERT_NE(block, std::string::npos) << bot.out;
        // The robot's touches are in the recording like any finger's: played again without the robot, they win the
        // same way. Only the robot's own account is missing.
        RunResult replayed = run("--headless --assets " + quote(package) + " --replay " + file("bot.txt") + " --state -");
        ASSERT_EQ(replayed.status, 0) << replayed.err;
        std::string withoutBot = bot.out;
        // Removes the robot's block together with the comma before it, up to the first closing
        // brace: {"a":1,"bot":{"shots":4},"b":2} becomes {"a":1,"b":2}. This holds as long as the
        // block contains no nested object, whose brace would end the cut too early.
        withoutBot.erase(block, withoutBot.find('}', block) + 1 - block);
        EXPECT_EQ(replayed.out, withoutBot);
    }
}

// Two runs get the same script and clock and differ only in length: one stops half a second after
// the key at second 14, the other goes on to second 30. If the robot has really let go, both
// report the same number of shots.
TEST_F(HeadlessRun, TheRobotStartsItsLevelFromTheTitleAndAKeyTakesOver) {
    const char* package = std::getenv("CRITTERPOP_PACKAGE");
    if (!package || !fs::exists(fs::path(package) / "LevelData")) GTEST_SKIP() << "no generated package";
    script("key.txt", "14 key menu\n");
    auto shotsAfter = [&](const char* seconds, std::string& out) {
        // Both runs see the same clock, so the robot meets the same shooter colours up to the key.
        RunResult r = run("--headless --assets " + quote(package) + " --clock 1700000000 --bot --story 2 --level 3" +
                          " --input " + file("key.txt") + " --log " + file("run.log") + " --state - --seconds " +
                          seconds);
        // This lambda returns a value, and gtest's ASSERT macros work only in functions returning
        // void, hence EXPECT.
        EXPECT_EQ(r.status, 0) << r.err;
        out = r.out;
        const std::string key = "\"bot\":{\"shots\":";
        const std::size_t at = r.out.find(key);
        // atoi stops at the first character that is not a digit, so the rest of the state does no
        // harm. A state without the robot's block gives -1.
        return at == std::string::npos ? -1 : std::atoi(r.out.c_str() + at + key.size());
    };
    std::string early, late;
    const int atTheKey = shotsAfter("14.5", early);
    const int later = shotsAfter("30", late);
    EXPECT_NE(early.find("\"scene\":\"GameLayer\""), std::string::npos) << early;
    EXPECT_NE(early.find("\"story\":2,\"level\":3"), std::string::npos) << early;
    // Proves that the robot was playing before the key. Otherwise two runs without a single shot,
    // or without the robot's block, would satisfy the comparison that follows.
    EXPECT_GE(atTheKey, 2) << early;
    EXPECT_EQ(later, atTheKey) << "no shot after the key\n" << late;
    const std::string log = slurp(path("run.log"));
    EXPECT_NE(log.find("robot: playing story 2 level 3"), std::string::npos) << log;
    EXPECT_NE(log.find("robot: the player takes over"), std::string::npos) << log;
}

// Each text breaks one rule of the replay format, and the message must name the file, the line and
// the reason. A replay that cannot be trusted must stop the run with status 2 rather than play in
// part.
TEST_F(HeadlessRun, BadReplaysStopWithTheLineAndExitTwo) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"0.5 down 1 2\n", "line 1: not a replay"},
        {"", "line 1: not a replay"},
        {"# critterpop replay\n# clock soon\n", "line 2: clock 'soon'"},
        {"# critterpop replay\n# clock 5\n# start title\n", "line 3: start must be logo or level"},
        {"# critterpop replay\n# clock 5\n# start level\n# fps 0\n", "line 4: fps '0'"},
        {"# critterpop replay\n# clock 5\n# start level\n# story\n", "line 4: '# story' needs one value"},
        {"# critterpop replay\n# clock 5\n# start level\n# fps 60\n1 wiggle 2 3\n", "line 5: unknown event"},
        {"# critterpop replay\n# clock 5\n# fps 60\n1 down 2 3\n", "line 4: the replay ends without its '# start'"},
        {"# critterpop replay\n# clock 5\n# start level\n# fps 60\n# end -1\n", "line 5: end '-1'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "bad" + std::to_string(n++) + ".txt";
        script(name.c_str(), c.text);
        RunResult r = run("--headless --sample --replay " + file(name.c_str()));
        EXPECT_EQ(r.status, 2) << c.text;
        // The first newline must be the last character, which allows one line and no more. An
        // empty text would pass this comparison as well; the two searches after it rule that out.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.text << "\n" << r.err;
        EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
    }
    // A file that cannot be opened has no line to report, so these two cases stand outside the
    // table and check the reason alone.
    RunResult missing = run("--headless --sample --replay " + file("none.txt"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("cannot read the replay"), std::string::npos) << missing.err;
    RunResult unwritable = run("--headless --sample --record " + file("no-dir/run.txt"));
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.err.find("cannot write the recording"), std::string::npos) << unwritable.err;
}

TEST_F(HeadlessRun, UnusableTargetsAndInputsExitTwoWithOneLine) {
    // Each is bounded: none of these may run on for ever, read for ever or report success.
    fs::create_directories(path("folder"));
    script("far.txt", "0 down 1 2\n0.5 down 1e39 500\n");
    struct Case {
        std::string args;
        std::string reason;
    };
    // /dev/full can be opened but refuses every write, so a check of the opening alone would miss
    // the failure. /dev/zero never ends, so only a size limit stops the reading: 67108864 bytes
    // are 64 MiB. 1e39 is a valid double but beyond the range of a float, and 86400 seconds are
    // one day.
    const Case cases[] = {
        {"--state /dev/full", "cannot write the state file /dev/full"},
        {"--log /dev/full", "cannot write the log file /dev/full"},
        {"--screenshot 0.5=/dev/full", "cannot write the screenshot /dev/full"},
        {"--input " + file("folder"), "folder: is a directory"},
        {"--input /dev/zero", "cannot read the input script /dev/zero: is more than 67108864 bytes"},
        {"--input " + file("far.txt"), "line 2: 'down' needs x and y from -1000000 to 1000000, not 1e39 500"},
        {"--seconds 1e300", "--seconds needs a number from 0 to 86400, not '1e300'"},
        {"--seconds 1e18 --fps 1", "--seconds needs a number from 0 to 86400, not '1e18'"},
        {"--record /dev/full", "cannot write the recording /dev/full"},
        {"--replay /dev/zero", "cannot read the replay /dev/zero: is more than 67108864 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The case's arguments come last, so a case about --seconds puts its own value after the 1
        // given here.
        RunResult r = run("--headless --sample --seconds 1 " + c.args);
        EXPECT_EQ(r.status, 2);
        // The reason is the last line the shell writes (sanitizer builds may add their own report after it).
        const std::size_t start = r.err.rfind("critterpop: ");
        ASSERT_NE(start, std::string::npos) << r.err;
        const std::string line = r.err.substr(start, r.err.find('\n', start) - start);
        EXPECT_NE(line.find(c.reason), std::string::npos) << r.err;
    }
}

// The first level of the first story, entered from the logo and won with four shots, the keyboard or the
// gamepad alone. The fixed clock fixes the shooter's bubbles; the aims (31, 49, 31 and 31 degrees) were found
// by trying each one on the real game, which is what decides here.
const char* const kKeysAlone =
    "# Play, the first story, its first level: the first press of each only shows the ring, then it presses\n"
    "4.0 key Return\n4.2 key Return\n5.6 key Return\n7.2 key Return\n"
    "# a held arrow turns 60 degrees a second: 59 frames from straight up to 31 degrees\n"
    "10.483333 keydown Right\n11.466667 keyup Right\n11.5 key space\n"
    "11.533333 keydown Left\n11.833333 keyup Left\n13.1 key Up\n"
    "13.133333 keydown Right\n13.433333 keyup Right\n14.7 key Return\n"
    "16.3 key space\n";
const char* const kGamepadAlone =
    "4.0 pad a down\n4.05 pad a up\n4.2 pad a down\n4.25 pad a up\n"
    "5.6 pad a down\n5.65 pad a up\n7.2 pad a down\n7.25 pad a up\n"
    "# the stick points the aim and it stays there when let go; the d-pad sweeps like the arrows\n"
    "11.166667 axis leftx 0.857167\n11.166667 axis lefty -0.515038\n11.333333 axis leftx 0\n11.333333 axis lefty 0\n"
    "11.5 pad a down\n11.55 pad a up\n"
    "12.6 pad dpleft down\n12.9 pad dpleft up\n13.1 pad a down\n13.15 pad a up\n"
    "14.366667 axis leftx 0.857167\n14.366667 axis lefty -0.515038\n14.533333 axis leftx 0\n14.533333 axis lefty 0\n"
    "14.7 pad a down\n14.75 pad a up\n"
    "16.3 pad a down\n16.35 pad a up\n";

TEST_F(HeadlessRun, AWholeLevelIsWonWithTheKeyboardAloneAndWithAGamepadAloneAndReplays) {
    const char* package = std::getenv("CRITTERPOP_PACKAGE");
    if (!package || !fs::exists(fs::path(package) / "source" / "Start_Source.plist")) GTEST_SKIP() << "no generated package";
    for (const char* input : {kKeysAlone, kGamepadAlone}) {
        script("play.txt", input);
        // No --start is given, so the run begins at the logo and the script must get through the
        // menus itself. The last shot leaves at 16.3 seconds, and the remaining 5.7 give the win
        // and its dialog time to appear.
        RunResult r = run("--headless --assets " + quote(package) + " --seconds 22 --clock 1700000000 --input " +
                          file("play.txt") + " --record " + file("run.txt") + " --state -");
        ASSERT_EQ(r.status, 0) << r.err;
        // Written down and played again, the keys and the pad win the same way.
        RunResult replayed = run("--headless --assets " + quote(package) + " --replay " + file("run.txt") + " --state -");
        ASSERT_EQ(replayed.status, 0) << replayed.err;
        // The replay gets no clock of its own; if the recording lost it, or moved a key by a
        // frame, the shots could go elsewhere and the states would differ.
        EXPECT_EQ(replayed.out, r.out) << slurp(path("run.txt"));
        EXPECT_NE(r.out.find("\"scene\":\"GameLayer\""), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"story\":1,\"level\":1"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"victory\":1"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"remainBubble\":55"), std::string::npos) << "four shots: " << r.out;
        // The ring waits on the victory dialog's next-level button, below the window's centre.
        EXPECT_NE(r.out.find("\"focus\":{\"x\":270,\"y\":360"), std::string::npos) << r.out;
    }
}

// Help must work without --headless and end with success, on standard output rather than standard
// error. An option that vanishes from the text fails here, while a new one is checked only once it
// is added to this list.
TEST_F(HeadlessRun, HelpListsTheOptions) {
    RunResult r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* option : {"--headless", "--seconds", "--fps", "--clock", "--input", "--screenshot", "--state",
                               "--log", "--data-dir", "--assets", "--sample", "--fullscreen", "--bot", "--record",
                               "--replay"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

} // namespace
