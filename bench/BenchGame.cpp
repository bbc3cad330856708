/*
 * Launches the game in a temporary data folder, drives it frame by frame and supplies the small
 * measuring helpers the benchmarks share. The GameRun constructor sets up folder, clock, host and
 * renderer in that order and stops at the first failure, leaving the reason in m_error, so callers
 * check error() before anything else. After that startLevelFromTitle and skipIntro bring a logo
 * start to a board in play, and Shooter queues touches just before a frame. The destructor undoes
 * the process-wide settings and deletes the folder.
 */
#include "BenchGame.h"

#include "AppHost.h"
#include "ShellOptions.h"

#include "GameApp.h"
#include "GameLayer.h"
#include "StartLayer.h"
#include "XmlManager.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/NullRenderer.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "engine/sdl/SdlOffscreenTarget.h"
#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace bench {

namespace {

// Past the logo (2.9 s) with room to spare, and past a level's intro (2.8 s).
constexpr int kTitleFrames = 240;
// The player looks at the title for half a second before going on.
constexpr int kTitleLookFrames = 30;
constexpr int kIntroFrames = 240;
constexpr long kShotInterval = 45;
// Shooter goes through these in order and starts again after seven shots, at frame 315 (7 * 45).
constexpr float kAimX[] = {140.f, 400.f, 230.f, 320.f, 180.f, 360.f, 270.f};

// Looks at the scene's direct children only; a class derived from Layer counts too.
template <class Layer>
bool showing()
{
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    for (engine::Node* child : scene->getChildren())
        if (dynamic_cast<Layer*>(child)) return true;
    return false;
}

} // namespace

std::string packageDir()
{
    std::error_code ec;
    const char* env = std::getenv("CRITTERPOP_PACKAGE");
    // A variable that is empty or names no folder falls through to the build's own package. The
    // error code overload keeps a bad path from throwing.
    if (env && *env && std::filesystem::is_directory(env, ec)) return env;
#ifdef CRITTERPOP_BENCH_PACKAGE
    if (std::filesystem::is_directory(CRITTERPOP_BENCH_PACKAGE, ec)) return CRITTERPOP_BENCH_PACKAGE;
#endif
    return std::string();
}

double microseconds(SteadyClock::time_point from, SteadyClock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

long peakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The 6 skips "VmHWM:"; strtol then passes over the blanks and stops at the unit behind
        // the number.
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

double median(std::vector<double>& values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count takes the mean of the middle two: 1, 2, 3, 10 gives 2.5.
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

GameRun::GameRun(const LaunchOptions& options)
{
    const std::string package = packageDir();
    if (package.empty()) {
        m_error = "no app package: set CRITTERPOP_PACKAGE or build the package target";
        return;
    }
    // The data folder lives in memory where the machine has it, so that a busy disk shared with other work does not
    // decide how long the game's saves take; the game's own file work still counts.
    std::error_code ec;
    const std::filesystem::path memory("/dev/shm");
    const std::filesystem::path temp =
        std::filesystem::is_directory(memory, ec) ? memory : std::filesystem::temp_directory_path(ec);
    // mkdtemp replaces the six X's in place, so afterwards pattern holds the real folder name.
    std::string pattern = (temp / "critterpop-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        m_error = "cannot create a temporary data folder";
        return;
    }
    // The slash lets file names be appended directly. A filled m_dataDir also tells the destructor
    // that there is a folder to remove.
    m_dataDir = pattern + "/";
    if (!options.forestOne.empty()) std::ofstream(m_dataDir + "Forest_1.xml") << options.forestOne;

    // The game's own log lines would drown the report.
    engine::setLogSink([](const std::string&) {});
    engine::Clock::setFixed(1700000000.0);
    shell::ShellOptions shellOptions;
    shellOptions.assets = package;
    shellOptions.dataDir = m_dataDir;
    shellOptions.start = options.start;
    shellOptions.story = options.story;
    shellOptions.level = options.level;
    m_host = std::make_unique<shell::AppHost>(shellOptions);
    if (!m_host->prepare("critterpop", false, m_error)) return;

    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(540.f, 960.f);
    if (options.software) {
        m_offscreen = std::make_unique<engine::SdlOffscreenTarget>(540, 960);
        if (!m_offscreen->isValid()) {
            m_error = "no offscreen target";
            return;
        }
    } else {
        m_null = std::make_unique<engine::NullRenderer>();
    }
    if (options.through) {
        // The target is set before the director gets the wrapper, because PassThroughRenderer
        // forwards to it without a null check.
        options.through->setTarget(&renderer());
        director->setRenderer(options.through);
    } else {
        director->setRenderer(&renderer());
    }
    m_host->launch(m_error);
}

// Also runs after a constructor that stopped early, so each step copes with a member that was
// never set.
GameRun::~GameRun()
{
    // The offscreen renderer goes before the textures it uploaded; then the shell's own teardown.
    if (engine::Director::hasInstance()) engine::Director::getInstance()->setRenderer(nullptr);
    m_offscreen.reset();
    if (m_host) m_host->shutdown();
    engine::Clock::setSource({});
    engine::setLogSink({});
    if (!m_dataDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_dataDir, ec);
    }
}

double GameRun::frame()
{
    const SteadyClock::time_point start = SteadyClock::now();
    engine::Director::getInstance()->mainLoop(kFrameTime);
    ++m_frames;
    return microseconds(start, SteadyClock::now());
}

bool GameRun::startLevelFromTitle(int story, int level)
{
    for (int i = 0; i < kTitleFrames && !showing<StartLayer>(); ++i) frame();
    if (!showing<StartLayer>()) {
        m_error = "the title screen never showed";
        return false;
    }
    for (int i = 0; i < kTitleLookFrames; ++i) frame();
    // Story and level are set before the scene is made, so that it is made for the chosen level.
    shareXmlManager()->m_dCurStory = story;
    shareXmlManager()->m_dCurLevel = level;
    engine::Director::getInstance()->replaceScene(GameLayer::scene());
    return true;
}

bool GameRun::skipIntro()
{
    for (int i = 0; i < kIntroFrames && !playing(); ++i) frame();
    if (!playing()) m_error = "the level never started";
    // An error left by an earlier step makes this false as well, even if the board is moving.
    return m_error.empty();
}

GameLayer* GameRun::level() const
{
    return GameApp::runningGameLayer();
}

bool GameRun::playing() const
{
    const GameLayer* layer = level();
    return layer && layer->m_bStart && layer->m_bVictory == 0 && layer->m_bFailure == 0;
}

engine::Renderer& GameRun::renderer()
{
    if (m_offscreen) return m_offscreen->getRenderer();
    return *m_null;
}

void Shooter::beforeFrame()
{
    if (m_frame % kShotInterval == 0) {
        // Press and release go into the same frame at one spot, so a shot is a tap. The first call
        // already shoots, as m_frame starts at 0.
        const engine::Vec2 aim(kAimX[std::size_t(m_frame / kShotInterval) % std::size(kAimX)], 760.f);
        engine::Director* director = engine::Director::getInstance();
        director->pushTouchEvent(engine::TouchPhase::Began, 1, aim);
        director->pushTouchEvent(engine::TouchPhase::Ended, 1, aim);
    }
    ++m_frame;
}

} // namespace bench
