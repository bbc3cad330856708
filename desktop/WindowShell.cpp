#include "WindowShell.h"

#include "AppHost.h"
#include "HeadlessRunner.h"
#include "InputScript.h"
#include "Replay.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/sdl/WindowLoop.h"

#include <vector>

namespace shell {

int runWindow(const ShellOptions& options, AppHost& host, std::string& error) {
    // A recorded or replayed run steps whole frames, with the clock counting game time from the recorded start,
    // so that it plays the same again headless.
    double gameTime = 0.0;
    std::vector<ScriptEvent> replay;
    if (!options.replayFile.empty() && !loadInputScript(options.inputFile, replay, error)) return 2;
    std::size_t next = 0;
    bool replaying = !replay.empty();
    ReplayRecorder recorder([&gameTime] { return gameTime; });
    if (!options.recordFile.empty() && !recorder.open(options.recordFile, options, error)) return 2;
    if (options.clockGiven) engine::Clock::setSource([start = options.clock, &gameTime] { return start + gameTime; });

    engine::WindowLoopSettings settings;
    settings.title = "Critter Pop";
    settings.fullscreen = options.fullscreen;
    settings.launch = [&host](std::string& reason) { return host.launch(reason); };
    int status = 0;
    settings.shutdown = [&host]() { host.shutdown(); };
    if (!options.recordFile.empty() || !options.replayFile.empty()) settings.fixedFrame = 1.0 / double(options.fps);
    settings.beforeFrame = [&](double time) {
        gameTime = time;
        if (replaying) deliverDueEvents(replay, next, gameTime, host.getApplication(), &recorder);
    };
    settings.playerInput = [&replaying]() {
        if (!replaying) return;
        replaying = false;
        engine::log("replay: the player takes over");
    };
    settings.lifecycle = [&recorder](bool background) { recorder.recordLifecycle(background); };
    // The state is the game as the last frame left it: the quit's trip to the background that follows would
    // pause a level, which a headless replay of the recording never does.
    settings.lastFrame = [&](double time) {
        gameTime = time;
        recorder.finish(time);
        if (!options.stateFile.empty() &&
            !writeState(options.stateFile, gameTime, engine::Director::getInstance()->getTotalFrames(), error))
            status = 2;
    };
    const int loop = engine::runWindowLoop(settings, error);
    if (options.clockGiven) engine::Clock::setSource(std::function<double()>());
    return loop != 0 ? loop : status;
}

} // namespace shell
