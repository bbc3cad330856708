/*
 * Feeds scripted touches through the director's touch dispatcher into a menu and checks which item
 * callbacks ran, what is selected and whether the touch got past the menu. The fixture places two
 * items in a menu at the scene's origin and registers a counting handler behind it. Item callbacks
 * append their names to one shared log string, so a test can read the order of activations from
 * it. The tests of pictures, toggles and alignment mostly call the item and menu methods directly.
 */
#include "NodesFixture.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

using namespace engine;
using namespace nodestest;

namespace {

/// A handler below the menus: records whether touches got past them.
class Below : public TargetedTouchDelegate {
public:
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

class MenuTest : public NodesTest {
protected:
    void SetUp() override {
        NodesTest::SetUp();
        // The zero counts in the touch scripts rely on the menu being asked before this handler at
        // priority 0.
        director()->getTouchDispatcher()->addTargetedDelegate(&m_below, 0, false);
        m_a = makeItem("A");
        m_b = makeItem("B");
        m_a->setPosition(100, 100); // covers 80..120 x 90..110
        // Covers 180..220 x 90..110, so a gap separates it from the first item.
        m_b->setPosition(200, 100);
        m_menu = Menu::create({m_a, m_b});
        m_menu->setPosition(0, 0);
        scene()->addChild(m_menu);
    }
    void TearDown() override {
        // Has to come before the base TearDown, which destroys the director whose dispatcher was
        // given this pointer.
        director()->getTouchDispatcher()->removeDelegate(&m_below);
        NodesTest::TearDown();
    }

    MenuItemSprite* makeItem(const std::string& name) {
        Sprite* normal = Sprite::createWithTexture(texture(40, 20));
        Sprite* pressed = Sprite::createWithTexture(texture(40, 20));
        // The name is captured by value because callers pass a temporary string.
        return MenuItemSprite::create(normal, pressed, [this, name](Ref*) { m_log += name; });
    }

    Below m_below;
    MenuItemSprite* m_a = nullptr;
    MenuItemSprite* m_b = nullptr;
    Menu* m_menu = nullptr;
    std::string m_log;
};

struct Step {
    TouchPhase phase;
    Vec2 at;
};

// One touch script with its outcome: `activated` is compared with the whole callback log,
// `reachedBelow` with the number of Began events that the handler behind the menu received.
struct ScriptCase {
    const char* name;
    std::vector<Step> steps;
    const char* activated;
    int reachedBelow;
};

} // namespace

TEST_F(MenuTest, TouchScriptsSelectTrackAndActivate) {
    // nearA is off the first item's centre but still inside its 80..120 x 90..110 area; off misses
    // both items.
    const Vec2 onA(100, 100), nearA(110, 95), onB(200, 100), off(300, 300);
    // In the fifth script no Moved precedes the lift at (300, 300), so the Ended position alone
    // must drop the selection. In the last one the Began is not claimed, so lifting on an item
    // later activates nothing.
    const ScriptCase cases[] = {
        {"tap on an item", {{TouchPhase::Began, onA}, {TouchPhase::Ended, nearA}}, "A", 0},
        {"leave and lift outside", {{TouchPhase::Began, onA}, {TouchPhase::Moved, off}, {TouchPhase::Ended, off}}, "", 0},
        {"leave and come back", {{TouchPhase::Began, onA}, {TouchPhase::Moved, off}, {TouchPhase::Moved, nearA},
                                 {TouchPhase::Ended, nearA}}, "A", 0},
        {"slide to another item", {{TouchPhase::Began, onA}, {TouchPhase::Moved, onB}, {TouchPhase::Ended, onB}}, "B", 0},
        {"lift outside without a move event", {{TouchPhase::Began, onA}, {TouchPhase::Ended, off}}, "", 0},
        {"cancel", {{TouchPhase::Began, onA}, {TouchPhase::Cancelled, onA}}, "", 0},
        {"beside every item: not claimed", {{TouchPhase::Began, off}, {TouchPhase::Ended, onA}}, "", 1},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the log and the counter start afresh for each script.
        m_log.clear();
        m_below.began = 0;
        for (const Step& s : c.steps) {
            touch(s.phase, s.at);
        }
        EXPECT_EQ(m_log, c.activated);
        EXPECT_EQ(m_below.began, c.reachedBelow);
        EXPECT_FALSE(m_a->isSelected());
        EXPECT_FALSE(m_b->isSelected());
        // Whatever way a script ended, the menu must be ready for the next Began, which the
        // following case depends on.
        EXPECT_EQ(m_menu->getState(), Menu::State::Waiting);
    }
}

TEST_F(MenuTest, SelectionShowsPressedPictureWhileDown) {
    touch(TouchPhase::Began, Vec2(100, 100));
    EXPECT_TRUE(m_a->isSelected());
    EXPECT_EQ(m_menu->getSelectedItem(), m_a);
    EXPECT_FALSE(m_a->getNormalImage()->isVisible());
    EXPECT_TRUE(m_a->getSelectedImage()->isVisible());
    // Leaving the item restores its normal picture at once, while the finger is still down.
    touch(TouchPhase::Moved, Vec2(300, 300));
    EXPECT_EQ(m_menu->getSelectedItem(), nullptr);
    EXPECT_TRUE(m_a->getNormalImage()->isVisible());
    EXPECT_FALSE(m_a->getSelectedImage()->isVisible());
    touch(TouchPhase::Ended, Vec2(300, 300));
}

TEST_F(MenuTest, DisabledInvisibleOrDisabledMenuIgnoresTouches) {
    m_a->setEnabled(false);
    touch(TouchPhase::Began, Vec2(100, 100));
    touch(TouchPhase::Ended, Vec2(100, 100));
    // Each obstacle is lifted before the next is set, so every tap is refused for a single reason.
    m_a->setEnabled(true);
    m_a->setVisible(false);
    touch(TouchPhase::Began, Vec2(100, 100));
    touch(TouchPhase::Ended, Vec2(100, 100));
    m_a->setVisible(true);
    m_menu->setEnabled(false);
    touch(TouchPhase::Began, Vec2(100, 100));
    touch(TouchPhase::Ended, Vec2(100, 100));
    m_menu->setEnabled(true);
    m_menu->setVisible(false);
    touch(TouchPhase::Began, Vec2(100, 100));
    touch(TouchPhase::Ended, Vec2(100, 100));
    EXPECT_EQ(m_log, "");
    // Four taps, four Began events behind the menu: it did not just stay silent, it left the
    // touches unclaimed.
    EXPECT_EQ(m_below.began, 4);
}

// The callback takes the menu out of the scene while that menu is still handling the Ended event,
// so the menu and the item must survive until the handler returns.
TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    m_a->setCallback([this](Ref*) { m_menu->removeFromParent(); });
    touch(TouchPhase::Began, Vec2(100, 100));
    touch(TouchPhase::Ended, Vec2(100, 100));
    frames(1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

TEST_F(MenuTest, ListenerHearsEachActivationAfterItsCallback) {
    std::string heard;
    // Appends the item's letter and then the log as it stands. The tap adds "a" + "A", the direct
    // activation "b" + "AB", giving "aAbAB"; a listener called before the callback would miss the
    // newest capital.
    MenuItem::setActivationListener([&](MenuItem& item) { heard += &item == m_a ? "a" : "b"; heard += m_log; });
    touch(TouchPhase::Began, Vec2(100, 100));
    touch(TouchPhase::Ended, Vec2(100, 100));
    m_b->activate();
    m_b->setEnabled(false);
    m_b->activate(); // a disabled item calls nothing, so nothing is heard
    MenuItemSprite::create(Sprite::createWithTexture(texture(4, 4)), nullptr)->activate(); // no callback either
    // The listener is static and refers to a local string, so it must be cleared before the test
    // returns. The activation after it shows that nothing more is heard.
    MenuItem::setActivationListener(nullptr);
    m_a->activate();
    EXPECT_EQ(heard, "aAbAB");
}

TEST_F(MenuTest, PictureItemStatesAndSharedPicture) {
    Sprite* normal = Sprite::createWithTexture(texture(40, 20));
    Sprite* disabled = Sprite::createWithTexture(texture(40, 20));
    MenuItemSprite* item = MenuItemSprite::create(normal, nullptr, disabled, MenuCallback());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(40, 20));
    // The item sets the picture's anchor to its corner, so the picture fills the item's own 40 x
    // 20 area.
    EXPECT_EQ(normal->getAnchorPoint(), Vec2(0, 0));
    item->selected(); // no pressed picture: the normal one stays
    EXPECT_TRUE(normal->isVisible());
    item->unselected();
    item->setEnabled(false);
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(disabled->isVisible());

    // One node as both pictures (a cover) is used once, not added twice.
    Sprite* cover = Sprite::create();
    // Gives the sprite a size although it has no texture.
    cover->setTextureRect(Rect(0, 0, 540, 960));
    MenuItemSprite* coverItem = MenuItemSprite::create(cover, cover);
    ASSERT_NE(coverItem, nullptr);
    EXPECT_EQ(coverItem->getChildrenCount(), 1u);
    coverItem->selected();
    // Hiding the normal picture and showing the pressed one would act on the same node here, so it
    // must end up visible.
    EXPECT_TRUE(cover->isVisible());
    coverItem->activate(); // no callback: nothing happens

    EXPECT_EQ(MenuItemSprite::create(nullptr, nullptr), nullptr);
}

TEST_F(MenuTest, ToggleMovesToTheNextItemThenCalls) {
    std::vector<unsigned> seen;
    // Declared ahead of the call so that the callback can refer to it; it is assigned by the time
    // the callback runs.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::createWithCallback([&](Ref* sender) {
        EXPECT_EQ(sender, toggle);
        seen.push_back(toggle->getSelectedIndex());
    }, {makeItem("on"), nullptr, makeItem("off")});
    ASSERT_NE(toggle, nullptr);
    // Three entries were passed; the null one is dropped.
    ASSERT_EQ(toggle->getSubItems().size(), 2u);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getContentSize(), Size(40, 20));
    toggle->setPosition(300, 100);
    m_menu->addChild(toggle);

    touch(TouchPhase::Began, Vec2(300, 100));
    EXPECT_TRUE(toggle->getSelectedItem()->isSelected());
    touch(TouchPhase::Ended, Vec2(300, 100));
    toggle->activate();
    // The callback sees the index after the change: the tap goes from 0 to 1, the direct
    // activation wraps from 1 to 0.
    EXPECT_EQ(seen, (std::vector<unsigned>{1u, 0u}));
    EXPECT_EQ(toggle->getChildrenCount(), 1u); // only the shown item is a child
    EXPECT_EQ(m_log, ""); // sub-item callbacks are not run by the toggle

    toggle->setSelectedIndex(1);
    toggle->setSelectedIndex(7); // ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    // Setting the index from code does not run the callback.
    EXPECT_EQ(seen.size(), 2u);
    toggle->setEnabled(false);
    // Index 1 is shown at this point, so disabling reaches the hidden sub-item too.
    EXPECT_FALSE(toggle->getSubItems()[0]->isEnabled());
    toggle->activate();
    EXPECT_EQ(seen.size(), 2u);

    EXPECT_EQ(MenuItemToggle::createWithCallback(MenuCallback(), {nullptr}), nullptr);
}

TEST_F(MenuTest, AlignmentCentresItemsOnTheOrigin) {
    Sprite* tall = Sprite::createWithTexture(texture(10, 30));
    Menu* menu = Menu::create({nullptr, // skipped
                               MenuItemSprite::create(Sprite::createWithTexture(texture(20, 20)), nullptr),
                               MenuItemSprite::create(tall, nullptr)});
    // The column is 20 + 5 + 30 = 55 high and starts at 27.5. The first centre is 27.5 - 10 =
    // 17.5, the second 27.5 - 25 - 15 = -12.5.
    menu->alignItemsVertically(5);
    ASSERT_EQ(menu->getChildrenCount(), 2u);
    expectPoint(menu->getChildren()[0]->getPosition(), 0, 17.5f);
    expectPoint(menu->getChildren()[1]->getPosition(), 0, -12.5f);
    // The row is 20 + 10 + 10 = 40 wide and starts at -20, so the centres fall at -10 and -20 + 30
    // + 5 = 15.
    menu->alignItemsHorizontally(10);
    expectPoint(menu->getChildren()[0]->getPosition(), -10, 0);
    expectPoint(menu->getChildren()[1]->getPosition(), 15, 0);
}
