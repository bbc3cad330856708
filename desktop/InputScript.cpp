/*
 * Turns text scripts of timed input into sorted events, passes events to the engine, and writes
 * input back as lines of the same form. `loadInputScript` reads the file, `parseInputScript`
 * splits it, and `parseLine` checks each event, so a bad line is reported by number before
 * anything is delivered. `deliverScriptEvent` sends touches to the director, keys and pads through
 * SDL events into the input queue, and the rest to the application or game. The functions ending
 * in `Line` produce what `parseLine` reads, so a change to the syntax on one side needs the same
 * change on the other.
 */
#include "InputScript.h"

#include "ShellOptions.h"

#if CRITTERPOP_HAVE_GAME
#include "GameEntry.h"
#endif

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/TouchDispatcher.h"
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace shell {

namespace {

// The unsigned char matters: tolower is undefined for the negative values a plain char can hold.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// "Ctrl+Shift+S": modifiers joined to a key name; "back" and "menu" are the device keys of older scripts.
bool parseKey(const std::string& text, ScriptEvent& e, std::string& reason) {
    std::string rest = text;
    e.modifiers = 0;
    // Takes one modifier off the front per turn. A plus sign at the very end is left alone as the
    // key's own name: "Ctrl++" gives Ctrl, then "+", where the loop stops.
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
        const std::string modifier = lowered(rest.substr(0, plus));
        if (modifier == "ctrl") e.modifiers |= KMOD_LCTRL;
        else if (modifier == "shift") e.modifiers |= KMOD_LSHIFT;
        else if (modifier == "alt") e.modifiers |= KMOD_LALT;
        else break;
        // Reached only for a known modifier. Otherwise the loop has ended and the remaining text,
        // plus sign included, is looked up as one key name.
        rest = rest.substr(plus + 1);
    }
    const std::string name = lowered(rest);
    // The lower-case copy serves only to match "back" and "menu"; SDL gets the name as it was
    // written.
    const SDL_Keycode key = name == "back" ? SDLK_AC_BACK : name == "menu" ? SDLK_MENU : SDL_GetKeyFromName(rest.c_str());
    engine::KeyCode known;
    // A key that SDL knows but the game does not is refused too. `known` only receives the answer
    // and is not used further.
    if (key == SDLK_UNKNOWN || !engine::SdlInput::keyFromSdl(key, known)) {
        reason = "'" + text + "' is not a key the game knows (SDL key names such as Left, Return, P, or Ctrl+S)";
        return false;
    }
    // The SDL key code is stored, not the engine's, because `sdlEvent` puts it straight into the
    // event.
    e.code = int(key);
    return true;
}

// The SDL event a window would get for a scripted key or pad event.
SDL_Event sdlEvent(const ScriptEvent& e) {
    // Zeroed first, so the fields not set below, such as the window and the timestamp, are 0.
    SDL_Event event{};
    switch (e.kind) {
    case ScriptEvent::Kind::KeyDown:
    case ScriptEvent::Kind::KeyUp:
        event.type = e.kind == ScriptEvent::Kind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = e.kind == ScriptEvent::Kind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDL_Keycode(e.code);
        event.key.keysym.mod = Uint16(e.modifiers);
        event.key.repeat = e.repeat ? 1 : 0;
        break;
    case ScriptEvent::Kind::PadDown:
    case ScriptEvent::Kind::PadUp:
        event.type = e.kind == ScriptEvent::Kind::PadDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.button = Uint8(e.code);
        event.cbutton.state = e.kind == ScriptEvent::Kind::PadDown ? SDL_PRESSED : SDL_RELEASED;
        break;
    // Only the axis kind gets here, since `deliverScriptEvent` passes on just keys, pad buttons
    // and axes.
    default:
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.axis = Uint8(e.code);
        // Scaled by 32767 both ways, so -1 gives -32767 and 0.5 gives 16384 after rounding. The
        // clamp keeps the result within 16 bits.
        event.caxis.value = Sint16(std::lround(std::clamp(e.value, -1.0, 1.0) * 32767.0));
        break;
    }
    return event;
}

// `press` is set for `key NAME`, whose key-up the caller adds.
bool parseLine(const std::vector<std::string>& words, ScriptEvent& e, bool& press, std::string& reason) {
    // The first word exists because the caller skips lines without words.
    if (!parseNumber(words[0], e.time) || e.time < 0.0) {
        reason = "time '" + words[0] + "' is not a number of seconds of 0 or more";
        return false;
    }
    if (words.size() < 2) {
        reason = "an event needs a kind after the time";
        return false;
    }
    const std::string& kind = words[1];
    if (kind == "down" || kind == "move" || kind == "up" || kind == "cancel") {
        e.kind = kind == "down"   ? ScriptEvent::Kind::Down
                 : kind == "move" ? ScriptEvent::Kind::Move
                 : kind == "up"   ? ScriptEvent::Kind::Up
                                  : ScriptEvent::Kind::Cancel;
        // The counts include the time and the kind, so four words are a touch without an id and
        // five are one with it.
        if (words.size() != 4 && words.size() != 5) {
            reason = "'" + kind + "' needs <x> <y> [id]";
            return false;
        }
        double x = 0, y = 0;
        if (!parseNumber(words[2], x) || !parseNumber(words[3], y)) {
            reason = "'" + kind + "' needs numbers for x and y";
            return false;
        }
        // The game would ignore such a touch: say so here, where the line is known.
        const double limit = engine::TouchDispatcher::kMaxCoordinate;
        if (std::fabs(x) > limit || std::fabs(y) > limit) {
            reason = "'" + kind + "' needs x and y from -" + std::to_string(long(limit)) + " to " +
                     std::to_string(long(limit)) + ", not " + words[2] + " " + words[3];
            return false;
        }
        e.point = engine::Vec2(float(x), float(y));
        e.id = 0;
        if (words.size() == 5) {
            // Read as a double and then tested for being whole, so "2.5" is refused instead of
            // becoming touch 2. Without an id the touch is number 0.
            double id = 0;
            if (!parseNumber(words[4], id) || id < 0 || id > 1000 || std::floor(id) != id) {
                reason = "touch id '" + words[4] + "' is not a whole number from 0 to 1000";
                return false;
            }
            e.id = int(id);
        }
        return true;
    }
    if (kind == "key" || kind == "keydown" || kind == "keyrepeat" || kind == "keyup") {
        // A repeat is a key-down with the repeat flag set; it has no kind of its own.
        e.kind = kind == "keyup" ? ScriptEvent::Kind::KeyUp : ScriptEvent::Kind::KeyDown;
        press = kind == "key";
        e.repeat = kind == "keyrepeat";
        if (words.size() != 3) {
            reason = "'" + kind + "' needs one key name";
            return false;
        }
        return parseKey(words[2], e, reason);
    }
    if (kind == "pad") {
        if (words.size() != 4 || (words[3] != "down" && words[3] != "up")) {
            reason = "'pad' needs <button> down|up";
            return false;
        }
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(words[2].c_str());
        engine::PadButton known;
        // SDL answers an unknown name with its invalid button, so this one check covers misspelt
        // names as well as buttons the game does not use.
        if (!engine::SdlInput::padButtonFromSdl(button, known)) {
            reason = "'" + words[2] + "' is not a gamepad button (SDL names such as a, b, start, dpleft)";
            return false;
        }
        e.kind = words[3] == "down" ? ScriptEvent::Kind::PadDown : ScriptEvent::Kind::PadUp;
        e.code = int(button);
        return true;
    }
    if (kind == "axis") {
        if (words.size() != 4) {
            reason = "'axis' needs <axis> <value>";
            return false;
        }
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(words[2].c_str());
        engine::PadAxis known;
        if (!engine::SdlInput::padAxisFromSdl(axis, known)) {
            reason = "'" + words[2] + "' is not a gamepad axis (SDL names such as leftx, lefty)";
            return false;
        }
        // Refused here rather than left to the clamp in `sdlEvent`, so that a mistyped value is
        // reported with its line.
        if (!parseNumber(words[3], e.value) || e.value < -1.0 || e.value > 1.0) {
            reason = "axis value '" + words[3] + "' is not a number from -1 to 1";
            return false;
        }
        e.kind = ScriptEvent::Kind::Axis;
        e.code = int(axis);
        return true;
    }
    if (kind == "background" || kind == "foreground") {
        if (words.size() != 2) {
            reason = "'" + kind + "' takes nothing more";
            return false;
        }
        e.kind = kind == "background" ? ScriptEvent::Kind::Background : ScriptEvent::Kind::Foreground;
        return true;
    }
    if (kind == "play") {
        // The upper bound of 1e9 keeps both numbers within int for the casts below; the comparison
        // with floor turns away fractions.
        double story = 0, level = 0;
        if (words.size() != 4 || !parseNumber(words[2], story) || !parseNumber(words[3], level) || story < 1 ||
            level < 1 || story > 1e9 || level > 1e9 || std::floor(story) != story || std::floor(level) != level) {
            reason = "'play' needs <story> <level>, whole numbers of 1 or more";
            return false;
        }
        e.kind = ScriptEvent::Kind::Play;
        e.story = int(story);
        e.level = int(level);
        return true;
    }
    reason = "unknown event '" + kind + "'";
    return false;
}

} // namespace

bool parseInputScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    // Cleared here and again on an error, so the caller gets the whole script or no events, never
    // the first part of one.
    events.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so the number in an error matches what a text
        // editor shows.
        ++number;
        // A hash starts a comment anywhere in the line: "1.0 key P # pause" leaves three words.
        // Splitting on white space also drops the carriage return of Windows line ends.
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string w; words >> w;) parts.push_back(w);
        if (parts.empty()) continue;
        ScriptEvent e;
        e.line = number;
        bool press = false;
        std::string reason;
        if (!parseLine(parts, e, press, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            events.clear();
            return false;
        }
        events.push_back(e);
        // One `key` line becomes two events: "2.0 key P" gives the key-down at 2.0 and a key-up
        // `kKeyPressSeconds` later, with the same key and modifiers.
        if (press) {
            e.kind = ScriptEvent::Kind::KeyUp;
            e.time += kKeyPressSeconds;
            events.push_back(e);
        }
    }
    // Needed even for a script written in time order, because an added key-up can fall after the
    // events of the next lines. The stable sort keeps events of equal time as written, so a
    // touch's down stays before its move.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return true;
}

// Appends to `text`, which therefore has to be empty on entry; after a failure it may hold part of
// the file.
bool readScriptText(const std::string& path, std::string& text, std::string& reason) {
    constexpr std::size_t kMaxBytes = engine::FileUtils::kMaxReadSize;
    std::error_code ec;
    // Asked first because on Linux a directory can be opened for reading and fails only at the
    // read, which would give a vaguer reason.
    if (std::filesystem::is_directory(path, ec)) {
        reason = "is a directory";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    // The last, short block makes read fail although it delivered bytes, hence the second test. A
    // file of 70000 bytes gives 65536, then 4464 with a failed read, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        // Checked before the block is added, so the text stays within the limit even when the path
        // names a device that never ends.
        if (text.size() + std::size_t(in.gcount()) > kMaxBytes) {
            reason = "is more than " + std::to_string(kMaxBytes) + " bytes";
            return false;
        }
        text.append(buffer, std::size_t(in.gcount()));
    }
    // Reaching the end sets the fail and end flags as well, so only the bad flag tells a real read
    // error.
    if (in.bad()) {
        reason = "cannot be read";
        return false;
    }
    return true;
}

bool loadInputScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error) {
    std::string text;
    std::string reason;
    if (!readScriptText(path, text, reason)) {
        error = "cannot read the input script " + path + ": " + reason;
        return false;
    }
    if (!parseInputScript(text, events, reason)) {
        error = path + ": " + reason;
        return false;
    }
    return true;
}

// Background, foreground and play events do nothing without an application; touches, keys and pads
// do not need one.
void deliverScriptEvent(const ScriptEvent& e, engine::Application* app) {
    engine::Director* director = engine::Director::getInstance();
    switch (e.kind) {
    case ScriptEvent::Kind::Down: director->pushTouchEvent(engine::TouchPhase::Began, e.id, e.point); break;
    case ScriptEvent::Kind::Move: director->pushTouchEvent(engine::TouchPhase::Moved, e.id, e.point); break;
    case ScriptEvent::Kind::Up: director->pushTouchEvent(engine::TouchPhase::Ended, e.id, e.point); break;
    case ScriptEvent::Kind::Cancel: director->pushTouchEvent(engine::TouchPhase::Cancelled, e.id, e.point); break;
    case ScriptEvent::Kind::KeyDown:
    case ScriptEvent::Kind::KeyUp:
    case ScriptEvent::Kind::PadDown:
    case ScriptEvent::Kind::PadUp:
    // Scripted keys and pads enter as SDL events, so they are translated by the engine's own SDL
    // input code and not by a second copy of it here.
    case ScriptEvent::Kind::Axis: engine::SdlInput::queueInput(sdlEvent(e)); break;
    case ScriptEvent::Kind::Background:
        if (app) app->applicationDidEnterBackground();
        break;
    case ScriptEvent::Kind::Foreground:
        if (app) app->applicationWillEnterForeground();
        break;
    case ScriptEvent::Kind::Play:
#if CRITTERPOP_HAVE_GAME
        // A build without the game still accepts `play` in a script and passes over it here.
        if (app) startGameLevel(e.story, e.level);
#endif
        break;
    }
}

// The words come in the order `parseLine` expects: time, verb, x, y, id. Like the other line
// functions it adds no line break.
std::string touchLine(double time, engine::TouchPhase phase, int id, const engine::Vec2& point) {
    const char* verb = "down";
    switch (phase) {
    case engine::TouchPhase::Began: verb = "down"; break;
    case engine::TouchPhase::Moved: verb = "move"; break;
    case engine::TouchPhase::Ended: verb = "up"; break;
    case engine::TouchPhase::Cancelled: verb = "cancel"; break;
    }
    // Six decimals name the frame of any rate up to 1000 a second; nine significant digits give back a float.
    char line[128];
    std::snprintf(line, sizeof line, "%.6f %s %.9g %.9g %d", time, verb, double(point.x), double(point.y), id);
    return line;
}

std::string keyLine(double time, engine::KeyCode key, bool fromKeyboard) {
    // Only the device keys come here; a keyboard's own names bring the keyboard back on replay.
    const bool menu = key == engine::KeyCode::Menu;
    // A Back from the keyboard at 1.5 s gives "1.500000 keydown Escape"; from the device it ends
    // in "back", which `parseKey` turns into SDL's own back key.
    const char* name = fromKeyboard ? (menu ? "F10" : "Escape") : (menu ? "menu" : "back");
    char line[64];
    std::snprintf(line, sizeof line, "%.6f keydown %s", time, name);
    return line;
}

std::string inputLine(double time, const engine::InputEvent& event) {
    using Type = engine::InputEvent::Type;
    char line[128];
    switch (event.type) {
    case Type::KeyDown:
    case Type::KeyUp: {
        std::string name;
        // The prefixes are the ones `parseKey` takes off again. Which side's modifier was held is
        // not kept: on replay it is the left one.
        if (event.modifiers & engine::kModifierCtrl) name += "Ctrl+";
        if (event.modifiers & engine::kModifierShift) name += "Shift+";
        if (event.modifiers & engine::kModifierAlt) name += "Alt+";
        // SDL's name for the key is used because `parseKey` looks names up with the matching SDL
        // call. Ctrl+S pressed at 2 s gives "2.000000 keydown Ctrl+S".
        name += SDL_GetKeyName(SDL_Keycode(engine::SdlInput::sdlKeyOf(event.key)));
        // `key` is not written: it would add a key-up of its own next to the recorded one.
        const char* verb = event.type == Type::KeyUp ? "keyup" : event.repeat ? "keyrepeat" : "keydown";
        std::snprintf(line, sizeof line, "%.6f %s %s", time, verb, name.c_str());
        break;
    }
    case Type::PadDown:
    case Type::PadUp:
        // Button and axis names also come from SDL, as the strings its lookups in `parseLine`
        // accept.
        std::snprintf(line, sizeof line, "%.6f pad %s %s", time,
                      SDL_GameControllerGetStringForButton(
                          SDL_GameControllerButton(engine::SdlInput::sdlButtonOf(event.button))),
                      event.type == Type::PadDown ? "down" : "up");
        break;
    case Type::PadAxis:
        // Pads move in steps of 1/32767; six decimals give the step back.
        std::snprintf(line, sizeof line, "%.6f axis %s %.6f", time,
                      SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(engine::SdlInput::sdlAxisOf(event.axis))),
                      double(event.value));
        break;
    }
    return line;
}

// Replaying this line starts the level directly through `startGameLevel`, without the touches that
// led to it.
std::string playLine(double time, int story, int level) {
    char line[64];
    std::snprintf(line, sizeof line, "%.6f play %d %d", time, story, level);
    return line;
}

std::string lifecycleLine(double time, bool background) {
    char line[64];
    // These two words stand alone after the time; `parseLine` refuses anything that follows them.
    std::snprintf(line, sizeof line, "%.6f %s", time, background ? "background" : "foreground");
    return line;
}

} // namespace shell
