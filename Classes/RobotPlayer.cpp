#include "RobotPlayer.h"

#include "GameApp.h"
#include "GameGlobals.h"
#include "GameLayer.h"
#include "PauseDialog.h"
#include "ShotPlanner.h"
#include "StartLayer.h"
#include "XmlManager.h"

#include "engine/Director.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

#include <cmath>

namespace {

// After the level's own update (priority 0), so the robot sees each frame's outcome.
constexpr int kUpdatePriority = 1;
// How long the title shows before the robot starts its level.
constexpr float kTitleSeconds = 1.5f;
// A landing empties the cells of what hangs on the next frame; the robot looks after that.
constexpr int kSettleFrames = 3;
// How long a pause dialog shows before the robot presses its Play: it has grown by then.
constexpr float kResumeSeconds = 2.5f;

StartLayer* runningTitle()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* title = dynamic_cast<StartLayer*>(child)) return title;
    return nullptr;
}

bool levelIsLive(const GameLayer* layer)
{
    return layer->m_bStart && !layer->m_bPause && layer->m_bVictory == 0 && layer->m_bFailure == 0;
}

} // namespace

RobotPlayer* RobotPlayer::create(const Pace& pace)
{
    RobotPlayer* robot = new RobotPlayer(pace);
    return engine::autoreleasedOrNull(robot, robot->init());
}

RobotPlayer::RobotPlayer(const Pace& pace) : m_pace(pace) {}

RobotPlayer::~RobotPlayer()
{
    if (engine::Director::hasInstance()) engine::Director::getInstance()->removeInputObserver(this);
}

bool RobotPlayer::init()
{
    if (!engine::Node::init()) return false;
    // The robot is no part of any scene: it follows whichever level is running.
    engine::Director* director = engine::Director::getInstance();
    director->getScheduler()->scheduleUpdate(this, kUpdatePriority, false);
    director->addInputObserver(this);
    return true;
}

void RobotPlayer::update(float dt)
{
    GameLayer* layer = GameApp::runningGameLayer();
    if (!layer) {
        m_pLayer = nullptr;
        if (!m_bHandedOver) startFromTitle(dt);
        return;
    }
    followLevel(layer, dt);
}

void RobotPlayer::followLevel(GameLayer* layer, float dt)
{
    if (layer != m_pLayer.get()) {
        // A new level: a shot of the last one never comes back.
        m_pLayer = layer;
        m_step = Step::Ready;
        m_fSinceRelease = m_pace.shotInterval;
        m_dSettle = kSettleFrames;
        m_bLevelStarted = true;
    }
    watchShot(layer);
    if (!m_bHandedOver) playShot(layer, dt);
}

void RobotPlayer::watchShot(GameLayer* layer)
{
    if (m_step == Step::Released) {
        if (layer->m_pShootSprite) {
            tagRobotShot shot;
            shot.predictedRow = m_plan.row;
            shot.predictedCol = m_plan.col;
            m_vecShots.push_back(shot);
            m_step = Step::Flying;
        } else if (!levelIsLive(layer) || !layer->m_bTouchEnded) {
            // The level ended or paused before the release was fired, or it was refused: no shot.
            m_step = Step::Ready;
        }
        return;
    }
    if (m_step == Step::Flying && !layer->m_pShootSprite) {
        tagRobotShot& shot = m_vecShots.back();
        if (layer->m_dLandings > m_dLandingsBefore) {
            shot.landedRow = layer->m_dLastLandRow;
            shot.landedCol = layer->m_dLastLandCol;
        }
        shot.finished = true;
        engine::log("robot: shot %d expected (%d, %d), landed (%d, %d)", getShots(), shot.predictedRow,
                    shot.predictedCol, shot.landedRow, shot.landedCol);
        m_step = Step::Ready;
        m_dSettle = 0;
    }
}

void RobotPlayer::playShot(GameLayer* layer, float dt)
{
    engine::Director* director = engine::Director::getInstance();
    m_fSinceRelease += dt;
    ++m_dSettle;
    if (m_step == Step::Aiming) {
        if (--m_dHoldFrames > 0) return;
        director->pushTouchEvent(engine::TouchPhase::Ended, kTouchId, m_plan.release);
        m_dLandingsBefore = layer->m_dLandings;
        m_fSinceRelease = 0.0f;
        m_step = Step::Released;
        return;
    }
    if (m_step == Step::Ready && layer->m_bPause) {
        resumeLevel(layer, dt);
        return;
    }
    m_fPaused = 0.0f;
    if (m_step != Step::Ready || !levelIsLive(layer)) return;
    if (!layer->m_bCanShoot || layer->m_pShootSprite || layer->m_bTouchEnded || !layer->m_pCurSprite) return;
    if (m_dSettle < kSettleFrames || m_fSinceRelease + m_pace.aimHold < m_pace.shotInterval) return;

    // The finger goes down now and lifts `hold` frames later; the shot leaves on the frame after that.
    const int hold = std::max(1, static_cast<int>(std::lround(m_pace.aimHold / dt)));
    m_plan = ShotPlanner(*layer, hold + 1, dt).choose();
    director->pushTouchEvent(engine::TouchPhase::Began, kTouchId, m_plan.release);
    m_dHoldFrames = hold;
    m_step = Step::Aiming;
}

void RobotPlayer::resumeLevel(GameLayer* layer, float dt)
{
    m_fPaused += dt;
    if (m_fPaused < kResumeSeconds) return;
    for (engine::Node* child : layer->getChildren()) {
        const auto* dialog = dynamic_cast<const PauseDialog*>(child);
        const engine::MenuItem* play = dialog ? dialog->getResumeItem() : nullptr;
        if (!play) continue;
        const engine::Rect area = play->rect();
        const engine::Vec2 at = play->getParent()->convertToWorldSpace(engine::Vec2(area.getMidX(), area.getMidY()));
        engine::Director* director = engine::Director::getInstance();
        director->pushTouchEvent(engine::TouchPhase::Began, kTouchId, at);
        director->pushTouchEvent(engine::TouchPhase::Ended, kTouchId, at);
        // A tap that missed is tried again after as long.
        m_fPaused = 0.0f;
        return;
    }
}

void RobotPlayer::startFromTitle(float dt)
{
    if (m_bLevelStarted) return;
    if (!runningTitle() || !g_bAllowedExit) {
        m_fOnTitle = 0.0f;
        return;
    }
    m_fOnTitle += dt;
    if (m_fOnTitle < kTitleSeconds) return;
    const XmlManager* xml = shareXmlManager();
    engine::log("robot: playing story %d level %d", xml->m_dCurStory, xml->m_dCurLevel);
    m_bLevelStarted = true;
    // No finger does this: a recording writes the start down for its replay.
    GameApp::startLevel(xml->m_dCurStory, xml->m_dCurLevel);
}

void RobotPlayer::onTouchEvent(engine::TouchPhase, int id, const engine::Vec2&)
{
    if (id != kTouchId) handOver();
}

void RobotPlayer::onKeyEvent(engine::KeyCode, bool) { handOver(); }

void RobotPlayer::onInputEvent(const engine::InputEvent& event)
{
    if (event.type == engine::InputEvent::Type::KeyDown || event.type == engine::InputEvent::Type::PadDown)
        handOver();
}

void RobotPlayer::handOver()
{
    if (m_bHandedOver) return;
    m_bHandedOver = true;
    engine::log("robot: the player takes over");
    if (m_step == Step::Aiming) {
        // The aim is dropped; the finger's touch must not fire when it goes.
        engine::Director::getInstance()->pushTouchEvent(engine::TouchPhase::Cancelled, kTouchId, m_plan.release);
        m_step = Step::Ready;
    }
}

int RobotPlayer::getPredicted() const
{
    int n = 0;
    for (const tagRobotShot& shot : m_vecShots)
        if (shot.finished && shot.predictedRow >= 0) ++n;
    return n;
}

int RobotPlayer::getAgreed() const
{
    int n = 0;
    for (const tagRobotShot& shot : m_vecShots)
        if (shot.finished && shot.predictedRow >= 0 && shot.landedRow == shot.predictedRow &&
            shot.landedCol == shot.predictedCol)
            ++n;
    return n;
}

void RobotPlayer::fillState(engine::Json& bot) const
{
    bot["shots"] = getShots();
    bot["predicted"] = getPredicted();
    bot["agreed"] = getAgreed();
}
