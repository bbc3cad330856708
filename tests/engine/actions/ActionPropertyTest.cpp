// What each action does to its node: the in-between values that matter, the end values, reverses and copies.
#include "ActionTestSupport.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"

#include <functional>
#include <string>

using namespace engine;

namespace {

// Runs actions on plain nodes through the director's action manager and compares position, scale,
// rotation, opacity, colour and visibility with values worked out by hand. The base fixture makes
// the nodes and steps time by fixed amounts; runTo adds a jump to a chosen progress. Single
// interval actions go through a table whose rows are a setup, a factory and a check, applied in
// that order to a fresh node. Separate tests handle what does not fit a row: instants, reverses,
// clones and refused input.
class PropertyTest : public actiontest::ActionTest {
protected:
    /// Starts `action` and steps to progress `t` of a 1 s action (start step + t seconds in one frame).
    void runTo(Node* node, Action* action, float t)
    {
        run(node, action);
        // The starting step shows the start state and its dt is not applied, so the progress after
        // the next step is exactly `t`. Without this step, the frame of `t` seconds would be used
        // up as the starting one.
        step();
        if (t > 0.f)
            step(1, t);
    }
};

// One row of the midpoint-and-end table. The node starts from `setup`, runs what `make` returns up
// to `at`, and is then handed to `check`.
struct Case {
    std::string name;
    std::function<void(Node&)> setup;
    // A factory rather than a finished action, so an action is created only when its row is
    // reached, after the node has been set up.
    std::function<Action*()> make;
    float at; // seconds into a 1 s action
    std::function<void(const Node&)> check;
};

} // namespace

TEST_F(PropertyTest, IntervalActionsAtMidpointAndEnd)
{
    // The expected values follow from start and target. RotateTo takes the shorter arc: 350 to 10
    // is +20, so halfway is 360, yet the end reads 10 and not 370. FadeIn ignores the opacity of
    // 200 and goes from 0 to 255, giving 127.5, rounded to 128. TintBy would reach 270 and -10,
    // held to 255 and 0. With two jumps in 1 s a hop lasts 0.5 s, so 0.25 s is the top of the
    // first; at 0.5 s only the straight path is left, half of 40.
    const Case cases[] = {
        {"MoveTo half", [](Node& n) { n.setPosition(10.f, 20.f); }, [] { return MoveTo::create(1.f, Vec2(30.f, 0.f)); },
         0.5f, [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(20.f, 10.f)); }},
        {"MoveBy end", [](Node& n) { n.setPosition(10.f, 20.f); }, [] { return MoveBy::create(1.f, Vec2(-5.f, 5.f)); },
         1.f, [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(5.f, 25.f)); }},
        {"ScaleTo x/y", [](Node& n) { n.setScale(2.f); }, [] { return ScaleTo::create(1.f, 0.5f, 1.05f); }, 1.f,
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 0.5f); EXPECT_FLOAT_EQ(n.getScaleY(), 1.05f); }},
        {"ScaleBy multiplies", [](Node& n) { n.setScale(2.f, 3.f); }, [] { return ScaleBy::create(1.f, 2.f); }, 0.5f,
         [](const Node& n) { EXPECT_FLOAT_EQ(n.getScaleX(), 3.f); EXPECT_FLOAT_EQ(n.getScaleY(), 4.5f); }},
        {"RotateTo short way up", [](Node& n) { n.setRotation(350.f); }, [] { return RotateTo::create(1.f, 10.f); },
         0.5f, [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 360.f); }},
        {"RotateTo short way down", [](Node& n) { n.setRotation(10.f); }, [] { return RotateTo::create(1.f, 350.f); },
         0.5f, [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 0.f); }},
        {"RotateTo lands on target", [](Node& n) { n.setRotation(350.f); }, [] { return RotateTo::create(1.f, 10.f); },
         1.f, [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 10.f); }},
        {"RotateBy several turns", [](Node& n) { n.setRotation(5.f); }, [] { return RotateBy::create(1.f, 720.f); },
         1.f, [](const Node& n) { EXPECT_FLOAT_EQ(n.getRotation(), 725.f); }},
        {"FadeIn from any start", [](Node& n) { n.setOpacity(200); }, [] { return FadeIn::create(1.f); }, 0.5f,
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 128); }},
        {"FadeOut end", [](Node&) {}, [] { return FadeOut::create(1.f); }, 1.f,
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"FadeTo from current", [](Node& n) { n.setOpacity(100); }, [] { return FadeTo::create(1.f, 200); }, 0.5f,
         [](const Node& n) { EXPECT_EQ(n.getOpacity(), 150); }},
        {"TintTo", [](Node& n) { n.setColor(Color3B(0, 100, 200)); },
         [] { return TintTo::create(1.f, 100, 100, 0); }, 0.5f,
         [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(50, 100, 100)); }},
        {"TintBy clamps", [](Node& n) { n.setColor(Color3B(250, 10, 100)); },
         [] { return TintBy::create(1.f, 20, -20, 50); }, 1.f,
         [](const Node& n) { EXPECT_EQ(n.getColor(), Color3B(255, 0, 150)); }},
        {"JumpBy top of first hop", [](Node&) {}, [] { return JumpBy::create(1.f, Vec2(100.f, 0.f), 50.f, 2); }, 0.25f,
         [](const Node& n) { EXPECT_NEAR(n.getPositionX(), 25.f, 1e-3); EXPECT_NEAR(n.getPositionY(), 50.f, 1e-3); }},
        {"JumpBy between hops", [](Node&) {}, [] { return JumpBy::create(1.f, Vec2(100.f, 40.f), 50.f, 2); }, 0.5f,
         [](const Node& n) { EXPECT_NEAR(n.getPositionX(), 50.f, 1e-3); EXPECT_NEAR(n.getPositionY(), 20.f, 1e-3); }},
        {"JumpTo end", [](Node& n) { n.setPosition(30.f, 100.f); },
         [] { return JumpTo::create(1.f, Vec2(120.f, -20.f), 30.f, 3); }, 1.f,
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(120.f, -20.f)); }},
        {"BezierBy half", [](Node& n) { n.setPosition(10.f, 10.f); },
         [] { return BezierBy::create(1.f, BezierConfig{Vec2(0.f, 80.f), Vec2(80.f, 80.f), Vec2(80.f, 0.f)}); },
         0.5f, [](const Node& n) {
             // A cubic curve at one half weighs its start, two controls and end by 1/8, 3/8, 3/8
             // and 1/8. For x that is 3/8 * 80 + 1/8 * 80 = 40, for y 3/8 * 80 * 2 = 60; the start
             // position (10, 10) is added to both.
             EXPECT_NEAR(n.getPositionX(), 50.f, 1e-3);
             EXPECT_NEAR(n.getPositionY(), 70.f, 1e-3);
         }},
        {"BezierTo is absolute", [](Node& n) { n.setPosition(10.f, 10.f); },
         [] { return BezierTo::create(1.f, BezierConfig{Vec2(10.f, 90.f), Vec2(90.f, 90.f), Vec2(90.f, 10.f)}); },
         0.5f, [](const Node& n) {
             // The same curve as in the BezierBy row, with all three points moved by the start
             // (10, 10). Equal results show that the start is not added a second time.
             EXPECT_NEAR(n.getPositionX(), 50.f, 1e-3);
             EXPECT_NEAR(n.getPositionY(), 70.f, 1e-3);
         }},
    };
    for (const Case& c : cases) {
        // Puts the row's name into failure messages, since the checks sit in lambdas shared by one
        // loop.
        SCOPED_TRACE(c.name);
        auto node = makeNode();
        c.setup(*node);
        runTo(node, c.make(), c.at);
        c.check(*node);
    }
}

TEST_F(PropertyTest, FadeOutIsOpaqueOnItsFirstStep)
{
    auto node = makeNode();
    // Starts from transparent, so the 255 after the first step can only come from the action and
    // not from the node's own opacity.
    node->setOpacity(0);
    run(node, FadeOut::create(3.f));
    step();
    EXPECT_EQ(node->getOpacity(), 255);
    // 3 s at 60 frames per second is 180 steps after the starting one, so the action ends and is
    // removed on the last of them.
    step(180);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(PropertyTest, InstantActions)
{
    auto parent = makeNode();
    Node* node = Node::create();
    // RemoveSelf needs a parent to be removed from; the empty child list at the end shows that it
    // ran.
    parent->addChild(node);
    int calls = 0;
    Node* seen = nullptr;
    void* seenData = nullptr;
    int payload = 42;
    // None of these takes time, so the whole sequence completes in a single step. The first
    // callback checks visibility from inside the run, because Show changes it again before the
    // step returns.
    run(node, Sequence::create(Hide::create(), CallFunc::create([&] { EXPECT_FALSE(node->isVisible()); ++calls; }),
                               Show::create(), ToggleVisibility::create(), Place::create(Vec2(3.f, 4.f)),
                               CallFuncN::create([&](Node* n) { seen = n; }),
                               CallFuncND::create([&](Node*, void* d) { seenData = d; }, &payload),
                               RemoveSelf::create(false)));
    step();
    EXPECT_EQ(calls, 1);
    // Hide, Show and ToggleVisibility leave the node hidden. If Show were skipped, the toggle
    // would act on a hidden node and make it visible.
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(3.f, 4.f));
    EXPECT_EQ(seen, node);
    EXPECT_EQ(seenData, &payload);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(PropertyTest, ReversesUndoTheirAction)
{
    auto node = makeNode();
    node->setPosition(10.f, 10.f);
    node->setScale(2.f);
    // Only relative actions are used, since one without a reverse would make the whole reverse
    // null. At the turning point the node is at (85, 5), with scale 8 and rotation 45, so every
    // checked property has something to undo.
    Sequence* forward = Sequence::create(
        MoveBy::create(0.2f, Vec2(30.f, -10.f)), ScaleBy::create(0.1f, 4.f), RotateBy::create(0.1f, 45.f),
        JumpBy::create(0.2f, Vec2(5.f, 5.f), 10.f, 2),
        BezierBy::create(0.2f, BezierConfig{Vec2(0.f, 20.f), Vec2(20.f, 30.f), Vec2(40.f, 0.f)}));
    ASSERT_NE(forward, nullptr);
    Sequence* back = forward->reverse();
    // Stops the test here on a null reverse, before it is passed on as a part of the next
    // sequence.
    ASSERT_NE(back, nullptr);
    run(node, Sequence::create(forward, back));
    // Each direction lasts 0.8 s, together 96 frames; 120 leaves room to spare, as only the end
    // state matters.
    step(1 + 120);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 10.f, 1e-3);
    EXPECT_NEAR(node->getScale(), 2.f, 1e-5);
    EXPECT_NEAR(node->getRotation(), 0.f, 1e-4);
}

TEST_F(PropertyTest, BezierReverseRetracesTheCurve)
{
    // The curve is deliberately not symmetric: its second control is at x 80 and its end at x 100.
    // Reversed controls left in the wrong order would therefore give a different point.
    const BezierConfig config{Vec2(0.f, 80.f), Vec2(80.f, 80.f), Vec2(100.f, 0.f)};
    auto forwardNode = makeNode();
    runTo(forwardNode, BezierBy::create(1.f, config), 0.3f);
    const Vec2 forwardAt = forwardNode->getPosition();
    auto backNode = makeNode();
    // The reverse is relative too, so it has to begin where the forward curve ends. Progress 0.7
    // on the way back is then the same point as 0.3 on the way out, about (17.8, 50.4).
    backNode->setPosition(100.f, 0.f);
    runTo(backNode, BezierBy::create(1.f, config)->reverse(), 0.7f);
    EXPECT_NEAR(forwardAt.x, backNode->getPositionX(), 1e-3);
    EXPECT_NEAR(forwardAt.y, backNode->getPositionY(), 1e-3);
}

TEST_F(PropertyTest, AbsoluteActionsHaveNoReverse)
{
    LogCapture capture;
    EXPECT_EQ(MoveTo::create(1.f, Vec2())->reverse(), nullptr);
    // One part without a reverse is enough to make the reverse of the sequence null, although
    // MoveBy alone has one. The log has to name the part at fault.
    EXPECT_EQ(Sequence::create(MoveBy::create(1.f, Vec2()), TintTo::create(1.f, Color3B::RED))->reverse(), nullptr);
    EXPECT_TRUE(capture.contains("TintTo"));
}

TEST_F(PropertyTest, ReverseTimePlaysBackwards)
{
    auto node = makeNode();
    // Progress 0.25 outside is 0.75 inside, hence 75 of the 100 units.
    runTo(node, ReverseTime::create(MoveBy::create(1.f, Vec2(100.f, 0.f))), 0.25f);
    EXPECT_NEAR(node->getPositionX(), 75.f, 1e-3);
}

TEST_F(PropertyTest, CloneCopiesAStructureThatRunsOnItsOwn)
{
    auto a = makeNode();
    auto b = makeNode();
    int calls = 0;
    Repeat* original = Repeat::create(Sequence::create(MoveBy::create(0.1f, Vec2(10.f, 0.f)),
                                                       CallFunc::create([&] { ++calls; })),
                                      2);
    run(a, original);
    // One starting step and three frames bring the original to the middle of its first move, so
    // the clone is taken from an action that is already running.
    step(4);
    run(b, original->clone());
    // Two rounds of 0.1 s need 13 steps, so the clone can finish only if 20 steps cover its full
    // run from the start.
    step(20);
    // Two calls from the original and two from the clone, whose callback counts in the same
    // variable.
    EXPECT_EQ(calls, 4);
    EXPECT_FLOAT_EQ(a->getPositionX(), 20.f);
    EXPECT_FLOAT_EQ(b->getPositionX(), 20.f);
}

TEST_F(PropertyTest, InvalidJumpCountIsRefused)
{
    LogCapture capture;
    // With no hops there is no hop length to divide the time into, so create returns null and logs
    // the reason.
    EXPECT_EQ(JumpBy::create(1.f, Vec2(10.f, 0.f), 5.f, 0), nullptr);
    EXPECT_TRUE(capture.contains("jumps"));
}
