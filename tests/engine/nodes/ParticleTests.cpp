/*
 * Checks particle systems from loading to drawing: settings read from description files, emission
 * and expiry over simulated frames, particle motion in both emitter modes, and the quads handed to
 * the renderer. Most motion tests build a one-particle system, add it to the running scene, step
 * frames and read the particle's position back. Systems advance only while they are in the running
 * scene, so the expected counts follow from the number of frames run after they were added. Log
 * messages are captured where a file or its settings are partly or wholly refused.
 */
#include "NodesFixture.h"

#include "engine/Log.h"
#include "engine/ParticleSystem.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace engine;
using namespace nodestest;

namespace {

class ParticleTest : public NodesTest {};

/// One long-lived particle that does not move by itself.
ParticleSystemQuad* still(float size = 10.f) {
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(1);
    system->setLife(10.f);
    // A single frame at this rate is worth about 16 particles, so the one allowed is born in the
    // first frame. Its life of 10 s outlasts the tests that use it.
    system->setEmissionRate(1000.f);
    system->setStartSize(size);
    system->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    return system;
}

} // namespace

TEST_F(ParticleTest, DescriptionFileSetsTheEmitter) {
    ParticleSystemQuad* system = ParticleSystemQuad::create(fixture("burst.plist"));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 20u);
    EXPECT_FLOAT_EQ(system->getLife(), 0.5f);
    EXPECT_FLOAT_EQ(system->getDuration(), 0.1f);
    // The rate is derived rather than read on its own: 20 particles / 0.5 s of life = 40 per
    // second.
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 40.f); // particles / life
    EXPECT_EQ(system->getGravity(), Vec2(0, -50));
    EXPECT_FLOAT_EQ(system->getEndSize(), 4.f);
    EXPECT_TRUE(system->isBlendAdditive());
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_NE(system->getTexture()->getPath().find("dot.png"), std::string::npos);

    // Capturing starts before the load, since the message is logged while the file is read.
    LogCapture capture;
    ParticleSystemQuad* embedded = ParticleSystemQuad::create(fixture("embedded.plist"));
    ASSERT_NE(embedded, nullptr);
    EXPECT_TRUE(capture.contains("embedded texture data is not supported"));
    // Without a usable picture the system falls back to the soft dot shared with the smoke preset,
    // and still loads.
    EXPECT_EQ(embedded->getTexture(), ParticleSmoke::softDotTexture());
    EXPECT_FALSE(embedded->isBlendAdditive());
    EXPECT_EQ(embedded->getDuration(), ParticleSystem::kDurationInfinity);

    // Drops the earlier messages, so the next check can only match the missing file.
    capture.clear();
    EXPECT_EQ(ParticleSystemQuad::create(fixture("no_such.plist")), nullptr);
    EXPECT_TRUE(capture.contains("no_such.plist"));
}

TEST_F(ParticleTest, AFileAskingForBillionsOfParticlesGetsTheMostAFileMay) {
    std::ifstream in(fixture("burst.plist"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must match the text in burst.plist exactly; if it were not found, replace would throw
    // std::out_of_range.
    const std::string count = "<integer>20</integer>";
    text.replace(text.find(count), count.size(), "<integer>2147483647</integer>");
    // The process id keeps test processes running side by side from writing the same file.
    const std::string path = ::testing::TempDir() + "greedy_" + std::to_string(::getpid()) + ".plist";
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before it is loaded.
    std::ofstream(path) << text;
    LogCapture capture;
    ParticleSystemQuad* system = ParticleSystemQuad::create(path);
    // Deleted ahead of the assertions, so a failing one leaves no file behind.
    std::remove(path.c_str());
    ASSERT_NE(system, nullptr);
    // The count is lowered to the cap and reported; the file is not rejected.
    EXPECT_EQ(system->getTotalParticles(), unsigned(ParticleSystem::kMaxFileParticles));
    EXPECT_TRUE(capture.contains("ParticleSystem: maxParticles 2147483647 is more than 10000, using 10000"));
}

TEST_F(ParticleTest, SettingsReadOnceMakeSystemsLikeTheFileEachOnItsOwn) {
    ParticleSettings settings;
    ASSERT_TRUE(settings.readFile(fixture("burst.plist")));
    // Loaded the usual way, as the reference that both copies are compared with.
    ParticleSystemQuad* fromFile = ParticleSystemQuad::create(fixture("burst.plist"));
    ParticleSystemQuad* first = ParticleSystemQuad::createWithSettings(settings);
    ParticleSystemQuad* second = ParticleSystemQuad::createWithSettings(settings);
    ASSERT_TRUE(fromFile && first && second);
    for (ParticleSystemQuad* copy : {first, second}) {
        EXPECT_EQ(copy->getTotalParticles(), fromFile->getTotalParticles());
        EXPECT_FLOAT_EQ(copy->getEmissionRate(), fromFile->getEmissionRate());
        EXPECT_EQ(copy->getGravity(), fromFile->getGravity());
        EXPECT_EQ(copy->getPosition(), fromFile->getPosition());
        EXPECT_EQ(copy->getTexture(), fromFile->getTexture());
        EXPECT_EQ(copy->getBlendMode(), fromFile->getBlendMode());
    }
    first->setDuration(3.f);
    EXPECT_FLOAT_EQ(second->getDuration(), 0.1f) << "a copy, not a shared description";

    LogCapture capture;
    // Settings that were never read describe no particles, so creation fails with a message and
    // returns null.
    ParticleSettings empty;
    EXPECT_EQ(ParticleSystemQuad::createWithSettings(empty), nullptr);
    EXPECT_TRUE(capture.contains("without particles"));
}

TEST_F(ParticleTest, EmitsOnlyWhileRunningThenRemovesItselfWhenFinished) {
    ParticleSystemQuad* burst = ParticleSystemQuad::create(fixture("burst.plist"));
    burst->setAutoRemoveOnFinish(true);
    RefPtr<Node> holder(Node::create()); // kept across frames while outside the scene
    holder->addChild(burst);
    // Ten frames are 0.167 s, more than the 0.1 s of emission. A system whose clock ran outside
    // the scene would already be inactive.
    frames(10); // not in the running scene: nothing happens
    EXPECT_EQ(burst->getParticleCount(), 0u);
    EXPECT_TRUE(burst->isActive());

    scene()->addChild(holder.get());
    frames(1);
    EXPECT_EQ(burst->getParticleCount(), 0u); // 1/60 s is less than one particle at 40 per second
    // Two frames are 0.033 s, past the 0.025 s that one particle takes at 40 per second.
    frames(1);
    EXPECT_EQ(burst->getParticleCount(), 1u);
    frames(5); // 0.117 s: past the 0.1 s of emission
    EXPECT_FALSE(burst->isActive());
    const std::size_t emitted = burst->getParticleCount();
    // 0.1 s of emission at 40 per second gives 4 particles.
    EXPECT_EQ(emitted, 4u);
    // 27 frames in the scene are 0.45 s, less than one particle's life of 0.5 s, so none has
    // expired yet.
    frames(20);
    EXPECT_EQ(holder->getChildrenCount(), 1u); // particles still alive
    // 42 frames are 0.7 s, past the 0.6 s at which the last particle dies. Only then does the
    // system leave its parent, not when emission stops.
    frames(15); // 0.1 s of emission plus 0.5 s of life have passed
    EXPECT_EQ(holder->getChildrenCount(), 0u);
}

TEST_F(ParticleTest, SmokePresetNeedsNoFileAndNeverStops) {
    ParticleSmoke* smoke = ParticleSmoke::create();
    ASSERT_NE(smoke, nullptr);
    Texture2D* dot = smoke->getTexture();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->getPixelsWide(), 32);
    EXPECT_EQ(dot->getPixels().size(), 32u * 32u * 4u);
    EXPECT_EQ(smoke->getDuration(), ParticleSystem::kDurationInfinity);
    smoke->setTotalParticles(5);
    smoke->setLife(15.f);
    scene()->addChild(smoke);
    // 600 frames are 10 s, short of the 15 s life, so the count fills up to the total of 5 and
    // stays there.
    frames(600);
    EXPECT_TRUE(smoke->isActive());
    EXPECT_EQ(smoke->getParticleCount(), 5u);
}

TEST_F(ParticleTest, SameSeedGivesTheSameParticles) {
    ParticleSystemQuad* a = ParticleSystemQuad::create(fixture("burst.plist"));
    ParticleSystemQuad* b = ParticleSystemQuad::create(fixture("burst.plist"));
    for (ParticleSystemQuad* s : {a, b}) {
        // Spread in angle and speed makes the particles depend on the random numbers; without it,
        // equal positions would say little about the seed.
        s->setAngleVar(180.f);
        s->setSpeedVar(50.f);
        s->setRandomSeed(42);
        scene()->addChild(s);
    }
    frames(6);
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    // Rules out an empty comparison, which the loop below would pass.
    ASSERT_GT(a->getParticleCount(), 0u);
    for (std::size_t i = 0; i < a->getParticleCount(); ++i) {
        // Exact equality is right here: both systems run the same arithmetic on the same numbers
        // over the same frames.
        EXPECT_EQ(a->getParticles()[i].pos, b->getParticles()[i].pos);
    }
}

TEST_F(ParticleTest, QuadCarriesSizeSpinColourAndBlend) {
    ParticleSystemQuad* system = still(10.f);
    // Equal start and end values hold the turn at 90 degrees for the particle's whole life, and
    // likewise the colour below.
    system->setStartSpin(90.f);
    system->setEndSpin(90.f);
    system->setStartColor(Color4F(1, 0, 0, 1));
    system->setEndColor(Color4F(1, 0, 0, 1));
    system->setBlendAdditive(true);
    system->setPosition(100, 100);
    scene()->addChild(system);
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    frames(2);
    // The recorder is emptied when a frame begins, so one quad is left after two frames.
    ASSERT_EQ(renderer.quads.size(), 1u);
    const RecordingRenderer::Quad& q = renderer.quads[0];
    // A quarter turn clockwise puts the picture's bottom-left corner at the top left.
    expectPoint(q.corners[0].position, 95, 105);
    // The opposite corner of the 10-point square around (100, 100) goes from the top right to the
    // bottom right.
    expectPoint(q.corners[2].position, 105, 95);
    // Texture coordinates stay with their corner, so the picture turns along with the quad.
    expectUV(q.corners[0], 0, 1);
    EXPECT_EQ(q.corners[0].color, Color4B(255, 0, 0, 255));
    EXPECT_EQ(q.blend, BlendMode::Additive);
    // The renderer is a local object, so the director must let go of it before the test returns.
    director()->setRenderer(nullptr);
}

TEST_F(ParticleTest, PositionTypeDecidesWhetherParticlesFollowTheEmitter) {
    struct Case {
        ParticleSystem::PositionType type;
        float expectedX; // world x of the particle after the emitter moved from 100 to 300
    };
    const Case cases[] = {{ParticleSystem::PositionType::Free, 100}, {ParticleSystem::PositionType::Grouped, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        ParticleSystemQuad* system = still();
        system->setPositionType(c.type);
        system->setPosition(100, 100);
        scene()->addChild(system);
        frames(1);
        ASSERT_EQ(system->getParticleCount(), 1u);
        // No frame runs after this move, so a change in the particle's world position can only
        // come from how its quad is computed.
        system->setPosition(300, 100);
        Vertex q[4];
        ASSERT_TRUE(system->computeQuad(0, system->getNodeToWorldTransform(), q));
        // The middle of two opposite corners is the particle's centre, whatever its size.
        EXPECT_NEAR((q[0].position.x + q[2].position.x) * 0.5f, c.expectedX, 1e-3f);
        system->removeFromParent();
    }
}

TEST_F(ParticleTest, RadiusModeCirclesTheEmitter) {
    ParticleSystemQuad* system = still();
    system->setEmitterMode(ParticleSystem::Mode::Radius);
    system->setStartRadius(50.f);
    system->setEndRadius(ParticleSystem::kStartRadiusEqualToEndRadius);
    system->setAngle(0.f);
    system->setRotatePerSecond(90.f);
    scene()->addChild(system);
    // 60 frames are one second, which at 90 degrees per second is the quarter turn that ends at
    // (0, -50).
    frames(60); // born in the first frame and moved in every one: a quarter turn
    ASSERT_EQ(system->getParticleCount(), 1u);
    const Vec2 pos = system->getParticles()[0].pos;
    EXPECT_NEAR(pos.length(), 50.f, 1e-2f);
    // Looser than the radius check, because small errors in the angle move the point along the
    // circle but not off it.
    EXPECT_NEAR(pos.x, 0.f, 0.5f);
    EXPECT_NEAR(pos.y, -50.f, 0.5f);
}

TEST_F(ParticleTest, GravityModeAccelerations) {
    struct Case {
        const char* name;
        float radial, tangential;
        Vec2 gravity;
        Vec2 speedDir; // speed 20 along +x when set
        int dxSign, dySign; // kAny: not checked
    };
    // Outside the -1, 0 and 1 that the sign helper returns, so it cannot be mistaken for an
    // expected direction.
    constexpr int kAny = 2;
    const Case cases[] = {
        {"radial pushes away from the emitter", 100, 0, Vec2(), Vec2(), +1, 0},
        {"negative radial pulls in", -100, 0, Vec2(), Vec2(), -1, 0},
        {"tangential turns counter-clockwise", 0, 100, Vec2(), Vec2(), kAny, +1},
        {"gravity", 0, 0, Vec2(0, -50), Vec2(), 0, -1},
        {"speed along the angle", 0, 0, Vec2(), Vec2(1, 0), +1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystemQuad* system = still();
        // Radial and tangential directions are taken from the emitter to the particle, so a
        // particle born exactly on the emitter would have none.
        system->setSourcePosition(Vec2(10, 0)); // born right of the emitter
        system->setRadialAccel(c.radial);
        system->setTangentialAccel(c.tangential);
        system->setGravity(c.gravity);
        system->setAngle(0.f);
        // Only x is used: the unit vector gives a speed of 20, the zero vector a speed of 0.
        system->setSpeed(c.speedDir.x * 20.f);
        scene()->addChild(system);
        frames(10);
        ASSERT_EQ(system->getParticleCount(), 1u);
        const Vec2 moved = system->getParticles()[0].pos - Vec2(10, 0);
        // Movements up to 0.0001 count as none, so rounding does not show up as a direction.
        auto sign = [](float v) { return v > 1e-4f ? 1 : (v < -1e-4f ? -1 : 0); };
        if (c.dxSign != kAny) {
            EXPECT_EQ(sign(moved.x), c.dxSign);
        }
        EXPECT_EQ(sign(moved.y), c.dySign);
        system->removeFromParent();
    }
}
