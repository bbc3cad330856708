#pragma once

#include "BackgroundCommand.h"
#include "RobotVerdict.h"

#include "engine/Node.h"

#include <string>

namespace engine {
class LabelTTF;
class ProgressTimer;
}

// The robot's verdict on a board: `levelc check` plays the level in the real game with the robot over its runs,
// in processes of its own, while the editor goes on. The card shows the runs done on the score bar's art, then
// the verdict: games won, mean and most shots, the closest approach to the danger line and the stars reached.
class RobotCard : public engine::Node {
public:
    // Games per check, each with a clock seed of its own.
    static constexpr int kRuns = 12;

    // A card that runs the levelc program at `levelc`; hidden until a check starts.
    static RobotCard* create(const std::string& levelc);

    // Checks the level source at `sourceFile` with the package at `packageDir`; lost games leave their replays
    // in `replayDir`. A check still running is stopped first. False (and the reason on the card) when levelc
    // cannot be started.
    bool start(const std::string& sourceFile, const std::string& packageDir, const std::string& replayDir);
    // Stops a running check; the card says so.
    void stop();
    bool isRunning() const { return m_command.isRunning(); }
    // The board changed: a verdict that arrives or stands is about the board as it was.
    void boardChanged();
    // Hides a finished card; a running one stays.
    void dismiss();

    // Reads what levelc has written since the last frame, never waiting for it.
    void update(float dt) override;

    const RobotVerdict& getVerdict() const { return m_verdict; }
    // The card's words, as shown.
    std::string getText() const;
    // True when `worldPoint` lies on the shown card.
    bool containsWorldPoint(const engine::Vec2& worldPoint) const;

protected:
    RobotCard() = default;
    bool initWithProgram(const std::string& levelc);

private:
    void showProgress();
    void showVerdict();
    void showStars(bool visible);

    std::string m_strLevelc;
    BackgroundCommand m_command;
    RobotVerdict m_verdict;
    // The last line of levelc that was not a run: its reason when it ends without a verdict.
    std::string m_strLastWords;
    bool m_bStale = false;
    engine::LabelTTF* m_pText = nullptr;
    engine::Node* m_pBar = nullptr;
    engine::ProgressTimer* m_pProgress = nullptr;
    engine::Node* m_pStars = nullptr;
    engine::LabelTTF* m_arrStarCount[3] = {};
};
