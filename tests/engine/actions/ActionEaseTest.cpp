// Easing curves: values at chosen points, and an eased action driving a node.
#include "ActionTestSupport.h"

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

#include <functional>
#include <string>

using namespace engine;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class EaseTest : public actiontest::ActionTest {};

// The factory is a function so that each row can build its own subclass of ActionEase, with its
// rate or period fixed inside, around an action handed in by the loop.
struct EaseCase {
    std::string name;
    std::function<ActionEase*(ActionInterval*)> make;
    float t;
    float expected;
};

} // namespace

// Asks each curve for its value directly, without a target or a running clock. Back in at 0.5 is
// 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975, and back out mirrors it to 1.0876975. Elastic out
// at 0.1 is 1 + 0.5 * sin(30 degrees) = 1.25. With rate 3, in gives 0.5 cubed = 0.125 and out
// takes the cube root, so 0.125 gives 0.5.
TEST_F(EaseTest, CurvesAtChosenPoints)
{
    // Expected values worked out by hand from the curve definitions (s = 1.70158, period 0.3).
    const EaseCase cases[] = {
        {"back in 0.5", [](ActionInterval* a) { return EaseBackIn::create(a); }, 0.5f, -0.0876975f},
        {"back in 1", [](ActionInterval* a) { return EaseBackIn::create(a); }, 1.f, 1.f},
        {"back out 0.5", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.5f, 1.0876975f},
        {"back out 0", [](ActionInterval* a) { return EaseBackOut::create(a); }, 0.f, 0.f},
        {"back in-out 0.25", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0.25f, -0.0996818f},
        {"back in-out 0.5", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0.5f, 0.5f},
        {"back in-out 0.75", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 0.75f, 1.0996818f},
        {"back in-out 1", [](ActionInterval* a) { return EaseBackInOut::create(a); }, 1.f, 1.f},
        {"elastic out 0", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.f, 0.f},
        {"elastic out 0.1", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.1f, 1.25f},
        {"elastic out 0.5", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 0.5f, 1.015625f},
        {"elastic out 1", [](ActionInterval* a) { return EaseElasticOut::create(a); }, 1.f, 1.f},
        {"elastic out period 0.6 at 0.2", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.6f); }, 0.2f,
         1.125f},
        {"elastic in 0.9", [](ActionInterval* a) { return EaseElasticIn::create(a); }, 0.9f, -0.25f},
        {"elastic in-out 0.5", [](ActionInterval* a) { return EaseElasticInOut::create(a); }, 0.5f, 0.5f},
        {"sine in 0.5", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.5f, 0.2928932f},
        {"sine out 0.5", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.5f, 0.7071068f},
        {"sine in-out 0.25", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.25f, 0.1464466f},
        {"sine in-out 1", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 1.f, 1.f},
        {"rate in 0.5", [](ActionInterval* a) { return EaseIn::create(a, 3.f); }, 0.5f, 0.125f},
        {"rate out 0.125", [](ActionInterval* a) { return EaseOut::create(a, 3.f); }, 0.125f, 0.5f},
        // Below 0 (inside an overshooting ease) the curve is mirrored instead of turning into NaN.
        {"rate in below 0", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); }, -0.5f, -0.1767767f},
    };
    for (const EaseCase& c : cases) {
        // All rows fail on the same source line, so the name is what tells them apart in the
        // output.
        SCOPED_TRACE(c.name);
        // The delay only fills the place of the wrapped action. It is never run.
        ActionEase* ease = c.make(DelayTime::create(1.f));
        ASSERT_NE(ease, nullptr);
        EXPECT_NEAR(ease->ease(c.t), c.expected, 2e-6f);
    }
}

TEST_F(EaseTest, EasedActionOvershootsAndEndsOnTarget)
{
    auto node = makeNode();
    node->setScale(0.2f);
    bool ended = false;
    run(node, Sequence::create(EaseBackInOut::create(ScaleTo::create(1.f, 1.f)),
                               CallFunc::create([&] { ended = true; })));
    // The first step only starts the action, with no time elapsed; the 45 frames after it make the
    // 0.75 s.
    step();
    step(45); // 0.75 s: past the end of the scale, the back-out half overshoots
    // The scale goes from 0.2 to 1, a change of 0.8, so the overshoot reaches 0.2 + 0.8 *
    // 1.0996818 = 1.0797.
    EXPECT_NEAR(node->getScale(), 0.2f + 0.8f * 1.0996818f, 1e-4);
    EXPECT_FALSE(ended);
    // 60 frames have now passed, the full second. The call-back runs in the same step that
    // finishes the scale, not one later.
    step(15);
    EXPECT_TRUE(ended);
    EXPECT_FLOAT_EQ(node->getScale(), 1.f);
}

TEST_F(EaseTest, EaseOfASequenceReshapesTheWholeSequence)
{
    auto node = makeNode();
    // The ease sees the sequence as one action of 1 s and bends its progress as a whole; the two
    // moves are not eased one by one.
    run(node, EaseSineIn::create(Sequence::create(MoveBy::create(0.5f, Vec2(10.f, 0.f)),
                                                  MoveBy::create(0.5f, Vec2(0.f, 10.f)))));
    step();
    step(1, 0.5f); // sine-in at 0.5 is 0.29: still in the first move
    // Eased progress 0.2928932 falls in the first move, which covers the first 0.5 of the
    // sequence. That move is 0.5857864 done, so x is 5.857864.
    EXPECT_NEAR(node->getPositionX(), 10.f * 0.2928932f / 0.5f, 1e-3);
    EXPECT_EQ(node->getPositionY(), 0.f);
    step(1, 0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(10.f, 10.f));
}

TEST_F(EaseTest, ReversesSwapInAndOut)
{
    LogCapture capture;
    EaseBackIn* in = EaseBackIn::create(MoveBy::create(1.f, Vec2(10.f, 0.f)));
    ActionEase* out = in->reverse();
    // A dynamic_cast of null is null, so this one check covers both a missing reverse and one of
    // the wrong type.
    ASSERT_NE(dynamic_cast<EaseBackOut*>(out), nullptr);
    EXPECT_NE(dynamic_cast<EaseElasticIn*>(EaseElasticOut::create(DelayTime::create(1.f), 0.5f)->reverse()), nullptr);
    // Reversing an ease needs the reverse of the action inside it, so the null from MoveTo is
    // passed on instead of being wrapped.
    EXPECT_EQ(EaseSineOut::create(MoveTo::create(1.f, Vec2()))->reverse(), nullptr); // MoveTo has none
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
}
