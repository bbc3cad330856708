/*
 * Turns the command line into a filled options record and holds the help text. The parser walks
 * the arguments once, stores each value as it is read and stops at the first one it refuses. Rules
 * that tie several options together wait until the walk is over, because options may come in any
 * order. The number readers it relies on share one method: let the C library convert, then accept
 * the result only if the whole string was used and the value is in range.
 */
#include "ShellOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace shell {

bool parseNumber(const std::string& text, double& out) {
    // An empty string has to go first: strtod would leave end at the start, which is also the end
    // of the text, and the test below would take it for a full parse.
    if (text.empty()) return false;
    char* end = nullptr;
    // The library sets errno on a range error but does not clear it on success, so a value left by
    // an earlier call would look like a failure here.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // "12x" leaves end one character short of the size, and "1e999" sets errno. "inf" and "nan"
    // convert without any error, which is why the finite test is needed too.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

namespace {

// Works like parseNumber, for whole numbers in base 10: "1.5" is refused because strtol stops at
// the dot.
bool toInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // One billion either way fits a 32-bit int, so the cast below loses nothing even where long is
    // wider.
    if (errno != 0 || end != text.c_str() + text.size() || v < -1000000000L || v > 1000000000L) return false;
    out = int(v);
    return true;
}

} // namespace

// The limits and defaults quoted here (86400, 10, 60) are typed by hand; keep them in step with
// kMaxHeadlessSeconds and the initial values in ShellOptions.
std::string shellUsage() {
    return "usage: critterpop [options]\n"
           "  --help               this text\n"
           "  --sample             run the engine sample scene instead of the game\n"
           "  --fullscreen         fill the screen (desktop window only)\n"
           "  --data-dir DIR       where progress and settings are kept\n"
           "                       (default $XDG_DATA_HOME/critterpop, headless: a new temporary folder)\n"
           "  --assets DIR         the app package (default: found beside the executable)\n"
           "  --start logo|level   first screen of the game\n"
           "  --story N            story to start in (0: as saved)\n"
           "  --level N            level to start in (0: as saved)\n"
           "  --bot                the robot plays (from the title it starts the level); a touch or key takes over\n"
           "  --record FILE        write the run down (clock, start options, every input with its game time)\n"
           "                       as an input script; a window then steps 1/60 s frames so it can be replayed\n"
           "  --replay FILE        play a recording again (window: at real speed; a touch or key takes over)\n"
           "  --state FILE         JSON state at the end, headless or when the window closes ('-': standard output)\n"
           "  --edit FILE.lvl      the level editor on a level source (a new level when the file does not exist)\n"
           "  --headless           run without a window at a fixed frame time:\n"
           "    --seconds S        game time to run, at most 86400 (default 10)\n"
           "    --fps N            frames per second of game time (default 60)\n"
           "    --clock T          wall-clock seconds the game sees at start (default: now)\n"
           "    --input FILE       scripted input, one event a line:\n"
           "                       <t> down|move|up|cancel <x> <y> [id], <t> background, <t> foreground,\n"
           "                       <t> key|keydown|keyrepeat|keyup NAME (SDL key names, chords like Ctrl+S; back|menu),\n"
           "                       <t> pad BUTTON down|up (a, b, start, dpleft ...), <t> axis leftx|lefty VALUE,\n"
           "                       <t> play STORY LEVEL (the level a robot started from the title)\n"
           "    --screenshot T=FILE.png   picture of the frame at game time T (repeatable)\n"
           "  --log FILE           every log line of the run (window or headless)\n";
}

// Options that are not given keep the values the caller passed in. A repeated option replaces its
// earlier value, except --screenshot, which adds to a list. After a false return the record may be
// half filled and is not to be used.
bool parseShellOptions(int argc, const char* const* argv, ShellOptions& o, std::string& error) {
    bool headlessOnly = false;
    std::string headlessOption;
    // What a replay brings itself: the first of these given beside --replay.
    std::string ownedByReplay;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        if (arg.rfind("--", 0) == 0) {
            std::size_t eq = arg.find('=');
            if (eq != std::string::npos && arg.rfind("--screenshot", 0) != 0) {
                // The split is at the first '=', so --data-dir=/a=b gives the value /a=b.
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                inlineValue = true;
            } else if (arg.rfind("--screenshot=", 0) == 0) {
                // "--screenshot=" is 13 characters long, so --screenshot=2.5=a.png leaves
                // 2.5=a.png, whose own '=' is split further down.
                value = arg.substr(13);
                arg = "--screenshot";
                inlineValue = true;
            }
        }
        auto takeValue = [&](std::string& out) {
            if (inlineValue) {
                out = value;
                return true;
            }
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // Moving i on keeps the loop from reading the value as an option. The next argument is
            // taken whatever it looks like, so --clock -5 and --state - work.
            out = argv[++i];
            return true;
        };
        auto flag = [&]() {
            if (inlineValue) {
                error = arg + " takes no value";
                return false;
            }
            return true;
        };
        // Keeps the first such option for the error text. The test itself must wait, since
        // --headless may still follow.
        auto markHeadless = [&]() {
            headlessOnly = true;
            if (headlessOption.empty()) headlessOption = arg;
        };
        if (ownedByReplay.empty() && (arg == "--start" || arg == "--story" || arg == "--level" || arg == "--bot" ||
                                      arg == "--fps" || arg == "--clock" || arg == "--input" || arg == "--edit"))
            ownedByReplay = arg;
        std::string v;
        if (arg == "--help" || arg == "-h") {
            if (!flag()) return false;
            // Parsing goes on, so a bad option later in the line still fails instead of showing
            // the help.
            o.help = true;
        } else if (arg == "--headless") {
            if (!flag()) return false;
            o.headless = true;
        } else if (arg == "--fullscreen") {
            if (!flag()) return false;
            o.fullscreen = true;
        } else if (arg == "--sample") {
            if (!flag()) return false;
            o.sample = true;
        } else if (arg == "--bot") {
            if (!flag()) return false;
            o.bot = true;
        } else if (arg == "--data-dir") {
            if (!takeValue(o.dataDir)) return false;
            if (o.dataDir.empty()) { error = "--data-dir needs a folder"; return false; }
        } else if (arg == "--assets") {
            if (!takeValue(o.assets)) return false;
            if (o.assets.empty()) { error = "--assets needs a folder"; return false; }
        } else if (arg == "--start") {
            if (!takeValue(v)) return false;
            if (v != "logo" && v != "level") { error = "--start must be logo or level, not '" + v + "'"; return false; }
            o.start = v;
        } else if (arg == "--story" || arg == "--level") {
            if (!takeValue(v)) return false;
            int n = 0;
            if (!toInt(v, n) || n < 0) { error = arg + " needs a whole number of 0 or more, not '" + v + "'"; return false; }
            (arg == "--story" ? o.story : o.level) = n;
        } else if (arg == "--edit") {
            if (!takeValue(o.editFile)) return false;
            if (o.editFile.empty()) { error = "--edit needs a level file"; return false; }
        } else if (arg == "--seconds") {
            markHeadless();
            if (!takeValue(v)) return false;
            if (!parseNumber(v, o.seconds) || o.seconds < 0.0 || o.seconds > kMaxHeadlessSeconds) {
                error = "--seconds needs a number from 0 to " + std::to_string(int(kMaxHeadlessSeconds)) + ", not '" +
                        v + "'";
                return false;
            }
            // Lets the screenshot check tell a chosen 10 from the default 10.
            o.secondsGiven = true;
        } else if (arg == "--fps") {
            markHeadless();
            if (!takeValue(v)) return false;
            // The lower bound also keeps 1 / fps, the window's fixed frame time, finite.
            if (!toInt(v, o.fps) || o.fps < 1 || o.fps > 1000) { error = "--fps needs a whole number from 1 to 1000, not '" + v + "'"; return false; }
        } else if (arg == "--clock") {
            markHeadless();
            if (!takeValue(v)) return false;
            if (!parseNumber(v, o.clock)) { error = "--clock needs a number of seconds, not '" + v + "'"; return false; }
            // Zero is a valid clock value, so a separate flag has to say that one was given.
            o.clockGiven = true;
        } else if (arg == "--input") {
            markHeadless();
            if (!takeValue(o.inputFile)) return false;
        } else if (arg == "--screenshot") {
            markHeadless();
            if (!takeValue(v)) return false;
            std::size_t eq = v.find('=');
            ScreenshotRequest shot;
            // In 2.5=a=b.png the first '=' ends the time and the file is a=b.png. The last test
            // refuses 2.5= with no file name.
            if (eq == std::string::npos || !parseNumber(v.substr(0, eq), shot.time) || shot.time < 0.0 || eq + 1 >= v.size()) {
                error = "--screenshot needs T=FILE.png, not '" + v + "'";
                return false;
            }
            shot.file = v.substr(eq + 1);
            o.screenshots.push_back(shot);
        } else if (arg == "--state") {
            if (!takeValue(o.stateFile)) return false;
        } else if (arg == "--record") {
            if (!takeValue(o.recordFile)) return false;
            if (o.recordFile.empty()) { error = "--record needs a file"; return false; }
        } else if (arg == "--replay") {
            if (!takeValue(o.replayFile)) return false;
            if (o.replayFile.empty()) { error = "--replay needs a file"; return false; }
        } else if (arg == "--log") {
            if (!takeValue(o.logFile)) return false;
        } else {
            // Bare words end up here as well, since no option takes them.
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    // Asking for help waives this rule, so --help --fps 30 still prints the text.
    if (headlessOnly && !o.headless && !o.help) {
        error = headlessOption + " only works with --headless";
        return false;
    }
    // A recording holds the game's start options alone, and the robot plays levels, not the editor.
    if (!o.editFile.empty() && (o.bot || !o.recordFile.empty())) {
        error = std::string(o.bot ? "--bot" : "--record") + " does not go with --edit";
        return false;
    }
    if (!o.replayFile.empty() && !ownedByReplay.empty()) {
        error = ownedByReplay + " does not go with --replay: the recording says how the run starts";
        return false;
    }
    // A replay's own length is known once its file is read.
    for (const ScreenshotRequest& shot : o.screenshots) {
        // The end itself is excluded: with the default 10 seconds, 10=a.png is refused and
        // 9.9=a.png passes. A replay without --seconds skips the test.
        if (shot.time >= o.seconds && (o.replayFile.empty() || o.secondsGiven)) {
            std::ostringstream text;
            text << "--screenshot at " << shot.time << " s is not before the end of the run (" << o.seconds << " s)";
            error = text.str();
            return false;
        }
    }
    return true;
}

} // namespace shell
