#pragma once

#include "ShellOptions.h"

#include <string>

namespace shell {

class AppHost;

/// Opens the game window and runs frames until the window closes or the director ends, through the engine's
/// window loop: the desktop and the phone library both start the game this way. Returns the exit status; on
/// failure `error` holds a one-line reason.
int runWindow(const ShellOptions& options, AppHost& host, std::string& error);

} // namespace shell
