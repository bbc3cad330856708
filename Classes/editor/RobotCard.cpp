/*
 * Runs levelc as a background command and turns its output into a card with two faces, a progress
 * bar and a verdict. start clears the last check and launches the command, then update polls it
 * once a frame, feeds its lines to m_verdict and redraws. Updates are scheduled only while a
 * command runs; its end or stop unschedules them and shows the verdict. m_bStale marks either face
 * as being about an older board.
 */
#include "RobotCard.h"

#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

namespace {

const engine::Color3B kInk(106, 74, 48);
// Card layout around its centre: the robot on the left, the words and the bar or the stars beside it.
const engine::Vec2 kIcon(-204.0f, 4.0f);
const engine::Vec2 kText(40.0f, 17.0f);
const engine::Vec2 kBar(-18.0f, -30.0f);
constexpr float kStarsLeft = -140.0f;
constexpr float kStarsY = -32.0f;
constexpr float kStarGroupWidth = 118.0f;

// Worker processes for a check: half the machine, no more than four.
int jobs()
{
    // hardware_concurrency may return 0 when the count is unknown, so at least one core is
    // assumed.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // One core gives 1 / 2 = 0, raised to 1; six give 3; sixteen give 8, cut to 4.
    return static_cast<int>(std::clamp(cores / 2, 1u, 4u));
}

} // namespace

RobotCard* RobotCard::create(const std::string& levelc)
{
    RobotCard* card = new RobotCard();
    return engine::autoreleasedOrNull(card, card->initWithProgram(levelc));
}

// Only the base init can fail. Pictures and labels that cannot be made are left out, so the other
// methods check their pointers before use.
bool RobotCard::initWithProgram(const std::string& levelc)
{
    if (!engine::Node::init()) return false;
    m_strLevelc = levelc;
    setVisible(false);
    if (engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("editor_card.png")) {
        // containsWorldPoint measures against this size, so the touch area follows the picture.
        setContentSize(back->getContentSize());
        addChild(back, 0);
    }
    if (engine::Sprite* robot = engine::Sprite::createWithSpriteFrameName("editor_robot.png")) {
        robot->setPosition(kIcon);
        robot->setScale(0.8f);
        addChild(robot, 1);
    }
    m_pText = engine::LabelTTF::create("", "DejaVu Sans", 13, engine::Size(392.0f, 60.0f),
                                       engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    if (m_pText) {
        m_pText->setColor(kInk);
        m_pText->setPosition(kText);
        addChild(m_pText, 1);
    }
    // The score bar's pictures, filled by the games played.
    m_pBar = engine::Node::create();
    if (m_pBar) {
        m_pBar->setPosition(kBar);
        addChild(m_pBar, 1);
        // Added before the fill so that it is drawn beneath it.
        if (engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("bar_bg.png")) m_pBar->addChild(back);
        engine::Sprite* fill = engine::Sprite::createWithSpriteFrameName("bar.png");
        m_pProgress = fill ? engine::ProgressTimer::create(fill) : nullptr;
        if (m_pProgress) {
            // Midpoint x 0 with a change rate of (1, 0) makes the fill grow from the left edge at
            // full height.
            m_pProgress->setMidpoint(engine::Vec2(0.0f, 0.0f));
            m_pProgress->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
            m_pProgress->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            m_pBar->addChild(m_pProgress);
        }
    }
    // The stars reached: three golden stars and how many games won with them, then two, then one.
    m_pStars = engine::Node::create();
    if (m_pStars) {
        addChild(m_pStars, 1);
        for (int group = 0; group < 3; ++group) {
            // Group 0 stands for three stars, group 1 for two and group 2 for one; showStars
            // counts back the same way. The groups begin at x -140, -22 and 96.
            const int stars = 3 - group;
            const float x = kStarsLeft + group * kStarGroupWidth;
            // Every group has three places, and those beyond `stars` get the empty star. The third
            // lies 44 points from the first, which leaves room for the count at 58.
            for (int s = 0; s < 3; ++s) {
                engine::Sprite* star =
                    engine::Sprite::createWithSpriteFrameName(s < stars ? "integration_star.png" : "star_bg.png");
                if (!star) continue;
                star->setScale(0.7f);
                star->setPosition(engine::Vec2(x + s * 22.0f, kStarsY));
                m_pStars->addChild(star);
            }
            m_arrStarCount[group] = engine::LabelTTF::create("", "DejaVu Sans", 15);
            if (m_arrStarCount[group]) {
                m_arrStarCount[group]->setColor(kInk);
                m_arrStarCount[group]->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
                m_arrStarCount[group]->setPosition(engine::Vec2(x + 58.0f, kStarsY));
                m_pStars->addChild(m_arrStarCount[group]);
            }
        }
    }
    return true;
}

bool RobotCard::start(const std::string& sourceFile, const std::string& packageDir, const std::string& replayDir)
{
    // Cleared before anything can fail: with an incomplete verdict, showVerdict gives the reason
    // in m_strLastWords instead of the result of an earlier check.
    m_verdict.reset(kRuns);
    m_strLastWords.clear();
    m_bStale = false;
    setVisible(true);
    std::string error;
    if (m_strLevelc.empty()) {
        m_strLastWords = "there is no levelc beside this game (it comes with a build of the tools)";
        showVerdict();
        return false;
    }
    // kRuns also sizes the verdict and the progress bar, so the number of games asked for and the
    // number waited for stay the same.
    const std::vector<std::string> argv = {m_strLevelc, "check",    "--runs",   std::to_string(kRuns),
                                           "--jobs",    std::to_string(jobs()), "--progress", "--assets",
                                           packageDir,  "--replays", replayDir, sourceFile};
    if (!m_command.start(argv, error)) {
        engine::log("level editor: the robot cannot start: %s", error.c_str());
        m_strLastWords = error;
        showVerdict();
        return false;
    }
    scheduleUpdate();
    showProgress();
    return true;
}

void RobotCard::stop()
{
    if (!m_command.isRunning()) return;
    m_command.stop();
    // Without this, the next update would find the command ended and could replace "stopped" with
    // its last output.
    unscheduleUpdate();
    m_strLastWords = "stopped";
    showVerdict();
}

void RobotCard::boardChanged()
{
    // Called for each painted cell, so a hidden card or one already marked returns at once.
    // Otherwise the face now showing is redrawn with the remark added.
    if (!isVisible() || m_bStale) return;
    m_bStale = true;
    if (m_command.isRunning()) showProgress();
    else showVerdict();
}

void RobotCard::dismiss()
{
    if (!m_command.isRunning()) setVisible(false);
}

void RobotCard::update(float)
{
    bool progressed = false;
    // Lines are taken before the running check below, so those read in the last frame still count
    // in the verdict. A line the verdict does not accept is kept as the possible reason for a
    // failure, unless it is empty.
    for (const std::string& line : m_command.readLines()) {
        if (m_verdict.addLine(line)) progressed = true;
        else if (!line.empty()) m_strLastWords = line;
    }
    if (m_command.isRunning()) {
        if (progressed) showProgress();
        return;
    }
    unscheduleUpdate();
    engine::log("level editor: the robot won %d of %d games (levelc check ended with %d)", m_verdict.getWon(),
                m_verdict.getFinished(), m_command.getExitStatus());
    showVerdict();
}

void RobotCard::showProgress()
{
    if (m_pBar) m_pBar->setVisible(true);
    showStars(false);
    // Multiplying by 100.0f first keeps the division in floating point: 3 of 12 games give 25.
    if (m_pProgress) m_pProgress->setPercentage(100.0f * m_verdict.getFinished() / kRuns);
    char text[160];
    std::snprintf(text, sizeof text, "The robot is playing the level in the game: %d of %d games done.%s",
                  m_verdict.getFinished(), kRuns, m_bStale ? "\nThe board has changed since it started." : "");
    if (m_pText) m_pText->setString(text);
}

void RobotCard::showVerdict()
{
    if (m_pBar) m_pBar->setVisible(false);
    std::string text;
    // Completeness decides here, not the exit status, which is only logged. A stopped check
    // therefore reads "The robot could not finish: stopped", and one that left no words reads
    // "levelc ended".
    if (!m_verdict.isComplete()) {
        showStars(false);
        text = "The robot could not finish: " + (m_strLastWords.empty() ? std::string("levelc ended") : m_strLastWords);
    } else {
        const int won = m_verdict.getWon();
        char line[240];
        std::snprintf(line, sizeof line, "Won %d of %d games%s.", won, kRuns,
                      won >= m_verdict.getWinsNeeded() ? "" : ": too hard for levelc check");
        text = line;
        // Shots, closest approach and stars are shown only when at least one game was won;
        // otherwise the text ends after its first line.
        if (won > 0) {
            std::snprintf(line, sizeof line, "\nShots: %.1f on average, %d at most.\nClosest to the danger line: %.0f points.",
                          m_verdict.getMeanShots(), m_verdict.getMostShots(), double(m_verdict.getClosest()));
            text += line;
        }
        showStars(won > 0);
    }
    if (m_bStale) text += " (For the board as it was.)";
    if (m_pText) m_pText->setString(text);
}

// The counts are written even when the stars are being hidden, so they match m_verdict whenever
// they come back. Index 0 is the label for three stars.
void RobotCard::showStars(bool visible)
{
    if (!m_pStars) return;
    m_pStars->setVisible(visible);
    for (int group = 0; group < 3; ++group)
        if (m_arrStarCount[group])
            m_arrStarCount[group]->setString("x " + std::to_string(m_verdict.getRunsWithStars(3 - group)));
}

std::string RobotCard::getText() const { return m_pText ? m_pText->getString() : std::string(); }

// The card's parts are laid out around its centre, so a local point is inside when neither
// coordinate exceeds half the size. A hidden card contains nothing, which lets touches reach the
// board beneath.
bool RobotCard::containsWorldPoint(const engine::Vec2& worldPoint) const
{
    if (!isVisible()) return false;
    const engine::Vec2 local = convertToNodeSpace(worldPoint);
    const engine::Size size = getContentSize();
    return std::fabs(local.x) <= size.width / 2 && std::fabs(local.y) <= size.height / 2;
}
