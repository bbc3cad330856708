// Touch routing: priority, claiming, swallowing, all-touches sets, changes during dispatch, and layers.
#include "CoreFixture.h"

#include "engine/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;
using coretest::DirectorTest;
using coretest::Journal;
using coretest::kDt;

namespace {

// A targeted handler whose answer to a began is fixed when it is built. Every call leaves an entry
// made of name, event and touch id, such as "top.began#0", so one journal shows the order across
// several handlers.
class Handler : public TargetedTouchDelegate {
public:
    Handler(std::string name, Journal* journal, bool claims = true)
        : m_name(std::move(name)), m_journal(journal), m_claims(claims)
    {
    }
    bool onTouchBegan(Touch* touch) override
    {
        note("began", touch);
        // Runs after the entry is written, so the handler's own began comes before anything the
        // hook causes. The hook may change registrations but must not destroy this handler,
        // because m_claims is read afterwards.
        if (onBegan) {
            onBegan();
        }
        return m_claims;
    }
    void onTouchMoved(Touch* touch) override { note("moved", touch); }
    void onTouchEnded(Touch* touch) override { note("ended", touch); }
    void onTouchCancelled(Touch* touch) override { note("cancelled", touch); }
    std::function<void()> onBegan;

private:
    void note(const char* what, Touch* touch)
    {
        m_journal->push_back(m_name + "." + what + "#" + std::to_string(touch->id));
    }
    std::string m_name;
    // Borrowed from the test, which must keep the journal alive while the handler can be called.
    Journal* m_journal;
    bool m_claims;
};

// Writes one entry per call, not per touch: a set holding touches 0 and 1 gives "all.began#0#1",
// so the journal also shows how touches were grouped.
class SetHandler : public StandardTouchDelegate {
public:
    SetHandler(std::string name, Journal* journal) : m_name(std::move(name)), m_journal(journal) {}
    void onTouchesBegan(const std::vector<Touch*>& touches) override { note("began", touches); }
    void onTouchesMoved(const std::vector<Touch*>& touches) override { note("moved", touches); }
    void onTouchesEnded(const std::vector<Touch*>& touches) override { note("ended", touches); }
    void onTouchesCancelled(const std::vector<Touch*>& touches) override { note("cancelled", touches); }

private:
    void note(const char* what, const std::vector<Touch*>& touches)
    {
        std::string ids;
        for (Touch* t : touches) {
            ids += "#" + std::to_string(t->id);
        }
        m_journal->push_back(m_name + "." + what + ids);
    }
    std::string m_name;
    Journal* m_journal;
};

class TouchTest : public DirectorTest {
protected:
    // Separate from the director's dispatcher and called directly, so events reach the handlers at
    // once without running a frame.
    TouchDispatcher dispatcher;
    // A complete touch with one move of 5 to the right, lifted where the move ended.
    void tap(int id, Vec2 at = Vec2(10.f, 10.f))
    {
        dispatcher.handleTouch(TouchPhase::Began, id, at);
        dispatcher.handleTouch(TouchPhase::Moved, id, at + Vec2(5.f, 0.f));
        dispatcher.handleTouch(TouchPhase::Ended, id, at + Vec2(5.f, 0.f));
    }
};

} // namespace

TEST_F(TouchTest, LowerPriorityIsAskedFirstAndEqualPrioritiesInOrderOfRegistration)
{
    // All three decline, so the touch is offered to every one of them and the full order shows up
    // in the journal.
    Handler late("late", &journal, false), first("first", &journal, false), second("second", &journal, false);
    dispatcher.addTargetedDelegate(&late, 5, false);
    dispatcher.addTargetedDelegate(&first, -1, false);
    dispatcher.addTargetedDelegate(&second, -1, false);
    dispatcher.handleTouch(TouchPhase::Began, 0, Vec2());
    EXPECT_EQ(journal, (Journal{"first.began#0", "second.began#0", "late.began#0"}));
}

TEST_F(TouchTest, ClaimingHandlerGetsMovesAndEndOnly)
{
    Handler claims("claims", &journal, true), declines("declines", &journal, false);
    dispatcher.addTargetedDelegate(&declines, 0, false);
    dispatcher.addTargetedDelegate(&claims, 1, false);
    // The declining handler is asked first and then left out, so the move and the end show up for
    // the claiming one alone.
    tap(3);
    EXPECT_EQ(journal, (Journal{"declines.began#3", "claims.began#3", "claims.moved#3", "claims.ended#3"}));
    EXPECT_EQ(dispatcher.getActiveTouchCount(), 0u);
}

TEST_F(TouchTest, SwallowingHidesTheTouchFromLowerAndStandardHandlers)
{
    Handler top("top", &journal, true), below("below", &journal, true);
    SetHandler all("all", &journal);
    dispatcher.addTargetedDelegate(&top, 0, true);
    dispatcher.addTargetedDelegate(&below, 1, false);
    dispatcher.addStandardDelegate(&all, 0);
    // below would have claimed the touch, but top comes first and swallows it, so neither below
    // nor the standard handler is even told of the began.
    tap(0);
    EXPECT_EQ(journal, (Journal{"top.began#0", "top.moved#0", "top.ended#0"}));

    // Without swallowing, every claimer and the standard handlers see it.
    journal.clear();
    // Adding a delegate that is already registered updates its settings: top appears once per
    // phase below, not twice, and no longer swallows.
    dispatcher.addTargetedDelegate(&top, 0, false);
    tap(1);
    // Within each phase the targeted handlers come first, by priority, and the standard ones
    // follow.
    EXPECT_EQ(journal, (Journal{"top.began#1", "below.began#1", "all.began#1", "top.moved#1", "below.moved#1",
                                "all.moved#1", "top.ended#1", "below.ended#1", "all.ended#1"}));
}

TEST_F(TouchTest, SwallowingOnlyAppliesToTouchesTheHandlerClaimed)
{
    // The top handler claims only touch 0; touch 1 of the same event passes on to the standard handler.
    class Picky : public TargetedTouchDelegate {
    public:
        // The answer is given per touch, so a swallowing handler takes single touches out of a set
        // and not the whole event.
        bool onTouchBegan(Touch* touch) override { return touch->id == 0; }
    } picky;
    SetHandler all("all", &journal);
    dispatcher.addTargetedDelegate(&picky, 0, true);
    dispatcher.addStandardDelegate(&all, 0);
    dispatcher.handleTouches(TouchPhase::Began, {{0, Vec2()}, {1, Vec2()}});
    dispatcher.handleTouches(TouchPhase::Ended, {{0, Vec2()}, {1, Vec2()}});
    // Touch 0 is missing from the end as well: what was swallowed at its began stays hidden until
    // it lifts.
    EXPECT_EQ(journal, (Journal{"all.began#1", "all.ended#1"}));
}

TEST_F(TouchTest, TouchKeepsItsStartAndPreviousLocations)
{
    struct Probe : TargetedTouchDelegate {
        Touch seen;
        bool onTouchBegan(Touch*) override { return true; }
        // Copies the touch, so the checks below do not depend on the dispatcher keeping its own
        // object around.
        void onTouchMoved(Touch* t) override { seen = *t; }
    } probe;
    dispatcher.addTargetedDelegate(&probe, 0, true);
    dispatcher.handleTouch(TouchPhase::Began, 7, Vec2(1.f, 2.f));
    dispatcher.handleTouch(TouchPhase::Moved, 7, Vec2(4.f, 6.f));
    dispatcher.handleTouch(TouchPhase::Moved, 7, Vec2(10.f, 6.f));
    // The start stays at the began while the previous location follows one step behind: the last
    // move went from (4, 6) to (10, 6), a delta of (6, 0).
    EXPECT_EQ(probe.seen.getStartLocation(), Vec2(1.f, 2.f));
    EXPECT_EQ(probe.seen.getPreviousLocation(), Vec2(4.f, 6.f));
    EXPECT_EQ(probe.seen.getDelta(), Vec2(6.f, 0.f));
    // Moves and ends of unknown touches are dropped.
    dispatcher.handleTouch(TouchPhase::Ended, 99, Vec2());
    // Touch 7 is still down: the stray end of touch 99 neither removed it nor added an entry of
    // its own.
    EXPECT_EQ(dispatcher.getActiveTouchCount(), 1u);
    dispatcher.cancelAllTouches();
    EXPECT_EQ(dispatcher.getActiveTouchCount(), 0u);
}

TEST_F(TouchTest, HandlersAddedDuringDispatchWaitForTheNextEvent)
{
    Handler newcomer("newcomer", &journal, false);
    Handler adder("adder", &journal, false);
    // With priority -10 the newcomer sorts ahead of the adder, so the list changes before the
    // position the dispatch has reached.
    adder.onBegan = [&] { dispatcher.addTargetedDelegate(&newcomer, -10, false); };
    dispatcher.addTargetedDelegate(&adder, 0, false);
    dispatcher.handleTouch(TouchPhase::Began, 0, Vec2());
    EXPECT_EQ(journal, (Journal{"adder.began#0"}));
    journal.clear();
    // Keeps the second began from registering the newcomer once more.
    adder.onBegan = nullptr;
    dispatcher.handleTouch(TouchPhase::Began, 1, Vec2());
    EXPECT_EQ(journal, (Journal{"newcomer.began#1", "adder.began#1"}));
}

TEST_F(TouchTest, HandlerRemovedDuringDispatchIsNotCalledAgain)
{
    // The removed handler may already be gone, so it must not see the rest of the event either.
    auto* doomed = new Handler("doomed", &journal, false);
    Handler remover("remover", &journal, false);
    // Unregisters first and deletes second, all while the dispatcher is still going through its
    // handlers. The doomed one has the next priority, so calling it afterwards would touch freed
    // memory.
    remover.onBegan = [&] {
        dispatcher.removeDelegate(doomed);
        delete doomed;
        doomed = nullptr;
    };
    dispatcher.addTargetedDelegate(&remover, 0, false);
    dispatcher.addTargetedDelegate(doomed, 1, false);
    dispatcher.handleTouch(TouchPhase::Began, 0, Vec2());
    EXPECT_EQ(journal, (Journal{"remover.began#0"}));

    // A handler may also remove itself from inside its own call; its claim still swallows the touch, but the
    // moves and the end of that touch go nowhere.
    Handler selfRemover("self", &journal, true);
    selfRemover.onBegan = [&] { dispatcher.removeDelegate(&selfRemover); };
    // At -1 this goes ahead of the remover, which is still registered at 0. The remover stays out
    // of the journal only because the touch is swallowed.
    dispatcher.addTargetedDelegate(&selfRemover, -1, true);
    journal.clear();
    tap(1);
    EXPECT_EQ(journal, (Journal{"self.began#1"}));
    // The removal made during the dispatch has to last after it ends, not just silence the handler
    // for that one event.
    EXPECT_FALSE(dispatcher.isRegistered(&selfRemover));
}

TEST_F(TouchTest, TheRestOfATouchGoesOnlyToTheHandlersGivenItsBegan)
{
    // A dialog takes the finger and closes before it lifts: the screen under it gets no end without a began.
    Handler dialog("dialog", &journal, true);
    SetHandler screen("screen", &journal);
    dispatcher.addTargetedDelegate(&dialog, 0, true);
    dispatcher.addStandardDelegate(&screen, 0);
    dispatcher.handleTouch(TouchPhase::Began, 0, Vec2());
    // Touch 0 is still down here. The screen never got its began, so the move and the end that
    // follow leave no entry at all.
    dispatcher.removeDelegate(&dialog);
    dispatcher.handleTouch(TouchPhase::Moved, 0, Vec2(5.f, 0.f));
    dispatcher.handleTouch(TouchPhase::Ended, 0, Vec2(5.f, 0.f));
    // A handler registered while a finger is down gets nothing of that finger, and the next finger whole.
    SetHandler late("late", &journal);
    dispatcher.handleTouch(TouchPhase::Began, 1, Vec2());
    dispatcher.addStandardDelegate(&late, 0);
    dispatcher.handleTouch(TouchPhase::Ended, 1, Vec2());
    tap(2);
    // A finger whose end got lost starts over: whoever had it before has to be given the new began.
    Handler taker("taker", &journal, true);
    dispatcher.handleTouch(TouchPhase::Began, 3, Vec2());
    // Registered while finger 3 is down and already known to screen and late. Its priority of -1
    // and its swallowing let it take the restarted touch before they see it.
    dispatcher.addTargetedDelegate(&taker, -1, true);
    dispatcher.handleTouch(TouchPhase::Began, 3, Vec2());
    dispatcher.handleTouch(TouchPhase::Ended, 3, Vec2());
    // Touch 0 appears only in the dialog's began, and touch 1 never reaches late. For touch 3 the
    // first began went to screen and late, but the end goes only to taker, which claimed the
    // second one.
    EXPECT_EQ(journal, (Journal{"dialog.began#0", "screen.began#1", "screen.ended#1", "screen.began#2", "late.began#2",
                                "screen.moved#2", "late.moved#2", "screen.ended#2", "late.ended#2", "screen.began#3",
                                "late.began#3", "taker.began#3", "taker.ended#3"}));
    EXPECT_EQ(dispatcher.getActiveTouchCount(), 0u);
}

namespace {

// A layer that records both the single-touch and the set callbacks, so the journal shows which of
// the two modes it was registered in.
class TouchLayer : public Layer {
public:
    static TouchLayer* create(const std::string& name, Journal* journal)
    {
        auto* layer = new TouchLayer();
        layer->init();
        layer->setName(name);
        // Has to be set before any input arrives, since note() uses the pointer without a check.
        layer->m_journal = journal;
        layer->autorelease();
        return layer;
    }
    bool onTouchBegan(Touch* t) override
    {
        note("began#" + std::to_string(t->id));
        return true;
    }
    void onTouchEnded(Touch* t) override { note("ended#" + std::to_string(t->id)); }
    // Notes the size of the set and not the ids: "set.began#2" means two touches, unlike the
    // entries of SetHandler.
    void onTouchesBegan(const std::vector<Touch*>& ts) override { note("set.began#" + std::to_string(ts.size())); }
    void onKeyBack() override { note("back"); }
    void onKeyMenu() override { note("menu"); }

private:
    void note(const std::string& what) { m_journal->push_back(getName() + "." + what); }
    Journal* m_journal = nullptr;
};

// These tests go through the director: events are pushed, and the next mainLoop hands them to the
// layers.
class LayerInputTest : public DirectorTest {
protected:
};

} // namespace

TEST_F(LayerInputTest, TouchEnabledLayerRegistersWhileRunningAtPriorityZeroSwallowing)
{
    Scene* scene = Scene::create();
    TouchLayer* top = TouchLayer::create("top", &journal);
    TouchLayer* under = TouchLayer::create("under", &journal);
    top->setTouchEnabled(true);
    under->setTouchEnabled(true);
    // under keeps a higher number than top, which stays at the default, so top is asked first and
    // its swallowing leaves nothing for under.
    under->setTouchPriority(1);
    scene->addChild(under);
    scene->addChild(top);
    TouchDispatcher* dispatcher = director()->getTouchDispatcher();
    // Enabling touch outside a running scene only notes the wish; registration waits until the
    // layer enters. The cast picks the targeted interface, as a layer also has the set callbacks.
    EXPECT_FALSE(dispatcher->isRegistered(static_cast<TargetedTouchDelegate*>(top)));

    director()->runWithScene(scene);
    director()->pushTouchEvent(TouchPhase::Began, 0, Vec2(100.f, 100.f));
    director()->pushTouchEvent(TouchPhase::Ended, 0, Vec2(100.f, 100.f));
    director()->mainLoop(kDt);
    EXPECT_EQ(journal, (Journal{"top.began#0", "top.ended#0"}));

    // Leaving the scene unregisters.
    top->removeFromParent();
    EXPECT_FALSE(dispatcher->isRegistered(static_cast<TargetedTouchDelegate*>(top)));
    journal.clear();
    // With top gone, the same kind of touch now reaches under, which was hidden before.
    director()->pushTouchEvent(TouchPhase::Began, 1, Vec2());
    director()->mainLoop(kDt);
    EXPECT_EQ(journal, (Journal{"under.began#1"}));
}

TEST_F(LayerInputTest, AllAtOnceLayerGetsSetsOfTheTouchesOfAFrame)
{
    Scene* scene = Scene::create();
    TouchLayer* layer = TouchLayer::create("layer", &journal);
    layer->setTouchMode(TouchMode::AllAtOnce);
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    director()->runWithScene(scene);
    director()->pushTouchEvent(TouchPhase::Began, 0, Vec2());
    director()->pushTouchEvent(TouchPhase::Began, 1, Vec2());
    director()->mainLoop(kDt);
    // Two separate pushes of the same phase within one frame arrive as a single set.
    EXPECT_EQ(journal, (Journal{"layer.set.began#2"}));
    // In this mode the layer is not registered as a targeted delegate, so it cannot receive a
    // touch twice.
    EXPECT_FALSE(director()->getTouchDispatcher()->isRegistered(static_cast<TargetedTouchDelegate*>(layer)));
}

TEST_F(LayerInputTest, KeypadLayersGetBackAndMenuWhileRunning)
{
    Scene* scene = Scene::create();
    TouchLayer* first = TouchLayer::create("first", &journal);
    TouchLayer* second = TouchLayer::create("second", &journal);
    TouchLayer* off = TouchLayer::create("off", &journal);
    first->setKeypadEnabled(true);
    second->setKeypadEnabled(true);
    scene->addChild(first);
    scene->addChild(second);
    scene->addChild(off);
    director()->runWithScene(scene);
    director()->pushKeyEvent(KeyCode::Back);
    director()->pushKeyEvent(KeyCode::Menu);
    director()->mainLoop(kDt);
    // Each key goes to all enabled layers, in the order they entered, before the next key is
    // handled. The layer called off never asked for keys and gets none.
    EXPECT_EQ(journal, (Journal{"first.back", "second.back", "first.menu", "second.menu"}));

    journal.clear();
    // Covers both ways to stop getting keys: switching them off while running, and leaving the
    // scene while still enabled.
    first->setKeypadEnabled(false);
    second->removeFromParent();
    director()->pushKeyEvent(KeyCode::Back);
    director()->mainLoop(kDt);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LayerInputTest, LayerRemovedByTheBackKeyOfAnotherIsNotCalled)
{
    // A dialog's back key closes (and frees) the screen layer registered after it; that layer is skipped.
    Scene* scene = Scene::create();
    // Stands for a dialog that closes another layer from inside its own key handler, while the
    // director is still passing the key around.
    class Closer : public Layer {
    public:
        Node* victim = nullptr;
        void onKeyBack() override
        {
            if (victim) {
                victim->removeFromParent();
            }
        }
    };
    auto* closer = new Closer();
    closer->init();
    closer->autorelease();
    closer->setKeypadEnabled(true);
    TouchLayer* victim = TouchLayer::create("victim", &journal);
    victim->setKeypadEnabled(true);
    closer->victim = victim;
    // Added before the victim, so it enters first and is given the key first; the other way round
    // the victim would already have been called.
    scene->addChild(closer);
    scene->addChild(victim);
    director()->runWithScene(scene);
    director()->pushKeyEvent(KeyCode::Back);
    director()->mainLoop(kDt);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(LayerInputTest, LayerWithItsOwnRegistrationIsStillUnregisteredOnExit)
{
    // Menus register themselves with their own priority and swallowing; leaving the scene must still end that.
    class OwnRegistration : public Layer {
    public:
        void registerWithTouchDispatcher() override
        {
            // Passes its own priority of 4 and no swallowing, leaving the layer's own settings out
            // of it. The exit therefore cannot rely on the default registration having been made.
            Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 4, false);
        }
    };
    Scene* scene = Scene::create();
    auto* layer = new OwnRegistration();
    layer->init();
    layer->autorelease();
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    director()->runWithScene(scene);
    TouchDispatcher* dispatcher = director()->getTouchDispatcher();
    // Shows that entering the scene went through the override; without this check the last one
    // could pass with nothing ever registered.
    EXPECT_TRUE(dispatcher->isRegistered(static_cast<TargetedTouchDelegate*>(layer)));
    layer->setTouchPriority(-5); // re-registers through the override
    EXPECT_TRUE(dispatcher->isRegistered(static_cast<TargetedTouchDelegate*>(layer)));
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher->isRegistered(static_cast<TargetedTouchDelegate*>(layer)));
}
