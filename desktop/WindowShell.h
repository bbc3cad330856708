#pragma once

#include "ShellOptions.h"

#include <map>
#include <string>

namespace shell {

class AppHost;

/// Opens the game window and runs frames until the window closes or the director ends. Returns the exit status;
/// on failure `error` holds a one-line reason.
int runWindow(const ShellOptions& options, AppHost& host, std::string& error);

/// Gives SDL finger ids small touch ids: the lowest id not held by another finger or by the mouse (id 0 while a
/// button is down), kept until the finger lifts.
class FingerIds {
public:
    /// The id of a finger that went down.
    int press(long long finger, bool mouseHoldsZero);
    /// The id of a finger already down, or -1.
    int find(long long finger) const;
    /// Forgets a finger that lifted; returns its id or -1.
    int lift(long long finger);
    /// True while some finger holds `id` (the mouse then waits for touch 0 to end).
    bool holds(int id) const;

private:
    std::map<long long, int> m_ids;
};

} // namespace shell
