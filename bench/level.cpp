// The frame cost of a real level: the game started straight into a level through its own entry, run with
// Director::mainLoop at 1/60 s, drawn either into a 540 x 960 software-rendered offscreen target or into the null
// renderer. Each frame is split at the renderer's beginFrame/endFrame into update (input, scheduler, actions,
// physics), draw (the scene's visit and the backend's work) and the rest (scene changes, autorelease pool).
// Heap allocations per frame are counted too, since a steady level should not need any.
//
// The app package is found through the CRITTERPOP_PACKAGE environment variable, else the package this build
// generated; without one every benchmark is skipped with a message.
#include "GameEntry.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/AutoreleasePool.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontRasterizer.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/NullRenderer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "engine/sdl/SdlFontRasterizer.h"
#include "engine/sdl/SdlOffscreenTarget.h"
#include "engine/sdl/SdlRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <system_error>

/// Heap allocations made so far by this program (operator new of every kind); see AllocationCounter.cpp.
unsigned long long allocationCount();

using namespace engine;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr float kDt = 1.0f / 60.0f;
// Frames measured per run (20 s of play) and how often the scripted player shoots.
constexpr int kPlayFrames = 1200;
constexpr long kShotInterval = 45;
constexpr long kStateInterval = 60; // frames between looks at the level's state (a JSON dump, not free)
constexpr float kAimX[] = {140.f, 400.f, 230.f, 320.f, 180.f, 360.f, 270.f};
// Past the logo's loading, the level's intro (ready, go) and the board settling into place.
constexpr int kWarmupFrames = 300;

std::string packageDir() {
    std::error_code ec;
    const char* env = std::getenv("CRITTERPOP_PACKAGE");
    if (env && *env && std::filesystem::is_directory(env, ec)) return env;
#ifdef CRITTERPOP_BENCH_PACKAGE
    if (std::filesystem::is_directory(CRITTERPOP_BENCH_PACKAGE, ec)) return CRITTERPOP_BENCH_PACKAGE;
#endif
    return std::string();
}

/// Passes everything on to the renderer that draws, noting when the frame's drawing starts and ends.
class TimingRenderer : public Renderer {
public:
    explicit TimingRenderer(Renderer& target) : m_target(target) {}

    void beginFrame() override {
        m_begin = SteadyClock::now();
        m_target.beginFrame();
    }
    void endFrame() override {
        m_target.endFrame();
        m_end = SteadyClock::now();
    }
    void drawQuad(Texture2D* texture, const Vertex corners[4], BlendMode blend) override {
        m_target.drawQuad(texture, corners, blend);
    }
    void drawLines(const Vec2* points, std::size_t count, const Color4B& color, float width) override {
        m_target.drawLines(points, count, color, width);
    }
    void drawPoints(const Vec2* points, std::size_t count, const Color4B& color, float size) override {
        m_target.drawPoints(points, count, color, size);
    }
    void pushClip(const Rect& worldRect) override { m_target.pushClip(worldRect); }
    void popClip() override { m_target.popClip(); }

    const RenderStats& targetStats() const { return m_target.getStats(); }
    SteadyClock::time_point begin() const { return m_begin; }
    SteadyClock::time_point end() const { return m_end; }

private:
    Renderer& m_target;
    SteadyClock::time_point m_begin;
    SteadyClock::time_point m_end;
};

/// The game launched into one level with a fresh data folder, torn down in the order the shell uses.
class LevelSession {
public:
    LevelSession(const std::string& package, int story, int level, bool software) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "critterpop-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            m_error = "cannot create a temporary data folder";
            return;
        }
        m_dataDir = pattern + "/";
        // The game's own log lines would drown the report.
        m_previousSink = setLogSink([](const std::string&) {});
        engine::Clock::setFixed(1700000000.0);
        FileUtils::getInstance()->setPackageRoot(package);
        FileUtils::getInstance()->setWritablePath(m_dataDir);
        m_fonts = std::make_unique<SdlFontRasterizer>();
        FontRasterizer::setCurrent(m_fonts.get());

        GameLaunchOptions options;
        options.start = "level";
        options.story = story;
        options.level = level;
        m_app.reset(createGameApplication(options));
        if (!m_app || !m_app->applicationDidFinishLaunching()) {
            m_error = "the game did not launch";
            return;
        }
        Director* director = Director::getInstance();
        if (software) {
            m_offscreen = std::make_unique<SdlOffscreenTarget>(540, 960);
            if (!m_offscreen->isValid()) {
                m_error = "no offscreen target";
                return;
            }
            m_offscreen->getRenderer().setDesignSize(director->getDesignResolutionSize());
            // CRITTERPOP_QUAD_PATH=copy|geometry overrides the software renderer's own choice, for comparisons.
            const char* path = std::getenv("CRITTERPOP_QUAD_PATH");
            if (path && std::string(path) == "copy") m_offscreen->getRenderer().setQuadPath(SdlRenderer::QuadPath::Copy);
            if (path && std::string(path) == "geometry")
                m_offscreen->getRenderer().setQuadPath(SdlRenderer::QuadPath::Geometry);
            m_timing = std::make_unique<TimingRenderer>(m_offscreen->getRenderer());
        } else {
            m_null = std::make_unique<NullRenderer>();
            m_timing = std::make_unique<TimingRenderer>(*m_null);
        }
        director->setFrameSize(540.f, 960.f);
        director->setRenderer(m_timing.get());
        for (int i = 0; i < kWarmupFrames && !director->isEnded(); ++i) director->mainLoop(kDt);
        if (director->isEnded() || !director->getRunningScene()) m_error = "the level ended during its intro";
    }

    ~LevelSession() {
        if (Director::hasInstance()) {
            Director::getInstance()->setRenderer(nullptr);
        }
        // The offscreen renderer goes before the textures it uploaded.
        m_offscreen.reset();
        if (Director::hasInstance()) Director::destroyInstance();
        m_app.reset();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        AudioEngine::destroyInstance();
        UserDefault::destroyInstance();
        FontRasterizer::setCurrent(nullptr);
        m_fonts.reset();
        FileUtils::destroyInstance();
        engine::Clock::setSource({});
        setLogSink(m_previousSink);
        if (!m_dataDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(m_dataDir, ec);
        }
    }

    const std::string& error() const { return m_error; }
    /// True while the level is being played (not won, lost or left).
    bool playing() const {
        Json state = Json::object();
        m_app->fillState(state);
        const Json* level = state.find("level");
        if (!level) return false;
        const Json* victory = level->find("victory");
        const Json* failure = level->find("failure");
        return victory && failure && victory->asNumber() == 0.0 && failure->asNumber() == 0.0;
    }
    TimingRenderer& timing() { return *m_timing; }
    SdlOffscreenTarget* offscreen() const { return m_offscreen.get(); }

private:
    std::string m_error;
    std::string m_dataDir;
    LogSink m_previousSink;
    std::unique_ptr<SdlFontRasterizer> m_fonts;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<SdlOffscreenTarget> m_offscreen;
    std::unique_ptr<NullRenderer> m_null;
    std::unique_ptr<TimingRenderer> m_timing;
};

/// Arguments: story, level, 1 for the software renderer or 0 for the null renderer.
void BM_LevelFrame(benchmark::State& state) {
    const std::string package = packageDir();
    if (package.empty()) {
        state.SkipWithError("no app package: set CRITTERPOP_PACKAGE or build the package target");
        return;
    }
    const int story = int(state.range(0));
    const int level = int(state.range(1));
    LevelSession session(package, story, level, state.range(2) != 0);
    if (!session.error().empty()) {
        state.SkipWithError(session.error().c_str());
        return;
    }
    Director* director = Director::getInstance();
    TimingRenderer& timing = session.timing();
    double update = 0.0, draw = 0.0, rest = 0.0;
    unsigned long long allocations = 0;
    std::size_t quads = 0, drawCalls = 0, switches = 0;
    long frame = 0, played = 0;
    for (auto _ : state) {
        // A player shooting now and then, fanning across the board, so flights, bursts and falls are part of it.
        if (frame % kShotInterval == 0) {
            const Vec2 aim(kAimX[std::size_t(frame / kShotInterval) % std::size(kAimX)], 760.f);
            director->pushTouchEvent(TouchPhase::Began, 1, aim);
            director->pushTouchEvent(TouchPhase::Ended, 1, aim);
        }
        ++frame;
        const unsigned long long allocBefore = allocationCount();
        const SteadyClock::time_point start = SteadyClock::now();
        director->mainLoop(kDt);
        const SteadyClock::time_point finish = SteadyClock::now();
        allocations += allocationCount() - allocBefore;
        update += std::chrono::duration<double, std::milli>(timing.begin() - start).count();
        draw += std::chrono::duration<double, std::milli>(timing.end() - timing.begin()).count();
        rest += std::chrono::duration<double, std::milli>(finish - timing.end()).count();
        const RenderStats& stats = timing.targetStats();
        quads += stats.quads;
        drawCalls += stats.drawCalls;
        switches += stats.textureSwitches;
        if (frame % kStateInterval == 0) {
            state.PauseTiming();
            if (session.playing()) played += kStateInterval;
            state.ResumeTiming();
        }
    }
    // CRITTERPOP_LEVEL_PNG=<prefix> keeps the last frame as <prefix>_<story>_<level>.png, to compare the
    // pictures of two builds.
    const char* png = std::getenv("CRITTERPOP_LEVEL_PNG");
    if (png && *png && session.offscreen())
        session.offscreen()->savePng(std::string(png) + "_" + std::to_string(story) + "_" + std::to_string(level) + ".png");
    using benchmark::Counter;
    state.counters["update_ms"] = Counter(update, Counter::kAvgIterations);
    state.counters["draw_ms"] = Counter(draw, Counter::kAvgIterations);
    state.counters["other_ms"] = Counter(rest, Counter::kAvgIterations);
    state.counters["allocs"] = Counter(double(allocations), Counter::kAvgIterations);
    state.counters["quads"] = Counter(double(quads), Counter::kAvgIterations);
    state.counters["draw_calls"] = Counter(double(drawCalls), Counter::kAvgIterations);
    state.counters["tex_switches"] = Counter(double(switches), Counter::kAvgIterations);
    // Below 1 when the level was won or lost before the end: the rest of the frames show a dialog.
    state.counters["playing"] = double(played) / double(std::max(frame, 1L));
    state.SetLabel(std::string(state.range(2) ? "software" : "null") + " story " + std::to_string(story) +
                   " level " + std::to_string(level));
}

// The first level, and the last level of the last story (the densest board).
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"story", "level", "sdl"})
    ->Args({1, 1, 1})
    ->Args({6, 20, 1})
    ->Args({1, 1, 0})
    ->Args({6, 20, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPlayFrames)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (packageDir().empty())
        std::printf("bench/level: no app package found (set CRITTERPOP_PACKAGE); the level benchmarks skip.\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AutoreleasePool::current().drain();
    return 0;
}
