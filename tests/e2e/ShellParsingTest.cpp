// The command line and the input script of the shells: what is accepted, and the reason given for what is not.
#include "InputScript.h"
#include "ShellOptions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using shell::ScriptEvent;

namespace {

// Puts a program name in front, because parseShellOptions takes an argv-style count and array and
// the options start after the first entry. An empty list therefore still passes a count of 1. The
// vector is taken by value, so the insert leaves a caller's table row as it was.
bool parse(std::vector<const char*> args, shell::ShellOptions& o, std::string& error) {
    args.insert(args.begin(), "critterpop");
    return shell::parseShellOptions(int(args.size()), args.data(), o, error);
}

// Mixes both spellings of a value: as the next argument and after an equals sign. In
// "--screenshot=0.5=b.png" the first equals sign ends the option name and the second divides the
// value into time 0.5 and file b.png.
TEST(ShellOptions, HeadlessRunWithEveryOption) {
    shell::ShellOptions o;
    std::string error;
    // Both screenshot times, 2 and 0.5, lie inside the 3 second run. That matters, since a shot at
    // or after the end is refused.
    ASSERT_TRUE(parse({"--headless", "--seconds", "3", "--fps", "30", "--clock", "1700000000", "--input", "in.txt",
                       "--screenshot", "2=a.png", "--screenshot=0.5=b.png", "--state", "-", "--log", "run.log",
                       "--data-dir", "d", "--assets", "p", "--start", "level", "--story", "2", "--level=7",
                       "--edit", "New.lvl"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.seconds, 3.0);
    EXPECT_EQ(o.fps, 30);
    EXPECT_TRUE(o.clockGiven);
    EXPECT_EQ(o.clock, 1700000000.0);
    // The size is asserted before the entries are indexed. They keep the order of the command
    // line, not of time, so the shot at 2 s comes before the one at 0.5 s.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].time, 2.0);
    EXPECT_EQ(o.screenshots[0].file, "a.png");
    EXPECT_EQ(o.screenshots[1].time, 0.5);
    EXPECT_EQ(o.screenshots[1].file, "b.png");
    EXPECT_EQ(o.stateFile, "-");
    EXPECT_EQ(o.start, "level");
    EXPECT_EQ(o.story, 2);
    EXPECT_EQ(o.level, 7);
    EXPECT_EQ(o.editFile, "New.lvl");
}

TEST(ShellOptions, DefaultsOfAPlainStart) {
    shell::ShellOptions o;
    std::string error;
    // An empty list is a valid command line, and what the fields hold afterwards are the defaults.
    // clockGiven stays false, which is how a caller tells an absent --clock from a clock value
    // that was really passed.
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.seconds, 10.0);
    EXPECT_EQ(o.fps, 60);
    EXPECT_FALSE(o.clockGiven);
    EXPECT_EQ(o.start, "logo");
    EXPECT_EQ(o.story, 0);
}

// The first command line has no --headless and the second has, so the shared options are tried
// both ways. Replaying while recording again is allowed, although --bot, --story, --clock and
// --edit are refused next to --replay.
TEST(ShellOptions, RecordReplayAndTheRobotWorkInBothShells) {
    shell::ShellOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--bot", "--record", "run.txt", "--state", "end.json"}, o, error)) << error;
    EXPECT_TRUE(o.bot);
    EXPECT_EQ(o.recordFile, "run.txt");
    EXPECT_EQ(o.stateFile, "end.json");
    // A fresh object, so that nothing set by the first command line, such as bot, carries over
    // into the second.
    shell::ShellOptions again;
    ASSERT_TRUE(parse({"--headless", "--replay", "run.txt", "--record", "again.txt", "--seconds", "4"}, again, error))
        << error;
    EXPECT_EQ(again.replayFile, "run.txt");
    // Tells a length that was asked for, here 4, from the default of 10 seconds.
    EXPECT_TRUE(again.secondsGiven);
}

// Each row pairs a command line with a piece of the message it must give. Only that piece is
// searched for, so the text around it may change without touching the table.
TEST(ShellOptions, BadCommandLinesGiveAReason) {
    struct Case {
        std::vector<const char*> args;
        const char* reason;
    };
    // Some rows sit on an edge. A run of 2 seconds refuses a screenshot at exactly 2, so a valid
    // time is below the end. 1e18 seconds is a finite number and is tried at only 1 fps, yet the
    // limit of 86400 seconds, one day, still catches it. "--edit=" has an equals sign with nothing
    // after it and counts as a missing file. The pairs that exclude each other are tried with the
    // options in different orders.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--headless", "--seconds"}, "--seconds needs a value"},
        {{"--headless", "--seconds", "soon"}, "--seconds needs a number"},
        // Runs that would never end.
        {{"--headless", "--seconds", "1e300"}, "--seconds needs a number from 0 to 86400, not '1e300'"},
        {{"--headless", "--seconds", "1e18", "--fps", "1"}, "--seconds needs a number from 0 to 86400, not '1e18'"},
        {{"--headless", "--fps", "0"}, "--fps needs a whole number"},
        {{"--headless", "--screenshot", "shot.png"}, "--screenshot needs T=FILE.png"},
        {{"--headless", "--seconds", "2", "--screenshot", "2=late.png"}, "not before the end of the run"},
        {{"--seconds", "3"}, "--seconds only works with --headless"},
        {{"--start", "title"}, "--start must be logo or level"},
        {{"--story", "-1"}, "--story needs a whole number"},
        {{"--sample=yes"}, "--sample takes no value"},
        {{"--record"}, "--record needs a value"},
        {{"--bot=1"}, "--bot takes no value"},
        {{"--replay", "run.txt", "--story", "2"}, "--story does not go with --replay"},
        {{"--headless", "--clock", "5", "--replay", "run.txt"}, "--clock does not go with --replay"},
        {{"--replay", "run.txt", "--bot"}, "--bot does not go with --replay"},
        {{"--edit="}, "--edit needs a level file"},
        {{"--edit", "a.lvl", "--bot"}, "--bot does not go with --edit"},
        {{"--edit", "a.lvl", "--record", "run.txt"}, "--record does not go with --edit"},
        {{"--replay", "run.txt", "--edit", "a.lvl"}, "--edit does not go with --replay"},
    };
    for (const Case& c : cases) {
        // New for each row, so a message left by an earlier row cannot satisfy the search below.
        shell::ShellOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
        // A line break anywhere fails this, also one at the very end, so whoever prints the reason
        // has to add its own.
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
    }
}

// One script with every kind of line, deliberately out of time order. The indexes checked below
// are positions after sorting, not lines of the text.
TEST(InputScript, EveryEventKindWithCommentsAndDefaults) {
    const std::string text = "# a tap, a drag with a second finger, the keys and a trip to the background\n"
                             "0.5 down 100 200\n"
                             "0.5 up 100 200   # same place\n"
                             "\n"
                             "1 down 10.5 20.25 3\n"
                             "1.1 move 30 40 3\n"
                             "2 key back\n"
                             "2 key menu\n"
                             "3 background\n"
                             "4 foreground\n"
                             "0.25 move 1 1\n"
                             "5 cancel 7 8 9\n"
                             "6 keydown Left\n"
                             "6 keyup shift+left\n"
                             "6 key Ctrl+S\n"
                             "7 pad dpleft down\n"
                             "7 pad start up\n"
                             "7 axis lefty -0.75\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(shell::parseInputScript(text, events, error)) << error;
    // The text has 18 lines, of which a comment and a blank one give no event. That leaves 16, and
    // each of the three `key` lines gives a press and a release, which adds 3 and makes 19.
    ASSERT_EQ(events.size(), 19u);
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Move) << "sorted by time";
    EXPECT_EQ(events[0].line, 11);
    EXPECT_EQ(events[1].kind, ScriptEvent::Kind::Down);
    // The line names no finger, so the id falls back to 0.
    EXPECT_EQ(events[1].id, 0);
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::Up) << "equal times keep file order";
    EXPECT_EQ(events[3].point, engine::Vec2(10.5f, 20.25f));
    EXPECT_EQ(events[3].id, 3);
    EXPECT_EQ(events[4].kind, ScriptEvent::Kind::Move);
    // The device keys of older scripts are the keys a phone sends; `key` lets go a frame after it presses.
    EXPECT_EQ(events[5].kind, ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(events[5].code, SDLK_AC_BACK);
    EXPECT_EQ(events[6].kind, ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(events[6].code, SDLK_MENU);
    // Both presses at 2 s come before either release, because the releases are timed a frame
    // later, at 2 + 1/60. Index 8, the release of the menu key, is passed over here.
    EXPECT_EQ(events[7].kind, ScriptEvent::Kind::KeyUp);
    EXPECT_EQ(events[7].code, SDLK_AC_BACK);
    EXPECT_DOUBLE_EQ(events[7].time, 2.0 + 1.0 / 60.0);
    EXPECT_EQ(events[9].kind, ScriptEvent::Kind::Background);
    EXPECT_EQ(events[10].kind, ScriptEvent::Kind::Foreground);
    EXPECT_EQ(events[11].kind, ScriptEvent::Kind::Cancel);
    EXPECT_EQ(events[11].id, 9);

    // Keys, chords and pads by SDL's names, in any case.
    EXPECT_EQ(events[12].kind, ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(events[12].code, SDLK_LEFT);
    EXPECT_EQ(events[12].modifiers, 0u);
    EXPECT_EQ(events[13].kind, ScriptEvent::Kind::KeyUp);
    // A plain "shift" or "Ctrl" becomes SDL's left-hand modifier. Code that compares modifiers
    // must not expect the right-hand bit or the combined mask from a script.
    EXPECT_EQ(events[13].modifiers, unsigned(KMOD_LSHIFT));
    EXPECT_EQ(events[14].kind, ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(events[14].code, SDLK_s);
    EXPECT_EQ(events[14].modifiers, unsigned(KMOD_LCTRL));
    // Index 15 is passed over: it is the release that `key Ctrl+S` adds at 6 + 1/60 s, which still
    // sorts before the pad lines at 7 s.
    EXPECT_EQ(events[16].kind, ScriptEvent::Kind::PadDown);
    EXPECT_EQ(events[16].code, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(events[17].kind, ScriptEvent::Kind::PadUp);
    EXPECT_EQ(events[17].code, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(events[18].kind, ScriptEvent::Kind::Axis);
    EXPECT_EQ(events[18].code, SDL_CONTROLLER_AXIS_LEFTY);
    EXPECT_EQ(events[18].value, -0.75);
}

// Ties the functions that write lines to the parser that reads them. A change of format on one
// side alone would make recordings unreadable or alter what they replay, and this test would fail.
TEST(InputScript, WrittenLinesReadBackToTheSameEvents) {
    // What a recording writes: the time of a frame at 60 fps, a point off the design grid, every kind of line.
    const double time = 1234.0 / 60.0;
    // Neither coordinate is a short binary fraction, so a line written with too few digits would
    // read back as a different float.
    const engine::Vec2 point(123.456789f, 0.1f);
    engine::InputEvent fine;
    fine.key = engine::KeyCode::Left;
    fine.modifiers = engine::kModifierShift;
    // Differs from the first press only in the repeat flag, so the two together show that the flag
    // is written when set and left out when not.
    engine::InputEvent held = fine;
    held.repeat = true;
    engine::InputEvent lifted;
    lifted.type = engine::InputEvent::Type::KeyUp;
    lifted.key = engine::KeyCode::S;
    lifted.modifiers = engine::kModifierCtrl;
    engine::InputEvent pad;
    pad.type = engine::InputEvent::Type::PadDown;
    pad.button = engine::PadButton::DpadLeft;
    engine::InputEvent stick;
    stick.type = engine::InputEvent::Type::PadAxis;
    stick.axis = engine::PadAxis::LeftY;
    // A stick position as a whole number of steps, -12345 of 32767, which is about -0.377 and has
    // no short decimal form.
    stick.value = -12345.0f / 32767.0f;
    // The line functions return text without a line break, so it is added here after each one.
    // Every line carries the same time, which means the checks by index rely on equal times
    // keeping their order.
    std::string text = shell::touchLine(time, engine::TouchPhase::Began, 9, point) + "\n" +
                       shell::touchLine(time, engine::TouchPhase::Cancelled, 0, point) + "\n" +
                       shell::keyLine(time, engine::KeyCode::Menu, false) + "\n" +
                       shell::keyLine(time, engine::KeyCode::Back, true) + "\n" + shell::lifecycleLine(time, true) +
                       "\n";
    for (const engine::InputEvent& e : {fine, held, lifted, pad, stick}) text += shell::inputLine(time, e) + "\n";
    text += shell::playLine(time, 6, 20) + "\n";
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(shell::parseInputScript(text, events, error)) << error << text;
    // Two touches, two keys, one lifecycle line, five inputs and one play line make 11. The keys
    // must come back as one event each: written as `key` lines they would each bring a release of
    // their own and the count would be 13.
    ASSERT_EQ(events.size(), 11u) << text;
    EXPECT_EQ(events[0].kind, ScriptEvent::Kind::Down);
    EXPECT_EQ(events[0].point, point) << text;
    EXPECT_EQ(events[0].id, 9);
    EXPECT_EQ(events[1].kind, ScriptEvent::Kind::Cancel);
    EXPECT_EQ(events[2].kind, ScriptEvent::Kind::KeyDown);
    EXPECT_EQ(events[2].code, SDLK_MENU) << "the phone's own key";
    // The last argument of keyLine decides whose key is written. With true, Back reads back as
    // Escape and not as SDLK_AC_BACK, the code a plain `key back` gives.
    EXPECT_EQ(events[3].code, SDLK_ESCAPE) << "a keyboard's back key stays a keyboard's";
    EXPECT_EQ(events[4].kind, ScriptEvent::Kind::Background);
    EXPECT_EQ(events[5].code, SDLK_LEFT);
    EXPECT_EQ(events[5].modifiers, unsigned(KMOD_LSHIFT));
    EXPECT_FALSE(events[5].repeat);
    EXPECT_TRUE(events[6].repeat);
    EXPECT_EQ(events[7].kind, ScriptEvent::Kind::KeyUp);
    EXPECT_EQ(events[7].code, SDLK_s);
    EXPECT_EQ(events[7].modifiers, unsigned(KMOD_LCTRL));
    EXPECT_EQ(events[8].kind, ScriptEvent::Kind::PadDown);
    EXPECT_EQ(events[8].code, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(events[9].kind, ScriptEvent::Kind::Axis);
    EXPECT_EQ(events[9].code, SDL_CONTROLLER_AXIS_LEFTY);
    // Scaled back to steps and rounded, so a tiny error in the decimal text is tolerated but a
    // shift to the neighbouring step is not.
    EXPECT_EQ(std::lround(events[9].value * 32767.0), -12345) << "the pad's own step";
    EXPECT_EQ(events[10].kind, ScriptEvent::Kind::Play);
    EXPECT_EQ(events[10].story, 6);
    EXPECT_EQ(events[10].level, 20);
    // The frame it was written in and no other: the runner's slack is a microsecond.
    for (const ScriptEvent& e : events) {
        // The time may not pass its own frame, 1234/60 = 20.566667 s, by more than the slack, or
        // the event would run a frame late. It must also lie beyond the frame before, 20.55 s, or
        // it would run a frame early. Rounding to milliseconds would give 20.567, about 333
        // microseconds too late, and fail here.
        EXPECT_LE(e.time, time + 1e-6);
        EXPECT_GT(e.time, 1233.0 / 60.0 + 1e-6);
    }
}

// Each row holds a script and the start or middle of the message expected for it. The line number
// is part of the text searched for, so a miscounted line fails as well.
TEST(InputScript, MalformedLineStopsWithItsNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"0 down 1 2\n1 jump 3 4\n", "line 2: unknown event 'jump'"},
        {"# header\n\nsoon down 1 2\n", "line 3: time 'soon'"},
        {"-1 down 1 2\n", "line 1: time '-1'"},
        {"1 down 1\n", "line 1: 'down' needs <x> <y> [id]"},
        {"1 up 1 2 3 4\n", "line 1: 'up' needs <x> <y> [id]"},
        {"1 move x 2\n", "line 1: 'move' needs numbers"},
        {"1 move inf 2\n", "line 1: 'move' needs numbers"},
        // A finite double, but an infinite float: the game would have no place for it.
        {"0 down 1 2\n0.5 down 1e39 500\n", "line 2: 'down' needs x and y from -1000000 to 1000000, not 1e39 500"},
        {"1 up 5 -2e6\n", "line 1: 'up' needs x and y from -1000000 to 1000000, not 5 -2e6"},
        {"1 down 1 2 1.5\n", "line 1: touch id '1.5'"},
        {"1 key home\n", "line 1: 'home' is not a key the game knows"},
        {"1 key Ctrl+Shift+Nope\n", "line 1: 'Ctrl+Shift+Nope' is not a key"},
        {"1 keydown\n", "line 1: 'keydown' needs one key name"},
        {"1 pad z down\n", "line 1: 'z' is not a gamepad button"},
        {"1 pad a press\n", "line 1: 'pad' needs <button> down|up"},
        {"1 axis sideways 0.5\n", "line 1: 'sideways' is not a gamepad axis"},
        {"1 axis leftx 1.5\n", "line 1: axis value '1.5' is not a number from -1 to 1"},
        {"1 background now\n", "line 1: 'background' takes nothing more"},
        {"1 play 2\n", "line 1: 'play' needs <story> <level>"},
        {"1 play 0 3\n", "line 1: 'play' needs <story> <level>"},
        {"1 play 2 1.5\n", "line 1: 'play' needs <story> <level>"},
        {"1\n", "line 1: an event needs a kind"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(shell::parseInputScript(c.first, events, error)) << c.first;
        EXPECT_NE(error.find(c.second), std::string::npos) << "got: " << error;
        EXPECT_TRUE(events.empty());
    }
}

} // namespace
