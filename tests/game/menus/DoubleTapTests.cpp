// Quick double taps on the buttons of the menus' overlays, over the shipped pictures where they really lie: a
// button that closes its overlay acts once, and the second tap reaches nothing of the screen it uncovers.
#include "InfoLayer.h"
#include "LogoLayer.h"
#include "RoomLayer.h"
#include "SceneSupport.h"
#include "StartLayer.h"
#include "StoreLayer.h"
#include "TouchGuard.h"
#include "XmlManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/TransitionScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Each test opens an overlay, takes the middle of one of its buttons as laid out on the screen,
// sends doubleTap there and expects `acted` to be 1 with the screen beneath unchanged. The tests
// start from the title, reached through the logo, so the layers are built by the game's own path
// and not by hand.
class DoubleTaps : public gametest::SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        const std::string package = gametest::packageDir("source/Start_Source.plist");
        // GTEST_SKIP leaves SetUp at once and the test body does not run, but TearDown still does,
        // so TearDown must cope with a director that has run no scene.
        if (package.empty()) GTEST_SKIP() << "CRITTERPOP_PACKAGE does not name a package with its art";
        engine::FileUtils::getInstance()->setPackageRoot(package);
        // The flag is static and outlives a test, so it is set before the title is built here and
        // again in TearDown. Otherwise the outcome would depend on which test ran before.
        StartLayer::isFirstIn = true;
        engine::Director::getInstance()->runWithScene(LogoLayer::scene());
        runSeconds(3.0f);
        ASSERT_NE(running<StartLayer>(), nullptr);
    }
    void TearDown() override
    {
        // The listener that doubleTap installs captures this fixture, so none may be left behind
        // once the fixture is gone.
        engine::MenuItem::setActivationListener(nullptr);
        StartLayer::isFirstIn = true;
        SceneFixture::TearDown();
    }

    // Time is counted in frames of a sixtieth of a second. Rounding to the nearest frame keeps 1.1
    // seconds at 66 frames, where cutting off could lose one to float error.
    static void runSeconds(float seconds) { runFrames(static_cast<int>(std::lround(seconds * 60.0f))); }
    template <typename T> static T* running()
    {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        // During a fade the running scene is the transition itself, so the search goes on in the
        // scene coming in. A screen is therefore found as soon as its fade starts, and the one
        // being left is not.
        if (auto* fade = dynamic_cast<engine::TransitionScene*>(scene)) scene = fade->getInScene();
        for (engine::Node* child : scene ? scene->getChildren() : std::vector<engine::Node*>())
            if (T* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    static bool fading() { return dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()); }
    static void touch(engine::TouchPhase phase, const engine::Vec2& at)
    {
        engine::Director::getInstance()->pushTouchEvent(phase, 0, at);
        // The event is only queued by the push; the frame that follows gives the director the
        // chance to handle it before the next phase is sent.
        runFrames(1);
    }
    static void tap(const engine::Vec2& at)
    {
        touch(engine::TouchPhase::Began, at);
        touch(engine::TouchPhase::Ended, at);
    }
    // A finger's quick double tap on `at` (the second tap comes a tenth of a second after the first), with every
    // button's action counted in `acted`; then half a second for whatever it started.
    void doubleTap(const engine::Vec2& at)
    {
        acted = 0;
        engine::MenuItem::setActivationListener([this](engine::MenuItem&) { ++acted; });
        tap(at);
        // Six idle frames lie between the lift and the next press. With the frames inside tap, the
        // two presses are eight frames apart.
        runFrames(6);
        tap(at);
        runSeconds(0.5f);
        engine::MenuItem::setActivationListener(nullptr);
    }
    // The `index`-th button of `overlay`'s tree, depth first, and the middle of its touch area on the screen.
    static engine::MenuItem* button(const engine::Node* overlay, int index)
    {
        std::vector<engine::MenuItem*> found;
        collect(overlay, found);
        // An index past the last button gives null, which the store test uses to end its loop over
        // a child's buttons.
        return index < static_cast<int>(found.size()) ? found[static_cast<std::size_t>(index)] : nullptr;
    }
    static engine::Rect onScreen(const engine::MenuItem* item)
    {
        const engine::Rect area = item->rect();
        // The item's rectangle is in its parent's coordinates, so two opposite corners are
        // converted through the parent. Taking the smaller coordinate and the absolute difference
        // keeps the size positive even if the conversion swaps them. Two corners suffice only
        // while nothing above the item is rotated.
        const engine::Vec2 a = item->getParent()->convertToWorldSpace(area.origin);
        const engine::Vec2 b = item->getParent()->convertToWorldSpace(
            area.origin + engine::Vec2(area.size.width, area.size.height));
        return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    static engine::Vec2 middle(const engine::MenuItem* item)
    {
        const engine::Rect area = onScreen(item);
        return engine::Vec2(area.getMidX(), area.getMidY());
    }
    // The story selection, from the title's Play.
    RoomLayer* toStories()
    {
        tap({402, 521});
        // The wait outlasts the fade, so a later fading() can only mean that something in the test
        // started a new one.
        runSeconds(1.1f);
        return running<RoomLayer>();
    }

    int acted = 0;

private:
    static void collect(const engine::Node* node, std::vector<engine::MenuItem*>& found)
    {
        for (engine::Node* child : node->getChildren()) {
            // An item is stored before its own children are searched, which fixes the numbering
            // that button relies on. The starting node itself is not stored.
            if (auto* item = dynamic_cast<engine::MenuItem*>(child)) found.push_back(item);
            collect(child, found);
        }
    }
};

} // namespace

TEST_F(DoubleTaps, TheUnlockBoxClosesOnceAndTheStoryUnderItStaysShut)
{
    RoomLayer* room = toStories();
    ASSERT_NE(room, nullptr);
    // Pages are numbered downwards from 0, so page -1 is the second story, the one held in
    // m_pStoryItems[1].
    ASSERT_TRUE(room->showPage(-1)); // Desert, locked
    runSeconds(0.5f);
    struct Case {
        const char* name;
        int button; // the box's buttons: Open, Cancel
        int coins;
    } cases[] = {{"Cancel", 1, 300}, {"Open", 0, 600}};
    // Cancel has to come first: it leaves the story locked, so the next round's tap brings the box
    // up again. After Open the story is unlocked and the same tap would enter it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_iCoin = c.coins;
        tap({270, 507});
        const engine::Node* box = room->getChildByTag(RoomLayer::kMessageBoxTag);
        ASSERT_NE(box, nullptr);
        engine::MenuItem* pressed = button(box, c.button);
        ASSERT_NE(pressed, nullptr);
        // Either button lies on the story's picture.
        ASSERT_TRUE(onScreen(room->m_pStoryItems[1].get()).containsPoint(middle(pressed)));

        doubleTap(middle(pressed));

        EXPECT_EQ(acted, 1);
        EXPECT_EQ(room->getChildByTag(RoomLayer::kMessageBoxTag), nullptr) << "the box opened again";
        EXPECT_FALSE(room->m_bStoreOpen);
        EXPECT_FALSE(fading()) << "the opened story was entered";
        // Opening costs 600, so 600 coins become 0, while Cancel leaves its 300 as they were.
        EXPECT_EQ(g_iCoin, c.coins == 600 ? 0 : c.coins);
        // The story's picture must take taps again before the next round taps it to bring up the
        // box.
        runSeconds(0.5f);
    }
}

TEST_F(DoubleTaps, TheStoreClosesOnceAndTheScreensBackUnderItsBackStaysPut)
{
    RoomLayer* room = toStories();
    ASSERT_NE(room, nullptr);
    room->menuShopCallback(nullptr);
    runSeconds(0.6f);
    const auto* store = dynamic_cast<StoreLayer*>(room->getChildByTag(RoomLayer::kStoreTag));
    ASSERT_NE(store, nullptr);
    engine::MenuItem* back = nullptr; // alone in its menu
    // The Back button is recognised by its menu having exactly one child, so a second such menu in
    // the store would make this choice ambiguous.
    for (const engine::Node* child : store->getChildren())
        if (dynamic_cast<const engine::Menu*>(child) && child->getChildrenCount() == 1) back = button(child, 0);
    ASSERT_NE(back, nullptr);
    // The store's Back covers the story selection's own.
    bool covers = false;
    // The test proves something only if a button of the story selection really lies under the
    // finger. The store's own subtree is left out, since Back would otherwise count as covering
    // itself.
    for (const engine::Node* child : room->getChildren())
        for (int i = 0; child != store && button(child, i); ++i)
            covers = covers || onScreen(button(child, i)).containsPoint(middle(back));
    ASSERT_TRUE(covers);

    engine::LogCapture log;
    doubleTap(middle(back));

    EXPECT_EQ(acted, 1);
    EXPECT_EQ(room->getChildByTag(RoomLayer::kStoreTag), nullptr);
    EXPECT_FALSE(room->m_bStoreOpen);
    EXPECT_FALSE(fading()) << "the story selection's Back took the second tap";
    // The store closed on the first tap, so with this wait at least kAfterCloseSeconds have passed
    // since then. The capture was started before the taps and so also holds a message written
    // during doubleTap.
    runSeconds(TouchGuard::kAfterCloseSeconds);
    EXPECT_TRUE(log.contains("touch guard: lapsed")) << "the log says when the story selection takes taps again";
}

TEST_F(DoubleTaps, TheNoCoinDialogClosesOnceAndThePageUnderItBuysNothing)
{
    RoomLayer* room = toStories();
    ASSERT_NE(room, nullptr);
    for (const int pressed : {0, 1}) { // the dialog's No, and its Yes to the coin page
        SCOPED_TRACE(pressed == 0 ? "No" : "Yes");
        // Fifty coins are fewer than the 250 asked below, so the purchase leads to the dialog and
        // not to a sale.
        g_iCoin = 50;
        room->menuShopCallback(nullptr);
        runSeconds(0.6f);
        auto* store = dynamic_cast<StoreLayer*>(room->getChildByTag(RoomLayer::kStoreTag));
        ASSERT_NE(store, nullptr);
        store->menuPayCallback(button(store->getPropsTable(), 2)); // Golden Sheep, 250 coins
        ASSERT_TRUE(store->isDialogShowing());
        engine::MenuItem* answer = button(store->getChildByTag(StoreLayer::TAG_NOCOIN_DIALOG), pressed);
        ASSERT_NE(answer, nullptr);
        // Where the finger goes: on the answer, over a price of the page it leaves to when there is one.
        engine::Vec2 at = middle(answer);
        for (int row = 0; row < 7 && pressed == 1; ++row) {
            const engine::Rect price = onScreen(button(store->getCoinTable(), row));
            const engine::Rect own = onScreen(answer);
            // The overlap runs from the larger of the two lower edges to the smaller of the two
            // upper ones. A price from 100 to 200 and an answer from 150 to 300 share 150 to 200,
            // a width of 50. Rectangles that lie apart give a negative size, which the test for
            // more than 4 points rejects.
            const engine::Rect both(std::max(price.getMinX(), own.getMinX()), std::max(price.getMinY(), own.getMinY()),
                                    std::min(price.getMaxX(), own.getMaxX()) - std::max(price.getMinX(), own.getMinX()),
                                    std::min(price.getMaxY(), own.getMaxY()) - std::max(price.getMinY(), own.getMinY()));
            if (both.size.width > 4 && both.size.height > 4) at = engine::Vec2(both.getMidX(), both.getMidY());
        }
        // The point leaves the middle of the answer only when a row overlapped it. Without an
        // overlap the Yes round would pass without testing anything.
        ASSERT_TRUE(pressed == 0 || at != middle(answer)) << "Yes lies over no coin pack's price";
        engine::LogCapture log;

        doubleTap(at);

        EXPECT_EQ(acted, 1);
        EXPECT_FALSE(store->isDialogShowing()) << "the dialog opened again";
        EXPECT_EQ(store->isPropsPage(), pressed == 0);
        EXPECT_FALSE(log.contains("pay with id")) << "a coin pack was bought";
        EXPECT_EQ(g_iCoin, 50);
        EXPECT_EQ(g_iProp_YSheet + g_iProp_WSheet + g_iProp_Gift, 0);
        // The Back key closes the store on either page, so the next round starts with a newly
        // opened one.
        engine::Director::getInstance()->pushKeyEvent(engine::KeyCode::Back);
        runSeconds(0.5f);
        ASSERT_EQ(room->getChildByTag(RoomLayer::kStoreTag), nullptr);
    }
}

TEST_F(DoubleTaps, TheInformationPanelClosesOnceAndTheTitleUnderItStaysAsItWas)
{
    StartLayer* title = running<StartLayer>();
    title->menuLogoCallback(nullptr);
    const engine::Node* panel = title->getChildByTag(StartLayer::kInfoTag);
    ASSERT_NE(panel, nullptr);
    runSeconds(0.5f);

    // The panel's first button in tree order is the one that closes it.
    doubleTap(middle(button(panel, 0)));

    EXPECT_EQ(acted, 1);
    EXPECT_FALSE(title->m_bInfoOpen);
    EXPECT_EQ(title->getChildByTag(StartLayer::kInfoTag), nullptr);
    // The flags and the fade would betray a second tap that got through to one of the title's
    // switches or to Play.
    EXPECT_TRUE(g_bAllowedMusic);
    EXPECT_TRUE(g_bAllowedVoice);
    EXPECT_FALSE(fading());
}
