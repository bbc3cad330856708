// The robot's verdict: levelc's run lines summed up as levelc sums them, and the program run beside the editor.
#include "BackgroundCommand.h"
#include "RobotVerdict.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(RobotVerdict, SumsTheWonRunsAndSkipsEveryOtherLine)
{
    RobotVerdict verdict;
    // Five games are expected; completeness is judged against this number.
    verdict.reset(5);
    const char* const lines[] = {
        "level            cells    won  mean  most closest stars  agree",
        "run Forest_1.lvl 1 won 12 80.5 3",
        "run Forest_1.lvl 2 lost 30 -4 0",
        "run Forest_1.lvl 3 won 20 41 2",
        "run Forest_1.lvl 4 won 16 65 3",
        "run Forest_1.lvl x won 1 1 1",
        "walk Forest_1.lvl 5 won 1 1 1",
        "run Forest_1.lvl 5 tied 1 1 1",
    };
    int taken = 0;
    for (const char* line : lines) taken += verdict.addLine(line) ? 1 : 0;
    // Turned away are the heading, the run numbered x, the line starting with walk and the result
    // tied. Being refused, they leave the sums alone.
    EXPECT_EQ(taken, 4);
    EXPECT_FALSE(verdict.isComplete());
    EXPECT_EQ(verdict.getWon(), 3);
    // (12 + 20 + 16) / 3 = 16; the lost run's 30 shots stay out.
    EXPECT_DOUBLE_EQ(verdict.getMeanShots(), 16.0);
    EXPECT_EQ(verdict.getMostShots(), 20) << "a lost run's shots do not count";
    EXPECT_FLOAT_EQ(verdict.getClosest(), 41.0f) << "nor its approach to the line";
    EXPECT_EQ(verdict.getRunsWithStars(3), 2);
    EXPECT_EQ(verdict.getRunsWithStars(2), 1);
    EXPECT_EQ(verdict.getRunsWithStars(1), 0);
    // Derived from the games expected, not those finished: 4 of 5 here, with four in, and 9 of 12
    // below, with none.
    EXPECT_EQ(verdict.getWinsNeeded(), 4);
    // A lost run still counts as a finished game, so this fifth one completes the verdict.
    EXPECT_TRUE(verdict.addLine("run Forest_1.lvl 5 lost 58 12 0"));
    EXPECT_TRUE(verdict.isComplete());

    verdict.reset(12);
    EXPECT_EQ(verdict.getFinished(), 0);
    // With no won run the mean is 0, not a division by zero.
    EXPECT_EQ(verdict.getMeanShots(), 0.0);
    EXPECT_EQ(verdict.getWinsNeeded(), 9);
}

// Collects output for at most about 5 s (500 waits of 10 ms), so a hanging program fails the test
// instead of blocking it. Nothing is read after the loop, so isRunning must stay true until the
// last lines have been handed over.
std::vector<std::string> readAll(BackgroundCommand& command)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 500 && command.isRunning(); ++i) {
        for (const std::string& line : command.readLines()) lines.push_back(line);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return lines;
}

TEST(BackgroundCommand, HandsOverEveryLineAndTheStatusWithoutAShell)
{
    BackgroundCommand command;
    std::string error;
    // One argument with spaces and a quote stays one argument: no shell reads it.
    ASSERT_TRUE(command.start({"/bin/sh", "-c", "echo \"$0\"; echo oops >&2; printf 'last'; exit 3", "a 'b' c"}, error))
        << error;
    const std::vector<std::string> lines = readAll(command);
    // Error output arrives among the normal lines, and "last" counts as a line though no newline
    // ends it.
    EXPECT_EQ(lines, (std::vector<std::string>{"a 'b' c", "oops", "last"}));
    EXPECT_FALSE(command.isRunning());
    EXPECT_EQ(command.getExitStatus(), 3);

    // A program that cannot be run is reported by start itself, with its name in the error.
    EXPECT_FALSE(command.start({"/no/such/program"}, error));
    EXPECT_NE(error.find("/no/such/program"), std::string::npos) << error;
}

TEST(BackgroundCommand, StopEndsTheProgramAndWhatItStarted)
{
    BackgroundCommand command;
    std::string error;
    // The shell starts a sleep of its own, prints that process's id and waits, so stop has to
    // reach a grandchild, not just the shell.
    ASSERT_TRUE(command.start({"/bin/sh", "-c", "sleep 30 & echo $!; wait"}, error)) << error;
    std::vector<std::string> lines;
    for (int i = 0; i < 500 && lines.empty(); ++i) {
        lines = command.readLines();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(lines.size(), 1u);
    const pid_t worker = static_cast<pid_t>(std::stol(lines[0]));
    const auto before = std::chrono::steady_clock::now();
    command.stop();
    // Far less than the 30 s sleep, so stop cannot simply have waited for it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_FALSE(command.isRunning());
    EXPECT_EQ(command.getExitStatus(), -1);
    // The worker is gone, or dead and waiting for whoever took it over to collect it.
    auto alive = [worker] {
        // The third field of this Linux file is the process state. If the process is gone the file
        // cannot be read and the result is false; Z marks one that is dead but not yet collected.
        std::ifstream stat("/proc/" + std::to_string(worker) + "/stat");
        std::string pid, name, state;
        return stat >> pid >> name >> state && state != "Z";
    };
    // The end may come slightly after stop returns, so it gets up to 2 s.
    for (int i = 0; i < 200 && alive(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(alive());
}

} // namespace
