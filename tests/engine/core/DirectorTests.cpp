// The director: screen fitting, scene changes with and without a fade, the frame's order of steps.
#include "CoreFixture.h"

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/InputObserver.h"
#include "engine/Json.h"
#include "engine/NullRenderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/TransitionScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace engine;
using coretest::DirectorTest;
using coretest::Journal;
using coretest::kDt;
using coretest::RecordingNode;
using coretest::RecordingScene;

namespace {

// One row of the screen-fitting table: a frame in pixels with the scale and viewport it must give.
// The name appears in failure messages and as the suffix of the generated test.
struct FrameCase {
    const char* name;
    float frameW, frameH;
    float scale;
    Rect viewport;
};

class ShowAllTest : public DirectorTest, public ::testing::WithParamInterface<FrameCase> {};

} // namespace

// ShowAll takes the smaller of frameW / 540 and frameH / 960 as its scale and centres what is left
// over. For 1920 x 1080 the ratios are 3.56 and 1.125, so the scale is 1.125, the width 540 *
// 1.125 = 607.5 and the left bar (1920 - 607.5) / 2 = 656.25. For 1080 x 2400 they are 2 and 2.5,
// so the bars at top and bottom are (2400 - 1920) / 2 = 240 pixels each.
TEST_P(ShowAllTest, FitsTheDesignAreaAndConvertsFramePixels)
{
    const FrameCase& c = GetParam();
    director()->setDesignResolutionSize(540.f, 960.f, ResolutionPolicy::ShowAll);
    director()->setFrameSize(c.frameW, c.frameH);
    EXPECT_FLOAT_EQ(director()->getFrameScale(), c.scale) << c.name;
    const Rect& vp = director()->getViewport();
    EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-3f) << c.name;
    EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-3f) << c.name;
    EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-3f) << c.name;
    EXPECT_NEAR(vp.size.height, c.viewport.size.height, 1e-3f) << c.name;
    // The bars lie outside the design area, so scenes see the same 540 x 960 whatever the frame's
    // shape.
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0.f, 0.f));
    EXPECT_EQ(director()->getVisibleSize(), Size(540.f, 960.f));
    EXPECT_EQ(director()->getWinSize(), Size(540.f, 960.f));

    // The top-left pixel of the design area is the design point (0, 960); the bottom-right is (540, 0).
    const Vec2 topLeft = director()->convertToDesign(vp.origin);
    EXPECT_NEAR(topLeft.x, 0.f, 1e-3f);
    EXPECT_NEAR(topLeft.y, 960.f, 1e-3f);
    const Vec2 bottomRight = director()->convertToDesign(vp.origin + Vec2(vp.size.width, vp.size.height));
    EXPECT_NEAR(bottomRight.x, 540.f, 1e-3f);
    EXPECT_NEAR(bottomRight.y, 0.f, 1e-3f);
    // A round trip through a point off both centre lines. If just one of the two conversions
    // flipped y, 240 would come back as 720.
    const Vec2 back = director()->convertToFrame(Vec2(135.f, 240.f));
    const Vec2 again = director()->convertToDesign(back);
    EXPECT_NEAR(again.x, 135.f, 1e-3f);
    EXPECT_NEAR(again.y, 240.f, 1e-3f);
}

// The last argument turns each row's name into the test's suffix. Such suffixes must be unique and
// made of letters, digits or underscores, so a new row needs a name like "tallPhone", without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Frames, ShowAllTest,
    ::testing::Values(FrameCase{"exact", 540, 960, 1.f, Rect(0, 0, 540, 960)},
                      FrameCase{"half", 270, 480, 0.5f, Rect(0, 0, 270, 480)},
                      // Wider than 9:16: bars left and right.
                      FrameCase{"landscape", 1920, 1080, 1.125f, Rect(656.25f, 0, 607.5f, 1080)},
                      // Taller than 9:16: bars top and bottom.
                      FrameCase{"tallPhone", 1080, 2400, 2.f, Rect(0, 240, 1080, 1920)}),
    [](const ::testing::TestParamInfo<FrameCase>& param) { return std::string(param.param.name); });

TEST_F(DirectorTest, ZeroFrameSizeFromAMinimisedWindowIsIgnored)
{
    director()->setFrameSize(1080.f, 1920.f);
    // The scale of 2 comes from 1080 / 540 and 1920 / 960. A size of zero must leave it alone,
    // since a scale of 0 would leave no way to turn frame pixels back into design points.
    director()->setFrameSize(0.f, 0.f);
    EXPECT_FLOAT_EQ(director()->getFrameScale(), 2.f);
}

TEST_F(DirectorTest, SceneWrapsAScreensLayerAndStaysEmptyWithoutOne)
{
    Node* layer = Node::create();
    Scene* withLayer = Scene::createWith(layer);
    // ASSERT rather than EXPECT, because the following lines dereference the scene; the count is
    // asserted for the same reason before child 0 is read.
    ASSERT_NE(withLayer, nullptr);
    ASSERT_EQ(withLayer->getChildrenCount(), 1u);
    EXPECT_EQ(withLayer->getChildren()[0], layer);
    EXPECT_EQ(withLayer->getContentSize(), Director::getInstance()->getWinSize());

    // A layer that failed to build still leaves a scene to change to.
    Scene* empty = Scene::createWith(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
}

// runWithScene enters the first scene at once, whereas replaceScene only notes the request and the
// next mainLoop carries it out. The old scene has been exited and cleaned up before the new one
// enters, so without a transition the two are never active together.
TEST_F(DirectorTest, ReplaceWithoutTransitionSwapsBeforeTheFrameDraws)
{
    director()->runWithScene(RecordingScene::create("a", &journal));
    EXPECT_EQ(journal, (Journal{"a.enter", "a.finish"}));
    // Emptied so that the next comparison holds just what the swap records.
    journal.clear();

    auto* b = RecordingScene::create("b", &journal);
    director()->replaceScene(b);
    EXPECT_NE(director()->getRunningScene(), b); // not before the frame
    director()->mainLoop(kDt);
    // There is no "a.draw": the swap comes before the draw, so the frame that was asked for the
    // change already shows the new scene.
    EXPECT_EQ(journal, (Journal{"a.exitStart", "a.exit", "a.cleanup", "b.enter", "b.finish", "b.draw"}));
    EXPECT_EQ(director()->getRunningScene(), b);
}

TEST_F(DirectorTest, FadeRunsTheHooksAtItsStartAndEndAndDrawsTheCover)
{
    // The director is handed the address of a local, so this renderer has to be detached again
    // before the test returns.
    NullRenderer renderer;
    director()->setRenderer(&renderer);
    director()->runWithScene(RecordingScene::create("old", &journal));
    auto* fresh = RecordingScene::create("new", &journal);
    journal.clear();

    // One second is 60 steps of 1/60 s. The frame that starts the fade does not count towards
    // them, because scenes are ticked before the scene change is made; the 15 + 15 + 15 + 14 + 1
    // frames that follow do.
    director()->replaceScene(TransitionFade::create(1.f, fresh));
    director()->mainLoop(kDt);
    // Start of the fade: the old scene is told it is leaving, the new one enters (but is not finished), and the
    // fade draws the old one.
    EXPECT_EQ(journal, (Journal{"old.exitStart", "new.enter", "old.draw"}));
    // While the fade runs, the running scene is the transition itself, not the old scene or the
    // new one.
    auto* fade = dynamic_cast<TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);

    // First half: the old scene under a darkening cover; second half: the new one under a lightening cover.
    journal.clear();
    frames(15);
    EXPECT_EQ(journal.back(), "old.draw");
    // 15 of 60 frames is half way through the first half, so the cover is at 255 * 0.5 = 127.5.
    // The tolerance of 2 takes up rounding and the error of summed time steps.
    EXPECT_NEAR(fade->getCoverOpacity(), 128, 2);
    // The recording scenes add no untextured quads of their own, so the single one counted is the
    // cover.
    EXPECT_EQ(renderer.getUntexturedQuads(), 1u);
    EXPECT_EQ(renderer.getLastQuad()[0].color, Color4B(0, 0, 0, fade->getCoverOpacity()));
    // Corner 2 is the far corner of the design area, which shows that the cover reaches across the
    // whole 540 x 960.
    EXPECT_EQ(renderer.getLastQuad()[2].position, Vec2(540.f, 960.f));
    frames(15);
    // At frame 30 the cover is fully opaque, which hides the switch from one scene to the other.
    EXPECT_EQ(fade->getCoverOpacity(), 255);
    frames(15);
    EXPECT_EQ(journal.back(), "new.draw");
    EXPECT_NEAR(fade->getCoverOpacity(), 128, 2);

    // The end, after 60 frames of 1/60 s: old exits, new finishes, and the new scene runs alone.
    journal.clear();
    // This makes 59 counted frames, one short of the end, so the new scene must not have been
    // finished yet.
    frames(14);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "new.finish"), 0);
    journal.clear();
    director()->mainLoop(kDt);
    // The hooks are split over the fade: "old.exitStart" and "new.enter" ran at its start and must
    // not be repeated here. The old scene is cleaned up before the new one is told it has finished
    // entering.
    EXPECT_EQ(journal, (Journal{"old.exit", "old.cleanup", "new.finish", "new.draw"}));
    EXPECT_EQ(director()->getRunningScene(), fresh);
    journal.clear();
    director()->mainLoop(kDt);
    EXPECT_EQ(journal, (Journal{"new.draw"}));
    // Detached before the local renderer goes out of scope, or the director would be left with a
    // dangling pointer.
    director()->setRenderer(nullptr);
}

TEST_F(DirectorTest, TouchesAreHeldBackWhileAFadeRuns)
{
    // Notes each kind of touch callback, so a move or an end that arrives without its began would
    // show in the journal.
    class Pager : public Layer {
    public:
        Journal* journal = nullptr;
        void onTouchesBegan(const std::vector<Touch*>&) override { journal->push_back("began"); }
        void onTouchesMoved(const std::vector<Touch*>&) override { journal->push_back("moved"); }
        void onTouchesEnded(const std::vector<Touch*>&) override { journal->push_back("ended"); }
    };
    // Two-step construction by hand, as this local class has no create() of its own. After
    // autorelease the test owns nothing; the scene keeps the layer alive once it is added.
    auto* pager = new Pager();
    pager->init();
    pager->autorelease();
    pager->journal = &journal;
    pager->setTouchMode(TouchMode::AllAtOnce);
    pager->setTouchEnabled(true);
    Scene* next = Scene::create();
    next->addChild(pager);
    director()->runWithScene(Scene::create());
    // 0.1 s is six steps of 1/60 s, which the six frames below use up after the frame that starts
    // the fade.
    director()->replaceScene(TransitionFade::create(0.1f, next));
    director()->mainLoop(kDt);
    EXPECT_FALSE(director()->getTouchDispatcher()->isDispatchEvents());
    // Pushing only queues the event. It is taken from the queue in the first of the six frames,
    // while dispatch is still off.
    director()->pushTouchEvent(TouchPhase::Began, 0, Vec2(10.f, 10.f));
    frames(6);
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    // The finger that went down during the fade stays unseen: no moves or end without a began.
    director()->pushTouchEvent(TouchPhase::Moved, 0, Vec2(300.f, 10.f));
    director()->pushTouchEvent(TouchPhase::Ended, 0, Vec2(300.f, 10.f));
    // A new finger with its own id, put down after the fade. It accounts for the single "began",
    // while the move and the end of finger 0 produce nothing.
    director()->pushTouchEvent(TouchPhase::Began, 1, Vec2(10.f, 10.f));
    director()->mainLoop(kDt);
    EXPECT_EQ(journal, (Journal{"began"}));
    // Just finger 1 is being tracked; finger 0 was never registered, so its end had nothing to
    // remove.
    EXPECT_EQ(director()->getTouchDispatcher()->getActiveTouchCount(), 1u);
}

TEST_F(DirectorTest, ReplacingDuringAFadeSnapsItToTheEnd)
{
    director()->runWithScene(RecordingScene::create("a", &journal));
    auto* b = RecordingScene::create("b", &journal);
    director()->replaceScene(TransitionFade::create(1.f, b));
    // One frame starts the fade and nine advance it, so it is 0.15 s into its one second when the
    // next change is asked for.
    frames(10);
    journal.clear();
    director()->replaceScene(RecordingScene::create("c", &journal));
    director()->mainLoop(kDt);
    // The fade is first completed as if its time had run out: a exits and b finishes. Then b
    // leaves like any running scene. In this way b gets its full set of hooks although it was
    // never shown alone, and code that pairs work between them stays balanced.
    EXPECT_EQ(journal, (Journal{"a.exit", "a.cleanup", "b.finish", "b.exitStart", "b.exit", "b.cleanup", "c.enter",
                                "c.finish", "c.draw"}));
    // Completing the fade early must also switch touches back on, or scene c would get no input.
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
}

TEST_F(DirectorTest, DestroyingDuringAFadeEndsBothScenes)
{
    director()->runWithScene(RecordingScene::create("a", &journal));
    director()->replaceScene(TransitionFade::create(1.f, RecordingScene::create("b", &journal)));
    frames(5);
    journal.clear();
    Director::destroyInstance();
    // Both scenes are still entered in mid-fade, so both are exited and cleaned up. The fade is
    // not completed first: b gets no "b.finish", and a had its "a.exitStart" when the fade began.
    EXPECT_EQ(journal, (Journal{"a.exit", "a.cleanup", "b.exit", "b.cleanup"}));
}

TEST_F(DirectorTest, FrameOrderIsInputThenTickThenSceneChangeThenDraw)
{
    Scene* scene = Scene::create();
    class Tapped : public Layer {
    public:
        Journal* journal = nullptr;
        bool onTouchBegan(Touch*) override
        {
            journal->push_back("touch");
            // Returning true claims the touch for this layer.
            return true;
        }
        void update(float) override { journal->push_back("update"); }
        // Asks for a new scene from inside its own draw. The change has to wait, because swapping
        // at once would tear down the scene whose nodes are being drawn.
        void draw(Renderer&, const AffineTransform&) override
        {
            journal->push_back("draw");
            Director::getInstance()->replaceScene(RecordingScene::create("late", journal));
        }
    };
    auto* layer = new Tapped();
    layer->init();
    layer->autorelease();
    layer->journal = &journal;
    layer->setTouchEnabled(true);
    scene->addChild(layer);
    director()->runWithScene(scene);
    layer->scheduleUpdate();
    // A scene change asked for while drawing lands at the frame's end.
    director()->pushTouchEvent(TouchPhase::Began, 0, Vec2(1.f, 1.f));
    director()->mainLoop(kDt);
    // The order shows input before tick and tick before draw. The late scene enters in this frame
    // but has no "late.draw", as the draw was already over. The first scene is a plain Scene and
    // records nothing when it leaves.
    EXPECT_EQ(journal, (Journal{"touch", "update", "draw", "late.enter", "late.finish"}));
    // Starting a scene outside the loop counts no frame; the single mainLoop does.
    EXPECT_EQ(director()->getTotalFrames(), 1u);

    // One asked for in the tick is what that frame draws.
    journal.clear();
    // A delay of 0 fires at the next tick. The scene change follows the tick and precedes the
    // draw, so "late" is gone before it is ever drawn.
    director()->getRunningScene()->scheduleOnce(
        [&](float) { director()->replaceScene(RecordingScene::create("next", &journal)); }, "go", 0.f);
    director()->mainLoop(kDt);
    EXPECT_EQ(journal, (Journal{"late.exitStart", "late.exit", "late.cleanup", "next.enter", "next.finish", "next.draw"}));
}

TEST_F(DirectorTest, AScreenThatAsksToBeReplacedTakesNoMoreInputThatFrame)
{
    // Two taps within one frame on a button that leaves the screen: it acts once, and the second tap waits for
    // the screen that comes next.
    class Leaver : public Layer {
    public:
        Journal* journal = nullptr;
        bool onTouchBegan(Touch*) override { return true; }
        void onTouchEnded(Touch*) override
        {
            journal->push_back("leave");
            Director::getInstance()->replaceScene(RecordingScene::create("next", journal));
        }
        void onKeyBack() override { journal->push_back("back"); }
    };
    // Writes the phase and the finger id as "see phase/id". In the expected strings 0 stands for
    // Began and 2 for Ended.
    class Watcher : public InputObserver {
    public:
        Journal* journal = nullptr;
        void onTouchEvent(TouchPhase phase, int id, const Vec2&) override
        {
            journal->push_back("see " + std::to_string(int(phase)) + "/" + std::to_string(id));
        }
        void onKeyEvent(KeyCode, bool) override { journal->push_back("see key"); }
        void onInputEvent(const InputEvent&) override {}
    } watcher;
    watcher.journal = &journal;
    auto* layer = new Leaver();
    layer->init();
    layer->autorelease();
    layer->journal = &journal;
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    Scene* scene = Scene::create();
    scene->addChild(layer);
    director()->runWithScene(scene);
    director()->addInputObserver(&watcher);
    // Five events for one frame. The second makes the layer ask for the next scene, and that
    // request stops the handling of the three behind it.
    director()->pushTouchEvent(TouchPhase::Began, 0, Vec2(1.f, 1.f));
    director()->pushTouchEvent(TouchPhase::Ended, 0, Vec2(1.f, 1.f));
    director()->pushTouchEvent(TouchPhase::Began, 0, Vec2(1.f, 1.f));
    director()->pushKeyEvent(KeyCode::Back);
    director()->pushTouchEvent(TouchPhase::Ended, 0, Vec2(1.f, 1.f));
    director()->mainLoop(kDt);
    // Those three are not even shown to the observer in this frame; they stay in the queue while
    // the scene changes and draws.
    EXPECT_EQ(journal, (Journal{"see 0/0", "see 2/0", "leave", "next.enter", "next.finish", "next.draw"}));
    journal.clear();
    director()->mainLoop(kDt);
    // The waiting events come out in their old order, now with the next scene running. The journal
    // holds no "leave" or "back", so the layer that left did not hear them.
    EXPECT_EQ(journal, (Journal{"see 0/0", "see key", "see 2/0", "next.draw"}));
    // The observer is a local registered by its address, so it must be taken off the list before
    // it is destroyed.
    director()->removeInputObserver(&watcher);
}

TEST_F(DirectorTest, InputObserversSeeEveryQueuedEventJustBeforeItsDispatch)
{
    class Watcher : public InputObserver {
    public:
        Journal* journal = nullptr;
        void onTouchEvent(TouchPhase phase, int id, const Vec2& at) override
        {
            // The x coordinate is cut to an integer to keep the expected text simple; 10 and 20
            // tell the two touches apart.
            journal->push_back("see " + std::to_string(int(phase)) + "/" + std::to_string(id) + "@" +
                               std::to_string(int(at.x)));
        }
        void onKeyEvent(KeyCode key, bool fromKeyboard) override
        {
            journal->push_back("see key " + std::to_string(int(key)) + (fromKeyboard ? " from a keyboard" : ""));
        }
        void onInputEvent(const InputEvent& event) override
        {
            journal->push_back("see input " + std::to_string(int(event.key)));
        }
    };
    class Tapped : public Layer {
    public:
        Journal* journal = nullptr;
        bool onTouchBegan(Touch*) override
        {
            journal->push_back("began");
            return true;
        }
        void onTouchEnded(Touch*) override { journal->push_back("ended"); }
        void onKeyBack() override { journal->push_back("back"); }
        // Returning true takes the event, so nothing after this layer is offered it.
        bool onInput(const InputEvent& event) override
        {
            journal->push_back("input " + std::to_string(int(event.key)));
            return true;
        }
    };
    auto* layer = new Tapped();
    layer->init();
    layer->autorelease();
    layer->journal = &journal;
    layer->setTouchEnabled(true);
    Scene* scene = Scene::create();
    scene->addChild(layer);
    director()->runWithScene(scene);
    layer->setKeypadEnabled(true);
    Watcher watcher;
    watcher.journal = &journal;
    director()->addInputObserver(&watcher);
    // Added a second time on purpose. Each event below is seen once, so a repeated registration
    // must not lead to double calls.
    director()->addInputObserver(&watcher);
    // Queued before a frame, seen during it, in queue order.
    director()->pushTouchEvent(TouchPhase::Began, 3, Vec2(10.f, 10.f));
    director()->pushKeyEvent(KeyCode::Back);
    InputEvent p;
    p.key = KeyCode::P;
    director()->pushInputEvent(p);
    // The flag reaches the observer, which writes "from a keyboard". The layer's onKeyBack has no
    // parameter for it and notes the same "back" both times.
    director()->pushKeyEvent(KeyCode::Back, true);
    director()->pushTouchEvent(TouchPhase::Ended, 3, Vec2(20.f, 10.f));
    // Nothing is delivered at the time of the push, neither to the observer nor to the layer.
    EXPECT_TRUE(journal.empty());
    director()->mainLoop(kDt);
    const std::string back = std::to_string(int(KeyCode::Back));
    const std::string pKey = std::to_string(int(KeyCode::P));
    // Each "see" stands directly before the handler of the same event. Showing the whole queue to
    // the observer first and dispatching it afterwards would put all the "see" entries at the
    // front.
    EXPECT_EQ(journal, (Journal{"see 0/3@10", "began", "see key " + back, "back", "see input " + pKey, "input " + pKey,
                                "see key " + back + " from a keyboard", "back", "see 2/3@20", "ended"}));
    journal.clear();
    director()->removeInputObserver(&watcher);
    director()->pushTouchEvent(TouchPhase::Began, 3, Vec2(10.f, 10.f));
    director()->mainLoop(kDt);
    // One removal is enough although the observer was added twice.
    EXPECT_EQ(journal, (Journal{"began"}));
}

TEST_F(DirectorTest, WaitingTexturesArePreparedOnePerFrameAfterTheDrawLargestFirst)
{
    // A renderer that notes in the journal what it is asked to prepare.
    class Preparing : public NullRenderer {
    public:
        Journal* journal = nullptr;
        void prepareTexture(Texture2D* texture) override { journal->push_back("prepare " + texture->getKey()); }
    };
    Preparing renderer;
    renderer.journal = &journal;
    director()->setRenderer(&renderer);
    TextureCache* cache = TextureCache::getInstance();
    auto cached = [cache](const char* key, int side) {
        // Four bytes per pixel: the sides 2, 8 and 16 give 16, 256 and 1024 bytes, so the order by
        // size differs from the order in which the textures are asked for.
        Texture2D* texture = Texture2D::createWithPixels(key, side, side, std::vector<std::uint8_t>(std::size_t(side * side * 4)));
        cache->addTexture(key, texture);
        return texture;
    };
    Texture2D* small = cached("small", 2);
    Texture2D* large = cached("large", 8);
    Texture2D* dropped = cached("dropped", 16);
    cache->prepareSoon(small);
    cache->prepareSoon(large);
    cache->prepareSoon(small); // asked twice, prepared once
    cache->prepareSoon(dropped);
    // This one is the largest, so it would have come first had it stayed in the waiting list.
    cache->removeTexture(dropped); // gone from the cache before its turn: never handed out
    director()->runWithScene(RecordingScene::create("scene", &journal));
    journal.clear();
    frames(3);
    // One texture follows each draw, spreading the cost over frames. The third frame prepares
    // nothing, which shows that the second request for "small" left no extra entry.
    EXPECT_EQ(journal, (Journal{"scene.draw", "prepare large", "scene.draw", "prepare small", "scene.draw"}));
    director()->setRenderer(nullptr);
    // The cache is a singleton and would otherwise carry these textures into later tests.
    TextureCache::destroyInstance();
}

TEST_F(DirectorTest, PushAndPopKeepTheSceneUnderneathAlive)
{
    auto* base = RecordingScene::create("base", &journal);
    director()->runWithScene(base);
    int ticks = 0;
    // The callback writes to a local counter, and the scene keeps this schedule while another lies
    // on top of it.
    base->schedule([&](float) { ++ticks; }, "tick");
    director()->pushScene(RecordingScene::create("top", &journal));
    director()->mainLoop(kDt);
    // The push is carried out after the tick, so base still ticks once in the frame that covers
    // it.
    EXPECT_EQ(ticks, 1);
    frames(2);
    EXPECT_EQ(ticks, 1); // paused underneath
    director()->popScene();
    journal.clear();
    director()->mainLoop(kDt);
    // The scene underneath was exited but not cleaned up, so it enters and finishes a second time
    // with its schedule intact. Its tick count rises only in the frame after, since this frame's
    // tick was over before the pop took effect.
    EXPECT_EQ(journal, (Journal{"top.exitStart", "top.exit", "top.cleanup", "base.enter", "base.finish", "base.draw"}));
    frames(1);
    EXPECT_EQ(ticks, 2);
    director()->popScene(); // nothing underneath: the director ends
    director()->mainLoop(kDt);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, NullScenesAreRefusedWithALogLine)
{
    LogCapture logs;
    director()->runWithScene(nullptr);
    director()->replaceScene(nullptr);
    EXPECT_EQ(TransitionFade::create(1.f, nullptr), nullptr);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    // One line from each of the three refused calls. None of them changes the running scene, which
    // stays null.
    EXPECT_EQ(logs.lines().size(), 3u);
}

TEST_F(DirectorTest, WorkFromOtherThreadsRunsOnTheFrameThreadAtTheNextFrame)
{
    director()->pause(); // handed-over work runs all the same
    std::vector<int> ran;
    Director::runOnMainThread([&ran] { ran.push_back(1); });
    EXPECT_EQ(ran, std::vector<int>{1}) << "on the frame thread it runs at once";
    std::thread other([&ran] {
        // The inner function copies i because it runs after the loop has ended; ran is captured by
        // reference and outlives every call.
        for (int i = 2; i <= 4; ++i) Director::runOnMainThread([&ran, i] { ran.push_back(i); });
    });
    // Joining before ran is read keeps the two threads from touching it at once, and makes sure
    // all three pieces of work are queued.
    other.join();
    EXPECT_EQ(ran, std::vector<int>{1});
    frames(1);
    // The queued work runs in the order it was handed over, even though the director is paused.
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    // Work still waiting when the director goes is done then.
    std::thread late([&ran] { Director::runOnMainThread([&ran] { ran.push_back(5); }); });
    late.join();
    // Destroying the director empties the queue by running it, so a hand-over made just before
    // shutdown is not lost.
    Director::destroyInstance();
    EXPECT_EQ(ran.back(), 5);
}

TEST(JsonTest, DumpsCompactlyInInsertionOrder)
{
    Json state;
    state["scene"] = "GameLayer";
    state["score"] = 1200;
    // A float has no exact -0.2, yet the text is "-0.2": fractions are written with six
    // significant digits, as with 0.333333 below. Whole numbers keep all theirs, as the nine of
    // 123456789 show.
    state["speed"] = -0.2f;
    state["third"] = 1.0 / 3.0;
    state["big"] = 123456789.0;
    state["live"] = true;
    state["none"] = nullptr;
    state["text"] = "a\"b\\c\n";
    // The first push_back turns the new, still null member into an array.
    state["list"].push_back(1);
    state["list"].push_back(Json::object());
    state["empty"] = Json::array();
    // JSON has no way to write NaN, so it is dumped as null and the text stays valid.
    state["nan"] = std::nan("");
    EXPECT_EQ(state.dump(), "{\"scene\":\"GameLayer\",\"score\":1200,\"speed\":-0.2,\"third\":0.333333,"
                            "\"big\":123456789,\"live\":true,\"none\":null,\"text\":\"a\\\"b\\\\c\\n\","
                            "\"list\":[1,{}],\"empty\":[],\"nan\":null}");
    state["score"] = 5; // replacing keeps the member's place
    EXPECT_EQ(state.find("score")->asNumber(), 5.0);
    // Eleven names were assigned above; giving "score" a new value adds no twelfth.
    EXPECT_EQ(state.size(), 11u);
}

TEST(ApplicationTest, TheLatestApplicationIsTheInstance)
{
    // Overrides just enough for the class to be instantiated.
    struct App : Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        // Construction registers the object as the instance and destruction clears it, so the
        // inner block sets how long it is found.
        App app;
        EXPECT_EQ(Application::getInstance(), &app);
        Json state;
        app.fillState(state);
        // The base fillState adds nothing, so the value stays null and is dumped as such.
        EXPECT_EQ(state.dump(), "null");
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(NullRendererTest, CountsDrawCallsByTextureAndBlendRunsAndTracksClips)
{
    RefPtr<Texture2D> a(Texture2D::createWithPixels("a", 1, 1, std::vector<std::uint8_t>(4, 255)));
    RefPtr<Texture2D> b(Texture2D::createWithPixels("b", 1, 1, std::vector<std::uint8_t>(4, 255)));
    ASSERT_TRUE(a && b);
    NullRenderer renderer;
    // The corners are left as they are, since the counts depend on texture, blend mode and clip
    // alone.
    Vertex quad[4];
    renderer.beginFrame();
    renderer.drawQuad(a, quad, BlendMode::Normal);
    renderer.drawQuad(a, quad, BlendMode::Normal);   // same run
    renderer.drawQuad(b, quad, BlendMode::Normal);   // texture switch
    renderer.drawQuad(b, quad, BlendMode::Additive); // blend change: a new call, same texture
    renderer.pushClip(Rect(100.f, 100.f, 1000.f, 50.f));
    // The clip would run from x = 100 to 1100. The surface ends at 540, which leaves a width of
    // 440.
    EXPECT_EQ(renderer.getCurrentClip(), Rect(100.f, 100.f, 440.f, 50.f)); // cut to the surface
    renderer.drawQuad(b, quad, BlendMode::Additive); // a clip change breaks the run
    renderer.popClip();
    renderer.endFrame();
    EXPECT_EQ(renderer.getStats().quads, 5u);
    // The five quads fall into runs of 2, 1, 1 and 1. The only texture switch counted is from a to
    // b; binding the first texture of the frame is not one.
    EXPECT_EQ(renderer.getStats().drawCalls, 4u);
    EXPECT_EQ(renderer.getStats().textureSwitches, 1u);
    EXPECT_EQ(renderer.getClipDepth(), 0u);
    renderer.beginFrame();
    // beginFrame starts the counters again from zero, so the statistics describe one frame.
    EXPECT_EQ(renderer.getStats().quads, 0u);
    // No director loop runs here to empty the pool, so the test does it. The two RefPtrs keep
    // their textures until the test ends.
    AutoreleasePool::current().drain();
}

TEST(LogTest, FormatsOneLinePerCallAndRestoresTheSinkAfterCapture)
{
    std::vector<std::string> outer;
    // setLogSink returns the sink it replaces, which is kept so that it can be put back at the
    // end.
    LogSink previous = setLogSink([&](const std::string& line) { outer.push_back(line); });
    {
        LogCapture capture;
        log("update user data error:%s", "disk full");
        log("clicked menu button\n"); // the game's own newline does not make an empty line
        EXPECT_EQ(capture.lines(),
                  (std::vector<std::string>{"update user data error:disk full", "clicked menu button"}));
        EXPECT_TRUE(capture.contains("disk full"));
    }
    log("after");
    // The captured lines did not reach this sink; once the capture is destroyed, it receives lines
    // again.
    EXPECT_EQ(outer, (std::vector<std::string>{"after"}));
    // The sink refers to the local vector and must not stay installed after the test.
    setLogSink(previous);
}

TEST(ClockTest, FixedSourceAnswersUntilReplaced)
{
    Clock::setFixed(1234.5);
    EXPECT_EQ(Clock::now(), 1234.5);
    // A null source brings back the real clock. Without this the fixed time would leak into later
    // tests.
    Clock::setSource(nullptr);
    // The bound suits a clock that counts seconds from the Unix epoch, and lies far above the
    // fixed 1234.5.
    EXPECT_GT(Clock::now(), 1.6e9); // the real clock again
}
