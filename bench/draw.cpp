// A full screen of 500 turned, translucent 55 x 55 sprites from one sheet, drawn offscreen by SDL's software
// renderer: through the engine on each quad path, and as a bare SDL loop drawing the same rectangles (one
// SDL_RenderCopyEx each, as a hand-written loop would). Prints the times and the engine's cost relative to bare
// SDL. The numbers behind SdlRenderer::preferredQuadPath come from here.
#include "engine/AutoreleasePool.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/sdl/SdlOffscreenTarget.h"
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kSprites = 500;
constexpr int kCell = 55;
constexpr int kFrames = 4; // pictures on the sheet, side by side

struct Placement {
    float x, y, degrees;
    std::uint8_t opacity;
    int frame;
};

/// The same scattering for every variant.
const std::vector<Placement>& placements() {
    static std::vector<Placement> list = [] {
        std::vector<Placement> out;
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> x(0.f, 540.f), y(0.f, 960.f), angle(0.f, 360.f);
        std::uniform_int_distribution<int> opacity(100, 230), frame(0, kFrames - 1);
        for (int i = 0; i < kSprites; ++i) out.push_back({x(rng), y(rng), angle(rng), std::uint8_t(opacity(rng)), frame(rng)});
        return out;
    }();
    return list;
}

/// A sheet of discs with a stripe, so turning them costs what it would for real pictures.
std::vector<std::uint8_t> sheetPixels() {
    std::vector<std::uint8_t> px(std::size_t(kCell * kFrames) * kCell * 4, 0);
    for (int f = 0; f < kFrames; ++f)
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                float dx = float(x) - 27.f, dy = float(y) - 27.f;
                if (dx * dx + dy * dy > 27.f * 27.f) continue;
                std::uint8_t* p = &px[(std::size_t(y) * std::size_t(kCell * kFrames) + std::size_t(f * kCell + x)) * 4];
                p[0] = std::uint8_t(60 * f + 40);
                p[1] = std::abs(dy) < 5.f ? 255 : 120;
                p[2] = std::uint8_t(200 - 40 * f);
                p[3] = 255;
            }
    return px;
}

void engineDraw(benchmark::State& state, SdlRenderer::QuadPath path) {
    SdlOffscreenTarget target(540, 960);
    if (!target.isValid()) {
        state.SkipWithError("no offscreen target");
        return;
    }
    target.getRenderer().setQuadPath(path);
    RefPtr<Texture2D> sheet = Texture2D::createWithPixels("bench:sheet", kCell * kFrames, kCell, sheetPixels());
    RefPtr<Node> root = Node::create();
    for (const Placement& p : placements()) {
        SpriteFrame* frame = SpriteFrame::create(sheet, Rect(float(p.frame * kCell), 0.f, float(kCell), float(kCell)));
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(p.x, p.y);
        sprite->setRotation(state.range(0) ? p.degrees : 0.f);
        sprite->setOpacity(p.opacity);
        root->addChild(sprite);
    }
    AutoreleasePool::current().drain();
    SdlRenderer& renderer = target.getRenderer();
    for (auto _ : state) {
        renderer.beginFrame();
        root->visit(renderer, AffineTransform::IDENTITY);
        renderer.endFrame();
        benchmark::DoNotOptimize(target.pixelAt(270, 480));
    }
    const RenderStats& stats = renderer.getStats();
    state.counters["quads"] = double(stats.quads);
    state.counters["draw_calls"] = double(stats.drawCalls);
    state.counters["texture_switches"] = double(stats.textureSwitches);
}

void BM_EngineCopy(benchmark::State& state) {
    engineDraw(state, SdlRenderer::QuadPath::Copy);
}

void BM_EngineGeometry(benchmark::State& state) {
    engineDraw(state, SdlRenderer::QuadPath::Geometry);
}

void BM_EngineMixed(benchmark::State& state) {
    engineDraw(state, SdlRenderer::QuadPath::Mixed);
}

void BM_BareSdl(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
        state.SkipWithError("no software renderer");
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    std::vector<std::uint8_t> px = sheetPixels();
    SDL_Texture* sheet = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kCell * kFrames, kCell);
    SDL_UpdateTexture(sheet, nullptr, px.data(), kCell * kFrames * 4);
    SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sheet, state.range(0) ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Placement& p : placements()) {
            SDL_Rect src{p.frame * kCell, 0, kCell, kCell};
            SDL_FRect dst{p.x - kCell * 0.5f, 960.f - p.y - kCell * 0.5f, float(kCell), float(kCell)};
            SDL_SetTextureAlphaMod(sheet, p.opacity);
            SDL_RenderCopyExF(renderer, sheet, &src, &dst, double(p.degrees), nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(renderer);
        benchmark::DoNotOptimize(surface->pixels);
    }
    SDL_DestroyTexture(sheet);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// Argument: 1 turns every sprite (the measured case), 0 leaves them upright (most of a game screen).
BENCHMARK(BM_EngineCopy)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineGeometry)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineMixed)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond); // the software renderer's choice
// Argument: 1 with linear filtering (what the engine uses), 0 with nearest-neighbour sampling.
BENCHMARK(BM_BareSdl)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

/// The console report, remembering each benchmark's time per frame for the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto bare = reporter.times.find("BM_BareSdl/1");
    if (bare != reporter.times.end() && bare->second > 0.0) {
        for (const char* name : {"BM_EngineCopy/1", "BM_EngineGeometry/1", "BM_EngineMixed/1"}) {
            auto it = reporter.times.find(name);
            if (it != reporter.times.end())
                std::printf("%-18s %8.3f ms per frame, %5.2f x bare SDL (%.3f ms)\n", name, it->second,
                            it->second / bare->second, bare->second);
        }
    }
    benchmark::Shutdown();
    AutoreleasePool::current().drain();
    return 0;
}
