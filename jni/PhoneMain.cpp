// The phone's entry point. SDL's activity loads the library and calls SDL_main on a thread of its own, with the
// arguments the activity gives (the unpacked app package and the app's data folder). The game then runs in the
// same window loop as on the desktop.
#include "AppHost.h"
#include "GameGlobals.h"
#include "ShellOptions.h"
#include "WindowShell.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_main.h>

#include <string>

namespace {

// Until the command line names a log file, the game's lines go where SDL's go: the system log on the phone.
void logThroughSdl()
{
    engine::setLogSink([](const std::string& line) { SDL_Log("%s", line.c_str()); });
}

int run(int argc, char* argv[], std::string& error)
{
    shell::ShellOptions options;
    if (!shell::parseShellOptions(argc, argv, options, error)) return 2;
    if (options.headless || options.help) {
        error = "the phone library always runs the game in its window";
        return 2;
    }
    // The activity may start the game again in the same process: it starts as a new process would.
    resetGameGlobals();
    if (SDL_Init(0) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return 1;
    }
    // The back key goes one screen up in the game; without this SDL's activity would also close the app on it.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    int status = 0;
    {
        shell::AppHost host(options, shell::AppHost::Platform::PhoneShell);
        if (!host.prepare(argc > 0 ? argv[0] : "critterpop", false, error)) {
            status = 2;
        } else {
            status = shell::runWindow(options, host, error);
        }
        host.shutdown();
    }
    SDL_Quit();
    return status;
}

} // namespace

extern "C" int SDL_main(int argc, char* argv[])
{
    logThroughSdl();
    std::string error;
    const int status = run(argc, argv, error);
    if (status != 0) engine::log("critterpop: %s", error.empty() ? "failed" : error.c_str());
    engine::setLogSink(engine::LogSink());
    return status;
}
