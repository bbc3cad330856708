#pragma once

#include "GameEntry.h"

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/RefPtr.h"

class GameLayer;
class RobotPlayer;

// The application object: fixes the design screen and frame rate, starts the first scene and keeps the
// inventory safe whenever the app leaves the foreground. It also hears the keys every screen shares.
class GameApp : public engine::Application, public engine::KeypadDelegate {
public:
    explicit GameApp(const GameLaunchOptions& options = GameLaunchOptions());
    ~GameApp() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void fillState(engine::Json& state) const override;
    // M and S flip the music and sound switches on any screen that does not take them itself.
    bool onInput(const engine::InputEvent& event) override;

    // The level layer of the running scene, or null.
    static GameLayer* runningGameLayer();
    // Starts level `level` of story `story` through the fade, as the robot does from the title, and tells the
    // level-start observer (GameEntry.h).
    static void startLevel(int story, int level);

    // The robot player of a demo run, or null.
    RobotPlayer* getRobot() const { return m_pRobot.get(); }

private:
    GameLaunchOptions m_options;
    engine::RefPtr<RobotPlayer> m_pRobot;
};
