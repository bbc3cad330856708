#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

/// What a shell asks of the window loop: the window it wants and the two moments only the shell can handle.
struct WindowLoopSettings {
    /// The window's title.
    std::string title;
    /// Fill the screen instead of opening a window of the design's shape.
    bool fullscreen = false;
    /// Called once the window, its renderer and the audio exist and the director knows the frame size: creates
    /// the application and calls its launch handler. False, with a one-line reason in `error`, ends the loop
    /// before the first frame.
    std::function<bool(std::string& error)> launch;
    /// Called after the last frame, while the SDL renderer still exists: scenes, caches and the application go
    /// here, so their textures are freed before the renderer that made them.
    std::function<void()> shutdown;

    /// Seconds of every frame when all frames must be equally long, as a run that is recorded or replayed
    /// needs: the loop then runs as many whole frames as real time allows. 0: each frame lasts the real time
    /// since the last one.
    double fixedFrame = 0.0;
    /// Optional. Called right before each frame with the game time it starts at (the dt of every frame before
    /// it added up); may queue input for that frame.
    std::function<void(double gameTime)> beforeFrame;
    /// Optional. Called when a person presses a key, a gamepad's button, a mouse button or a finger, before it
    /// reaches the game.
    std::function<void()> playerInput;
    /// Optional. Called right before the application's background (true) or foreground (false) handler.
    std::function<void(bool background)> lifecycle;
    /// Optional. Called after the last frame with the game time reached, before quitting runs the background
    /// handler.
    std::function<void(double gameTime)> lastFrame;
};

/// The one shell loop of every windowed platform (the desktop window and the phone): opens the window, launches
/// the application and runs frames until SDL asks to quit or the director ends. Mouse and fingers become
/// touches, keys and hot-plugged gamepads go through `SdlInput`, and minimising, losing focus or the platform
/// sending the app away calls the application's background handler (foreground on the way back). Quitting runs
/// the background handler first, so nothing is lost. Returns the exit status; on failure `error` holds a
/// one-line reason. The video, events and game-controller subsystems are started and stopped here; SDL itself
/// must be initialised.
int runWindowLoop(const WindowLoopSettings& settings, std::string& error);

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

} // namespace engine
