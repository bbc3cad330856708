/*
 * Checks how a progress timer cuts its sprite down to a percentage. The midpoint fixes the spot
 * the bar grows from and the change rate picks the axes that shrink, and both decide the corners
 * and the texture coordinates. Most tests read these straight from the computed quad; the last one
 * runs progress actions in the scene and inspects what reaches the renderer.
 */
#include "NodesFixture.h"

#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

using namespace engine;
using namespace nodestest;

namespace {

class ProgressTimerTest : public NodesTest {};

struct BarCase {
    const char* name;
    Vec2 midpoint;
    Vec2 rate;
    float percentage;
    Rect shown;   // in the timer's space; the picture is 100 x 20
    // Texture coordinates of the bottom-left and top-right corners; v grows downwards, so the full
    // picture runs from {0, 1} to {1, 0}.
    float uvBL[2];
    float uvTR[2];
};

} // namespace

TEST_F(ProgressTimerTest, BarShowsItsPercentageFromTheMidpoint) {
    // In the second case 30 % of 100 is 30, kept at the right: x runs 70..100 and u 0.7..1. In the
    // fourth both axes are halved around the centre, leaving 50 x 10 at (25, 5).
    const BarCase cases[] = {
        {"left to right", Vec2(0, 0), Vec2(1, 0), 30, Rect(0, 0, 30, 20), {0, 1}, {0.3f, 0}},
        {"right to left", Vec2(1, 0), Vec2(1, 0), 30, Rect(70, 0, 30, 20), {0.7f, 1}, {1, 0}},
        {"top down", Vec2(0, 1), Vec2(0, 1), 50, Rect(0, 10, 100, 10), {0, 0.5f}, {1, 0}},
        {"from the centre both ways", Vec2(0.5f, 0.5f), Vec2(1, 1), 50, Rect(25, 5, 50, 10), {0.25f, 0.75f}, {0.75f, 0.25f}},
        {"full", Vec2(0, 0), Vec2(1, 0), 100, Rect(0, 0, 100, 20), {0, 1}, {1, 0}},
    };
    Sprite* bar = Sprite::createWithTexture(texture(100, 20));
    ProgressTimer* timer = ProgressTimer::create(bar);
    ASSERT_NE(timer, nullptr);
    timer->setType(ProgressTimer::Type::Bar);
    EXPECT_EQ(timer->getContentSize(), Size(100, 20));
    // One timer serves all cases, so each setter must also take effect after a quad has been
    // computed.
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        Vertex q[4];
        ASSERT_TRUE(timer->computeQuad(AffineTransform::IDENTITY, q));
        expectPoint(q[0].position, c.shown.getMinX(), c.shown.getMinY());
        expectPoint(q[2].position, c.shown.getMaxX(), c.shown.getMaxY());
        expectUV(q[0], c.uvBL[0], c.uvBL[1]);
        expectUV(q[2], c.uvTR[0], c.uvTR[1]);
    }
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndZeroDrawsNothing) {
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(texture(100, 20)));
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(150);
    EXPECT_EQ(timer->getPercentage(), 100.f);
    timer->setPercentage(-5);
    EXPECT_EQ(timer->getPercentage(), 0.f);
    RecordingRenderer renderer;
    // Visited directly, without a scene or a frame; at 0 % not even an empty quad may be sent.
    timer->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_TRUE(renderer.quads.empty());
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

TEST_F(ProgressTimerTest, RotatedFramePartIsCutFromTheUprightPicture) {
    // Stored turned in the texture (10 x 20 region of a 100 x 50 sheet), upright 20 x 10.
    Sprite* bar = Sprite::createWithSpriteFrame(SpriteFrame::create(texture(100, 50), Rect(50, 0, 10, 20), true));
    ProgressTimer* timer = ProgressTimer::create(bar);
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    // Half of the upright width is 10. Upright x runs along the texture's v, so the cut shortens v
    // from 0..0.4 to 0..0.2, while u keeps its full 0.5..0.6.
    timer->setPercentage(50);
    Vertex q[4];
    ASSERT_TRUE(timer->computeQuad(AffineTransform::IDENTITY, q));
    expectPoint(q[1].position, 10, 0);
    expectUV(q[0], 0.5f, 0.f);
    expectUV(q[1], 0.5f, 0.2f);
    expectUV(q[2], 0.6f, 0.2f);
}

TEST_F(ProgressTimerTest, DrawsInTheSceneAndProgressActionsMoveThePercentage) {
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    ProgressTimer* timer = ProgressTimer::create(Sprite::createWithTexture(texture(100, 20)));
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPosition(100, 100); // centred anchor: the picture spans 50..150 x 90..110
    timer->setOpacity(128);
    scene()->addChild(timer);
    timer->runAction(ProgressTo::create(1.f, 80));
    // About half of the one-second action, so near 40; the bounds leave room for a frame more or
    // less.
    frames(31);
    EXPECT_GT(timer->getPercentage(), 30.f);
    EXPECT_LT(timer->getPercentage(), 50.f);
    frames(40);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80.f);
    ASSERT_EQ(renderer.quads.size(), 1u);
    expectPoint(renderer.quads[0].corners[0].position, 50, 90);
    // 80 % of the 100-point width: the right edge is at 50 + 80 = 130.
    expectPoint(renderer.quads[0].corners[2].position, 130, 110);
    EXPECT_EQ(renderer.quads[0].corners[0].color.a, 128);

    timer->runAction(ProgressFromTo::create(0.5f, 100, 20));
    // The action takes 30 frames; the ten extra ones show that the value stays at its end.
    frames(40);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 20.f);
    director()->setRenderer(nullptr);
}
