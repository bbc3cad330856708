#pragma once

#include "InputScript.h"
#include "ShellOptions.h"

#include "engine/InputObserver.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace shell {

/// Prepares the options of a run for replays, before the game launches. With `--replay`, reads the recording's
/// header into `options`: its clock, start screen, story, level, frame rate and (unless `--seconds` is given)
/// its length, and takes it as the run's input script. With `--record` and no `--clock`, fixes the clock at the
/// current second so the run can be played again. False with a one-line reason ("FILE: line N: ...") in `error`.
bool prepareReplayOptions(ShellOptions& options, std::string& error);

/// Writes a run down as an input script that `--replay` plays again: a header with the clock and the start
/// options, then every touch, key and pad event the director dispatches (the robot's too), every trip to the
/// background and every level the game starts by itself (the robot's start from the title), each with the game
/// time of the frame it reaches the game in, and at the end the run's length.
class ReplayRecorder : public engine::InputObserver {
public:
    /// `gameTime` tells the time of the frame being run. Nothing is written until `open`.
    explicit ReplayRecorder(std::function<double()> gameTime);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Creates `path`, writes the header from `options` (its clock must be fixed) and starts watching the
    /// director's input. False with a one-line reason when the file cannot be written.
    bool open(const std::string& path, const ShellOptions& options, std::string& error);
    /// The app goes to the background or comes back; call it where the shell tells the application.
    void recordLifecycle(bool background);
    /// Writes the run's length and stops; nothing is recorded afterwards. Safe to call twice.
    void finish(double endTime);

    void onTouchEvent(engine::TouchPhase phase, int id, const engine::Vec2& location) override;
    void onKeyEvent(engine::KeyCode key, bool fromKeyboard) override;
    void onInputEvent(const engine::InputEvent& event) override;

private:
    void write(const std::string& line);

    std::function<double()> m_gameTime;
    std::ofstream m_out;
    bool m_open = false;
};

/// Hands the game every event of `events` from `next` on that is due by `gameTime` (within `kScriptSlack`), and
/// moves `next` past them. Trips to the background also go to
/// `recorder` (may be null); touches and keys reach it through the director.
void deliverDueEvents(const std::vector<ScriptEvent>& events, std::size_t& next, double gameTime,
                      engine::Application* app, ReplayRecorder* recorder);

} // namespace shell
