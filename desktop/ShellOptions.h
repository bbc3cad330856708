#pragma once

#include <string>
#include <vector>

namespace shell {

/// Reads a whole string as a finite decimal number (no trailing characters). False leaves `out` unchanged.
bool parseNumber(const std::string& text, double& out);

/// The longest headless run, in seconds of game time: a day, 86.4 million frames at the highest `--fps`.
constexpr double kMaxHeadlessSeconds = 86400.0;

/// One `--screenshot T=FILE.png`.
struct ScreenshotRequest {
    double time = 0.0;
    std::string file;
};

/// Everything the command line of `critterpop` can say.
struct ShellOptions {
    bool help = false;
    bool headless = false;
    bool fullscreen = false;
    bool sample = false;
    std::string dataDir;
    std::string assets;
    // Passed through to the game.
    std::string start = "logo";
    int story = 0;
    int level = 0;
    bool bot = false;
    // Window and headless: a recording of this run, a recorded run to play again, the state at the end.
    std::string recordFile;
    std::string replayFile;
    std::string stateFile;
    // The level editor on this .lvl file, instead of the game's screens.
    std::string editFile;
    // Headless runs only (a replay brings its own frame rate and clock).
    double seconds = 10.0;
    bool secondsGiven = false;
    int fps = 60;
    bool clockGiven = false;
    double clock = 0.0;
    std::string inputFile;
    std::vector<ScreenshotRequest> screenshots;
    std::string logFile;
};

/// Parses `argv[1..]` into `options`. False with a one-line reason in `error` for an unknown option, a missing or
/// malformed value, a headless-only option without `--headless`, or an option a replay brings itself.
bool parseShellOptions(int argc, const char* const* argv, ShellOptions& options, std::string& error);

/// The `--help` text.
std::string shellUsage();

} // namespace shell
