#pragma once

#include "engine/Input.h"

#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

/// Turns SDL's keyboard and game-controller events into the director's input: Escape, Backspace and the
/// system's back key become the back key, F10 and the menu keys the menu key, the gamepad's B the back key, and
/// every other key, button and axis an `InputEvent`. Gamepads are hot-plugged: each one SDL reports added is
/// opened and each one removed is closed (SDL first lets go of what it held). The window loop hands its events
/// here, and the headless runner the SDL events it builds from its script.
class SdlInput {
public:
    SdlInput() = default;
    /// Closes the gamepads still open.
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Starts SDL's game-controller system, whose first events report the pads already plugged in. Without it
    /// (logged) the keyboard still works. Call once SDL itself is initialised.
    void startGamepads();
    /// Closes every pad and stops the game-controller system; safe to call twice.
    void stopGamepads();

    /// Handles a keyboard or game-controller event: opens and closes pads, and queues what keys, buttons and
    /// axes mean on the director. False for every other event (and for keys the engine does not know).
    bool handle(const SDL_Event& event);
    /// The part of `handle` that needs no pad open: a key, button or axis event queued on the director. False
    /// for anything else.
    static bool queueInput(const SDL_Event& event);

    /// The engine's key for an SDL key code, when it has one (Back and Menu for the device keys).
    static bool keyFromSdl(int sdlKey, KeyCode& key);
    /// The engine's pad button or axis for SDL's, when it has one.
    static bool padButtonFromSdl(int sdlButton, PadButton& button);
    static bool padAxisFromSdl(int sdlAxis, PadAxis& axis);
    /// The other way round, for what writes input down in SDL's names (recordings): SDL's code for a key (not
    /// Back or Menu), a pad button or an axis the engine knows.
    static int sdlKeyOf(KeyCode key);
    static int sdlButtonOf(PadButton button);
    static int sdlAxisOf(PadAxis axis);
    /// The number of pads open now.
    std::size_t getPadCount() const { return m_pads.size(); }

private:
    std::map<int, _SDL_GameController*> m_pads; ///< by SDL joystick instance id
    bool m_started = false;
};

} // namespace engine
