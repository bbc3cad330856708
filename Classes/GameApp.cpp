/*
 * Launches the game, picks its first screen and handles the app's moves to and from the
 * background. The story and level selection lives in XmlManager and has to be written before a
 * GameLayer is built, because its constructor loads the level from there; both the launch and
 * startLevel keep that order. State dumps are put together from the running level, the inventory
 * globals, XmlManager and the robot. The free functions at the end give the shells access without
 * knowing GameApp.
 */
#include "GameApp.h"

#include "GameGlobals.h"
#include "GameLayer.h"
#include "GameSound.h"
#include "LevelLayer.h"
#include "LogoLayer.h"
#include "RobotPlayer.h"
#include "UserData.h"
#include "XmlManager.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

// Who hears of the levels the game starts by itself (a recording).
std::function<void(int story, int level)> s_levelStartObserver;

} // namespace

GameApp::GameApp(const GameLaunchOptions& options) : m_options(options) {}

GameApp::~GameApp()
{
    // The director keeps a pointer to this object for key events, so it has to be taken back
    // before the object goes. With the director already gone there is nothing to take back.
    if (engine::Director::hasInstance()) engine::Director::getInstance()->removeKeypadDelegate(this);
}

bool GameApp::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getFrameSize();
    const float x = frame.width / 540.0f;
    const float y = frame.height / 960.0f;
    const float scale = x < 1.0f ? x : y;
    engine::log("x: %f; y: %f; scale: %f", x, y, scale);
    director->setDesignResolutionSize(540.0f, 960.0f, engine::ResolutionPolicy::ShowAll);
    director->setAnimationInterval(1.0 / 60.0);
    GameSound::setUp();

    // A save killed half-way leaves its temporary file; nothing is saving yet, so every one left is stale.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->removeStaleTemporaryFiles(files->getWritablePath());

    XmlManager* xml = shareXmlManager();
    // Zero leaves the stored selection alone. This has to come before the scenes below, which may
    // build a level from it.
    if (m_options.story > 0) xml->m_dCurStory = m_options.story;
    if (m_options.level > 0) xml->m_dCurLevel = m_options.level;

    engine::Scene* first = nullptr;
    // A scene factory wins over the start name. This branch and the next skip the logo scene, so
    // they load its resources and user data themselves before building anything.
    if (m_options.firstScene) {
        LogoLayer::LoadResource();
        LogoLayer::initUserData();
        first = m_options.firstScene();
    } else if (m_options.start == "level") {
        LogoLayer::LoadResource();
        LogoLayer::initUserData();
        first = GameLayer::scene();
    } else {
        if (m_options.start != "logo") engine::log("unknown start screen \"%s\", showing the logo", m_options.start.c_str());
        first = LogoLayer::scene();
    }
    // Leaving here fails the launch before the key delegate is registered or a robot is made.
    if (!first) return false;
    // First in, so the screens (asked newest first) may take M and S before it.
    director->addKeypadDelegate(this);
    director->runWithScene(first);
    // Without the bot option the pointer stays null, which fillState tests.
    if (m_options.bot) m_pRobot = RobotPlayer::create();
    return true;
}

bool GameApp::onInput(const engine::InputEvent& event)
{
    // Only presses count, so letting the key go does not flip the switch back. Returning true
    // marks the key as taken.
    if (event.isPress(engine::KeyCode::M)) {
        toggleMusicSwitch();
        return true;
    }
    if (event.isPress(engine::KeyCode::S)) {
        toggleVoiceSwitch();
        return true;
    }
    return false;
}

void GameApp::applicationDidEnterBackground()
{
    // A phone game comes back paused: the board must not sink on before the player is ready again.
    if (GameLayer* layer = runningGameLayer()) layer->pauseForBackground();
    engine::Director::getInstance()->pause();
    // With the switch off, the music is already paused. The same test on the way back keeps it
    // silent for a player who turned it off.
    if (g_bAllowedMusic) engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    // Save now, because a mobile system may end a background app without another call.
    saveUserData();
}

void GameApp::applicationWillEnterForeground()
{
    // Only the director and the music go on; a level paused on the way out keeps its pause dialog
    // until the player resumes it.
    engine::Director::getInstance()->resume();
    if (g_bAllowedMusic) engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}

GameLayer* GameApp::runningGameLayer()
{
    if (!engine::Director::hasInstance()) return nullptr;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    // Looks at direct children only, so a GameLayer nested deeper would not be found.
    for (engine::Node* child : scene->getChildren())
        if (GameLayer* layer = dynamic_cast<GameLayer*>(child)) return layer;
    return nullptr;
}

void GameApp::startLevel(int story, int level)
{
    XmlManager* xml = shareXmlManager();
    xml->m_dCurStory = story;
    xml->m_dCurLevel = level;
    // Blocks a second scene change while the fade runs.
    g_bAllowedExit = false;
    // GameLayer::scene() reads the selection while it builds, so the two assignments above must
    // stay ahead of it.
    LevelLayer::fadeTo(GameLayer::scene());
    // Starts through startGameLevel are reported too. The test matters because calling an empty
    // std::function throws.
    if (s_levelStartObserver) s_levelStartObserver(story, level);
}

void GameApp::fillState(engine::Json& state) const
{
    // The "level" entry is missing, not null, when no level is running; "bot" below works the same
    // way without a robot.
    if (const GameLayer* layer = runningGameLayer()) {
        engine::Json level = engine::Json::object();
        layer->fillState(level);
        state["level"] = level;
    }
    engine::Json inventory = engine::Json::object();
    inventory["coin"] = g_iCoin;
    inventory["gift"] = g_iProp_Gift;
    inventory["wsheet"] = g_iProp_WSheet;
    inventory["ysheet"] = g_iProp_YSheet;
    inventory["ice"] = g_iProp_Ice;
    inventory["sprite"] = g_iProp_Sprite;
    state["inventory"] = inventory;

    // The progress as the screens last read it.
    const XmlManager* xml = shareXmlManager();
    engine::Json progress = engine::Json::object();
    progress["story"] = xml->m_dCurStory;
    engine::Json stories = engine::Json::array();
    for (const structStory& story : xml->m_vecStory) {
        engine::Json entry = engine::Json::object();
        entry["locked"] = story.m_bLocked;
        entry["passed"] = story.m_dPassedNum;
        entry["levels"] = story.m_dLevelNum;
        stories.push_back(entry);
    }
    progress["stories"] = stories;
    engine::Json stars = engine::Json::array();
    for (int star : xml->m_vecLevelStar) stars.push_back(star);
    progress["stars"] = stars;
    state["progress"] = progress;
    if (m_pRobot) {
        engine::Json bot = engine::Json::object();
        m_pRobot->fillState(bot);
        state["bot"] = bot;
    }
}

engine::Application* createGameApplication(const GameLaunchOptions& options)
{
    return new GameApp(options);
}

void setLevelStartObserver(const std::function<void(int story, int level)>& observer)
{
    // There is room for one observer, so a new one replaces the last.
    s_levelStartObserver = observer;
}

void startGameLevel(int story, int level) { GameApp::startLevel(story, level); }
