#pragma once

#include "engine/Geometry.h"

#include <string>
#include <vector>

namespace shell {

/// One line of a headless input script.
struct ScriptEvent {
    enum class Kind { Down, Move, Up, KeyBack, KeyMenu, Background, Foreground };
    double time = 0.0; ///< seconds of game time
    Kind kind = Kind::Down;
    engine::Vec2 point; ///< design points, origin bottom left (touches only)
    int id = 0;         ///< touch id (touches only)
    int line = 0;       ///< line number in the script, from 1
};

/// Parses a script: one event a line, `#` starts a comment, blank lines are skipped. The events come back sorted
/// by time, lines of equal time in file order. False with "line N: <reason>" in `error` at the first bad line.
bool parseInputScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

} // namespace shell
