// The scrolling list driven through the director's touch queue, one fixed frame at a time.
#include "GameTableView.h"

#include "SceneSupport.h"

#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/NullRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using gametest::kFrame;

// A column of plain cells of one size; remembers every tap it is told about.
class Rows : public GameTableViewDataSource, public GameTableViewDelegate {
public:
    // The table holds only pointers to this object, as data source and as delegate, so a test
    // declares it before the table and keeps it in scope while frames run.
    Rows(unsigned int count, float width, float height) : m_count(count), m_size(width, height) {}
    engine::Size cellSizeForTable(GameTableView*) override { return m_size; }
    unsigned int numberOfCellsInTableView(GameTableView*) override { return m_count; }
    engine::Sprite* tableCellAtIndex(GameTableView*, unsigned int index) override
    {
        // The cell has no picture; its texture rectangle alone gives it the row's size. The tag
        // records the row index.
        engine::Sprite* cell = engine::Sprite::create();
        cell->setTextureRect(engine::Rect(0, 0, m_size.width, m_size.height));
        cell->setTag(static_cast<int>(index));
        return cell;
    }
    // Keeps the bare pointer without owning the cell, and stores null as it comes, so the entries
    // serve for comparing with the table's cells.
    void tableCellTouched(GameTableView*, engine::Sprite* cell) override { taps.push_back(cell); }

    // Public so that a test can change the row count between two builds of the same table.
    unsigned int m_count;
    engine::Size m_size;
    std::vector<engine::Sprite*> taps;
};

// The window's top-left corner on screen: the window spans x 50..425 and y 426..900.
const engine::Vec2 kTableAt(50, 900);
// Ten rows of 90 make 900 of content, which leaves 900 - 474 = 426 to scroll in this window.
const engine::Size kView(375, 474);

class TableView : public gametest::SceneFixture {
protected:
    // Puts one table on a running scene with `rows` as both data source and delegate. One frame
    // runs before it returns, so the first touch meets a scene that has already been through the
    // loop.
    GameTableView* open(Rows& rows, GameTableView::Action_Type action = GameTableView::ACTION_NONE)
    {
        engine::Scene* scene = engine::Scene::create();
        GameTableView* table =
            GameTableView::create(&rows, kView, GameTableView::DIRECTION_VERTICAL, action, 0.5f, 1212);
        table->setDelegate(&rows);
        table->setPosition(kTableAt);
        table->setTouchEnabled(true);
        scene->addChild(table, 0, -1);
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return table;
    }
    // The director only queues the event, and the frame that follows delivers it. Each phase
    // therefore lands in a frame of its own, and a test can check the state after any of them.
    static void touch(engine::TouchPhase phase, engine::Vec2 at, int id = 0)
    {
        engine::Director::getInstance()->pushTouchEvent(phase, id, at);
        runFrames(1);
    }
    // A finger put down at `from`, moved to `to` and lifted there.
    static void drag(engine::Vec2 from, engine::Vec2 to, int id = 0)
    {
        // A drag with equal end points still sends a Moved event, of zero length, and costs three
        // frames like any other.
        touch(engine::TouchPhase::Began, from, id);
        touch(engine::TouchPhase::Moved, to, id);
        touch(engine::TouchPhase::Ended, to, id);
    }
    // Zero is the resting place at the top; pushing the content up by 50 gives 50, pulling it down
    // gives a negative value.
    static float contentY(const GameTableView* table) { return table->getContainer()->getPosition().y; }
    // Rounds up and adds a frame, so an action of this length has surely ended: 0.2 s at 60 frames
    // a second is 12 frames, and at least 13 are run.
    static void runSeconds(float seconds) { runFrames(static_cast<int>(std::ceil(seconds / kFrame)) + 1); }
};

TEST_F(TableView, ContentHangsFromTheTopWithCellZeroFirst)
{
    Rows rows(10, 375, 90);
    GameTableView* table = open(rows);
    const engine::Sprite* content = table->getContainer();
    EXPECT_EQ(content->getContentSize().height, 900);
    EXPECT_EQ(content->getAnchorPoint().y, 1);
    ASSERT_EQ(table->getCells().size(), 10u);
    // Cells are placed by their centres, measured up from the bottom of the content: row 0 of ten
    // rows sits at 900 - 45 = 855 and row 9 at 45.
    EXPECT_EQ(table->getCells()[0]->getPosition().y, 90 * 9.5f);
    EXPECT_EQ(table->getCells()[9]->getPosition().y, 45);
    EXPECT_EQ(table->getCells()[3]->getPosition().x, 187); // half a width in integer division
}

struct EntryCase {
    GameTableView::Action_Type action;
    float startX[3];
};

TEST_F(TableView, EntryAnimationsStartAsDescribedAndEndAtHalfAWidth)
{
    // All rows end at x 50, half of their width of 100. The alternating entry starts them a full
    // width to the right or left of that (50 + 100, 50 - 100), while the slide-in starts row 0 at
    // -50 and each further row 25 more to the left.
    const EntryCase cases[] = {
        {GameTableView::ACTION_NONE, {50, 50, 50}},
        {GameTableView::ACTION_ALTERNATE, {150, -50, 150}},
        {GameTableView::ACTION_SLIDE_IN, {-50, -75, -100}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        Rows rows(3, 100, 90);
        GameTableView* table =
            GameTableView::create(&rows, kView, GameTableView::DIRECTION_VERTICAL, c.action, 0.5f, 1);
        // The table has no parent until it joins the scene below, so this reference keeps it alive
        // until the last check of the case.
        engine::RefPtr<GameTableView> hold(table);
        // Read before any frame runs, because the entry action moves the cells away from these
        // places.
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(table->getCells()[i]->getPosition().x, c.startX[i]);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(table, 0, -1);
        engine::Director::getInstance()->runWithScene(scene);
        runSeconds(0.6f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(table->getCells()[i]->getPosition().x, 50, 1e-3);
    }
}

TEST_F(TableView, ReleasePastTheBottomEasesBackToTheLastUsefulOffset)
{
    Rows rows(10, 375, 90); // 900 high in a 474 high window: rests between 0 and 426
    GameTableView* table = open(rows);
    drag({200, 600}, {200, 1100}); // pushed up by 500
    ASSERT_FLOAT_EQ(contentY(table), 500);
    ASSERT_NE(table->getContainer()->getActionByTag(GameTableView::TAG_SCROLL_ACTION), nullptr);
    runFrames(6); // 0.1 s of the 0.2 s move
    // Still above the limit halfway through: the content eases back and does not jump.
    EXPECT_GT(contentY(table), 426);
    runSeconds(0.2f);
    EXPECT_NEAR(contentY(table), 426, 1e-3);

    // Starts from the rest at 426, so 100 down gives 326, which lies between 0 and 426 and needs
    // no correction.
    drag({200, 600}, {200, 500}); // inside the limits: stays where it is
    runSeconds(0.2f);
    EXPECT_NEAR(contentY(table), 326, 1e-3);
}

TEST_F(TableView, ReleaseFarPastTheTopTakesLongerToComeBack)
{
    Rows rows(10, 375, 90);
    GameTableView* table = open(rows);
    // Down by 1700: the finger may leave the window while it drags.
    touch(engine::TouchPhase::Began, {200, 890});
    // From 890 to 40 and on to -810 is twice 850, so the content ends 1700 below its rest. Both
    // points lie under the window's lower edge at 426, and the drag goes on all the same.
    touch(engine::TouchPhase::Moved, {200, 40});
    touch(engine::TouchPhase::Moved, {200, -810});
    touch(engine::TouchPhase::Ended, {200, -810});
    ASSERT_FLOAT_EQ(contentY(table), -1700);
    runSeconds(1.0f);
    EXPECT_LT(contentY(table), -1); // a 1.2 s move
    runSeconds(0.2f);
    EXPECT_NEAR(contentY(table), 0, 1e-3);
}

// Three rows are 270 high, less than the window's 474, so there is nothing to scroll and 0 is the
// one resting place whichever way the content was pulled.
TEST_F(TableView, ShortContentAlwaysSpringsBackToTheTop)
{
    Rows rows(3, 375, 90);
    GameTableView* table = open(rows);
    for (float dy : {120.f, -120.f}) {
        drag({200, 700}, {200, 700 + dy});
        runSeconds(0.2f);
        EXPECT_NEAR(contentY(table), 0, 1e-3) << dy;
    }
}

struct TapCase {
    engine::Vec2 move;
    bool reported;
};

TEST_F(TableView, OnlyAFingerThatMovedAtMostOnePointTaps)
{
    // The limit is inclusive: exactly one point along an axis still counts as a tap, 1.5 does not.
    const TapCase cases[] = {{{0, 0}, true}, {{1, 0}, true}, {{0, -1}, true}, {{1.5f, 0}, false},
                             {{0, 1.5f}, false}, {{-1.1f, -1.1f}, false}};
    Rows rows(10, 375, 90);
    GameTableView* table = open(rows);
    for (const TapCase& c : cases) {
        rows.taps.clear();
        const engine::Vec2 at(200, 850); // row 0 spans y 810..900
        drag(at, at + c.move);
        // Lets a pull below the top spring back before the next case. A small push upwards may
        // remain, but 850 is far enough from the edges of row 0 to hit it anyway.
        runSeconds(0.2f);
        SCOPED_TRACE(testing::Message() << c.move.x << "," << c.move.y);
        ASSERT_EQ(rows.taps.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(rows.taps[0], table->getCells()[0].get());
        }
    }
    rows.taps.clear();
    drag({200, 700}, {200, 700}); // row 1 spans 720..810, row 2 630..720
    ASSERT_EQ(rows.taps.size(), 1u);
    EXPECT_EQ(rows.taps[0], table->getCells()[2].get());
}

TEST_F(TableView, TouchStartingOutsideTheWindowNeitherScrollsNorTaps)
{
    Rows rows(10, 375, 90);
    GameTableView* table = open(rows);
    // The points lie left of, above and below the window, and each drag ends inside it: where the
    // finger went down decides, not where it goes.
    for (engine::Vec2 outside : {engine::Vec2(30, 700), engine::Vec2(200, 920), engine::Vec2(200, 400)}) {
        drag(outside, {200, 700});
        EXPECT_EQ(contentY(table), 0);
        EXPECT_TRUE(rows.taps.empty());
        EXPECT_EQ(table->getTouchState(), GameTableView::TOUCH_IDLE);
    }
}

TEST_F(TableView, ASecondFingerIsIgnored)
{
    Rows rows(10, 375, 90);
    GameTableView* table = open(rows);
    touch(engine::TouchPhase::Began, {200, 600}, 0);
    touch(engine::TouchPhase::Began, {300, 600}, 1);
    touch(engine::TouchPhase::Moved, {300, 800}, 1);
    EXPECT_EQ(contentY(table), 0);
    EXPECT_EQ(table->getTouchState(), GameTableView::TOUCH_PRESSED);
    touch(engine::TouchPhase::Moved, {200, 650}, 0);
    EXPECT_FLOAT_EQ(contentY(table), 50);
    // Lifting the ignored finger first must not end the press of finger 0 or count as a tap.
    // Finger 0 itself moved 50 points, so it reports none either.
    touch(engine::TouchPhase::Ended, {300, 800}, 1);
    touch(engine::TouchPhase::Ended, {200, 650}, 0);
    EXPECT_TRUE(rows.taps.empty());
}

TEST_F(TableView, RebuildReturnsToTheTopAndReplaysTheSlideIn)
{
    Rows rows(10, 375, 90);
    GameTableView* table = open(rows, GameTableView::ACTION_SLIDE_IN);
    runSeconds(0.5f);
    touch(engine::TouchPhase::Began, {200, 600});
    touch(engine::TouchPhase::Moved, {200, 800});
    rows.m_count = 4;
    // Rebuilds while a finger is still down and the content is scrolled. The new row count is read
    // here, and the offset left by the drag must not survive.
    table->reStore();
    EXPECT_EQ(contentY(table), 0);
    ASSERT_EQ(table->getCells().size(), 4u);
    // Only the new content node is left in the table.
    EXPECT_EQ(table->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(table->getCells()[0]->getPosition().x, -187.5f);
    EXPECT_FLOAT_EQ(table->getCells()[0]->getPosition().y, 90 * 3.5f);
    runSeconds(0.5f);
    EXPECT_NEAR(table->getCells()[3]->getPosition().x, 187.5f, 1e-3);
    // The finger that went down on the old cells is lifted on the new ones; the table has to get
    // through this although the cells it pressed are gone.
    touch(engine::TouchPhase::Ended, {200, 800});
}

TEST_F(TableView, AnEmptyTableReportsANullCell)
{
    Rows rows(0, 375, 90);
    GameTableView* table = open(rows);
    EXPECT_EQ(table->getContainer()->getContentSize().height, 0);
    drag({200, 700}, {200, 700});
    // The delegate is called once even without a row, so a delegate has to accept a null cell.
    ASSERT_EQ(rows.taps.size(), 1u);
    EXPECT_EQ(rows.taps[0], nullptr);
}

// Remembers the clip rectangles a walk of the tree asks for.
class ClipRecorder : public engine::NullRenderer {
public:
    void pushClip(const engine::Rect& rect) override
    {
        clips.push_back(rect);
        // The base class still gets the call, so the clip depth read in the test stays meaningful.
        engine::NullRenderer::pushClip(rect);
    }
    std::vector<engine::Rect> clips;
};

TEST_F(TableView, DrawingIsClippedToTheWindow)
{
    Rows rows(10, 375, 90);
    GameTableView* table = open(rows);
    ClipRecorder renderer;
    renderer.beginFrame();
    table->visit(renderer, engine::AffineTransform());
    // Zero means that each clip pushed during the walk was popped again.
    EXPECT_EQ(renderer.getClipDepth(), 0u);
    table->setVisible(false);
    table->visit(renderer, engine::AffineTransform());
    renderer.endFrame();
    // One rectangle after two walks: the hidden table asked for no clip.
    ASSERT_EQ(renderer.clips.size(), 1u);
    EXPECT_EQ(renderer.clips[0].origin.x, 50);
    EXPECT_EQ(renderer.clips[0].origin.y, 426);
    EXPECT_EQ(renderer.clips[0].size.width, 375);
    EXPECT_EQ(renderer.clips[0].size.height, 474);

    // In frame-buffer pixels: twice the design size, with 40-pixel bars above and below.
    engine::Director::getInstance()->setFrameSize(1080, 2000);
    // The design screen of 540 x 960 fits 1080 x 2000 at a factor of 2 and fills 1920 rows; the
    // other 80 are split into two bars. The window's lower edge is therefore at 852 + 40 = 892.
    const engine::Rect pixels = table->getViewRect();
    EXPECT_FLOAT_EQ(pixels.origin.x, 100);
    EXPECT_FLOAT_EQ(pixels.origin.y, 2 * 426 + 40);
    EXPECT_FLOAT_EQ(pixels.size.width, 750);
    EXPECT_FLOAT_EQ(pixels.size.height, 948);
}

} // namespace
