#pragma once

#include <string>
#include <vector>

// The game's sound effects, the package files "sound/<name>.wav", played through the engine's effects. Every
// effect that plays is logged as "effect <name>", with or without a sound device, so headless runs and tests
// hear them too. Nothing plays while the sound switch (g_bAllowedVoice) is off, and an effect asked for again in
// the same frame plays once: five bubbles poisoned by one landing make one sound, not five.
class GameSound {
public:
    // Once at launch: at most four effects sound at once, every button clicks when pressed, and the effects are
    // loaded ahead, one after each of the first frames, so the first of each does not wait for its file.
    static void setUp();
    // Plays the effect `name` ("shoot", "coin", ...) unless the sound switch is off.
    static void playEffect(const char* name);
    // The burst of a matched group, a step higher for each match of a run (`combo` 1 and up).
    static void playPop(int combo);
    // Every effect the game plays, by name.
    static const std::vector<std::string>& effectNames();
};
