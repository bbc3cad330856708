#pragma once

#include <functional>
#include <string>

namespace engine {
class Application;
class Scene;
}

// How the shells start the game: `start` is "logo" (the normal start) or "level" (straight into the level of
// the selection, after loading what the logo scene loads). A story or level of 0 keeps the selection's own.
// With `bot` the robot player plays: from the title it starts the selected level, and it hands over to the
// player at the first touch or key.
struct GameLaunchOptions {
    std::string start = "logo";
    int story = 0;
    int level = 0;
    bool bot = false;
    // When set, the first scene instead of `start`'s, made after what the logo scene loads: the desktop's level
    // editor comes in this way. Null from it is a failed launch.
    std::function<engine::Scene*()> firstScene;
};

// The game's application object; the caller owns it.
engine::Application* createGameApplication(const GameLaunchOptions& options);

// Told of every level the game starts by itself (the robot's start from the title), so that a recording can
// write it down; an empty function stops it. Main thread.
void setLevelStartObserver(const std::function<void(int story, int level)>& observer);

// Starts level `level` of story `story` the way the robot starts it from the title, through the fade from the
// screen shown: what a replay plays for a recorded start. Main thread, once the game has launched.
void startGameLevel(int story, int level);
