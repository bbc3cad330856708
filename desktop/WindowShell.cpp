#include "WindowShell.h"

#include "AppHost.h"

#include "engine/sdl/WindowLoop.h"

namespace shell {

int runWindow(const ShellOptions& options, AppHost& host, std::string& error) {
    engine::WindowLoopSettings settings;
    settings.title = "Critter Pop";
    settings.fullscreen = options.fullscreen;
    settings.launch = [&host](std::string& reason) { return host.launch(reason); };
    settings.shutdown = [&host]() { host.shutdown(); };
    return engine::runWindowLoop(settings, error);
}

} // namespace shell
