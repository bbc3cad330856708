/*
 * Plays a launched application through a fixed number of equal time steps without a window. Each
 * step sets the game time, delivers the script events due by then and runs the director once, with
 * an offscreen renderer attached when a screenshot is due. After the last step the recording is
 * finished and the state is written as JSON. The loop, the recorder and the fixed clock all read
 * `s_gameTime`, so they agree on the time. `installHeadlessClock` has to come before the launch,
 * `runHeadless` after it.
 */
#include "HeadlessRunner.h"

#include "AppHost.h"
#include "InputScript.h"
#include "Replay.h"

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FocusNavigator.h"
#include "engine/Json.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TransitionScene.h"
#include "engine/sdl/SdlOffscreenTarget.h"
#include "engine/sdl/SdlRenderer.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <typeinfo>

namespace shell {

namespace {

// The game time of the running headless run, read by the fixed clock.
double s_gameTime = 0.0;

// The reference makes typeid give the object's real class, not Node. The part up to the last "::"
// is cut, so a::b::Menu becomes Menu; when demangling fails the mangled name is used.
std::string className(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is freed here; on failure this frees
    // null, which does nothing.
    std::free(demangled);
    std::size_t colons = name.rfind("::");
    if (colons != std::string::npos) name = name.substr(colons + 2);
    return name;
}

} // namespace

std::string runningSceneName() {
    if (!engine::Director::hasInstance()) return std::string();
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
        if (transition->getInScene()) scene = transition->getInScene();
    }
    if (!scene) return std::string();
    // Only direct children are looked at, in list order, so a layer nested deeper does not count.
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<engine::Layer*>(child)) return className(*child);
    }
    return className(*scene);
}

engine::Json headlessState(double time, unsigned long long frames) {
    engine::Json state = engine::Json::object();
    state["scene"] = runningSceneName();
    state["time"] = time;
    state["frames"] = frames;
    state["missing_frames"] = engine::SpriteFrameCache::getInstance()->getMissCount();
    if (engine::Director::hasInstance()) {
        const engine::FocusNavigator* focus = engine::Director::getInstance()->getFocusNavigator();
        // The "focus" key is absent while the ring is hidden.
        if (focus->isRingShown()) {
            const engine::Rect area = focus->getFocusRect();
            engine::Json ring = engine::Json::object();
            // x and y are the middle of the area, not a corner: an area from x = 100 with width 40
            // gives 120.
            ring["x"] = area.getMidX();
            ring["y"] = area.getMidY();
            ring["width"] = area.size.width;
            ring["height"] = area.size.height;
            state["focus"] = ring;
        }
    }
    if (engine::Application* app = engine::Application::getInstance()) app->fillState(state);
    return state;
}

bool writeState(const std::string& target, double time, unsigned long long frames, std::string& error) {
    // Built before the target is opened, so the file is not emptied until there is text to put in
    // it.
    std::string json = headlessState(time, frames).dump();
    bool written = false;
    if (target == "-") {
        std::cout << json << std::endl;
        written = bool(std::cout);
    } else {
        std::ofstream out(target, std::ios::out | std::ios::trunc);
        out << json << '\n';
        // A full disk shows only when the buffer is flushed.
        out.close();
        written = bool(out);
    }
    if (!written) error = "cannot write the state file " + target;
    return written;
}

void installHeadlessClock(const ShellOptions& options) {
    if (!options.clockGiven) return;
    const double start = options.clock;
    // Zeroed so that code run during the launch sees exactly the given start time.
    s_gameTime = 0.0;
    // The start is copied, while the game time is read afresh at each call: with a start of 1000,
    // frame 30 at 60 fps answers 1000.5.
    engine::Clock::setSource([start] { return start + s_gameTime; });
}

// Status 2 stands for a file that could not be read or written, 1 for a run that could not draw or
// ended before a screenshot was taken.
int runHeadless(const ShellOptions& options, AppHost& host, std::string& error) {
    std::vector<ScriptEvent> events;
    if (!options.inputFile.empty() && !loadInputScript(options.inputFile, events, error)) return 2;
    ReplayRecorder recorder([] { return s_gameTime; });
    if (!options.recordFile.empty() && !recorder.open(options.recordFile, options, error)) return 2;

    const double dt = 1.0 / double(options.fps);
    // Rounded, not cut: 0.29 s at 100 fps comes out just under 29 in floating point and must still
    // give 29 frames.
    const unsigned long long frames = (unsigned long long)std::llround(options.seconds * double(options.fps));
    double& gameTime = s_gameTime;
    gameTime = 0.0;

    std::unique_ptr<engine::SdlOffscreenTarget> offscreen;
    std::vector<bool> taken(options.screenshots.size(), false);
    engine::Director* director = engine::Director::getInstance();
    std::size_t next = 0;
    unsigned long long frame = 0;
    int status = 0;
    for (; frame < frames && !director->isEnded(); ++frame) {
        // Multiplied from the frame number instead of summed, so rounding errors do not pile up
        // over a long run.
        gameTime = double(frame) * dt;
        // Input goes in before the frame runs, so the frame of that time can already react to it.
        deliverDueEvents(events, next, gameTime, host.getApplication(), &recorder);

        std::vector<std::size_t> due;
        for (std::size_t i = 0; i < options.screenshots.size(); ++i)
            if (!taken[i] && options.screenshots[i].time <= gameTime + kScriptSlack) due.push_back(i);
        if (!due.empty()) {
            // Made at the first due screenshot and kept for later ones; a run without screenshots
            // does not open one.
            if (!offscreen) {
                offscreen = std::make_unique<engine::SdlOffscreenTarget>(540, 960);
                if (!offscreen->isValid()) {
                    error = "cannot draw offscreen for screenshots";
                    status = 1;
                    break;
                }
            }
            offscreen->getRenderer().setDesignSize(director->getDesignResolutionSize());
            director->setFrameSize(540.f, 960.f);
            director->setRenderer(&offscreen->getRenderer());
        }
        director->mainLoop(float(dt));
        if (!due.empty()) {
            // Detached once the frame is drawn, so the frames up to the next screenshot run
            // without this renderer.
            director->setRenderer(nullptr);
            for (std::size_t i : due) {
                // Several screenshots can share one frame. A failed save does not stop the others
                // from being tried, and the last failure is the one reported.
                taken[i] = true;
                if (!offscreen->savePng(options.screenshots[i].file)) {
                    error = "cannot write the screenshot " + options.screenshots[i].file;
                    status = 2;
                }
            }
            if (status != 0) break;
        }
    }
    // The time at which the last frame ends: 120 frames at 60 fps give 2.0, though the last one
    // began at about 1.983.
    gameTime = double(frame) * dt;
    if (status == 0) {
        for (std::size_t i = 0; i < taken.size(); ++i) {
            if (!taken[i]) {
                // The game ended itself before the picture's time came.
                error = "the run ended before the screenshot at " + std::to_string(options.screenshots[i].time) + " s";
                status = 1;
                break;
            }
        }
    }

    recorder.finish(gameTime);
    if (!options.stateFile.empty()) {
        std::string stateError;
        // The state is written even after a failure, but then the earlier error and status are
        // kept.
        if (!writeState(options.stateFile, gameTime, frame, stateError) && status == 0) {
            error = stateError;
            status = 2;
        }
    }
    // The director must not hold the renderer that is freed next.
    director->setRenderer(nullptr);
    // The offscreen renderer goes before the textures it uploaded (they only drop their SDL copy).
    offscreen.reset();
    if (options.clockGiven) engine::Clock::setSource(std::function<double()>());
    return status;
}

} // namespace shell
