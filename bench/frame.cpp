// One whole frame of a level scene against the bare physics it contains.
//
// "frame/N" runs the director's tick on a live level whose board holds N cells (ceiling row included): actions,
// the level's frame update with its world step, and the null renderer's walk of the tree. "physics/N" steps a
// bare Box2D world holding the same bodies. The ratio printed at the end says what the game adds on top of the
// physics; it should stay close to 1. "search/N" is the board work of one landing on the same board: the match
// flood and the search for hanging bubbles.
#include "BubbleSprite.h"
#include "GameLayer.h"
#include "XmlManager.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A level whose first cells - 8 cells are filled row by row, so that with its ceiling row it holds `cells`.
std::string levelOf(int cells)
{
    const int filled = cells - MAX_COL;
    const int maxCol = (filled + MAX_COL - 1) / MAX_COL - 1;
    std::ostringstream s;
    s << "<Level><MinCol>0</MinCol><MaxCol>" << maxCol << "</MaxCol>";
    for (int i = 0; i < filled; ++i)
        s << "<SpriteNode><r>" << i / MAX_COL << "</r><c>" << i % MAX_COL << "</c><f><Flag>" << (i % 6)
          << "</Flag><Flag>9</Flag></f></SpriteNode>";
    s << "</Level>";
    return s.str();
}

void addFrames()
{
    engine::Texture2D* texture =
        engine::Texture2D::createWithPixels("bench", 56, 56, std::vector<uint8_t>(56 * 56 * 4, 200));
    const char* names[] = {"xiaoniao.png", "haitun.png", "yazi.png", "eyu.png", "tuzi.png", "xiaozhu.png",
                           "bubble.png", "gamebg.png", "upper_cloud.png", "meadow.png", "bottom_bracket.png",
                           "emit_sprite.png", "high_line.png", "pause_normal.png", "pause_select.png",
                           "ready.png", "go.png"};
    for (const char* name : names)
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, 56, 56)), name);
}

std::string s_dataDir;

// A live level of `cells` cells, intro over.
GameLayer* startLevel(int cells)
{
    engine::Director::destroyInstance();
    const std::string name = "Forest_1.xml";
    std::ofstream(s_dataDir + name) << levelOf(cells);
    shareXmlManager()->m_dCurStory = 1;
    shareXmlManager()->m_dCurLevel = 1;
    engine::Scene* scene = GameLayer::scene();
    engine::Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < 170; ++i) engine::Director::getInstance()->mainLoop(kFrame);
    for (engine::Node* child : scene->getChildren())
        if (GameLayer* layer = dynamic_cast<GameLayer*>(child)) return layer;
    return nullptr;
}

void BM_Frame(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    GameLayer* layer = startLevel(cells);
    if (!layer || !layer->m_bStart) {
        state.SkipWithError("level did not start");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) director->mainLoop(kFrame);
    state.counters["bodies"] = static_cast<double>(layer->m_pWorld->GetBodyCount());
    engine::Director::destroyInstance();
}

void BM_Physics(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    b2World world(b2Vec2(0.0f, -40.0f));
    world.SetAllowSleeping(true);
    world.SetContinuousPhysics(true);
    b2BodyDef wallsDef;
    b2Body* walls = world.CreateBody(&wallsDef);
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(0, 30), b2Vec2(0, 0));
    walls->CreateFixture(&edge, 0.0f);
    edge.SetTwoSided(b2Vec2(16.875f, 0), b2Vec2(16.875f, 30));
    walls->CreateFixture(&edge, 0.0f);
    BubbleBoard geometry;
    for (int i = 0; i < cells; ++i) {
        const engine::Vec2 p = geometry.calcCircleCenter(i / MAX_COL, i % MAX_COL) / PTM_RATIO;
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position.Set(p.x, p.y);
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.859375f;
        body->CreateFixture(&circle, 0.1f);
        body->SetLinearVelocity(b2Vec2(0.0f, -0.2f));
    }
    for (auto _ : state) world.Step(kFrame, 8, 1);
    state.counters["bodies"] = static_cast<double>(world.GetBodyCount());
}

void BM_Search(benchmark::State& state)
{
    const int cells = static_cast<int>(state.range(0));
    GameLayer* layer = startLevel(cells);
    if (!layer) {
        state.SkipWithError("level did not start");
        return;
    }
    // Every bubble of the board is held, and no neighbour shares the lowest bubble's colour: nothing changes.
    for (auto _ : state) {
        layer->setSameBubble(0, 0, 0);
        layer->getVacantBubble();
        benchmark::DoNotOptimize(layer->m_vecVacantBubble.size());
    }
    engine::Director::destroyInstance();
}

// Remembers the time per iteration of every run so that main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            // Every run here reports in microseconds.
            if (!run.error_occurred) m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const
    {
        for (int cells : {100, 480}) {
            const auto frame = m_times.find("frame/" + std::to_string(cells));
            const auto physics = m_times.find("physics/" + std::to_string(cells));
            if (frame == m_times.end() || physics == m_times.end() || physics->second <= 0.0) continue;
            std::printf("%d cells: frame %.1f us, physics %.1f us, frame / physics = %.2f\n", cells,
                        frame->second, physics->second, frame->second / physics->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

BENCHMARK(BM_Frame)->Name("frame")->Arg(100)->Arg(480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Physics)->Name("physics")->Arg(100)->Arg(480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Search)->Name("search")->Arg(100)->Arg(480)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "critterpop_bench_XXXXXX").string();
    const char* dir = mkdtemp(pattern.data());
    if (!dir) return 1;
    s_dataDir = std::string(dir) + "/";
    engine::setLogSink([](const std::string&) {}); // the level's start-up lines would drown the table
    engine::Clock::setFixed(1700000000.0);
    engine::FileUtils::getInstance()->setWritablePath(s_dataDir);
    engine::FileUtils::getInstance()->setPackageRoot(s_dataDir);
    addFrames();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();

    engine::Director::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
