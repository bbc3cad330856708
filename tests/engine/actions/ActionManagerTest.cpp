// The action manager: order of stepping, ownership, tags, pausing, and changes made from inside call-backs.
#include "ActionTestSupport.h"

#include "engine/Action.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

class ActionManagerTest : public actiontest::ActionTest {};

/// Counts how often the manager stops it; done after `steps` steps.
class ProbeAction : public Action {
public:
    // The result is autoreleased: unless the manager or a RefPtr takes it, it goes with the next
    // drain. The counter is only pointed to and has to outlive the probe and its clones.
    static ProbeAction* create(int steps, int* stops)
    {
        auto* probe = new ProbeAction();
        probe->m_left = steps;
        probe->m_stops = stops;
        probe->autorelease();
        return probe;
    }
    // Counts calls and ignores the time passed, so a probe ends after an exact number of steps
    // whatever the frame length.
    void step(float) override { --m_left; }
    bool isDone() const override { return m_left <= 0; }
    void stop() override
    {
        // Counts every call, so a test can notice an action that is stopped twice as well as one
        // that is never stopped.
        ++*m_stops;
        Action::stop();
    }
    // The copy starts with the steps that are left, not the number first given, and adds to the
    // same counter.
    ProbeAction* clone() const override { return create(m_left, m_stops); }

private:
    int m_left = 0;
    int* m_stops = nullptr;
};

// The name is copied into the call-back but the vector is held by reference, so the vector must
// still exist whenever the action is stepped.
CallFunc* record(std::vector<std::string>& order, const std::string& name)
{
    return CallFunc::create([&order, name] { order.push_back(name); });
}

} // namespace

// The node b is created second but gets its action first, so it leads. "b2" is added after "a1"
// and still runs before it, because actions are stepped target by target.
TEST_F(ActionManagerTest, StepsTargetsInOrderOfFirstActionAndActionsInOrderAdded)
{
    auto a = makeNode();
    auto b = makeNode();
    std::vector<std::string> order;
    run(b, RepeatForever::create(Sequence::create(record(order, "b1"))));
    run(a, RepeatForever::create(Sequence::create(record(order, "a1"))));
    run(b, RepeatForever::create(Sequence::create(record(order, "b2"))));
    step(2);
    EXPECT_EQ(order, (std::vector<std::string>{"b1", "b2", "a1", "b1", "b2", "a1"}));
}

TEST_F(ActionManagerTest, RetainsActionAndTargetWhileRunningAndStopsThemAtTheEnd)
{
    auto node = makeNode();
    int stops = 0;
    RefPtr<ProbeAction> probe = ProbeAction::create(2, &stops);
    // Drops the pool's reference, so that the counts below show real owners only: the RefPtr alone
    // for the probe.
    AutoreleasePool::current().drain();
    const unsigned nodeRefs = node->getReferenceCount();
    ASSERT_EQ(probe->getReferenceCount(), 1u);

    // The manager takes one reference to the action and one to the target.
    run(node, probe);
    EXPECT_EQ(node->getReferenceCount(), nodeRefs + 1);
    EXPECT_EQ(probe->getReferenceCount(), 2u);
    EXPECT_EQ(probe->getTarget(), node.get());

    step();
    EXPECT_EQ(stops, 0);
    // The second step uses up the probe. In that same step it is stopped once, loses its target,
    // and its node leaves the manager.
    step();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(probe->getTarget(), nullptr);
    EXPECT_EQ(manager().getNumberOfTargets(), 0u);
    AutoreleasePool::current().drain(); // the manager's references end with the frame
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    EXPECT_EQ(node->getReferenceCount(), nodeRefs);
}

// Game code often stops actions of a node that nothing else owns any more, from that node's own methods.
TEST_F(ActionManagerTest, StoppingTheLastActionKeepsTheTargetUntilTheFrameEnds)
{
    // Raw pointers on purpose: a RefPtr here would keep the node alive and hide what the test is
    // about.
    Node* node = Node::create();
    Action* move = MoveBy::create(1.f, Vec2(1.f, 0.f));
    move->setTag(3);
    run(node, move);
    AutoreleasePool::current().drain(); // only the manager owns node and move now
    // Removes the last action, and with it the manager's reason to own the node. The lines that
    // follow still use both objects, so the release has to wait for the next drain.
    node->stopActionByTag(3);
    EXPECT_EQ(move->getTag(), 3);       // both still usable: the sanitizer build would catch a free
    node->setPosition(1.f, 2.f);
    AutoreleasePool::current().drain();
}

TEST_F(ActionManagerTest, ATargetOnlyHeldByItsActionsLivesUntilTheyEnd)
{
    bool called = false;
    Node* node = Node::create();
    run(node, Sequence::create(DelayTime::create(0.05f), CallFuncN::create([&](Node* n) {
                                   // Reading the reference count touches the node's own memory, so
                                   // a target freed too early would be noticed here.
                                   called = n == node && n->getReferenceCount() >= 1;
                               })));
    AutoreleasePool::current().drain(); // the manager is now the only owner
    // Five frames are a start frame and four more, about 0.067 s, which is enough to pass the
    // delay of 0.05 s.
    step(5);
    EXPECT_TRUE(called);
    EXPECT_EQ(manager().getNumberOfTargets(), 0u); // freed; the sanitizer build checks the memory side
}

// A tag need not be unique. The same tag is given to two actions of one node and to one of
// another, to show that a search stays within its node and takes the action added first.
TEST_F(ActionManagerTest, TagsFindAndStopTheFirstMatch)
{
    auto node = makeNode();
    auto other = makeNode();
    Action* first = MoveBy::create(1.f, Vec2(1.f, 0.f));
    Action* second = MoveBy::create(1.f, Vec2(1.f, 0.f));
    Action* elsewhere = MoveBy::create(1.f, Vec2(1.f, 0.f));
    first->setTag(7);
    second->setTag(7);
    elsewhere->setTag(7);
    run(node, first);
    run(node, second);
    run(other, elsewhere);

    EXPECT_EQ(node->getActionByTag(7), first);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    // Removes one match per call, so the second action with tag 7 keeps running.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), second);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(first->getTarget(), nullptr); // stopped on removal
    node->stopAction(second);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getActionByTag(7), elsewhere);
    node->stopActionByTag(7); // none left: no-op
    other->stopAllActions();
    EXPECT_EQ(manager().getNumberOfTargets(), 0u);
}

TEST_F(ActionManagerTest, PausedTargetsHoldTheirActions)
{
    auto node = makeNode();
    // The last argument adds the target already paused.
    manager().addAction(MoveBy::create(1.f, Vec2(60.f, 0.f)), node, true);
    step(30);
    EXPECT_EQ(node->getPositionX(), 0.f);
    manager().resumeTarget(node);
    // Frames spent paused do not count: the action only starts now. One start frame and 30 more
    // make 0.5 s, half of the way to 60.
    step(31);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
    manager().pauseTarget(node);
    EXPECT_TRUE(manager().isTargetPaused(node));
    step(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3);
}

TEST_F(ActionManagerTest, BadArgumentsAreLoggedAndIgnored)
{
    LogCapture capture;
    auto node = makeNode();
    Action* move = MoveBy::create(1.f, Vec2(1.f, 0.f));
    manager().addAction(nullptr, node, false);
    // The refused call must leave the action unused, since the next line runs the same object.
    manager().addAction(move, nullptr, false);
    run(node, move);
    run(node, move); // already running
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // One line each for the null action, the null target and the second run of the same action.
    // The calls further down come after this count and only have to be harmless.
    EXPECT_EQ(capture.lines().size(), 3u);
    EXPECT_TRUE(capture.contains("already running"));
    manager().removeAction(nullptr);
    manager().removeAllActionsFromTarget(nullptr);
    // The factories answer a null action with null, so no composite with a hole in it can reach
    // the manager.
    EXPECT_EQ(Sequence::create({nullptr}), nullptr);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
}

TEST_F(ActionManagerTest, CallBackCanStopItsOwnSequence)
{
    auto node = makeNode();
    bool after = false;
    int stops = 0;
    run(node, ProbeAction::create(100, &stops));
    // The call-back stops the sequence while that sequence is being stepped. The next call-back is
    // instant and would follow in the same step, so the sequence has to notice that it was stopped
    // before it moves on.
    run(node, Sequence::create(CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                               CallFunc::create([&] { after = true; }), MoveBy::create(1.f, Vec2(5.f, 0.f))));
    step(3);
    EXPECT_FALSE(after);
    // The probe needs 100 steps to end by itself and gets at most 3, so this one stop can only
    // come from stopAllActions.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(node->getPositionX(), 0.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, CallBackCanStopTheCurrentActionByPointerAndOthersOfTheTarget)
{
    auto node = makeNode();
    auto other = makeNode();
    std::vector<std::string> order;
    // Declared before the sequence is built because the call-back captures the variable by
    // reference. It is still null at that moment and holds the sequence by the time the call-back
    // runs.
    Action* self = nullptr;
    self = Sequence::create(record(order, "first"), CallFunc::create([&] {
                                node->stopAction(self);
                                other->stopAllActions();
                            }),
                            record(order, "never"));
    run(node, self);
    run(node, RepeatForever::create(Sequence::create(record(order, "later"))));
    run(other, RepeatForever::create(Sequence::create(record(order, "other"))));
    step(2);
    // Removing the action being stepped must not make the manager skip the one after it, so
    // "later" runs in both frames. "other" never appears, because its target comes after this node
    // and is stopped before its first turn.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "later", "later"}));
}

TEST_F(ActionManagerTest, CallBackThatRemovesItsNodeFromTheTreeEndsTheSequence)
{
    RefPtr<Node> parent = makeNode();
    Node* child = Node::create();
    parent->addChild(child);
    bool after = false;
    run(child, Sequence::create(DelayTime::create(0.02f), RemoveSelf::create(),
                                CallFunc::create([&] { after = true; })));
    AutoreleasePool::current().drain(); // parent and manager own the child
    // A start frame and two more make 0.033 s, past the delay of 0.02 s. Without the stop, the
    // call-back after RemoveSelf would run in that same step.
    step(3);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_FALSE(after); // removal with cleanup stopped the sequence
    EXPECT_EQ(manager().getNumberOfTargets(), 0u);
}

TEST_F(ActionManagerTest, ActionsAddedFromACallBackStartNextFrame)
{
    auto node = makeNode();
    auto late = makeNode();
    std::vector<std::string> order;
    run(node, Sequence::create(CallFunc::create([&] {
        // The node still has its outer sequence when this is added, so it keeps its place ahead of
        // the other target, which joins as a new one.
        run(node, Sequence::create(record(order, "same target")));
        run(late, Sequence::create(record(order, "new target")));
    })));
    step();
    // Neither action may run in the frame that added it, whether its target was already known to
    // the manager or not.
    EXPECT_TRUE(order.empty());
    step();
    EXPECT_EQ(order, (std::vector<std::string>{"same target", "new target"}));
}

TEST_F(ActionManagerTest, StoppedActionCanRunAgainAndCloneRunsAlongside)
{
    auto node = makeNode();
    // The RefPtr keeps the action alive after its first run ends, so that the same object can be
    // run again.
    RefPtr<Action> move = MoveBy::create(0.1f, Vec2(10.f, 0.f));
    run(node, move);
    run(node, move->clone());
    // A start frame and six more make the 0.1 s of the move.
    step(7);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.f); // both moves start at 0: the later update wins
    // The second run takes its start from where the node is now, at 10, so it ends at 20 and does
    // not repeat the first path.
    run(node, move);
    step(7);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20.f);
}

// Through the director: a node outside the running scene holds its actions until it joins, and leaving the scene
// pauses them again. Actions are ticked before the frame's per-frame updates.
TEST_F(ActionManagerTest, NodesRunActionsOnlyWhileInTheRunningScene)
{
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    RefPtr<Node> node = makeNode();
    // Added before the node has a scene, so the action is registered but must not advance during
    // the ten frames below.
    node->runAction(MoveBy::create(0.5f, Vec2(30.f, 0.f)));
    for (int i = 0; i < 10; ++i)
        director->mainLoop(actiontest::kFrame);
    EXPECT_EQ(node->getPositionX(), 0.f);

    director->getRunningScene()->addChild(node);
    for (int i = 0; i < 16; ++i) // start frame + 15 frames = 0.25 s
        director->mainLoop(actiontest::kFrame);
    // 0.25 s of the 0.5 s move is half of 30. The ten frames before joining have not counted.
    EXPECT_NEAR(node->getPositionX(), 15.f, 1e-3);

    // Without cleanup the action is only held, which is why it is still counted as running at the
    // end. Removal with cleanup would have stopped it.
    node->removeFromParentAndCleanup(false);
    for (int i = 0; i < 30; ++i)
        director->mainLoop(actiontest::kFrame);
    EXPECT_NEAR(node->getPositionX(), 15.f, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}
