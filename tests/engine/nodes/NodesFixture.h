/*
 * Gives each node test a new director with a running empty scene and clears the shared engine
 * state before and after it. Tests then advance time in fixed steps, push touches straight into
 * the dispatcher and use textures made in memory. A renderer that only records what it is given
 * lets them check the drawn geometry, with helpers that compare points and texture coordinates
 * within a tolerance.
 */
#pragma once

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FontRasterizer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nodestest {

constexpr float kDt = 1.f / 60.f;

// The build has to define NODES_FIXTURES as a string literal naming the fixture directory.
inline std::string fixture(const std::string& name) {
    return std::string(NODES_FIXTURES) + "/" + name;
}

/// Keeps every quad and clip it is given, so tests can check geometry.
class RecordingRenderer : public engine::Renderer {
public:
    struct Quad {
        engine::Texture2D* texture = nullptr;
        engine::Vertex corners[4];
        engine::BlendMode blend = engine::BlendMode::Normal;
    };

    // Clears the recorded lists but leaves depth alone, so an unbalanced clip carries over into
    // later frames.
    void beginFrame() override { quads.clear(); clips.clear(); m_stats.reset(); }
    void endFrame() override {}
    void drawQuad(engine::Texture2D* texture, const engine::Vertex corners[4], engine::BlendMode blend) override {
        Quad q;
        q.texture = texture;
        for (int i = 0; i < 4; ++i) {
            // Copied one by one, since arrays cannot be assigned and the record must outlive the
            // caller's buffer.
            q.corners[i] = corners[i];
        }
        q.blend = blend;
        quads.push_back(q);
        ++m_stats.quads;
    }
    void drawLines(const engine::Vec2*, std::size_t, const engine::Color4B&, float) override {}
    void drawPoints(const engine::Vec2*, std::size_t, const engine::Color4B&, float) override {}
    void pushClip(const engine::Rect& rect) override { clips.push_back(rect); ++depth; }
    // The rectangle stays in clips after the pop; depth returns to 0 when pushes and pops match.
    void popClip() override { --depth; }

    std::vector<Quad> quads;
    std::vector<engine::Rect> clips;
    int depth = 0;
};

/// A fresh director with a running empty scene; caches and the font rasterizer are reset around every test so
/// the leak checker sees nothing left behind.
class NodesTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        m_scene = engine::Scene::create();
        director()->runWithScene(m_scene);
    }
    void TearDown() override { reset(); }

    static void reset() {
        engine::Director::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FontRasterizer::setCurrent(nullptr);
        // Drained last, so that objects put in the pool while the singletons were destroyed are
        // released too.
        engine::AutoreleasePool::current().drain();
    }

    engine::Director* director() { return engine::Director::getInstance(); }
    engine::Scene* scene() { return m_scene; }
    // Time is simulated: with the default step, 60 frames are one second however long the test
    // takes.
    void frames(int count, float dt = kDt) {
        for (int i = 0; i < count; ++i) {
            director()->mainLoop(dt);
        }
    }
    void touch(engine::TouchPhase phase, const engine::Vec2& at, int id = 0) {
        director()->getTouchDispatcher()->handleTouch(phase, id, at);
    }
    /// An in-memory texture of `w` x `h` pixels.
    static engine::Texture2D* texture(int w, int h, const std::string& key = "test") {
        // Four bytes per pixel, all 255; a 40 x 20 texture takes 3200 bytes. Widening `w` first
        // keeps the product out of int arithmetic.
        return engine::Texture2D::createWithPixels(key, w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4u, 255));
    }

private:
    engine::Scene* m_scene = nullptr;
};

inline void expectPoint(const engine::Vec2& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-3f);
    EXPECT_NEAR(actual.y, y, 1e-3f);
}

inline void expectUV(const engine::Vertex& v, float u, float vv) {
    EXPECT_NEAR(v.u, u, 1e-4f);
    EXPECT_NEAR(v.v, vv, 1e-4f);
}

} // namespace nodestest
