// The store over a stand-in selection screen: pages, buying props, the not-enough-coins dialog and closing.
#include "StoreSupport.h"

#include "Number.h"
#include "UserData.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

namespace {

using storetest::StoreScene;

int* propCounter(int item)
{
    int* counters[] = {&g_iProp_Gift, &g_iProp_WSheet, &g_iProp_YSheet, &g_iProp_Ice, &g_iProp_Sprite};
    return counters[item];
}

// The fading copies of prop pictures the store shows after a purchase (the rows' own pictures are in the
// table's cells; the test pictures share one image, so any prop picture matches, and the level sets them apart
// from the dialog's picture).
std::vector<engine::Node*> purchaseEffectNodes(const StoreLayer* store)
{
    std::vector<engine::Node*> found;
    for (engine::Node* child : store->getChildren())
        if (child->getLocalZOrder() == 2 && gametest::showsFrame(child, storetest::kPropPictures[0]))
            found.push_back(child);
    return found;
}

int purchaseEffects(const StoreLayer* store) { return static_cast<int>(purchaseEffectNodes(store).size()); }

// The owned count on the card of props row `row`.
const Number* ownedCount(GameTableView* table, unsigned int row)
{
    for (engine::Node* child : table->getCells().at(row)->getChildren())
        if (auto* number = dynamic_cast<const Number*>(child)) return number;
    return nullptr;
}

TEST_F(StoreScene, PagesFollowTheEntryAndTheTabs)
{
    struct Case {
        EnterType enter;
        bool props;
    };
    for (const Case c : {Case{ENTER_PROPS, true}, Case{ENTER_COIN, false}, Case{static_cast<EnterType>(7), false}}) {
        SCOPED_TRACE(static_cast<int>(c.enter));
        StoreLayer* store = open(c.enter);
        EXPECT_EQ(store->isPropsPage(), c.props);
        EXPECT_EQ(store->getStoreBackground()->isVisible(), c.props);
        EXPECT_EQ(store->getCoinBackground()->isVisible(), !c.props);
        EXPECT_EQ(store->getCoinTab()->isVisible(), c.props);
        EXPECT_EQ(store->getPropsTab()->isVisible(), !c.props);
        // The coin label lives on the props page.
        EXPECT_EQ(store->getCoinLabel()->getParent(), store->getStoreBackground());
        EXPECT_STREQ(store->getCoinLabel()->getString(), "300");
        EXPECT_EQ(store->getPropsTable()->getCells().size(), 5u);
        EXPECT_EQ(store->getCoinTable()->getCells().size(), 7u);
    }
}

TEST_F(StoreScene, TappingATabSwitchesThePageAndReplaysTheSlideIn)
{
    StoreLayer* store = open(ENTER_COIN);
    tap(store->getPropsTab());
    ASSERT_TRUE(store->isPropsPage());
    // The rebuilt list starts over: row 0 half a cell left of the window.
    EXPECT_FLOAT_EQ(store->getPropsTable()->getCells()[0]->getPosition().x, -187.5f);
    runSeconds(0.6f);
    tap(store->getCoinTab());
    EXPECT_FALSE(store->isPropsPage());
    EXPECT_FLOAT_EQ(store->getCoinTable()->getCells()[0]->getPosition().x, -187.5f);
}

TEST_F(StoreScene, BuyingAPropWithExactlyEnoughCoinsLeavesNone)
{
    StoreLayer* store = open(ENTER_PROPS);
    tap(buyButton(store->getPropsTable(), 1));
    EXPECT_EQ(g_iCoin, 0);
    EXPECT_EQ(g_iProp_WSheet, 1);
    EXPECT_EQ(settingsCoins(), 0);
    EXPECT_STREQ(store->getCoinLabel()->getString(), "0");
    EXPECT_FALSE(store->isDialogShowing());
    EXPECT_EQ(purchaseEffects(store), 1);
}

TEST_F(StoreScene, APurchaseIsStoredAtOnceAndTheNextRunHasIt)
{
    StoreLayer* store = open(ENTER_PROPS);
    tap(buyButton(store->getPropsTable(), 3)); // 100 coins
    tap(buyButton(store->getPropsTable(), 0)); // 60 coins
    // No trip to the background: the process may be killed right now.
    EXPECT_EQ(gametest::storedInventory(folders), "0|140|1|1|0|0|0\n");
    EXPECT_EQ(settingsCoins(), 140);

    engine::Director::destroyInstance();
    resetGameGlobals();
    engine::UserDefault::destroyInstance();
    ASSERT_TRUE(loadUserData());
    EXPECT_EQ(g_iCoin, 140);
    EXPECT_EQ(g_iProp_Ice, 1);
    EXPECT_EQ(g_iProp_Gift, 1);
}

TEST_F(StoreScene, EveryItemRaisesItsOwnCounter)
{
    const int prices[] = {60, 300, 250, 100};
    g_iCoin = 10000;
    StoreLayer* store = open(ENTER_PROPS);
    for (int item = 0; item < 4; ++item) {
        SCOPED_TRACE(item);
        const int before = g_iCoin;
        store->menuPayCallback(buyButton(store->getPropsTable(), static_cast<unsigned int>(item)));
        store->menuPayCallback(buyButton(store->getPropsTable(), static_cast<unsigned int>(item)));
        EXPECT_EQ(*propCounter(item), 2);
        EXPECT_EQ(g_iCoin, before - 2 * prices[item]);
    }
    EXPECT_EQ(g_iProp_Sprite, 0);
    EXPECT_EQ(purchaseEffects(store), 8);
    runSeconds(3.1f); // the effects fade out and go
    EXPECT_EQ(purchaseEffects(store), 0);
}

TEST_F(StoreScene, EachCardShowsHowManyAreOwnedAndBothPagesTheCoins)
{
    g_iCoin = 1000;
    g_iProp_Ice = 2;
    g_iProp_Sprite = 7;
    StoreLayer* store = open(ENTER_PROPS);
    GameTableView* table = store->getPropsTable();
    const char* const owned[] = {"0", "0", "0", "2", "7"};
    for (unsigned int row = 0; row < 5; ++row) {
        ASSERT_NE(ownedCount(table, row), nullptr) << row;
        EXPECT_STREQ(ownedCount(table, row)->getString(), owned[row]) << row;
    }
    EXPECT_STREQ(store->getCoinLabel()->getString(), "1000");
    ASSERT_NE(store->getCoinPageLabel(), nullptr);
    EXPECT_STREQ(store->getCoinPageLabel()->getString(), "1000");

    // A purchase moves the card's count and both coin counts at once.
    tap(buyButton(table, 3));
    EXPECT_STREQ(ownedCount(table, 3)->getString(), "3");
    EXPECT_STREQ(store->getCoinLabel()->getString(), "900");
    EXPECT_STREQ(store->getCoinPageLabel()->getString(), "900");
    // The bought card pops over its own row, clear of the page's "Tap a price to buy" (centred at 240, 178).
    const std::vector<engine::Node*> effects = purchaseEffectNodes(store);
    ASSERT_EQ(effects.size(), 1u);
    const engine::Rect row = table->getCells().at(3)->getBoundingBox();
    const engine::Vec2 rowCentre =
        table->getCells().at(3)->getParent()->convertToWorldSpace(engine::Vec2(row.getMidX(), row.getMidY()));
    EXPECT_LT(std::fabs(effects[0]->getPositionY() - rowCentre.y), 1.0f);
    EXPECT_FALSE(effects[0]->getBoundingBox().containsPoint(engine::Vec2(240, 178)));

    // The count shown is the counter's, also after the table is built again.
    store->menuSwitchTable(store->getCoinTab());
    EXPECT_TRUE(store->getCoinPageLabel()->isVisible());
    store->menuSwitchTable(store->getPropsTab());
    runSeconds(0.6f);
    EXPECT_STREQ(ownedCount(store->getPropsTable(), 3)->getString(), "3");
}

TEST_F(StoreScene, TheDialogsButtonsSitInsideIt)
{
    // The packaged sizes of the dialog and its buttons.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    engine::Texture2D* texture = cache->getSpriteFrameByName("No.png")->getTexture();
    cache->addSpriteFrame(engine::SpriteFrame::create(texture, engine::Rect(0, 0, 291, 200)), "NoCoin.png");
    for (const char* name : {"No.png", "Noed.png", "Yes.png", "Yesed.png"})
        cache->addSpriteFrame(engine::SpriteFrame::create(texture, engine::Rect(0, 0, 112, 58)), name);
    g_iCoin = 0;
    StoreLayer* store = open(ENTER_PROPS);
    tap(buyButton(store->getPropsTable(), 0));
    engine::Node* dialog = store->getChildByTag(StoreLayer::TAG_NOCOIN_DIALOG);
    ASSERT_NE(dialog, nullptr);
    const engine::Rect box = dialog->getBoundingBox();
    for (engine::Node* button : dialog->getChildren().at(0)->getChildren()) {
        const engine::Rect b = button->getBoundingBox();
        const engine::Vec2 low = dialog->convertToWorldSpace(engine::Vec2(b.getMinX(), b.getMinY()));
        const engine::Vec2 high = dialog->convertToWorldSpace(engine::Vec2(b.getMaxX(), b.getMaxY()));
        EXPECT_TRUE(box.containsPoint(low) && box.containsPoint(high)) << "a button hangs out of the dialog";
    }
}

TEST_F(StoreScene, APriceThatIsNoNumberSellsNothing)
{
    StoreLayer* store = open(ENTER_PROPS);
    store->menuPayCallback(buyButton(store->getPropsTable(), 4));
    EXPECT_EQ(g_iCoin, 300);
    EXPECT_EQ(g_iProp_Sprite, 0);
    EXPECT_FALSE(store->isDialogShowing());
}

TEST_F(StoreScene, TooFewCoinsOpenTheDialogAndChangeNothing)
{
    g_iCoin = 299;
    StoreLayer* store = open(ENTER_PROPS);
    engine::MenuItemSprite* buy = buyButton(store->getPropsTable(), 1);
    tap(buy);
    ASSERT_TRUE(store->isDialogShowing());
    EXPECT_NE(store->getChildByTag(StoreLayer::TAG_NOCOIN_COVER), nullptr);
    EXPECT_NE(store->getChildByTag(StoreLayer::TAG_NOCOIN_DIALOG), nullptr);
    EXPECT_EQ(g_iCoin, 299);
    EXPECT_EQ(g_iProp_WSheet, 0);
    EXPECT_EQ(purchaseEffects(store), 0);

    // The cover takes every touch: neither a buy button nor a tab under it reacts.
    g_iCoin = 1000;
    tap(buyButton(store->getPropsTable(), 3));
    tap(store->getCoinTab());
    EXPECT_EQ(g_iCoin, 1000);
    EXPECT_EQ(g_iProp_Ice, 0);
    EXPECT_TRUE(store->isDialogShowing());
    EXPECT_TRUE(store->isPropsPage());

    // "No" closes the dialog and stays on the props page.
    engine::Node* dialog = store->getChildByTag(StoreLayer::TAG_NOCOIN_DIALOG);
    engine::Menu* buttons = dynamic_cast<engine::Menu*>(dialog->getChildren().at(0));
    ASSERT_NE(buttons, nullptr);
    tap(buttons->getChildren().at(0));
    EXPECT_FALSE(store->isDialogShowing());
    EXPECT_EQ(store->getChildByTag(StoreLayer::TAG_NOCOIN_COVER), nullptr);
    EXPECT_EQ(store->getChildByTag(StoreLayer::TAG_NOCOIN_DIALOG), nullptr);
    EXPECT_TRUE(store->isPropsPage());
}

TEST_F(StoreScene, YesInTheDialogShowsTheCoinPage)
{
    g_iCoin = 10;
    StoreLayer* store = open(ENTER_PROPS);
    store->menuPayCallback(buyButton(store->getPropsTable(), 0));
    ASSERT_TRUE(store->isDialogShowing());
    engine::Node* dialog = store->getChildByTag(StoreLayer::TAG_NOCOIN_DIALOG);
    tap(dynamic_cast<engine::Menu*>(dialog->getChildren().at(0))->getChildren().at(1));
    EXPECT_FALSE(store->isDialogShowing());
    EXPECT_EQ(store->getChildByTag(StoreLayer::TAG_NOCOIN_DIALOG), nullptr);
    EXPECT_FALSE(store->isPropsPage());
    EXPECT_TRUE(store->getCoinBackground()->isVisible());
    EXPECT_FLOAT_EQ(store->getCoinTable()->getCells()[0]->getPosition().x, -187.5f);
}

TEST_F(StoreScene, BackClosesAfterAFifthOfASecondAndRefreshesTheOwner)
{
    StoreLayer* store = open(ENTER_PROPS);
    changeCoins(934); // changed behind the store's back, as a coin-pack report does
    engine::Node* backMenu = nullptr;
    for (engine::Node* child : store->getChildren())
        if (dynamic_cast<engine::Menu*>(child) && child->getChildrenCount() == 1) backMenu = child;
    ASSERT_NE(backMenu, nullptr);
    tap(backMenu->getChildren().at(0));
    runFrames(6);
    EXPECT_EQ(host->closed, 0);
    EXPECT_EQ(host->getChildByTag(StoreLayer::TAG_STORE), store);
    runFrames(8);
    // The screen's own button under it must not have taken the tap first.
    EXPECT_EQ(host->ownTaps, 0);
    EXPECT_EQ(host->closed, 1);
    EXPECT_FALSE(host->m_bStoreOpen);
    EXPECT_EQ(host->shown, 1234);
    EXPECT_EQ(settingsCoins(), 1234);
    EXPECT_EQ(host->getChildByTag(StoreLayer::TAG_STORE), nullptr);
}

TEST_F(StoreScene, AButtonScrolledOutOfTheWindowTakesNoTap)
{
    // Seven props rows are 630 high in a 474-high window: the last row starts below it.
    std::vector<std::vector<std::pair<std::string, std::string>>> props;
    for (int i = 0; i < 7; ++i) props.push_back({{"background", "Props_Gift.png"}, {"price", "60"}});
    folders.writePackageFile("data/GameProps.xml", storetest::plist(props));
    StoreLayer* store = open(ENTER_PROPS);
    engine::MenuItemSprite* hidden = buyButton(store->getPropsTable(), 6);
    ASSERT_FALSE(store->getPropsTable()->getViewRectInWorld().containsPoint(centreOf(hidden)));
    engine::LogCapture log;
    tap(hidden);
    // Row 6 has no prop behind it: a button that fired would have said so.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("no prop"), std::string::npos) << line;
    EXPECT_EQ(g_iCoin, 300);
    tap(buyButton(store->getPropsTable(), 0));
    EXPECT_EQ(g_iCoin, 240);
    EXPECT_EQ(g_iProp_Gift, 1);
}

TEST_F(StoreScene, AMissingCatalogueGivesAnEmptyStore)
{
    const std::string props = gametest::readFile(folders.package() + "data/GameProps.xml");
    for (const char* missing : {"data/GameProps.xml", "data/Coin.xml"}) {
        SCOPED_TRACE(missing);
        folders.writePackageFile("data/GameProps.xml", props);
        std::filesystem::remove(folders.package() + missing);
        engine::LogCapture log;
        StoreLayer* store = StoreLayer::create(LAYER_ROOM, ENTER_PROPS);
        ASSERT_NE(store, nullptr);
        // Only the guard that keeps the screen below out of reach.
        EXPECT_EQ(store->getChildrenCount(), 1u);
        EXPECT_FALSE(store->isDialogShowing());
        EXPECT_FALSE(log.lines().empty());
    }
}

} // namespace
