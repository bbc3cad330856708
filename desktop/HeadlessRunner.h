#pragma once

#include "ShellOptions.h"

#include <string>

namespace engine {
class Json;
}

namespace shell {

class AppHost;

/// With `--clock T`, makes engine::Clock answer T plus the run's game time; without it, does nothing. Call it before
/// the application launches: the game seeds its random numbers while it builds its first scene.
void installHeadlessClock(const ShellOptions& options);

/// Runs a prepared and launched application without a window: `--seconds` of game time in frames of 1/`--fps`,
/// scripted input, offscreen screenshots, and a JSON state at the end. Returns the process exit status (0 when
/// the run completed); on failure `error` holds a one-line reason.
int runHeadless(const ShellOptions& options, AppHost& host, std::string& error);

/// The class name of the running scene's first layer (demangled, without namespace); the scene's own class when
/// it has no layer, "" without a scene. During a transition, the scene being shown next counts.
std::string runningSceneName();

/// The state object of a headless run: scene, time, frames and missing frames, then the application's own.
engine::Json headlessState(double time, unsigned long long frames);

/// Writes `headlessState(time, frames)` to `target` ("-" for standard output). False with a one-line reason.
bool writeState(const std::string& target, double time, unsigned long long frames, std::string& error);

} // namespace shell
