#pragma once

#include "ShotPlanner.h"

#include "engine/InputObserver.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <vector>

namespace engine {
class Json;
}

class GameLayer;

// One shot of the robot: the cell it expected the shot to land in and the cell the game landed it in, (-1, -1)
// for none (a shot spent above the screen, or one still flying when the level ended).
struct tagRobotShot {
    int predictedRow = -1;
    int predictedCol = -1;
    int landedRow = -1;
    int landedCol = -1;
    bool finished = false;
};

// The robot player: plays the running level with the touches a finger makes. Once a frame, after the level's
// own update, it looks at the live layer; when the shooter is ready it chooses a shot (`ShotPlanner`), puts a
// finger down at the release point, holds it while the sight line shows the aim, and lifts it. It writes down
// where each shot was expected and where it landed. On the title screen it starts the selected level itself, and
// a level paused by a trip to the background it resumes.
// Any touch or key that is not its own hands control back to the player for good.
class RobotPlayer : public engine::Node, public engine::InputObserver {
public:
    // Seconds between two of its releases, and how long it holds each aim.
    struct Pace {
        float shotInterval = 2.0f;
        float aimHold = 0.3f;
    };

    static RobotPlayer* create(const Pace& pace);
    static RobotPlayer* create() { return create(Pace()); }

    // Runs after the level's frame update: watches the shot in flight and plays the next one.
    void update(float dt) override;

    void onTouchEvent(engine::TouchPhase phase, int id, const engine::Vec2& location) override;
    void onKeyEvent(engine::KeyCode key, bool fromKeyboard) override;
    // A key or a pad's button pressed is a person taking over; a stick drifting is not.
    void onInputEvent(const engine::InputEvent& event) override;

    // Shots fired, shots with a predicted cell whose flight is over, and those among them that landed there.
    int getShots() const { return static_cast<int>(m_vecShots.size()); }
    int getPredicted() const;
    int getAgreed() const;
    const std::vector<tagRobotShot>& getShotLog() const { return m_vecShots; }
    bool hasHandedOver() const { return m_bHandedOver; }

    // {"shots", "predicted", "agreed"} for a state dump.
    void fillState(engine::Json& bot) const;

    // The touch id of the robot's finger: above any a person's fingers take.
    static constexpr int kTouchId = 9;

protected:
    explicit RobotPlayer(const Pace& pace);
    ~RobotPlayer() override;
    bool init() override;

private:
    enum class Step { Ready, Aiming, Released, Flying };

    void followLevel(GameLayer* layer, float dt);
    void watchShot(GameLayer* layer);
    void playShot(GameLayer* layer, float dt);
    // Presses the pause dialog's Play once it has grown: the robot never pauses, so a pause it meets comes from
    // a trip to the background.
    void resumeLevel(GameLayer* layer, float dt);
    void startFromTitle(float dt);
    void handOver();

    Pace m_pace;
    engine::RefPtr<GameLayer> m_pLayer;
    Step m_step = Step::Ready;
    tagShotPlan m_plan;
    int m_dHoldFrames = 0;
    int m_dSettle = 0;
    float m_fSinceRelease = 0.0f;
    float m_fOnTitle = 0.0f;
    float m_fPaused = 0.0f; // seconds the level has been paused
    int m_dLandingsBefore = 0;
    bool m_bHandedOver = false;
    bool m_bLevelStarted = false;
    std::vector<tagRobotShot> m_vecShots;
};
