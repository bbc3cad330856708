/*
 * Exercises a scroll view with touches, simulated frames and direct offset changes. Offsets are
 * the position of the content relative to the window, so scrolling towards later pages makes them
 * more negative. A drag moves the content at once; after the lift, frames must run for it to slide
 * on, slow down or return inside its limits. A counting delegate shows when the view reports
 * movement, and a second touch handler shows whether the view keeps touches to itself.
 */
#include "NodesFixture.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <cmath>

using namespace engine;
using namespace nodestest;

namespace {

class Counter : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView*) override { ++scrolled; }
    int scrolled = 0;
};

class Below : public TargetedTouchDelegate {
public:
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

/// Three 540-point pages side by side in a 540 x 960 window at the origin.
class ScrollViewTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        m_view = ScrollView::create(Size(540, 960), nullptr);
        m_view->setContentSize(Size(1620, 960));
        m_view->setDirection(ScrollView::Direction::Horizontal);
        // Attached after the size and direction are set, so that setup cannot add to the count.
        m_view->setDelegate(&m_counter);
        scene()->addChild(m_view);
    }

    /// A drag of `steps` moves of `dx` points each, starting at `from`, then the lift.
    void drag(const Vec2& from, float dx, int steps, float dy = 0.f) {
        Vec2 at = from;
        touch(TouchPhase::Began, at);
        for (int i = 0; i < steps; ++i) {
            at += Vec2(dx, dy);
            touch(TouchPhase::Moved, at);
        }
        // Lifts where the last move ended, so the lift adds no travel of its own.
        touch(TouchPhase::Ended, at);
    }

    ScrollView* m_view = nullptr;
    Counter m_counter;
};

} // namespace

TEST_F(ScrollViewTest, GeometryAndLimits) {
    EXPECT_EQ(m_view->getViewSize(), Size(540, 960));
    EXPECT_EQ(m_view->getContentSize(), Size(1620, 960));
    EXPECT_EQ(m_view->getContainer()->getContentSize(), Size(1620, 960));
    // Window minus content: 540 - 1620 = -1080, where the last page is in view.
    EXPECT_EQ(m_view->minContainerOffset(), Vec2(-1080, 0));
    EXPECT_EQ(m_view->maxContainerOffset(), Vec2(0, 0));
    m_view->setContentOffset(Vec2(-540, 0));
    EXPECT_EQ(m_view->getContentOffset(), Vec2(-540, 0));
    EXPECT_EQ(m_counter.scrolled, 1);
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAlongItsDirectionWithoutSwallowing) {
    Below below;
    director()->getTouchDispatcher()->addTargetedDelegate(&below, 10, false);
    touch(TouchPhase::Began, Vec2(300, 500));
    EXPECT_TRUE(m_view->isDragging());
    // A press alone starts the drag but does not count as a move, which keeps taps apart from
    // drags.
    EXPECT_FALSE(m_view->isTouchMoved());
    touch(TouchPhase::Moved, Vec2(250, 520));
    touch(TouchPhase::Moved, Vec2(230, 400));
    EXPECT_TRUE(m_view->isTouchMoved());
    EXPECT_EQ(m_view->getContentOffset(), Vec2(-70, 0)); // vertical travel ignored
    // One report per Moved event: x went from 300 to 250 to 230, which is -50 and then -20.
    EXPECT_EQ(m_counter.scrolled, 2);
    // The handler behind got the Began although the view had claimed the touch.
    EXPECT_EQ(below.began, 1);
    touch(TouchPhase::Ended, Vec2(230, 400));
    EXPECT_FALSE(m_view->isDragging());
    director()->getTouchDispatcher()->removeDelegate(&below);
}

TEST_F(ScrollViewTest, TouchOutsideTheWindowIsNotTaken) {
    // The window now ends at y = 480, so a touch at y = 700 starts above it.
    m_view->setViewSize(Size(540, 480));
    drag(Vec2(100, 700), -20, 3);
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, 0));
    EXPECT_FALSE(m_view->isDecelerating());
    // The window follows the view's place in the world.
    m_view->setPosition(0, 400);
    // With the view at y = 400 the window spans 400..880, and the same starting point is inside.
    drag(Vec2(100, 700), -20, 1);
    EXPECT_EQ(m_view->getContentOffset().x, -20.f);
}

TEST_F(ScrollViewTest, ReleasedContentSlowsByAFactorEachFrameThenStops) {
    // Starts away from both ends: the slide stops well short of -1080, so no bounce mixes into the
    // numbers.
    m_view->setContentOffset(Vec2(-100, 0));
    drag(Vec2(400, 500), -20, 3); // -160 at release, 20 points a frame
    ASSERT_TRUE(m_view->isDecelerating());
    frames(1);
    EXPECT_NEAR(m_view->getContentOffset().x, -180.f, 1e-3f);
    frames(1);
    // The first frame moved the full 20 points; the second moves 20 * 0.95 = 19, from -180 to
    // -199.
    EXPECT_NEAR(m_view->getContentOffset().x, -199.f, 1e-3f);
    frames(120);
    EXPECT_FALSE(m_view->isDecelerating());
    // The slide adds up to just under 20 / (1 - 0.95) = 400 points.
    EXPECT_GT(m_view->getContentOffset().x, -560.f);
    EXPECT_LT(m_view->getContentOffset().x, -500.f);

    // A page-snapping screen stops the slide by unscheduling the view's own updates.
    drag(Vec2(400, 500), -20, 2);
    frames(1);
    const Vec2 held = m_view->getContentOffset();
    // The slide is driven by the view's scheduled update, so removing that freezes the offset at
    // once.
    m_view->unscheduleAllCallbacks();
    frames(30);
    EXPECT_EQ(m_view->getContentOffset(), held);
}

TEST_F(ScrollViewTest, PulledPastTheLimitItBouncesBack) {
    drag(Vec2(100, 500), 40, 3); // 120 points past the left end
    // While the finger is down, a bounceable view lets the content go past its limit; the way back
    // starts after the lift.
    EXPECT_EQ(m_view->getContentOffset(), Vec2(120, 0));
    frames(60);
    EXPECT_FALSE(m_view->isDecelerating());
    EXPECT_NEAR(m_view->getContentOffset().x, 0.f, 1e-3f);

    // Not bounceable: the content never leaves the limits.
    m_view->setBounceable(false);
    touch(TouchPhase::Began, Vec2(100, 500));
    touch(TouchPhase::Moved, Vec2(200, 500));
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, 0));
    // The finger travels 2200 points to the left, but the content stops at its lower limit of
    // -1080.
    touch(TouchPhase::Moved, Vec2(-2000, 500));
    EXPECT_EQ(m_view->getContentOffset(), Vec2(-1080, 0));
    touch(TouchPhase::Ended, Vec2(-2000, 500));
}

TEST_F(ScrollViewTest, AnimatedOffsetEasesThereAndTellsTheDelegate) {
    m_view->setContentOffset(Vec2(-540, 0), true);
    // An animated change only starts here; the offset does not move until a frame runs.
    EXPECT_EQ(m_view->getContentOffset(), Vec2(0, 0));
    frames(5);
    const float mid = m_view->getContentOffset().x;
    EXPECT_LT(mid, 0.f);
    EXPECT_GT(mid, -540.f);
    frames(10);
    // 15 frames, or 0.25 s, are enough for the default animation to arrive.
    EXPECT_FLOAT_EQ(m_view->getContentOffset().x, -540.f);
    // The delegate hears of the steps on the way, not just of the arrival; a lower bound leaves
    // the exact number open.
    EXPECT_GE(m_counter.scrolled, 9);

    // A slower move replaces a running one; stopping the container's actions stops it.
    m_view->setContentOffsetInDuration(Vec2(-1080, 0), 1.f);
    frames(10);
    // The animation runs as an action on the container, so it is stopped there and not on the
    // view.
    m_view->getContainer()->stopAllActions();
    const float stopped = m_view->getContentOffset().x;
    frames(10);
    EXPECT_EQ(m_view->getContentOffset().x, stopped);
    EXPECT_GT(stopped, -1080.f);
}

TEST_F(ScrollViewTest, StartOffsetBeyondTheLimitStaysUntilDragged) {
    // A 1260-high page in a 960-high window, first shown 160 points beyond its lowest rest (-300).
    Node* content = Node::create();
    content->setContentSize(Size(540, 1260));
    ScrollView* view = ScrollView::create(Size(540, 1260), content);
    // Shrinks only the window; the content keeps its height of 1260, which gives the limit 960 -
    // 1260 = -300.
    view->setViewSize(Size(540, 960));
    view->setDirection(ScrollView::Direction::Vertical);
    view->setContentOffset(Vec2(0, -460), false);
    // Both views lie at the origin, so the fixture's own is removed to keep it from taking the
    // touches too.
    m_view->removeFromParent();
    scene()->addChild(view);
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -300));
    frames(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -460));
    touch(TouchPhase::Began, Vec2(270, 500)); // a tap: no move, no bounce
    touch(TouchPhase::Ended, Vec2(270, 500));
    frames(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -460));
    // A single move of 10 points, to -470, is enough to make the release pull the content back to
    // -300.
    drag(Vec2(270, 500), 0, 1, -10);
    frames(60);
    EXPECT_NEAR(view->getContentOffset().y, -300.f, 1e-3f);
    EXPECT_EQ(view->getContentOffset().x, 0.f);
}

TEST_F(ScrollViewTest, VisitClipsToTheWindow) {
    m_view->setPosition(20, 30);
    m_view->setViewSize(Size(200, 100));
    RecordingRenderer renderer;
    m_view->visit(renderer, AffineTransform::translation(5, 5));
    ASSERT_EQ(renderer.clips.size(), 1u);
    // The view's position (20, 30) plus the parent's shift of (5, 5) gives the corner (25, 35).
    EXPECT_EQ(renderer.clips[0], Rect(25, 35, 200, 100));
    EXPECT_EQ(renderer.depth, 0);
    m_view->setClippingToBounds(false);
    // Emptied by hand, since visiting directly does not go through beginFrame.
    renderer.clips.clear();
    m_view->visit(renderer, AffineTransform::IDENTITY);
    EXPECT_TRUE(renderer.clips.empty());
}

TEST_F(ScrollViewTest, ViewAskedFirstStillLetsAButtonTakeTheTap) {
    // Lower numbers are asked first, so the view sees the touch ahead of the menu.
    m_view->setTouchPriority(-99999);
    int closed = 0;
    MenuItemSprite* close = MenuItemSprite::create(Sprite::createWithTexture(texture(40, 40)), nullptr,
                                                   [&](Ref*) { ++closed; });
    close->setPosition(500, 900);
    scene()->addChild(Menu::create({close}));
    touch(TouchPhase::Began, Vec2(500, 900));
    EXPECT_TRUE(m_view->isDragging());
    // Both hold the same touch: the view has begun a drag and the button is pressed. As no move
    // follows, the lift counts as a tap on the button.
    EXPECT_TRUE(close->isSelected());
    touch(TouchPhase::Ended, Vec2(500, 900));
    EXPECT_EQ(closed, 1);
}
