// critterpop: the desktop window, or with --headless the same game without one.
#include "AppHost.h"
#include "HeadlessRunner.h"
#include "Replay.h"
#include "ShellOptions.h"
#include "WindowShell.h"

#include "engine/Director.h"

#if CRITTERPOP_HAVE_EDITOR
#include "LevelEditorLayer.h"
#endif

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#if CRITTERPOP_HAVE_EDITOR
namespace {

// The level tool the editor's robot runs: beside the executable, or where the build tree keeps it. Empty when
// there is none (an installed game ships no tools).
std::string findLevelc() {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec) return std::string();
    for (const std::filesystem::path& candidate : {dir / "levelc", dir.parent_path() / "tools" / "levelc" / "levelc"})
        if (std::filesystem::exists(candidate, ec)) return candidate.string();
    return std::string();
}

} // namespace
#endif

int main(int argc, char** argv) {
    shell::ShellOptions options;
    std::string error;
    if (!shell::parseShellOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "critterpop: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::cout << shell::shellUsage();
        return 0;
    }
    if (!shell::prepareReplayOptions(options, error)) {
        std::fprintf(stderr, "critterpop: %s\n", error.c_str());
        return 2;
    }
#if !CRITTERPOP_HAVE_EDITOR
    if (!options.editFile.empty()) {
        std::fprintf(stderr, "critterpop: this build has no level editor\n");
        return 2;
    }
#endif
    // SDL turns SIGINT and SIGTERM into a quit event, so the window shell saves on its way out.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "critterpop: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }

    int status = 0;
    {
        shell::AppHost host(options);
#if CRITTERPOP_HAVE_EDITOR
        if (!options.editFile.empty()) {
            const std::string file = options.editFile;
            const std::string levelc = findLevelc();
            host.setFirstScene([file, levelc] { return LevelEditorLayer::scene(file, levelc); });
        }
#endif
        if (!host.prepare(argc > 0 ? argv[0] : "critterpop", options.headless, error)) {
            status = 2;
        } else if (options.headless) {
            engine::Director::getInstance()->setFrameSize(540.f, 960.f);
            shell::installHeadlessClock(options);
            if (!host.launch(error)) status = 1;
            else status = shell::runHeadless(options, host, error);
        } else {
            status = shell::runWindow(options, host, error);
        }
        host.shutdown();
    }
    SDL_Quit();
    if (status != 0) std::fprintf(stderr, "critterpop: %s\n", error.empty() ? "failed" : error.c_str());
    return status;
}
