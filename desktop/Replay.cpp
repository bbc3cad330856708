/*
 * Turns a recorded run back into options and input, and writes such recordings. Before launch the
 * header fills the options and the whole text is checked as a script; during the run due events
 * are handed over frame by frame. The recorder works the other way, turning observer callbacks
 * into script lines between its opening and its finish. Header lines begin with '#', which the
 * script parser takes for comments, so one file serves both readers.
 */
#include "Replay.h"

#include "InputScript.h"

#if CRITTERPOP_HAVE_GAME
#include "GameEntry.h"
#endif

#include "engine/Clock.h"
#include "engine/Director.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace shell {

namespace {

const char* const kFirstLine = "# critterpop replay";
// Without an end line (the recorded run never closed), a replay runs this long past its last event.
constexpr double kTailSeconds = 10.0;

// The range is checked on the double, before the cast, so a huge value cannot overflow the int.
// "2.5" fails because its floor is 2, and NaN fails because it never equals itself. On failure
// `out` keeps its old value.
bool wholeNumber(const std::string& text, int low, int high, int& out) {
    double v = 0.0;
    if (!parseNumber(text, v) || std::floor(v) != v || v < low || v > high) return false;
    out = int(v);
    return true;
}

// One "# key value" line of the header; false with the reason when the key is known and its value is not.
// Other comments are left alone.
bool readHeaderLine(const std::vector<std::string>& words, ShellOptions& o, bool& hasClock, bool& hasStart,
                    bool& hasFps, bool& hasEnd, double& end, std::string& reason) {
    // The '#' must stand alone as a word: "# clock 5" is a header line, while "#clock 5" passes as
    // an ordinary comment.
    if (words.size() < 2 || words[0] != "#") return true;
    const std::string& key = words[1];
    if (key != "clock" && key != "start" && key != "story" && key != "level" && key != "fps" && key != "end")
        return true;
    // A free comment that happens to begin with a known key is an error too: "# end of run" has
    // four words, not three.
    if (words.size() != 3) {
        reason = "'# " + key + "' needs one value";
        return false;
    }
    const std::string& value = words[2];
    if (key == "clock") {
        if (!parseNumber(value, o.clock)) {
            reason = "clock '" + value + "' is not a number of seconds";
            return false;
        }
        // Marking the clock as given also keeps prepareReplayOptions from replacing it when the
        // replay is itself being recorded.
        o.clockGiven = hasClock = true;
    } else if (key == "start") {
        if (value != "logo" && value != "level") {
            reason = "start must be logo or level, not '" + value + "'";
            return false;
        }
        o.start = value;
        hasStart = true;
    } else if (key == "story" || key == "level") {
        // These two have no "has" flag: a replay without them is accepted and the options keep the
        // values they came with.
        if (!wholeNumber(value, 0, 1000000000, key == "story" ? o.story : o.level)) {
            reason = key + " '" + value + "' is not a whole number of 0 or more";
            return false;
        }
    } else if (key == "fps") {
        if (!wholeNumber(value, 1, 1000, o.fps)) {
            reason = "fps '" + value + "' is not a whole number from 1 to 1000";
            return false;
        }
        hasFps = true;
    } else {
        if (!parseNumber(value, end) || end < 0.0) {
            reason = "end '" + value + "' is not a number of seconds of 0 or more";
            return false;
        }
        hasEnd = true;
    }
    return true;
}

// Header lines count wherever they stand, since the end line is written last; if a key is
// repeated, the later value wins. On failure the options may already hold values from the lines
// read so far.
bool readReplay(const std::string& text, ShellOptions& o, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool hasClock = false, hasStart = false, hasFps = false, hasEnd = false;
    double end = 0.0;
    while (std::getline(in, line)) {
        ++number;
        // A file with Windows line ends leaves a '\r' behind, which would make the first line
        // differ from the expected one.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1 && line != kFirstLine) {
            error = std::string("line 1: not a replay (the first line must be '") + kFirstLine + "')";
            return false;
        }
        std::istringstream split(line);
        std::vector<std::string> words;
        for (std::string w; split >> w;) words.push_back(w);
        std::string reason;
        if (!readHeaderLine(words, o, hasClock, hasStart, hasFps, hasEnd, end, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
    }
    // With empty text the loop body never runs, so its first-line check cannot catch this case.
    if (number == 0) {
        error = std::string("line 1: not a replay (the file is empty)");
        return false;
    }
    std::vector<ScriptEvent> events;
    if (!parseInputScript(text, events, error)) return false;
    const char* missing = !hasClock ? "clock" : !hasStart ? "start" : !hasFps ? "fps" : nullptr;
    if (missing) {
        error = "line " + std::to_string(number) + ": the replay ends without its '# " + missing + "' line";
        return false;
    }
    // Events are sorted by time, so the last one is the latest. Without an end line, a last event
    // at 12.5 gives a run of 22.5 seconds, and no events at all give 10.
    if (!o.secondsGiven) o.seconds = hasEnd ? end : (events.empty() ? 0.0 : events.back().time) + kTailSeconds;
    return true;
}

} // namespace

bool prepareReplayOptions(ShellOptions& options, std::string& error) {
    if (!options.replayFile.empty()) {
        std::string text;
        std::string reason;
        if (!readScriptText(options.replayFile, text, reason)) {
            error = "cannot read the replay " + options.replayFile + ": " + reason;
            return false;
        }
        if (!readReplay(text, options, reason)) {
            error = options.replayFile + ": " + reason;
            return false;
        }
        options.inputFile = options.replayFile;
    }
    if (!options.recordFile.empty() && !options.clockGiven) {
        // The game seeds its random numbers from the clock; a recording needs a clock it can give again.
        options.clock = std::floor(engine::Clock::now());
        options.clockGiven = true;
    }
    return true;
}

ReplayRecorder::ReplayRecorder(std::function<double()> gameTime) : m_gameTime(std::move(gameTime)) {}

// The director and the level start hook both point back at this object, so they must let go first.
// If `finish` has run, or `open` never succeeded, there is nothing to detach.
ReplayRecorder::~ReplayRecorder() {
    if (!m_open) return;
    if (engine::Director::hasInstance()) engine::Director::getInstance()->removeInputObserver(this);
#if CRITTERPOP_HAVE_GAME
    setLevelStartObserver({});
#endif
}

bool ReplayRecorder::open(const std::string& path, const ShellOptions& options, std::string& error) {
    m_out.open(path, std::ios::out | std::ios::trunc);
    if (!m_out) {
        error = "cannot write the recording " + path;
        return false;
    }
    char clock[64];
    // Seventeen significant digits are enough to read back exactly the same double.
    std::snprintf(clock, sizeof clock, "%.17g", options.clock);
    m_out << kFirstLine << "\n# clock " << clock << "\n# start " << options.start << "\n# story " << options.story
          << "\n# level " << options.level << "\n# fps " << options.fps << "\n";
    m_out.flush();
    // Opening succeeds on a full disk (or /dev/full); the first lines flushed tell.
    if (!m_out) {
        error = "cannot write the recording " + path;
        return false;
    }
    // Set only once the header is safely out, and before the observers are attached, because
    // `write` drops lines while this is false.
    m_open = true;
    engine::Director::getInstance()->addInputObserver(this);
#if CRITTERPOP_HAVE_GAME
    setLevelStartObserver([this](int story, int level) { write(playLine(m_gameTime(), story, level)); });
#endif
    return true;
}

void ReplayRecorder::write(const std::string& line) {
    if (!m_open) return;
    // Line by line, so a run that never closes still leaves its input behind.
    m_out << line << '\n';
    m_out.flush();
}

void ReplayRecorder::recordLifecycle(bool background) { write(lifecycleLine(m_gameTime(), background)); }

void ReplayRecorder::onTouchEvent(engine::TouchPhase phase, int id, const engine::Vec2& location) {
    write(touchLine(m_gameTime(), phase, id, location));
}

void ReplayRecorder::onKeyEvent(engine::KeyCode key, bool fromKeyboard) {
    write(keyLine(m_gameTime(), key, fromKeyboard));
}

void ReplayRecorder::onInputEvent(const engine::InputEvent& event) { write(inputLine(m_gameTime(), event)); }

void ReplayRecorder::finish(double endTime) {
    if (!m_open) return;
    char line[64];
    // Gives a line such as "# end 12.500000", three words as readHeaderLine requires. It must be
    // written before m_open is cleared, or `write` would discard it.
    std::snprintf(line, sizeof line, "# end %.6f", endTime);
    write(line);
    m_open = false;
    m_out.close();
    if (engine::Director::hasInstance()) engine::Director::getInstance()->removeInputObserver(this);
#if CRITTERPOP_HAVE_GAME
    setLevelStartObserver({});
#endif
}

void deliverDueEvents(const std::vector<ScriptEvent>& events, std::size_t& next, double gameTime,
                      engine::Application* app, ReplayRecorder* recorder) {
    // The loop stops at the first event not yet due, so it relies on the sorted order. The slack
    // covers rounding: a frame at 1/60 s is written as 0.016667, about 0.0000003 past its true
    // time, and still counts for that frame.
    for (; next < events.size() && events[next].time <= gameTime + kScriptSlack; ++next) {
        const ScriptEvent& e = events[next];
        const bool trip = e.kind == ScriptEvent::Kind::Background || e.kind == ScriptEvent::Kind::Foreground;
        // Recorded before delivery, because the application is called at once and any input lines
        // that causes must follow the trip's own line.
        if (trip && recorder) recorder->recordLifecycle(e.kind == ScriptEvent::Kind::Background);
        deliverScriptEvent(e, app);
    }
}

} // namespace shell
