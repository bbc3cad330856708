// Order of work inside a frame, interval timers, unscheduling from callbacks and pausing.
#include "CoreFixture.h"

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace engine;
using coretest::DirectorTest;
using coretest::Journal;
using coretest::kDt;
using coretest::RecordingNode;

namespace {

// An endless action that notes each step, so the frame order can be read off the journal.
class StepRecorder : public Action {
public:
    explicit StepRecorder(Journal* journal) : m_journal(journal) {}
    static StepRecorder* create(Journal* journal)
    {
        auto* action = new StepRecorder(journal);
        action->autorelease();
        return action;
    }
    void step(float) override { m_journal->push_back("action"); }
    // Never done, so the action manager keeps stepping it for as long as its target runs.
    bool isDone() const override { return false; }
    Action* clone() const override { return create(m_journal); }

private:
    // Borrowed and shared with clones, so the journal has to outlive every recorder that may still
    // step.
    Journal* m_journal;
};

class SchedulerTest : public DirectorTest {
protected:
    // Starts an empty scene first, so that nodes the tests add to it are running at once and their
    // timers are not held back.
    Scene* run()
    {
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        return scene;
    }
};

} // namespace

TEST_F(SchedulerTest, FrameRunsActionsThenUpdatesByPriorityThenTimers)
{
    Scene* scene = run();
    auto* late = RecordingNode::create("late", &journal);
    auto* early = RecordingNode::create("early", &journal);
    auto* same = RecordingNode::create("same", &journal);
    scene->addChild(late);
    scene->addChild(early);
    scene->addChild(same);
    late->schedule([&](float) { journal.push_back("timer1"); }, "t1");
    late->scheduleUpdateWithPriority(5);
    early->scheduleUpdateWithPriority(-3);
    same->scheduleUpdateWithPriority(5); // equal priority: in order of scheduling
    early->schedule([&](float) { journal.push_back("timer2"); }, "t2");
    // Started last but expected first in the journal, which shows that the phases of a frame, not
    // the order of registration, decide.
    same->runAction(StepRecorder::create(&journal));
    // Drops the enter hooks that addChild recorded, leaving just the one frame.
    journal.clear();

    director()->mainLoop(kDt);
    // Drawing follows the scheduler: the scene is walked after all of the frame's work.
    const Journal expected{"action", "early.update", "late.update", "same.update", "timer1", "timer2",
                           "late.draw", "early.draw", "same.draw"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SchedulerTest, ChangingPriorityMovesTheUpdate)
{
    Scene* scene = run();
    auto* a = RecordingNode::create("a", &journal);
    auto* b = RecordingNode::create("b", &journal);
    scene->addChild(a);
    scene->addChild(b);
    a->scheduleUpdateWithPriority(0);
    b->scheduleUpdateWithPriority(1);
    // Scheduling again moves the existing entry instead of adding a second: b goes from 1 to -1
    // and so passes a at 0.
    b->scheduleUpdateWithPriority(-1);
    journal.clear();
    director()->mainLoop(kDt);
    EXPECT_EQ(journal[0], "b.update");
    EXPECT_EQ(journal[1], "a.update");
}

// frames is how many frames are run before the calls are counted. A delay postpones the first
// call, and an interval of 0 means every frame.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    int expectedCalls;
};

class TimerCountTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerCountTest, FiresTheExpectedNumberOfTimes)
{
    const TimerCase& c = GetParam();
    Scene* scene = run();
    int calls = 0;
    scene->schedule([&](float) { ++calls; }, "timer", c.interval, c.repeat, c.delay);
    frames(c.frames);
    EXPECT_EQ(calls, c.expectedCalls) << c.name;
}

// At 60 fps, 60 frames make one second, so an interval of 0.05 fires 20 times, and 5 seconds fit
// twice into 12. A delay of 3 seconds is 180 frames; the two rows test 179 and 181, one frame to
// either side, so that float rounding in the summed time cannot decide the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerCountTest,
    ::testing::Values(
        // Faster than the frame: once per frame, the lag is not replayed.
        TimerCase{"hundredthAt60fps", 0.01f, kRepeatForever, 0.f, 60, 60},
        TimerCase{"everyFrame", 0.f, kRepeatForever, 0.f, 10, 10},
        // 0.05 s is three frames at 60 fps; float sums of 1/60 must not slip a frame.
        TimerCase{"twentiethAt60fps", 0.05f, kRepeatForever, 0.f, 60, 20},
        TimerCase{"fiveSecondsOverTwelve", 5.f, kRepeatForever, 0.f, 12 * 60, 2},
        // `repeat` extra calls after the first.
        TimerCase{"repeatTwice", 0.f, 2, 0.f, 10, 3},
        TimerCase{"onceAfterThreeSeconds", 0.f, 0, 3.f, 179, 0},
        TimerCase{"onceAfterThreeSecondsDue", 0.f, 0, 3.f, 181, 1}),
    [](const ::testing::TestParamInfo<TimerCase>& param) { return std::string(param.param.name); });

TEST_F(SchedulerTest, CallbackGetsTheTimeSinceItsLastCall)
{
    Scene* scene = run();
    std::vector<float> seen;
    scene->schedule([&](float dt) { seen.push_back(dt); }, "timer", 0.05f);
    // Six frames are 0.1 s, enough for two calls. Each must be given the three frames it waited
    // for, about 0.05, and not the length of the last frame.
    frames(6);
    // Must be an ASSERT, because the checks after it index into the vector.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 0.05f, 1e-4f);
    EXPECT_NEAR(seen[1], 0.05f, 1e-4f);
}

TEST_F(SchedulerTest, UnschedulingFromInsideCallbacksIsSafe)
{
    Scene* scene = run();
    int selfCalls = 0;
    int otherCalls = 0;
    // The first timer stops itself and the one after it in the same frame.
    scene->schedule(
        [&](float) {
            ++selfCalls;
            scene->unschedule("self");
            // This entry is due later in the same pass, so removing it has to take effect at once
            // and not on the next frame.
            scene->unschedule("other");
        },
        "self");
    scene->schedule([&](float) { ++otherCalls; }, "other");
    frames(3);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0);
    EXPECT_FALSE(scene->isScheduled("self"));
}

TEST_F(SchedulerTest, OneShotReArmedFromItsOwnCallbackStartsAFreshDelay)
{
    Scene* scene = run();
    std::vector<std::uint64_t> firedAt;
    // The finished run must neither remove the new timer nor skip its delay (three frames each time).
    std::function<void(float)> once = [&](float) {
        firedAt.push_back(director()->getTotalFrames());
        // Re-arms under the key that is firing right now. The lambda refers to `once` itself, so
        // that variable must stay alive while the timer can still fire.
        scene->scheduleOnce(once, "again", 0.05f);
    };
    scene->scheduleOnce(once, "again", 0.05f);
    frames(9);
    // The delay of 0.05 s is three frames, so the calls come in the third, sixth and ninth; the
    // frame counter still reads one less during each.
    EXPECT_EQ(firedAt, (std::vector<std::uint64_t>{2, 5, 8}));
}

TEST_F(SchedulerTest, ReschedulingARunningTimerChangesItsInterval)
{
    Scene* scene = run();
    int calls = 0;
    scene->schedule([&](float) { ++calls; }, "timer", 1.f);
    frames(1);
    // The same key replaces both callback and interval. Adding 10 tells the new callback from the
    // old: two frames give 20, and any call of the old one would spoil the sum.
    scene->schedule([&](float) { calls += 10; }, "timer", 0.f);
    frames(2);
    EXPECT_EQ(calls, 20);
}

TEST_F(SchedulerTest, EntriesAddedDuringAFrameStartOnTheNext)
{
    Scene* scene = run();
    auto* node = RecordingNode::create("node", &journal);
    scene->addChild(node);
    scene->schedule(
        [&](float) {
            node->scheduleUpdate();
            node->schedule([&](float) { journal.push_back("added"); }, "added");
            // Without this the second frame would run the adder again and schedule both entries
            // anew.
            scene->unschedule("adder");
        },
        "adder");
    journal.clear();
    director()->mainLoop(kDt);
    EXPECT_EQ(journal, (Journal{"node.draw"}));
    journal.clear();
    director()->mainLoop(kDt);
    EXPECT_EQ(journal, (Journal{"node.update", "added", "node.draw"}));
}

TEST_F(SchedulerTest, UnscheduleUpdateFromInsideUpdate)
{
    class OneShot : public Node {
    public:
        int calls = 0;
        void update(float) override
        {
            ++calls;
            unscheduleUpdate();
        }
    };
    Scene* scene = run();
    auto* node = new OneShot();
    node->autorelease();
    scene->addChild(node);
    node->scheduleUpdate();
    frames(3);
    // The node can still be read here because the scene keeps it alive after the pool has let go.
    EXPECT_EQ(node->calls, 1);
}

TEST_F(SchedulerTest, NodeRemovedByAnEarlierUpdateIsNotCalled)
{
    Scene* scene = run();
    auto* victim = RecordingNode::create("victim", &journal);
    scene->addChild(victim);
    scene->schedule([&](float) {}, "keep");
    // Scheduled before the remover but with a higher number, so the remover at 0 runs first and
    // the victim's update would come later in the same frame.
    victim->scheduleUpdateWithPriority(10);
    class Remover : public Node {
    public:
        Node* victim = nullptr;
        void update(float) override
        {
            if (victim) {
                victim->removeFromParent(); // frees it: the scene held the only reference
                // Cleared so that the second frame does not reach through a pointer to a node that
                // is gone by then.
                victim = nullptr;
            }
        }
    };
    auto* remover = new Remover();
    remover->autorelease();
    remover->victim = victim;
    scene->addChild(remover);
    remover->scheduleUpdateWithPriority(0);
    journal.clear();
    frames(2);
    // Counts one entry instead of comparing the whole journal, which also receives the victim's
    // exit hooks.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "victim.update"), 0);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(SchedulerTest, PausedDirectorStillDrawsButDoesNotTick)
{
    Scene* scene = run();
    auto* node = RecordingNode::create("node", &journal);
    scene->addChild(node);
    node->scheduleUpdate();
    int timer = 0;
    node->schedule([&](float) { ++timer; }, "timer");
    node->runAction(StepRecorder::create(&journal));

    director()->pause();
    journal.clear();
    frames(2);
    EXPECT_EQ(journal, (Journal{"node.draw", "node.draw"}));
    EXPECT_EQ(timer, 0);

    director()->resume();
    journal.clear();
    frames(1);
    EXPECT_EQ(journal, (Journal{"action", "node.update", "node.draw"}));
    // One call and not three: the time spent paused is not made up for.
    EXPECT_EQ(timer, 1);
}

TEST_F(SchedulerTest, NodesOutsideARunningSceneAreHeld)
{
    Scene* scene = run();
    // Without a parent only this holder keeps the node alive once the pool lets go at the end of
    // the first frame.
    RefPtr<Node> node(Node::create());
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "timer");
    frames(2);
    EXPECT_EQ(calls, 0); // not running yet
    scene->addChild(node);
    frames(2);
    EXPECT_EQ(calls, 2);
    scene->removeChild(node, false); // leaves, keeps its timer for a later return
    frames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(node->isScheduled("timer"));
    scene->addChild(node);
    frames(1);
    // One more frame adds exactly one call, so the two frames spent outside the scene were not
    // saved up.
    EXPECT_EQ(calls, 3);
    scene->removeChild(node); // cleanup: the timer is gone
    EXPECT_FALSE(node->isScheduled("timer"));
}

TEST_F(SchedulerTest, TimeScaleStretchesTime)
{
    Scene* scene = run();
    int calls = 0;
    scene->schedule([&](float) { ++calls; }, "timer", 0.1f);
    director()->getScheduler()->setTimeScale(0.5f);
    // Twelve frames are 0.2 s, halved to 0.1 s of scaled time, so the timer fires once where it
    // would otherwise fire twice.
    frames(12);
    EXPECT_EQ(calls, 1);
}
