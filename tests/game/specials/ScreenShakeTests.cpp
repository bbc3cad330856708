// The screen shake on its own: driven step by step on a bare node, and run to its end by the director.
#include "ScreenShake.h"

#include "SceneSupport.h"

#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <cmath>
#include <cstdlib>

using gametest::SceneFixture;

namespace {

class Shake : public SceneFixture {};

} // namespace

TEST_F(Shake, DisplacementGrowsWithProgressAndNeverAddsUp)
{
    srand48(7);
    engine::RefPtr<engine::Node> target(engine::Node::create());
    target->setPosition(engine::Vec2(100, 200));
    engine::RefPtr<ScreenShake> shake(ScreenShake::createWithStrength(0.5f, 10.0f, 10.0f));
    ASSERT_TRUE(shake);
    shake->startWithTarget(target.get());
    EXPECT_EQ(shake->m_fInitialX, 100.0f);
    EXPECT_EQ(shake->m_fInitialY, 200.0f);

    shake->update(0.0f);
    EXPECT_EQ(target->getPosition(), engine::Vec2(100, 200));

    // Each step is measured from the start: a hundred steps at half progress all stay within 5 points.
    float widest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        shake->update(0.5f);
        const float dx = std::fabs(target->getPositionX() - 100.0f);
        const float dy = std::fabs(target->getPositionY() - 200.0f);
        EXPECT_LE(dx, 5.0f);
        EXPECT_LE(dy, 5.0f);
        widest = std::max({widest, dx, dy});
    }
    EXPECT_GT(widest, 2.5f) << "the range is really used";

    // The same draws, x first, reproduce the step.
    srand48(11);
    shake->update(1.0f);
    const engine::Vec2 jerked = target->getPosition();
    srand48(11);
    const double r1 = static_cast<double>(lrand48()) / 2147483648.0;
    const double r2 = static_cast<double>(lrand48()) / 2147483648.0;
    EXPECT_NEAR(jerked.x, 100.0 + (r1 * 20.0 - 10.0), 1e-3);
    EXPECT_NEAR(jerked.y, 200.0 + (r2 * 20.0 - 10.0), 1e-3);

    // Whatever else moved the target meanwhile, the stop puts it back.
    target->setPosition(engine::Vec2(400, 400));
    shake->stop();
    EXPECT_EQ(target->getPosition(), engine::Vec2(100, 200));
}

TEST_F(Shake, RunToTheEndOnANodeItStandsExactlyWhereItStarted)
{
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    struct Case {
        const char* name;
        float strength;
    } cases[] = {{"strength 10", 10.0f}, {"strength 0", 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* node = engine::Node::create();
        node->setPosition(engine::Vec2(30.5f, -12.25f));
        scene->addChild(node);
        node->runAction(ScreenShake::createWithStrength(0.5f, c.strength, c.strength));
        bool moved = false;
        for (int i = 0; i < 29; ++i) {
            runFrames(1);
            if (node->getPosition() != engine::Vec2(30.5f, -12.25f)) moved = true;
        }
        EXPECT_EQ(moved, c.strength > 0.0f);
        runFrames(3);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getPosition(), engine::Vec2(30.5f, -12.25f));
    }
}
