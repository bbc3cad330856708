// The game launched for a measurement by the shell's own host: a fresh data folder, the package this build
// generated (or CRITTERPOP_PACKAGE), a fixed clock, silent logs, and the renderer in place before the launch, as
// the window has it, so the logo scene sees the renderer it loads for.
#pragma once

#include "engine/Renderer.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class GameLayer;

namespace engine {
class NullRenderer;
class SdlOffscreenTarget;
} // namespace engine

namespace shell {
class AppHost;
}

namespace bench {

using SteadyClock = std::chrono::steady_clock;

/// Seconds per frame of every measured run.
constexpr float kFrameTime = 1.0f / 60.0f;

/// The app package: CRITTERPOP_PACKAGE, else the one this build generated; empty when there is none.
std::string packageDir();

/// Microseconds from `from` to `to`.
double microseconds(SteadyClock::time_point from, SteadyClock::time_point to);

/// Peak resident memory of this process so far, in kB (VmHWM), or 0 when it cannot be read.
long peakResidentKb();

/// The median of `values` (which it sorts); 0 for none.
double median(std::vector<double>& values);

/// A renderer that hands every call on to another one, for benchmarks that watch what a frame draws.
class PassThroughRenderer : public engine::Renderer {
public:
    /// Where the calls go; set by `GameRun` before the launch.
    void setTarget(engine::Renderer* target) { m_target = target; }
    engine::Renderer* getTarget() const { return m_target; }

    void beginFrame() override { m_target->beginFrame(); }
    void endFrame() override { m_target->endFrame(); }
    void drawQuad(engine::Texture2D* texture, const engine::Vertex corners[4], engine::BlendMode blend) override
    {
        m_target->drawQuad(texture, corners, blend);
    }
    void drawLines(const engine::Vec2* points, std::size_t count, const engine::Color4B& color, float width) override
    {
        m_target->drawLines(points, count, color, width);
    }
    void drawPoints(const engine::Vec2* points, std::size_t count, const engine::Color4B& color, float size) override
    {
        m_target->drawPoints(points, count, color, size);
    }
    void pushClip(const engine::Rect& worldRect) override { m_target->pushClip(worldRect); }
    void popClip() override { m_target->popClip(); }
    void prepareTexture(engine::Texture2D* texture) override { m_target->prepareTexture(texture); }

private:
    engine::Renderer* m_target = nullptr;
};

/// Where a run starts and what draws it.
struct LaunchOptions {
    /// "logo" (the player's way in) or "level" (straight into the level, as `--start level`).
    std::string start = "logo";
    int story = 1;
    int level = 1;
    /// The software renderer into a 540 x 960 offscreen picture; otherwise the null renderer.
    bool software = false;
    /// When not empty, the decoded level file that stands in for Forest 1 (boards made up by a benchmark).
    std::string forestOne;
    /// When set, frames draw through it (it passes them on to the run's own renderer); owned by the caller.
    PassThroughRenderer* through = nullptr;
};

/// One launch of the game. Only one may exist at a time (the engine's singletons).
class GameRun {
public:
    explicit GameRun(const LaunchOptions& options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    /// Empty when the run is usable, else why not.
    const std::string& error() const { return m_error; }

    /// One frame of `kFrameTime`; returns how long it took.
    double frame();
    /// Runs frames until the title screen shows, then starts level (story, level) the way the level selection
    /// does (the change applies in the next frame). False, with `error()` set, when the title never came.
    bool startLevelFromTitle(int story, int level);
    /// Runs frames until the level's intro is over and the board moves. False, with `error()` set, if it never is.
    bool skipIntro();

    /// The running level layer, or null.
    GameLayer* level() const;
    /// True while a level is being played (intro over, not won or lost).
    bool playing() const;
    /// The frames run so far.
    long frames() const { return m_frames; }

    /// The renderer frames draw with (the offscreen target's, or the null renderer).
    engine::Renderer& renderer();
    /// The offscreen target of a software run; null for a null-renderer run.
    engine::SdlOffscreenTarget* offscreen() const { return m_offscreen.get(); }

private:
    std::string m_error;
    std::string m_dataDir;
    long m_frames = 0;
    std::unique_ptr<shell::AppHost> m_host;
    std::unique_ptr<engine::SdlOffscreenTarget> m_offscreen;
    std::unique_ptr<engine::NullRenderer> m_null;
};

/// A player who fires every 45 frames, fanning the aim across the board, so flights, landings, bursts and falls
/// are part of every measured stretch.
class Shooter {
public:
    /// Queues this frame's touches, if it is a shooting frame.
    void beforeFrame();

private:
    long m_frame = 0;
};

} // namespace bench
