// Frame-exact timing of the composite actions: when things happen, and that time past an end is never lost.
#include "ActionTestSupport.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

#include <vector>

using namespace engine;
using actiontest::kFrame;

namespace {

class TimingTest : public actiontest::ActionTest {};

} // namespace

// The first step shows the start state, so an action of d seconds at dt ends on step 1 + d / dt. Float frame times
// do not add up exactly; the end must still land on that step, not one later.
TEST_F(TimingTest, IntervalEndsOnTheFrameItsDurationIsReached)
{
    struct Case { float duration; float dt; int endStep; };
    const Case cases[] = {
        {0.1f, kFrame, 7}, {0.5f, kFrame, 31}, {1.f, kFrame, 61}, {3.f, kFrame, 181},
        {10.f, kFrame, 601}, {0.5f, 1.f / 30.f, 16}, {1.f, 0.02f, 51}, {0.3f, 0.1f, 4},
        {600.f, 0.02f, 30001}, // 0.02 is stored a little short: the error grows with the length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << " dt " << c.dt);
        auto node = makeNode();
        bool called = false;
        run(node, Sequence::create(MoveBy::create(c.duration, Vec2(60.f, 0.f)),
                                   CallFunc::create([&] { called = true; })));
        int stepCount = 0;
        while (!called && stepCount < c.endStep + 5) {
            step(1, c.dt);
            ++stepCount;
            if (!called) {
                EXPECT_LT(node->getPositionX(), 60.f);
            }
        }
        EXPECT_EQ(stepCount, c.endStep);
        EXPECT_FLOAT_EQ(node->getPositionX(), 60.f); // the move had its final update before the call
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(TimingTest, FirstStepShowsTheStartState)
{
    auto node = makeNode();
    node->setPosition(10.f, 0.f);
    run(node, MoveBy::create(1.f, Vec2(100.f, 0.f)));
    step(1, 0.5f); // the dt of the starting frame is not applied
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    step(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60.f);
}

TEST_F(TimingTest, ZeroDurationActionsCompleteOnTheirFirstStep)
{
    auto node = makeNode();
    int calls = 0;
    run(node, Sequence::create(DelayTime::create(0.f), ScaleTo::create(0.f, 0.01f), MoveTo::create(0.f, Vec2(5.f, 6.f)),
                               CallFunc::create([&] { ++calls; })));
    run(node, DelayTime::create(0.f));
    step();
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(node->getScale(), 0.01f);
    EXPECT_EQ(node->getPosition(), Vec2(5.f, 6.f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, SequenceCarriesOvershootIntoTheNextAction)
{
    auto node = makeNode();
    run(node, Sequence::create(MoveBy::create(0.1f, Vec2(10.f, 0.f)), MoveBy::create(0.1f, Vec2(0.f, 10.f)),
                               MoveBy::create(0.1f, Vec2(-10.f, 0.f))));
    step();          // start
    step(1, 0.15f);  // all of the first move, half of the second
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_NEAR(node->getPositionY(), 5.f, 1e-4);
    step(1, 0.25f);  // past the end: everything completes, exactly
    EXPECT_EQ(node->getPosition(), Vec2(0.f, 10.f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, InstantsBetweenIntervalsRunInTheFrameTheIntervalEnds)
{
    auto node = makeNode();
    std::vector<int> log;
    int frame = 0;
    run(node, Sequence::create(CallFunc::create([&] { log.push_back(frame); }), DelayTime::create(0.1f),
                               CallFunc::create([&] { log.push_back(frame); }),
                               CallFunc::create([&] { log.push_back(frame); }), DelayTime::create(0.05f),
                               CallFunc::create([&] { log.push_back(frame); })));
    for (frame = 1; frame <= 12; ++frame)
        step();
    EXPECT_EQ(log, (std::vector<int>{1, 7, 7, 10}));
}

TEST_F(TimingTest, RepeatRunsExactlyNTimesAndCarriesLeftoverTime)
{
    auto node = makeNode();
    run(node, Repeat::create(MoveBy::create(0.1f, Vec2(10.f, 0.f)), 3));
    step();
    step(1, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 25.f, 1e-4); // two runs and half of the third
    step(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30.f);   // not 35: the third run is the last
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, RepeatedCallsFallOnTheirFrames)
{
    struct Case { float dt; std::vector<int> callSteps; };
    const Case cases[] = {
        {kFrame, {7, 13, 19}}, // 0.1 s is six frames
        {0.25f, {2, 2, 3}},    // two runs in one frame, then the last
        {1.f, {2, 2, 2}},      // one long frame runs everything
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt);
        auto node = makeNode();
        std::vector<int> calls;
        int current = 0;
        run(node, Repeat::create(Sequence::create(DelayTime::create(0.1f),
                                                  CallFunc::create([&] { calls.push_back(current); })),
                                 3));
        for (current = 1; current <= 25 && node->getNumberOfRunningActions() > 0; ++current)
            step(1, c.dt);
        EXPECT_EQ(calls, c.callSteps);
        EXPECT_EQ(current - 1, c.callSteps.back()); // removed on the step of its last call
    }
}

TEST_F(TimingTest, RepeatOfInstantsAndZeroTimes)
{
    auto node = makeNode();
    int calls = 0;
    run(node, Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    run(node, Repeat::create(MoveBy::create(1.f, Vec2(10.f, 0.f)), 0));
    step();
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, SpawnLastsItsLongestActionAndEndsShorterOnesOnTime)
{
    auto node = makeNode();
    bool shortDone = false;
    run(node, Spawn::create(Sequence::create(MoveBy::create(0.2f, Vec2(20.f, 0.f)),
                                             CallFunc::create([&] { shortDone = true; })),
                            RotateBy::create(0.5f, 100.f)));
    step();
    step(1, 0.1f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
    EXPECT_NEAR(node->getRotation(), 20.f, 1e-4);
    EXPECT_FALSE(shortDone);
    step(1, 0.2f);
    EXPECT_TRUE(shortDone);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.f); // stays at its end while the other action goes on
    EXPECT_NEAR(node->getRotation(), 60.f, 1e-4);
    step(1, 0.2f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getRotation(), 100.f);
}

TEST_F(TimingTest, RepeatForeverCarriesTimeAcrossRuns)
{
    auto node = makeNode();
    int ends = 0;
    run(node, RepeatForever::create(Sequence::create(MoveBy::create(0.1f, Vec2(10.f, 0.f)),
                                                     CallFunc::create([&] { ++ends; }))));
    step();
    step(1, 0.25f);
    EXPECT_EQ(ends, 2);
    EXPECT_NEAR(node->getPositionX(), 25.f, 1e-3);
    for (int i = 0; i < 60; ++i)
        step();
    EXPECT_EQ(ends, 12); // 0.25 + 1.0 s: 12 whole runs
    EXPECT_NEAR(node->getPositionX(), 125.f, 1e-2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(TimingTest, RepeatForeverOfAZeroLengthActionRunsOncePerFrame)
{
    auto node = makeNode();
    int calls = 0;
    run(node, RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }))));
    step(5);
    EXPECT_EQ(calls, 5);
}

// The menu screens pulse a node forever and drift clouds with long sequences; the loop must not drift off
// its period over minutes of frames.
TEST_F(TimingTest, LongRunningLoopStaysOnItsPeriod)
{
    auto node = makeNode();
    int ends = 0;
    run(node, RepeatForever::create(Sequence::create(ScaleTo::create(1.f, 1.01f), ScaleTo::create(1.f, 1.f),
                                                     CallFunc::create([&] { ++ends; }))));
    step(1 + 60 * 600); // ten minutes at 60 Hz
    EXPECT_EQ(ends, 300);
}
