#include "InputScript.h"

#include "ShellOptions.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace shell {

namespace {

bool parseLine(const std::vector<std::string>& words, ScriptEvent& e, std::string& reason) {
    if (!parseNumber(words[0], e.time) || e.time < 0.0) {
        reason = "time '" + words[0] + "' is not a number of seconds of 0 or more";
        return false;
    }
    if (words.size() < 2) {
        reason = "an event needs a kind after the time";
        return false;
    }
    const std::string& kind = words[1];
    if (kind == "down" || kind == "move" || kind == "up") {
        e.kind = kind == "down" ? ScriptEvent::Kind::Down : kind == "move" ? ScriptEvent::Kind::Move : ScriptEvent::Kind::Up;
        if (words.size() != 4 && words.size() != 5) {
            reason = "'" + kind + "' needs <x> <y> [id]";
            return false;
        }
        double x = 0, y = 0;
        if (!parseNumber(words[2], x) || !parseNumber(words[3], y)) {
            reason = "'" + kind + "' needs numbers for x and y";
            return false;
        }
        e.point = engine::Vec2(float(x), float(y));
        e.id = 0;
        if (words.size() == 5) {
            double id = 0;
            if (!parseNumber(words[4], id) || id < 0 || id > 1000 || std::floor(id) != id) {
                reason = "touch id '" + words[4] + "' is not a whole number from 0 to 1000";
                return false;
            }
            e.id = int(id);
        }
        return true;
    }
    if (kind == "key") {
        if (words.size() != 3 || (words[2] != "back" && words[2] != "menu")) {
            reason = "'key' needs back or menu";
            return false;
        }
        e.kind = words[2] == "back" ? ScriptEvent::Kind::KeyBack : ScriptEvent::Kind::KeyMenu;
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
    reason = "unknown event '" + kind + "'";
    return false;
}

} // namespace

bool parseInputScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    events.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string w; words >> w;) parts.push_back(w);
        if (parts.empty()) continue;
        ScriptEvent e;
        e.line = number;
        std::string reason;
        if (!parseLine(parts, e, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            events.clear();
            return false;
        }
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    return true;
}

} // namespace shell
