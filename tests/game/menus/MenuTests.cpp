/*
 * Runs the menu screens frame by frame and checks what they show, what they store and which screen
 * follows. Most tests write progress files, show one screen, send touches or keys or call a
 * callback directly, and then run enough frames for movements and fades to end. Files and the
 * current story have to be set before the screen is shown, because its layout is built from them.
 * Coins, sound switches, the exit flag and the first visit flag are global, so steps within a test
 * build on each other. Tests that show several screens in turn destroy the director in between.
 */
#include "GameApp.h"
#include "InfoLayer.h"
#include "LevelLayer.h"
#include "LogoLayer.h"
#include "MenusSupport.h"
#include "MyMenu.h"
#include "Number.h"
#include "Pay.h"
#include "RoomLayer.h"
#include "SceneSupport.h"
#include "StartLayer.h"
#include "StoreLayer.h"
#include "UserData.h"

#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/TransitionScene.h"
#include "engine/UserDefault.h"

#include <cmath>
#include <sstream>
#include <type_traits>

using gametest::SceneFixture;
using menutest::Menus;
using menutest::StoryRow;

namespace {

// Counts calls of the platform's exit while it lives.
class ExitCounter {
public:
    // Only exitGame is filled in, so the other hooks keep their default values while the counter
    // lives. The hook holds the address of this object, which therefore must not be moved or
    // copied while installed.
    ExitCounter()
    {
        PlatformHooks hooks;
        hooks.exitGame = [this] { ++calls; };
        m_previous = setPlatformHooks(hooks);
    }
    // Puts back the hooks that were in force before, so counters that overlap would have to end in
    // the reverse order of their creation.
    ~ExitCounter() { setPlatformHooks(m_previous); }
    int calls = 0;

private:
    PlatformHooks m_previous;
};

} // namespace

// ---- level selection ----------------------------------------------------------------------------------------

TEST_F(Menus, LevelGridShowsOpenLevelsWithNumbersStarsAndBestsAndLocksTheRest)
{
    // `passed` is how many levels are already won, `levels` how many the story has, and `stars`
    // holds the stars by level, starting with level 1. Levels beyond the end of `stars` count as
    // having none.
    struct Case {
        int passed;
        int levels;
        std::vector<int> stars;
    };
    // Bests of levels 1, 3 and 7 of story 1, and one of another story that must not show here.
    folders.writeWritableFile("bestScores.xml", "<bestScores><story id=\"1\"><level id=\"1\">500</level>"
                                                "<level id=\"3\">1200</level><level id=\"7\">900</level></story>"
                                                "<story id=\"2\"><level id=\"2\">77</level></story></bestScores>");
    // With nothing passed only level 1 is open; with four passed, five are. Nine passed opens
    // level 10, the one case in which an open button needs two digits.
    for (const Case& c : {Case{0, 20, {0}}, Case{4, 12, {3, 1, 2, 3, 0}}, Case{9, 12, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}}}) {
        SCOPED_TRACE(c.passed);
        writeProgress({{false, c.passed, c.levels}}, c.stars);
        LevelLayer* layer = show<LevelLayer>(LevelLayer::scene());
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->m_pLevelItems.size(), static_cast<std::size_t>(c.levels));
        // The story is named above the grid.
        const std::vector<engine::Sprite*> titles = gametest::spritesShowing(layer->m_pRootLayer, "Title.png");
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0]->getPosition(), engine::Vec2(270, 712));
        for (int i = 0; i < c.levels; ++i) {
            engine::MenuItem* item = layer->m_pLevelItems[static_cast<std::size_t>(i)].get();
            // Five columns stand 74 points apart and the rows go down by 128. Level 8 has index 7,
            // so it is in column 2 of row 1, at (270, 522).
            EXPECT_EQ(item->getPosition(), engine::Vec2(122.0f + 74.0f * float(i % 5), 650.0f - 128.0f * float(i / 5)));
            // The level after the last one passed is open too, hence "less or equal": with four
            // passed, indexes 0 to 4 are open.
            const bool open = i <= c.passed;
            EXPECT_EQ(item->isEnabled(), open) << i;
            // Besides its picture an open button carries its digits and its best score, then one star per star
            // won, the stars on its lower edge and the best under them.
            std::vector<engine::Vec2> extras;
            std::string best;
            for (engine::Node* child : item->getChildren()) {
                if (child == static_cast<engine::MenuItemSprite*>(item)->getNormalImage() ||
                    child == static_cast<engine::MenuItemSprite*>(item)->getDisabledImage())
                    continue;
                extras.push_back(child->getPosition());
                // The best score is the only extra drawn as a Number, which tells it from the
                // digits and the stars.
                if (auto* number = dynamic_cast<Number*>(child)) best = number->getString();
            }
            const int stars = i < static_cast<int>(c.stars.size()) ? c.stars[static_cast<std::size_t>(i)] : 0;
            // A stored best shows only on an open level: with four passed, level 7 keeps its 900
            // hidden. Level 2 must stay empty, since the 77 belongs to story 2.
            const std::string expectedBest = !open ? "" : i == 0 ? "500" : i == 2 ? "1200" : i == 6 ? "900" : "";
            std::vector<engine::Vec2> expected;
            if (open && i + 1 <= 9) expected.push_back({35, 60});
            if (open && i + 1 >= 10) expected.insert(expected.end(), {{19, 60}, {47, 60}});
            if (!expectedBest.empty()) expected.push_back({35, -24});
            for (int n = 0; n < stars; ++n) expected.push_back({2.0f + 22.0f * float(n), -8});
            // Whole lists are compared, so the order in which the button gets its children counts
            // as well: digits, then the best, then the stars.
            EXPECT_EQ(extras, expected) << "level " << i + 1;
            EXPECT_EQ(best, expectedBest) << "level " << i + 1;
        }
        // The next case needs a fresh director, as show starts a new screen from other progress.
        engine::Director::destroyInstance();
    }
}

TEST_F(Menus, TappingAnOpenLevelZoomsIntoItAndIgnoresFurtherTaps)
{
    writeProgress({{false, 2, 10}}, {3, 2, 0});
    // The tap leads into the real game screen, so story 1 needs a file for level 2.
    folders.writeWritableFile("Forest_2.xml", gametest::levelXml(0, 1, {{0, 0, {1, 9}}}));
    LevelLayer* layer = show<LevelLayer>(LevelLayer::scene());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(g_bAllowedExit);
    // Music is started here only so that the tap can be seen to stop it.
    audio()->playMusic("music/Music_Back.mp3", true);

    // A locked level does nothing.
    tap({122 + 74 * 3, 650});
    EXPECT_FALSE(fading());

    // The second column is level 2, which is open because two levels have been passed.
    tap({122 + 74, 650});
    EXPECT_EQ(shareXmlManager()->m_dCurLevel, 2);
    EXPECT_FALSE(g_bAllowedExit);
    EXPECT_TRUE(audio()->getMusicPath().empty());
    ASSERT_TRUE(fading());
    // The item can still be asked for its parent because m_pLevelItems keeps hold of it after it
    // has left the menu.
    EXPECT_EQ(layer->m_pLevelItems[1]->getParent(), nullptr) << "the tapped item leaves its menu";
    // Its stand-in flies out over the shrinking screen with the same number and stars.
    engine::Node* copy = nullptr;
    // The copy hangs on the layer beside m_pRootLayer, not inside it, so the shrinking of the root
    // does not carry it along.
    for (engine::Node* child : layer->getChildren())
        if (child != layer->m_pRootLayer) copy = child;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getLocalZOrder(), 1);
    // One digit in the middle, then two stars, as level 2 was won with two.
    EXPECT_EQ(childPositions(copy), (std::vector<engine::Vec2>{{35, 60}, {2, -8}, {24, -8}}));

    // A second tap during the fade changes nothing.
    tap({122, 650});
    EXPECT_EQ(shareXmlManager()->m_dCurLevel, 2);

    // The leaving screen is examined shortly before the fade ends. `layer` and `copy` are plain
    // pointers into it and are not used after the next wait, when the game screen has taken over.
    runSeconds(0.95f);
    EXPECT_EQ(copy->getPosition(), engine::Vec2(270, 400));
    EXPECT_NEAR(layer->m_pRootLayer->getScale(), 0.1f, 0.05f);
    EXPECT_LT(layer->m_pLevelItems[0]->getOpacity(), 30);
    runSeconds(0.2f);
    EXPECT_NE(running<GameLayer>(), nullptr);
}

TEST_F(Menus, LevelSelectionStoreButtonsAndBackKey)
{
    writeProgress({{false, 0, 5}});
    LevelLayer* layer = show<LevelLayer>(LevelLayer::scene());
    ASSERT_NE(layer, nullptr);

    // The first numbers are the button's corner and 28 brings the finger to its middle.
    tap({50 + 28, 825 + 28}); // shop
    ASSERT_TRUE(layer->m_bStoreOpen);
    auto* store = dynamic_cast<StoreLayer*>(layer->getChildByTag(1314));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getEnterType(), ENTER_PROPS);
    EXPECT_EQ(store->getLayerType(), LAYER_LEVEL);

    // Under the store, level taps and the back button do nothing.
    layer->menuLevelCallback(layer->m_pLevelItems[0].get());
    // Calling the callbacks directly goes around the touch handling, so this shows that they
    // themselves refuse to act while the store is open.
    layer->menuBackCallback(nullptr);
    EXPECT_FALSE(fading());

    // With its dialog up the back key is ignored; without, it closes the store and leaves in the same press.
    store->m_bDialogShowing = true;
    backKey();
    EXPECT_EQ(layer->getChildByTag(1314), store);
    EXPECT_FALSE(fading());
    store->m_bDialogShowing = false;
    engine::LogCapture log;
    // One press does two things in order: the store is removed, then the level selection starts
    // its fade to the stories.
    backKey();
    EXPECT_EQ(layer->getChildByTag(1314), nullptr);
    EXPECT_FALSE(layer->m_bStoreOpen);
    EXPECT_TRUE(log.contains("level exit!!!!!!!!!!!"));
    EXPECT_TRUE(fading());
    EXPECT_NE(running<RoomLayer>(), nullptr);
}

TEST_F(Menus, ClosingTheStoreShowsTheNewCoinCount)
{
    writeProgress({{false, 0, 5}});
    LevelLayer* layer = show<LevelLayer>(LevelLayer::scene());
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->m_pCoinNumber->getString(), "300");
    // This button opens the store on its coin page, while the shop button of the test before opens
    // it on the goods.
    layer->menuQuickShopCallback(nullptr);
    auto* store = dynamic_cast<StoreLayer*>(layer->getChildByTag(1314));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getEnterType(), ENTER_COIN);
    changeCoins(1000);
    // The label is read only after storeClosed, which has to bring it up to date: 300 and 1000
    // make 1300. The stored value must agree with it.
    layer->storeClosed();
    EXPECT_FALSE(layer->m_bStoreOpen);
    EXPECT_STREQ(layer->m_pCoinNumber->getString(), "1300");
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("num"), 1300);
}

TEST_F(Menus, LevelSelectionWithoutProgressFilesLogsAndShowsNoGrid)
{
    // No progress is written in this test, so both loads fail. The capture has to exist before the
    // screen is shown, because the messages come while it is being built.
    engine::LogCapture log;
    LevelLayer* layer = show<LevelLayer>(LevelLayer::scene());
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(log.contains("Load Story Error!"));
    EXPECT_TRUE(log.contains("Load Level Error!"));
    EXPECT_TRUE(layer->m_pLevelItems.empty());
}

TEST_F(Menus, MeteorsFlyDownToTheLeftAndAreRemovedAtTheEnd)
{
    writeProgress({{false, 0, 5}});
    // A particle file from the test fixtures takes the place of the meteor trail, since the
    // temporary package has none of its own.
    folders.writePackageFile("ParticleEffects/starline.plist",
                             gametest::readFile(std::string(GAME_TEST_FIXTURES) + "/particles/ParticleEffects/bubble_burst.plist"));
    LevelLayer* layer = show<LevelLayer>(LevelLayer::scene());
    ASSERT_NE(layer, nullptr);
    auto meteors = [layer] {
        int n = 0;
        // Meteors are known by tag 1001 among the root layer's children; each comparison adds 0 or
        // 1.
        for (engine::Node* child : layer->m_pRootLayer->getChildren()) n += child->getTag() == 1001;
        return n;
    };
    if (!shareParticleManager()->particleWithType(PARTICLE_STARLINE)) GTEST_SKIP() << "no meteor trail file";
    EXPECT_EQ(meteors(), 0);
    // None is there at the start and exactly one after three seconds, with a few frames added so
    // that the check does not fall on the moment it appears.
    runSeconds(3.05f);
    ASSERT_EQ(meteors(), 1);
    // The longest flight is 1188 points at 200 points a second; by then the first one is gone.
    runSeconds(5.0f);
    EXPECT_LE(meteors(), 2);
    for (engine::Node* child : layer->m_pRootLayer->getChildren())
        if (child->getTag() == 1001) {
            // A meteor below this height would have flown on past the end of its path without
            // being removed.
            EXPECT_GT(child->getPositionY(), -1300.0f);
        }
}

// ---- story selection ----------------------------------------------------------------------------------------

TEST_F(Menus, SwipesSnapToTheNeighbourPageOnlyBeyondSixtyPoints)
{
    writeProgress({{false, 3, 20}, {true, 0, 20}, {true, 0, 20}});
    struct Case {
        int startStory;
        float dx;
        int page;
    };
    // The pairs stand on both sides of the limit: 60 points leave the page alone and 61 turn it,
    // in either direction. The long swipes of 200 points at story 1 to the right and at story 3 to
    // the left show that the first and last page hold.
    for (const Case& c : {Case{1, -60, 0}, Case{1, -61, -1}, Case{2, 61, 0}, Case{2, 60, -1}, Case{1, 200, 0},
                          Case{3, -200, -2}, Case{3, 61, -1}}) {
        SCOPED_TRACE(testing::Message() << c.startStory << " " << c.dx);
        shareXmlManager()->m_dCurStory = c.startStory;
        RoomLayer* layer = show<RoomLayer>(RoomLayer::scene());
        ASSERT_NE(layer, nullptr);
        // Story 3 gives page -2 and so an offset of -1080 points, at 540 points a page. It is read
        // straight after the screen appears, before any scrolling could have brought it there.
        EXPECT_EQ(layer->m_dPage, 1 - c.startStory);
        EXPECT_EQ(layer->m_pScrollView->getContentOffset().x, 540.0f * float(layer->m_dPage)) << "no visible scroll";
        // The start is chosen so that the longest travel stays on the screen: 100 goes to 300 and
        // 440 goes to 240.
        const float x = c.dx > 0 ? 100 : 440;
        drag({x, 400}, {x + c.dx, 400});
        // The page number changes as soon as the finger lifts, while the picture needs the
        // following second to get there.
        EXPECT_EQ(layer->m_dPage, c.page);
        runSeconds(1.0f);
        EXPECT_EQ(layer->m_pScrollView->getContentOffset().x, 540.0f * float(c.page));
        // The mark moves right as the page number falls, by 23 points a page, so page -2 puts it
        // at 258.5.
        EXPECT_EQ(layer->m_pPageMark->getPosition(), engine::Vec2(212.5f + 23.0f * float(-c.page), 260));
        engine::Director::destroyInstance();
    }
}

TEST_F(Menus, OnlyTheFirstFingerCountsForSnapping)
{
    writeProgress({{false, 0, 20}, {false, 0, 20}});
    RoomLayer* layer = show<RoomLayer>(RoomLayer::scene());
    ASSERT_NE(layer, nullptr);
    // A second finger sweeping across the screen alone leaves the page where it is.
    drag({440, 100}, {40, 100}, 1);
    EXPECT_EQ(layer->m_dPage, 0);
    // With the first finger down too, only its travel counts.
    touch(engine::TouchPhase::Began, {440, 400}, 0);
    touch(engine::TouchPhase::Began, {100, 100}, 1);
    touch(engine::TouchPhase::Ended, {500, 100}, 1);
    EXPECT_EQ(layer->m_dPage, 0);
    touch(engine::TouchPhase::Moved, {300, 400}, 0);
    touch(engine::TouchPhase::Ended, {300, 400}, 0);
    // The first finger went from 440 to 300, which is 140 points to the left and well over the
    // limit.
    EXPECT_EQ(layer->m_dPage, -1);
}

TEST_F(Menus, OpenStoryLeadsToItsLevelsAndBackLeadsToTheTitleOnStoryOne)
{
    writeProgress({{false, 2, 20}, {false, 0, 12}, {true, 0, 20}});
    shareXmlManager()->m_dCurStory = 2;
    RoomLayer* layer = show<RoomLayer>(RoomLayer::scene());
    ASSERT_NE(layer, nullptr);
    // The counts under each page: "2/20" and "0/12".
    std::vector<std::vector<engine::Vec2>> counts;
    // The counts are picked out by their height of 310 on the page layer. Each has one digit for
    // the levels passed and two for the levels there are, which gives the same three places for
    // all three stories.
    for (engine::Node* child : layer->m_pPageLayer->getChildren())
        if (child->getPositionY() == 310.0f) counts.push_back(childPositions(child));
    EXPECT_EQ(counts, (std::vector<std::vector<engine::Vec2>>{
                          {{48, 0}, {78, 0}, {111, 0}}, {{48, 0}, {78, 0}, {111, 0}}, {{48, 0}, {78, 0}, {111, 0}}}));

    // A sideways travel of 10 points on the picture scrolls instead of opening the story.
    drag({270, 507}, {280, 507});
    EXPECT_FALSE(fading());
    // The page has moved with the finger, so it gets time to settle before the tap on the same
    // spot.
    runSeconds(0.5f);

    tap({270, 507});
    EXPECT_EQ(shareXmlManager()->m_dCurStory, 2);
    EXPECT_TRUE(fading());
    runSeconds(1.1f);
    LevelLayer* levels = running<LevelLayer>();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->m_pLevelItems.size(), 12u);

    levels->menuBackCallback(nullptr);
    runSeconds(1.1f);
    // Going back builds a new story screen, so the old pointer is replaced and not used again.
    layer = running<RoomLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->m_dPage, -1) << "back from the levels of story 2 shows its page";

    backKey();
    // Leaving for the title sets the current story back to 1, whichever page was showing.
    EXPECT_EQ(shareXmlManager()->m_dCurStory, 1);
    runSeconds(1.1f);
    EXPECT_NE(running<StartLayer>(), nullptr);
}

TEST_F(Menus, LockedStoryOffersToOpenForSixHundredCoins)
{
    writeProgress({{false, 20, 20}, {true, 0, 20}});
    shareXmlManager()->m_dCurStory = 2;
    RoomLayer* layer = show<RoomLayer>(RoomLayer::scene());
    ASSERT_NE(layer, nullptr);
    // The single child of the story's item is its padlock, which must be gone once the story is
    // open.
    EXPECT_EQ(layer->m_pStoryItems[1]->getChildren().size(), 1u);

    // Back key with the box open closes only the box.
    tap({270, 507});
    ASSERT_NE(layer->getChildByTag(2001), nullptr);
    EXPECT_TRUE(layer->m_bStoreOpen);
    backKey();
    EXPECT_EQ(layer->getChildByTag(2001), nullptr);
    EXPECT_FALSE(layer->m_bStoreOpen);
    EXPECT_FALSE(fading());

    // 599 coins: the coin page of the store opens over the box and nothing is taken.
    g_iCoin = 599;
    runSeconds(0.5f); // what the closed box covered takes taps again
    tap({270, 507});
    layer->menuConfirmCallback(nullptr);
    auto* store = dynamic_cast<StoreLayer*>(layer->getChildByTag(1314));
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getEnterType(), ENTER_COIN);
    EXPECT_EQ(store->getLayerType(), LAYER_ROOM);
    // The box stays up beneath the store, so the store needs the higher place to be drawn over it.
    EXPECT_EQ(store->getLocalZOrder(), 2);
    EXPECT_NE(layer->getChildByTag(2001), nullptr);
    EXPECT_EQ(g_iCoin, 599);

    // The store closes; the box stays, still owns the screen, and its buttons still work.
    g_iCoin = 600;
    backKey();
    EXPECT_EQ(layer->getChildByTag(1314), nullptr);
    // The flag stands for the box as well as for the store. Clearing it with the store would let
    // the page beneath react while the box is still up.
    EXPECT_TRUE(layer->m_bStoreOpen);
    ASSERT_NE(layer->getChildByTag(2001), nullptr);
    engine::LogCapture log;
    layer->menuConfirmCallback(nullptr);
    EXPECT_TRUE(log.contains("run open"));
    EXPECT_EQ(g_iCoin, 0);
    EXPECT_STREQ(layer->m_pCoinNumber->getString(), "0");
    // The new balance has already reached the storage, with no further step between the
    // confirmation and this check.
    EXPECT_EQ(gametest::storedInventory(folders), "0|0|0|0|0|0|0\n");
    EXPECT_EQ(layer->getChildByTag(2001), nullptr);
    EXPECT_FALSE(layer->m_bStoreOpen);
    EXPECT_FALSE(shareXmlManager()->m_vecStory[1].m_bLocked);
    // A second manager reads the files anew, so it shows what was written and not what the shared
    // one holds in memory.
    XmlManager reread;
    ASSERT_TRUE(reread.SetStoryInfo());
    EXPECT_FALSE(reread.m_vecStory[1].m_bLocked) << "the opening is saved";
    // The page shows the story open at once, without its padlock.
    const auto* item = dynamic_cast<engine::MenuItemSprite*>(layer->m_pStoryItems[1].get());
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(gametest::showsFrame(item->getNormalImage(), "Open.png"));
    EXPECT_TRUE(item->getNormalImage()->getChildren().empty());

    // The next tap on the page, once the closed box lets it through, opens its level selection.
    runSeconds(0.5f);
    tap({270, 507});
    EXPECT_TRUE(fading());
    EXPECT_NE(running<LevelLayer>(), nullptr);
}

TEST_F(Menus, StoryAndLevelScreensWaitForTheirEntryFade)
{
    writeProgress({{false, 0, 20}});
    // An empty scene runs first so that the story screen has something to fade from and enters
    // through a transition.
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    runFrames(1);
    // The flag starts out false, so the value found after the fade must have been set by the
    // screen itself.
    g_bAllowedExit = false;
    LevelLayer::fadeTo(RoomLayer::scene());
    runFrames(2);
    RoomLayer* layer = running<RoomLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(g_bAllowedExit);
    // Both callbacks are called in the middle of the fade and must do nothing. If either had
    // acted, another screen would be running after the wait.
    layer->menuLevelCallback(layer->m_pStoryItems[0].get());
    layer->menuBackCallback(nullptr);
    runSeconds(1.1f);
    EXPECT_EQ(running<RoomLayer>(), layer);
    EXPECT_TRUE(g_bAllowedExit);
}

// ---- title screen -----------------------------------------------------------------------------------------------

TEST_F(Menus, FirstVisitPlaysTheIntroAndATapSkipsIt)
{
    StartLayer* layer = show<StartLayer>(StartLayer::scene());
    ASSERT_NE(layer, nullptr);
    // Showing the title uses up the first visit; the next title built in this run skips its intro.
    EXPECT_FALSE(StartLayer::isFirstIn);
    EXPECT_NE(audio()->getMusicPath().find("music/Music_Back.mp3"), std::string::npos);
    EXPECT_TRUE(audio()->isMusicLooping());
    // m_dCurActionTag follows the piece whose entrance is being played and becomes -1 when the
    // intro is over or has been skipped.
    EXPECT_EQ(layer->m_dCurActionTag, StartLayer::kDolphinTag);

    runSeconds(0.5f);
    EXPECT_EQ(layer->m_dCurActionTag, StartLayer::kNameTag) << "rabbit, pig and name come together";
    ASSERT_NE(layer->getChildByTag(StartLayer::kPigTag), nullptr);

    // A drag of 21 points does not skip; a shorter one does.
    drag({270, 300}, {270, 321});
    EXPECT_EQ(layer->m_dCurActionTag, StartLayer::kNameTag);
    // The limit is 20 points, still counted as a tap; the drag of 21 just before left the intro
    // running.
    drag({270, 300}, {270, 320});
    EXPECT_EQ(layer->m_dCurActionTag, -1);
    engine::Node* name = layer->getChildByTag(StartLayer::kNameTag);
    EXPECT_EQ(name->getPosition(), engine::Vec2(270, 740));
    ASSERT_NE(layer->getChildByTag(StartLayer::kMarkTag), nullptr);
    EXPECT_EQ(layer->getChildByTag(StartLayer::kMarkTag)->getPosition(), engine::Vec2(320, 807));
    EXPECT_GT(layer->getChildByTag(StartLayer::kDolphinTag)->getNumberOfRunningActions(), 0u) << "idle animation";
}

TEST_F(Menus, UninterruptedIntroEndsWithTheMarkAndIdleAnimations)
{
    StartLayer* layer = show<StartLayer>(StartLayer::scene());
    ASSERT_NE(layer, nullptr);
    runSeconds(3.0f);
    EXPECT_EQ(layer->m_dCurActionTag, -1);
    // Played to the end, the intro leaves the mark at x 350, whereas a skipped one puts it at 320.
    // The later tap shows that skipping has no effect any more, as it would move the mark.
    EXPECT_EQ(layer->getChildByTag(StartLayer::kMarkTag)->getPosition(), engine::Vec2(350, 807));
    EXPECT_EQ(layer->getChildByTag(StartLayer::kMarkTag)->getScale(), 1.0f);
    EXPECT_EQ(layer->getChildByTag(StartLayer::kDolphinTag)->getPositionY(), 142.0f);
    // Tapping now changes nothing.
    tap({270, 300});
    EXPECT_EQ(layer->getChildByTag(StartLayer::kMarkTag)->getPosition(), engine::Vec2(350, 807));
}

TEST_F(Menus, SecondVisitShowsTheFinalLayoutAndLeavesTheMusicAlone)
{
    // The first title is shown only to use up the first visit.
    show<StartLayer>(StartLayer::scene());
    // With the music stopped, an empty path after the second title proves that it did not start
    // any.
    audio()->stopMusic();
    engine::Director::getInstance()->replaceScene(StartLayer::scene());
    runFrames(1);
    StartLayer* layer = running<StartLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->m_dCurActionTag, -1);
    EXPECT_TRUE(audio()->getMusicPath().empty());
    const struct {
        int tag;
        engine::Vec2 at;
    } pieces[] = {{StartLayer::kBirdTag, {168, 168}}, {StartLayer::kDolphinTag, {440, 142}},
                  {StartLayer::kRabbitTag, {400, 292}}, {StartLayer::kPigTag, {120, 524}},
                  {StartLayer::kNameTag, {270, 740}}, {StartLayer::kMarkTag, {320, 807}}};
    // Place and size are checked right after the first frame, so the pieces must have been put
    // there directly and not be on their way.
    for (const auto& piece : pieces) {
        engine::Node* node = layer->getChildByTag(piece.tag);
        ASSERT_NE(node, nullptr) << piece.tag;
        EXPECT_EQ(node->getPosition(), piece.at) << piece.tag;
        EXPECT_EQ(node->getScale(), 1.0f) << piece.tag;
    }
    EXPECT_EQ(layer->getChildByTag(StartLayer::kBirdTag)->getRotation(), 45.0f);
}

TEST_F(Menus, ASkippedIntroLeavesThePigWhereThePlayedOneDoes)
{
    // Played to its end, the intro leaves the pig clear of the side button.
    StartLayer* played = show<StartLayer>(StartLayer::scene());
    ASSERT_NE(played, nullptr);
    runSeconds(4.0f);
    ASSERT_EQ(played->m_dCurActionTag, -1);
    // The position is copied out because the director, and the screen with it, is destroyed before
    // the comparison.
    const engine::Vec2 end = played->getChildByTag(StartLayer::kPigTag)->getPosition();
    EXPECT_EQ(end, engine::Vec2(120, 524));
    engine::Director::destroyInstance();

    // Skipped by a tap before the pig has come up, and on a later visit, it stands in the same place.
    StartLayer::isFirstIn = true;
    StartLayer* skipped = show<StartLayer>(StartLayer::scene());
    ASSERT_NE(skipped, nullptr);
    // The tap comes straight after the title appears, so the pig has to be put in its final place
    // by the skip alone.
    tap({270, 300});
    EXPECT_EQ(skipped->getChildByTag(StartLayer::kPigTag)->getPosition(), end);
    engine::Director::getInstance()->replaceScene(StartLayer::scene());
    runFrames(1);
    EXPECT_EQ(running<StartLayer>()->getChildByTag(StartLayer::kPigTag)->getPosition(), end);
}

TEST_F(Menus, TitleButtonsSwitchSoundAndLeaveOnlyWhenAllowed)
{
    writeProgress({{false, 0, 20}});
    // Without the counter the exit calls would go to whatever hooks are installed; with it they
    // are only counted.
    ExitCounter exits;
    StartLayer* layer = show<StartLayer>(StartLayer::scene());
    ASSERT_NE(layer, nullptr);

    tap({70, 890}); // music off, then on again
    EXPECT_FALSE(g_bAllowedMusic);
    EXPECT_TRUE(audio()->isMusicPaused());
    tap({70, 890});
    EXPECT_TRUE(g_bAllowedMusic);
    EXPECT_FALSE(audio()->isMusicPaused());
    // An effect has to be playing for the next tap to show that switching effects off also stops
    // those already running.
    audio()->playEffect("effect.ogg");
    tap({147, 890}); // effects off
    EXPECT_FALSE(g_bAllowedVoice);
    EXPECT_TRUE(audio()->getActiveEffects().empty());

    tap({45, 381}); // side button
    EXPECT_EQ(exits.calls, 1);
    backKey();
    EXPECT_EQ(exits.calls, 2);
    engine::LogCapture log;
    engine::Director::getInstance()->pushKeyEvent(engine::KeyCode::Menu);
    runFrames(1);
    EXPECT_TRUE(log.contains("clicked menu button"));

    // Start works at once after a scene change without a transition, and only once.
    tap({402, 521});
    EXPECT_FALSE(g_bAllowedExit);
    ASSERT_TRUE(fading());
    // This is the screen still fading in. It is compared again after the fade, so a second tap
    // that built another one would be noticed.
    RoomLayer* room = running<RoomLayer>();
    tap({402, 521});
    // The player who pressed start has left the title: a back key on the way does not end the game.
    backKey();
    EXPECT_EQ(exits.calls, 2);
    runSeconds(1.1f);
    EXPECT_EQ(running<RoomLayer>(), room);
    EXPECT_TRUE(g_bAllowedExit);
}

TEST_F(Menus, InformationPanelBlocksTheMainMenuUntilClosed)
{
    ExitCounter exits;
    StartLayer* layer = show<StartLayer>(StartLayer::scene());
    ASSERT_NE(layer, nullptr);
    tap({502, 38});
    ASSERT_TRUE(layer->m_bInfoOpen);
    auto* panel = dynamic_cast<InfoLayer*>(layer->getChildByTag(StartLayer::kInfoTag));
    ASSERT_NE(panel, nullptr);
    // The page and its cover lie above the title's rising bubbles (z-order 5).
    EXPECT_GT(panel->getLocalZOrder(), 5);
    ASSERT_NE(layer->getChildByTag(StartLayer::kInfoBackgroundTag), nullptr);
    EXPECT_GT(layer->getChildByTag(StartLayer::kInfoBackgroundTag)->getLocalZOrder(), 5);

    // The page scrolls vertically only, opens below its resting place and never reaches the band at the top,
    // which holds the close button.
    engine::ScrollView* view = nullptr;
    engine::MenuItem* close = nullptr;
    // The panel's parts are found by type: the scroll view, and the first item of a menu that has
    // one.
    for (engine::Node* child : panel->getChildren()) {
        if (auto* v = dynamic_cast<engine::ScrollView*>(child)) view = v;
        if (dynamic_cast<engine::Menu*>(child) && !child->getChildren().empty())
            close = dynamic_cast<engine::MenuItem*>(child->getChildren().front());
    }
    ASSERT_NE(view, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(view->getContentOffset(), engine::Vec2(0, -460));
    EXPECT_EQ(view->getViewSize(), engine::Size(540, 860));
    // The view reaches from its own position up by 860 points, and the button must start at or
    // above that edge, or the scrolling page could slide under it.
    EXPECT_GE(close->getBoundingBox().getMinY(), view->getPositionY() + view->getViewSize().height);
    EXPECT_EQ(view->getContentSize(), engine::Size(540, 1260));
    // The drag goes 200 points both ways. The content is as wide as the view but 400 points
    // taller, so only the height may change.
    drag({200, 300}, {400, 500});
    EXPECT_EQ(view->getContentOffset().x, 0.0f);
    EXPECT_NE(view->getContentOffset().y, -460.0f);

    // Music, effects and start are out of reach; the back key still exits.
    tap({70, 890});
    tap({147, 890});
    tap({402, 521});
    // The direct calls show that the callbacks refuse on their own, apart from the taps above
    // being kept away by the panel.
    layer->menuMusicCallback(nullptr);
    layer->menuVoiceCallback(nullptr);
    EXPECT_TRUE(g_bAllowedMusic);
    EXPECT_TRUE(g_bAllowedVoice);
    EXPECT_FALSE(fading());
    backKey();
    EXPECT_EQ(exits.calls, 1);

    // The close button works while the page takes touches first.
    runSeconds(1.0f);
    tap(InfoLayer::kCloseButton);
    EXPECT_FALSE(layer->m_bInfoOpen);
    EXPECT_EQ(layer->getChildByTag(StartLayer::kInfoTag), nullptr);
    EXPECT_EQ(layer->getChildByTag(StartLayer::kInfoBackgroundTag), nullptr);
    runSeconds(0.5f); // what the closed panel covered takes taps again
    tap({70, 890});
    EXPECT_FALSE(g_bAllowedMusic);
}

// ---- keys ------------------------------------------------------------------------------------------------------

TEST_F(Menus, MAndSPressTheTitlesSwitchesAndEveryOtherScreenFlipsThemToo)
{
    StartLayer* layer = show<StartLayer>(StartLayer::scene());
    ASSERT_NE(layer, nullptr);
    key(engine::KeyCode::M);
    EXPECT_FALSE(g_bAllowedMusic);
    EXPECT_TRUE(audio()->isMusicPaused());
    // Index 1 is the "off" picture. A key has to turn the button as well as the flag, or the two
    // would disagree.
    EXPECT_EQ(layer->m_pMusicToggle->getSelectedIndex(), 1u) << "the button shows music off";
    key(engine::KeyCode::S);
    EXPECT_FALSE(g_bAllowedVoice);
    EXPECT_EQ(layer->m_pVoiceToggle->getSelectedIndex(), 1u);

    // The panel keeps the switches out of reach of the keys as of the fingers.
    tap({502, 38});
    key(engine::KeyCode::M);
    // Music was already off before the panel opened, so a key that got through would have turned
    // it on.
    EXPECT_FALSE(g_bAllowedMusic);
    engine::Director::destroyInstance();

    // Elsewhere the application hears them.
    writeProgress({{false, 0, 20}});
    GameApp app;
    show<LevelLayer>(LevelLayer::scene());
    // The level screen does not answer these keys itself, so the application is registered to hear
    // them. Both switches are still off from the title, as globals outlast the director, and one
    // press each brings them back on.
    engine::Director::getInstance()->addKeypadDelegate(&app);
    key(engine::KeyCode::M);
    key(engine::KeyCode::S);
    EXPECT_TRUE(g_bAllowedMusic);
    EXPECT_TRUE(g_bAllowedVoice);
    EXPECT_FALSE(audio()->isMusicPaused());
}

TEST_F(Menus, KeysStartOnTheMainButtonOfEachScreen)
{
    writeProgress({{false, 3, 20}, {true, 0, 20}});
    StartLayer* title = show<StartLayer>(StartLayer::scene());
    // The first key only makes the ring visible on the screen's main button; moving and pressing
    // begin with the second.
    key(engine::KeyCode::Down);
    EXPECT_EQ(focused()->getPosition(), engine::Vec2(402, 521)) << "Play";
    key(engine::KeyCode::Down);
    key(engine::KeyCode::Enter);
    ASSERT_TRUE(title->m_bInfoOpen) << "Down reached the information button";
    EXPECT_EQ(focused()->getPosition(), InfoLayer::kCloseButton) << "the panel's close button";
    key(engine::KeyCode::Enter);
    EXPECT_FALSE(title->m_bInfoOpen);
    EXPECT_EQ(focused()->getPosition(), engine::Vec2(502, 38)) << "back on the information button";
    engine::Director::destroyInstance();

    LevelLayer* levels = show<LevelLayer>(LevelLayer::scene());
    key(engine::KeyCode::Tab);
    // Three levels are passed, so the fourth is the newest open one, at index 3.
    EXPECT_EQ(focused(), levels->m_pLevelItems[3].get()) << "the newest open level";
    engine::Director::destroyInstance();

    shareXmlManager()->m_dCurStory = 2;
    RoomLayer* room = show<RoomLayer>(RoomLayer::scene());
    key(engine::KeyCode::Enter); // shows the ring on the story
    key(engine::KeyCode::Enter);
    ASSERT_NE(room->getChildByTag(RoomLayer::kMessageBoxTag), nullptr) << "the locked story offers to open";
    // Cancel has the ring when the box opens, so pressing Enter once too often costs nothing. The
    // 300 coins are the starting balance.
    key(engine::KeyCode::Enter);
    EXPECT_EQ(room->getChildByTag(RoomLayer::kMessageBoxTag), nullptr) << "on Cancel, so no coins went";
    EXPECT_EQ(g_iCoin, 300);
    EXPECT_EQ(focused(), room->m_pStoryItems[1].get());
}

TEST_F(Menus, LeftAndRightOnTheStoryTurnThePagesAndPastTheEndsGoToTheButtons)
{
    writeProgress({{false, 3, 20}, {true, 0, 20}, {true, 0, 20}});
    RoomLayer* layer = show<RoomLayer>(RoomLayer::scene());
    ASSERT_NE(layer, nullptr);
    key(engine::KeyCode::Right); // shows the ring on the first story
    key(engine::KeyCode::Right);
    EXPECT_EQ(layer->m_dPage, -1);
    runSeconds(0.5f);
    // The focus is read only after the page has had time to turn.
    EXPECT_EQ(focused(), layer->m_pStoryItems[1].get()) << "the ring goes with the page";
    key(engine::KeyCode::Right);
    runSeconds(1.0f);
    EXPECT_EQ(layer->m_dPage, -2);
    EXPECT_EQ(layer->m_pScrollView->getContentOffset().x, -1080.0f);
    // Two pages on, the mark has moved by twice 23 points.
    EXPECT_EQ(layer->m_pPageMark->getPosition(), engine::Vec2(212.5f + 46.0f, 260));
    key(engine::KeyCode::Right);
    EXPECT_EQ(layer->m_dPage, -2) << "no page after the last";
    EXPECT_NE(focused(), layer->m_pStoryItems[2].get()) << "the ring moved on to a button";
    // The first Left may bring the ring back and the second would then be the one to turn a page,
    // so both are sent before the page is checked.
    key(engine::KeyCode::Left);
    key(engine::KeyCode::Left);
    EXPECT_EQ(layer->m_dPage, -2) << "with the ring on a button, arrows only move the ring";
}

// ---- the whole way in, with the packaged art ---------------------------------------------------------------

TEST_F(SceneFixture, PackagedRunFromTheLogoThroughTheMenusIntoALevel)
{
    const std::string package = gametest::packageDir("source/Start_Source.plist");
    if (package.empty()) GTEST_SKIP() << "CRITTERPOP_PACKAGE does not name a package with its art";
    engine::FileUtils::getInstance()->setPackageRoot(package);
    StartLayer::isFirstIn = true;
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(LogoLayer::scene());
    // The test runs on the plain scene fixture, so it brings its own small helpers for time and
    // taps.
    auto runSeconds = [](float seconds) { runFrames(static_cast<int>(std::lround(seconds * 60.0f))); };
    auto tapAt = [director](const engine::Vec2& at) {
        director->pushTouchEvent(engine::TouchPhase::Began, 0, at);
        runFrames(1);
        director->pushTouchEvent(engine::TouchPhase::Ended, 0, at);
        runFrames(1);
    };
    // The argument is a null pointer used only for its type, as a generic lambda cannot be called
    // with a type alone. The check looks at the running scene itself, so it fails while a
    // transition is still going on.
    auto layerIs = [director](auto* type) {
        engine::Scene* scene = director->getRunningScene();
        using T = std::remove_pointer_t<decltype(type)>;
        return scene && !scene->getChildren().empty() && dynamic_cast<T*>(scene->getChildren().front());
    };

    runSeconds(3.0f);
    ASSERT_TRUE(layerIs(static_cast<StartLayer*>(nullptr)));
    tapAt({402, 521}); // start
    runSeconds(1.1f);
    ASSERT_TRUE(layerIs(static_cast<RoomLayer*>(nullptr)));

    // The store opens from the real catalogues and closes again with the back key.
    tapAt({90, 850});
    // The screen's layer is the first child of its scene, as the check just above has confirmed
    // for this one.
    RoomLayer* room = dynamic_cast<RoomLayer*>(director->getRunningScene()->getChildren().front());
    ASSERT_TRUE(room->m_bStoreOpen);
    director->pushKeyEvent(engine::KeyCode::Back);
    runFrames(1);
    EXPECT_FALSE(room->m_bStoreOpen);

    runSeconds(0.5f); // what the closed store covered takes taps again
    tapAt({270, 507}); // Forest
    runSeconds(1.1f);
    ASSERT_TRUE(layerIs(static_cast<LevelLayer*>(nullptr)));
    tapAt({122, 650}); // level 1
    runSeconds(1.1f);
    // Reaching the game screen shows that the packaged level file could be loaded as well as the
    // menus.
    EXPECT_NE(GameApp::runningGameLayer(), nullptr);
    EXPECT_EQ(shareXmlManager()->m_dCurLevel, 1);
    // No picture asked for by name on the way from the logo into the level was missing from the
    // packaged sheets.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getMissCount(), 0u);
    StartLayer::isFirstIn = true;
}
