#pragma once

namespace engine {

class Json;

/// The game's application object. The shell constructs exactly one, then calls `applicationDidFinishLaunching`
/// and runs frames; backgrounding and foregrounding call the other two hooks.
class Application {
public:
    /// Registers this object as the running application.
    Application();
    /// Unregisters this object if it is the running application.
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The running application, or null before one was made (or after it was destroyed).
    static Application* getInstance();

    /// Called once after start-up: set the design resolution and frame rate and run the first scene. Return
    /// false to make the shell quit.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The app lost the foreground (minimised, focus lost, about to quit): pause and save here.
    virtual void applicationDidEnterBackground() = 0;
    /// The app came back to the foreground.
    virtual void applicationWillEnterForeground() = 0;
    /// Adds the game's own members to the headless runner's state dump. Default adds nothing. Must not change
    /// the game.
    virtual void fillState(Json& state) const;
};

} // namespace engine
