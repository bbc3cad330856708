#pragma once

#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Touch.h"

#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace shell {

/// How far past a frame's start an event's time may lie and still count for that frame: times are written with
/// six decimals, and "0.1" at 10 fps means frame 1, not frame 2.
constexpr double kScriptSlack = 1e-6;

/// How long a scripted `key` press holds the key down: one frame at the usual rate.
constexpr double kKeyPressSeconds = 1.0 / 60.0;

/// One event of a headless input script. Keys and gamepads are named as SDL names them and kept as SDL's codes,
/// so the runner hands them to the window's own translation (`engine::SdlInput`).
struct ScriptEvent {
    enum class Kind { Down, Move, Up, Cancel, KeyDown, KeyUp, PadDown, PadUp, Axis, Background, Foreground, Play };
    double time = 0.0; ///< seconds of game time
    Kind kind = Kind::Down;
    engine::Vec2 point;     ///< design points, origin bottom left (touches only)
    int id = 0;             ///< touch id (touches only)
    int code = 0;           ///< SDL key code, controller button or controller axis
    unsigned modifiers = 0; ///< SDL key modifiers held with the key (`key Ctrl+S`)
    bool repeat = false;    ///< a key-down the system repeats (`keyrepeat`, as recordings write them)
    double value = 0.0;     ///< axis position, -1 to 1
    int story = 0;          ///< story and level of a level started by the game itself (`play` only)
    int level = 0;
    int line = 0;           ///< line number in the script, from 1
};

/// Parses a script: one event a line, `#` starts a comment, blank lines are skipped; `key NAME` gives a key-down
/// and, `kKeyPressSeconds` later, its key-up. The events come back sorted by time, lines of equal time in file
/// order. False with "line N: <reason>" in `error` at the first bad line.
bool parseInputScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

/// Reads the text of a script or replay: a file or a pipe (`--input <(...)`) of at most 64 MB. False with the
/// reason in `reason`: a folder is an error, not a run without input, and an endless device is an error, not an
/// endless read.
bool readScriptText(const std::string& path, std::string& text, std::string& reason);

/// Reads and parses the script at `path`; false with "FILE: line N: <reason>" (or why it cannot be read).
bool loadInputScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error);

/// Hands one event to the game: touches, keys and pads are queued for the next frame (keys and pads as the
/// SDL events a window would get), going to the background or coming back calls the application (`app` may be
/// null) at once, and so does a level the game started by itself (`play`, the robot's start from the title).
void deliverScriptEvent(const ScriptEvent& event, engine::Application* app);

/// The script line of a touch (`<t> down|move|up|cancel <x> <y> <id>`), a device key (`<t> keydown back|menu`,
/// or `Escape` and `F10` when a keyboard or a pad pressed it) and a key or pad event (`keydown`, `keyrepeat`,
/// `keyup`, `pad`, `axis`), written so that parsing and playing it gives back the same event at the same time.
std::string touchLine(double time, engine::TouchPhase phase, int id, const engine::Vec2& point);
std::string keyLine(double time, engine::KeyCode key, bool fromKeyboard);
std::string inputLine(double time, const engine::InputEvent& event);
/// The script line of going to the background (`background`) or coming back (`foreground`).
std::string lifecycleLine(double time, bool background);
/// The script line of a level the game started by itself (`<t> play <story> <level>`).
std::string playLine(double time, int story, int level);

} // namespace shell
