// The focus ring: which buttons keys and gamepads reach, how the focus moves, and who hears a key first.
#include "CoreFixture.h"

#include "engine/FocusNavigator.h"
#include "engine/Focusable.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

#include <map>

using namespace engine;
using coretest::DirectorTest;
using coretest::Journal;
using coretest::kDt;

namespace {

// Builds a fresh press; the repeat flag keeps its default, and tests that need a held key set it
// themselves.
InputEvent keyDown(KeyCode key, unsigned modifiers = 0)
{
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    e.key = key;
    e.modifiers = modifiers;
    return e;
}

InputEvent padDown(PadButton button)
{
    InputEvent e;
    e.type = InputEvent::Type::PadDown;
    e.button = button;
    return e;
}

// One reading of a single axis. A push is therefore made of several events, and the navigator has
// to remember the earlier ones to tell a new push from a held one.
InputEvent stick(PadAxis axis, float value)
{
    InputEvent e;
    e.type = InputEvent::Type::PadAxis;
    e.axis = axis;
    e.value = value;
    return e;
}

// A solid picture of `size` points, centred on `at`.
Sprite* solid(const Vec2& at, const Size& size, std::uint8_t opacity = 255)
{
    Sprite* sprite = Sprite::create();
    // The rectangle gives the sprite its size although it has no texture.
    sprite->setTextureRect(Rect(Vec2::ZERO, size));
    sprite->setPosition(at);
    sprite->setOpacity(opacity);
    return sprite;
}

class FocusTest : public DirectorTest {
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        m_scene = Scene::create();
        m_screen = Layer::create();
        m_scene->addChild(m_screen);
        m_menu = Menu::create();
        m_screen->addChild(m_menu);
        // The scene is entered here but no frame has run yet. Tests add their buttons afterwards,
        // and the navigator finds them then.
        director()->runWithScene(m_scene);
    }
    FocusNavigator* focus() { return director()->getFocusNavigator(); }

    // A 80 x 40 button at `at` in `menu` (the screen's menu by default) that notes its presses.
    MenuItem* button(const std::string& name, const Vec2& at, Menu* menu = nullptr)
    {
        // The callback writes the button's name to the journal, so an empty journal means that
        // nothing was pressed.
        MenuItem* item = MenuItem::create([this, name](Ref*) { journal.push_back(name); });
        item->setContentSize(Size(80, 40));
        item->setPosition(at);
        item->setName(name);
        (menu ? menu : m_menu)->addChild(item);
        return item;
    }
    // Sends one event and runs the frame that handles it.
    void send(const InputEvent& e)
    {
        // The event is only queued here; its effect on the focus can be read after the frame below
        // has run.
        director()->pushInputEvent(e);
        director()->mainLoop(kDt);
    }
    void press(KeyCode key, unsigned modifiers = 0) { send(keyDown(key, modifiers)); }
    std::string focused() { return focus()->getFocus() ? focus()->getFocus()->getName() : std::string("none"); }

    // A part of the screen: a menu holding `buttonName` at `buttonAt` under a solid picture drawn after it.
    Node* panel(const std::string& buttonName, const Vec2& buttonAt, const Vec2& pictureAt, const Size& pictureSize,
                std::uint8_t opacity = 255)
    {
        Node* node = Node::create();
        Menu* menu = Menu::create();
        node->addChild(menu);
        button(buttonName, buttonAt, menu);
        // Added after the menu, so it is drawn over the button. Whether it also hides that button
        // is what the tests using this helper look at.
        node->addChild(solid(pictureAt, pictureSize, opacity));
        m_screen->addChild(node);
        return node;
    }
    // The first Tab only shows the ring, so the round begins at the button that has the focus
    // then. Each pass notes the name before it steps on: three steps send four Tabs, and the place
    // reached by the last is not recorded.
    std::vector<std::string> tabRound(int steps)
    {
        std::vector<std::string> reached;
        press(KeyCode::Tab);
        for (int i = 0; i < steps; ++i) {
            reached.push_back(focused());
            press(KeyCode::Tab);
        }
        return reached;
    }

    // These are borrowed pointers; the running scene keeps the whole tree alive.
    Scene* m_scene = nullptr;
    Layer* m_screen = nullptr; ///< the layer the scene holds; its children are the screen's parts
    Menu* m_menu = nullptr;
};

TEST_F(FocusTest, ArrowsGoToTheNearestButtonThatWayAndWrapRoundAtTheEdges)
{
    // A 3 x 3 grid, rows 700, 480, 260 and columns 100, 270, 440.
    const char* names[3][3] = {{"tl", "tc", "tr"}, {"ml", "mc", "mr"}, {"bl", "bc", "br"}};
    std::map<std::string, MenuItem*> items;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) items[names[r][c]] = button(names[r][c], Vec2(100.f + 170.f * c, 700.f - 220.f * r));
    // The table covers plain moves and wraps. An arrow wraps within its own row or column: Right
    // from "mr" gives "ml" and Up from "tc" gives "bc". Tab reads row by row: "tr" goes on to
    // "ml", and "br" returns to "tl".
    const struct {
        const char* from;
        KeyCode key;
        const char* to;
    } cases[] = {
        {"mc", KeyCode::Right, "mr"}, {"mc", KeyCode::Left, "ml"}, {"mc", KeyCode::Up, "tc"},
        {"mc", KeyCode::Down, "bc"},  {"tl", KeyCode::Down, "ml"}, {"mr", KeyCode::Right, "ml"},
        {"tc", KeyCode::Up, "bc"},    {"bl", KeyCode::Left, "br"}, {"tr", KeyCode::Tab, "ml"},
        {"ml", KeyCode::Tab, "mc"},   {"br", KeyCode::Tab, "tl"},
    };
    press(KeyCode::Right); // the first key only shows the ring
    for (const auto& c : cases) {
        // Each case sets its own start, so a wrong move in one does not spoil the next.
        focus()->setFocus(items[c.from]);
        press(c.key);
        EXPECT_EQ(focused(), c.to) << "from " << c.from;
    }
    focus()->setFocus(items["tl"]);
    press(KeyCode::Tab, kModifierShift);
    EXPECT_EQ(focused(), "br") << "Shift+Tab steps back, wrapping";
    EXPECT_TRUE(journal.empty()) << "moving presses nothing";
}

TEST_F(FocusTest, OnlyButtonsThePlayerCanSeeAndPressTakeTheFocus)
{
    button("plain", Vec2(100, 800));
    button("disabled", Vec2(200, 800))->setEnabled(false);
    button("hidden", Vec2(300, 800))->setVisible(false);
    // Created without a callback, so a press would have no effect and the item is passed over.
    MenuItem* silent = MenuItem::create();
    silent->setContentSize(Size(80, 40));
    silent->setPosition(Vec2(400, 800));
    m_menu->addChild(silent);
    // The button is centred on x = 700 and 80 wide, so it spans 660 to 740, wholly outside the 540
    // wide design area.
    button("offscreen", Vec2(700, 600));
    Menu* off = Menu::create();
    off->setEnabled(false);
    m_screen->addChild(off);
    button("in a switched-off menu", Vec2(100, 600), off);
    // Drawn before its menu, a picture is a backdrop; a shade drawn after hides what lies under it.
    m_screen->addChild(solid(Vec2(100, 400), Size(200, 200)), -1);
    button("over a backdrop", Vec2(100, 400));
    button("shaded", Vec2(400, 400));
    LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 204), 100, 100);
    // The shade spans 350 to 450 both ways, and the button at (400, 400) takes up 360 to 440 by
    // 380 to 420, so it is completely covered.
    shade->setPosition(Vec2(350, 350));
    m_screen->addChild(shade);

    // Two of the buttons qualify, and the third entry shows the round closing on "plain". The
    // higher row comes first.
    EXPECT_EQ(tabRound(3), (std::vector<std::string>{"plain", "over a backdrop", "plain"}));
}

TEST_F(FocusTest, ADialogOnTopHidesTheButtonsUnderItButPicturesPassingOverAndAPanelsOwnArtDoNot)
{
    // A panel's own picture drawn after its button, as the store's tabs lie under its page picture.
    panel("tab", Vec2(100, 700), Vec2(100, 700), Size(120, 120));
    // A button under another panel's picture (a dialog over the screen), under a faint one, and beside one.
    button("under a dialog", Vec2(100, 480));
    button("under a faint dialog", Vec2(270, 480));
    button("beside a dialog", Vec2(440, 480));
    // The picture is 60 wide and the button under it 80, so its ends stick out at both sides.
    // Covering the middle is enough to take it out of the ring.
    panel("dialog's own", Vec2(100, 200), Vec2(100, 480), Size(60, 60));
    // The same overlap with an opacity of 100 out of 255: the button still shows through and keeps
    // its place.
    panel("faint dialog's own", Vec2(270, 200), Vec2(270, 480), Size(60, 60), 100);
    // This picture spans y from 510 to 570, while the button at y = 480 ends at 500, so they do
    // not touch.
    panel("third dialog's own", Vec2(440, 200), Vec2(440, 540), Size(60, 60));
    // A loose picture passing over a button (a falling animal) leaves it where it is.
    button("under a passing picture", Vec2(270, 700));
    // Added straight to the screen layer and not as part of a panel with buttons. That is what
    // sets it apart from a dialog's picture.
    m_screen->addChild(solid(Vec2(270, 700), Size(60, 60)));

    // Seven of the eight buttons are reached, from the top row down and from left to right. Only
    // "under a dialog" is missing.
    EXPECT_EQ(tabRound(7), (std::vector<std::string>{"tab", "under a passing picture", "under a faint dialog",
                                                     "beside a dialog", "dialog's own", "faint dialog's own",
                                                     "third dialog's own"}));
}

TEST_F(FocusTest, TheRingShowsFromAKeyAndHidesAtATouchAndAHiddenFocusIsOnlyShown)
{
    MenuItem* left = button("left", Vec2(100, 480));
    button("right", Vec2(400, 480));
    // Setting the focus from code does not show the ring; that takes a key or a pad.
    focus()->setFocus(left);
    frames(1);
    EXPECT_FALSE(focus()->isRingShown());
    // The number of quads without the ring, against which the later frames are compared.
    const std::size_t bare = director()->getRenderer()->getStats().quads;

    LogCapture capture;
    press(KeyCode::Enter);
    EXPECT_TRUE(focus()->isRingShown());
    EXPECT_TRUE(journal.empty()) << "the first key shows where the focus is and presses nothing";
    EXPECT_TRUE(capture.contains("FocusNavigator: the key only showed the focus")) << "and says so";
    EXPECT_GT(director()->getRenderer()->getStats().quads, bare) << "the ring is drawn";
    // The button is centred on (100, 480), so its lower left corner is at 100 - 40 = 60 and 480 -
    // 20 = 460.
    EXPECT_EQ(focus()->getFocusRect(), Rect(60, 460, 80, 40));
    capture.clear();
    press(KeyCode::Right);
    EXPECT_EQ(focused(), "right");
    EXPECT_FALSE(capture.contains("only showed")) << "a key that moves the focus says nothing";

    // The touch lands away from both buttons, so it is the touch itself that hides the ring and
    // not a press.
    director()->pushTouchEvent(TouchPhase::Began, 0, Vec2(10, 10));
    director()->pushTouchEvent(TouchPhase::Ended, 0, Vec2(10, 10));
    frames(1);
    EXPECT_FALSE(focus()->isRingShown());
    EXPECT_EQ(director()->getRenderer()->getStats().quads, bare);
    // Left would lead to the other button if the ring were showing. After a touch, the first key
    // is again spent on showing it.
    press(KeyCode::Left);
    EXPECT_EQ(focused(), "right") << "shown again where it was, not moved";
}

TEST_F(FocusTest, EnterSpaceAndThePadsAPressTheFocusedButton)
{
    MenuItem* only = button("pressed", Vec2(270, 480));
    focus()->setFocus(only);
    // Spent on showing the ring, so that the first Enter below already counts as a press.
    press(KeyCode::Down);
    for (const InputEvent& e : {keyDown(KeyCode::Enter), keyDown(KeyCode::Space), padDown(PadButton::A)}) send(e);
    EXPECT_EQ(journal, (Journal{"pressed", "pressed", "pressed"}));

    journal.clear();
    InputEvent repeat = keyDown(KeyCode::Space);
    repeat.repeat = true;
    // Each of these fails for a different reason: the repeat flag, the Ctrl modifier, and a pad
    // button that is not A.
    for (const InputEvent& e : {repeat, keyDown(KeyCode::Enter, kModifierCtrl), padDown(PadButton::X)}) send(e);
    EXPECT_TRUE(journal.empty()) << "a held key, a chord or another button presses nothing";
}

TEST_F(FocusTest, ADialogsDefaultTakesTheFocusAndGivesItBackWhenTheDialogGoes)
{
    MenuItem* left = button("left", Vec2(100, 150));
    button("right", Vec2(400, 150));
    focus()->setFocus(left);
    // The first Right shows the ring and the second moves it from "left" to "right".
    press(KeyCode::Right);
    press(KeyCode::Right);
    EXPECT_EQ(focused(), "right");

    Menu* dialog = Menu::create();
    button("no", Vec2(200, 480), dialog);
    button("yes", Vec2(340, 480), dialog)->setFocusDefault(true);
    // Added to the scene after the screen layer, so the dialog lies on top. The next frame is
    // enough for the navigator to notice it; no event is needed.
    m_scene->addChild(dialog);
    frames(1);
    EXPECT_EQ(focused(), "yes") << "the dialog's main button, without a key";
    press(KeyCode::Left);
    EXPECT_EQ(focused(), "no");

    // The navigator remembered the focus from before the dialog and returns to it, not to the
    // first button of the screen.
    dialog->removeFromParent();
    frames(1);
    EXPECT_EQ(focused(), "right") << "back where the focus was before the dialog";

    // A focus that goes with nothing to return to leaves no ring: a press then lands nowhere, and only a move
    // brings the focus back, to the button nearest where it was.
    m_menu->removeChild(focus()->getFocus());
    frames(1);
    EXPECT_FALSE(focus()->isRingShown());
    press(KeyCode::Enter);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(focused(), "none");
    // "left" is the one button remaining, so it is found even though it does not lie above the old
    // place.
    press(KeyCode::Up);
    EXPECT_EQ(focused(), "left");
    EXPECT_TRUE(journal.empty());
}

TEST_F(FocusTest, ThePadsStickAndDpadMoveTheFocusOncePerPush)
{
    MenuItem* a = button("a", Vec2(100, 480));
    button("b", Vec2(270, 480));
    button("c", Vec2(440, 480));
    focus()->setFocus(a);
    send(padDown(PadButton::DpadRight)); // shows the ring
    send(padDown(PadButton::DpadRight));
    EXPECT_EQ(focused(), "b");
    // 0.4 is below the threshold, 0.7 crosses it and moves from "b" to "c", and 0.9 and 0.5 move
    // nothing more.
    for (float x : {0.4f, 0.7f, 0.9f, 0.5f}) send(stick(PadAxis::LeftX, x));
    EXPECT_EQ(focused(), "c") << "held past half way, the stick moved once";
    // 0.1 counts as letting go, so 0.8 is a new push. From "c", the last in the row, it wraps to
    // "a".
    for (float x : {0.1f, 0.8f}) send(stick(PadAxis::LeftX, x));
    EXPECT_EQ(focused(), "a") << "let go and pushed again: once more, round the edge";
    // The three buttons share one row, so a push along the vertical axis finds no target and must
    // not wrap to a neighbour.
    send(stick(PadAxis::LeftY, -0.9f));
    EXPECT_EQ(focused(), "a") << "nothing above or below";
}

// A node of its own in the ring that keeps Left and Right for itself.
class Dial : public Node, public Focusable {
public:
    static Dial* create()
    {
        Dial* dial = new Dial();
        return autoreleasedOrNull(dial, dial->init());
    }
    bool canTakeFocus() const override { return true; }
    // A fixed area, independent of the node's own size and position. Its centre is (270, 750),
    // straight above the button the test places at (270, 300).
    Rect focusRect() const override { return Rect(220, 700, 100, 100); }
    void activateFocused() override { ++presses; }
    bool onFocusedInput(const InputEvent& e) override
    {
        // Returning false passes the event on to the ring, so Enter, Up and Down keep their usual
        // meaning while this node has the focus.
        if (e.type != InputEvent::Type::KeyDown || (e.key != KeyCode::Left && e.key != KeyCode::Right)) return false;
        // Left counts up and Right counts down, so two Lefts give 2.
        turns += e.key == KeyCode::Left ? 1 : -1;
        return true;
    }
    void focusLost() override { ++losses; }
    int turns = 0;
    int presses = 0;
    int losses = 0;
};

// A screen layer that takes one key for itself.
class KeyTaker : public Layer {
public:
    static KeyTaker* create(KeyCode key, const std::string& name, Journal* journal)
    {
        KeyTaker* layer = new KeyTaker();
        layer->m_key = key;
        layer->m_name = name;
        layer->m_journal = journal;
        // When init fails there is no layer to go on with, so the function returns before using
        // the pointer again.
        if (!autoreleasedOrNull(layer, layer->init())) return nullptr;
        layer->setKeypadEnabled(true);
        return layer;
    }
    bool onInput(const InputEvent& e) override
    {
        if (e.type != InputEvent::Type::KeyDown) return false;
        // Noted before the decision, so the journal also shows layers that were asked and
        // declined.
        m_journal->push_back(m_name + " asked");
        // True ends the key's journey here; false lets the next listener have it.
        return e.key == m_key;
    }

private:
    KeyCode m_key = KeyCode::A;
    std::string m_name;
    Journal* m_journal = nullptr;
};

TEST_F(FocusTest, ScreensHearKeysNewestFirstThenTheFocusedNodeThenTheRing)
{
    Dial* dial = Dial::create();
    dial->setName("dial");
    m_scene->addChild(dial);
    button("below", Vec2(270, 300));
    // The order in which the two are added matters: the one added last is asked first.
    m_scene->addChild(KeyTaker::create(KeyCode::P, "older", &journal));
    m_scene->addChild(KeyTaker::create(KeyCode::M, "newer", &journal));
    focus()->setFocus(dial);
    frames(1);

    press(KeyCode::M);
    // The newer layer takes M, so the older one is not asked at all.
    EXPECT_EQ(journal, (Journal{"newer asked"}));
    journal.clear();
    press(KeyCode::P);
    // The newer layer declines P, and the older one then takes it.
    EXPECT_EQ(journal, (Journal{"newer asked", "older asked"}));

    journal.clear();
    // Both layers decline Left, so it reaches the dial, which keeps it. The ring therefore never
    // gets to move the focus on these keys.
    press(KeyCode::Left);
    press(KeyCode::Left);
    EXPECT_EQ(dial->turns, 2) << "the focused node has its keys even before the ring showed";
    // The dial declines Enter in onFocusedInput, and the ring then presses it through
    // activateFocused.
    press(KeyCode::Enter);
    EXPECT_EQ(dial->presses, 1);
    press(KeyCode::Down);
    EXPECT_EQ(focused(), "below") << "what the node leaves moves the focus";
    // The dial is told once that the focus has left it; the keys it handled earlier caused no such
    // call.
    EXPECT_EQ(dial->losses, 1);
}

} // namespace
