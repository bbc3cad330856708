// The store and the unlock box over the story and level selections: while one is open, no tap or swipe
// anywhere reaches the screen under it, and a count of any size stays in its place.
#include "LevelLayer.h"
#include "MenusSupport.h"
#include "Number.h"
#include "PowerUpBar.h"
#include "RoomLayer.h"
#include "StoreLayer.h"
#include "XmlManager.h"

#include "store/StoreSupport.h"
#include "widgets/WidgetSupport.h"

#include "engine/MenuItem.h"
#include "engine/ScrollView.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

engine::Rect worldBox(const engine::Node* node)
{
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    const engine::Vec2 a = parent->convertToWorldSpace(box.origin);
    const engine::Vec2 b = parent->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool shownInTree(const engine::Node* node)
{
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

// The boxes of the buttons an overlay shows: the only places a touch may do something.
void collectButtons(const engine::Node* node, std::vector<engine::Rect>& out)
{
    for (const engine::Node* child : node->getChildren()) {
        if (dynamic_cast<const engine::MenuItem*>(child) && shownInTree(child)) out.push_back(worldBox(child));
        collectButtons(child, out);
    }
}

int childrenTagged(const engine::Node* node, int tag)
{
    int n = 0;
    for (const engine::Node* child : node->getChildren()) n += child->getTag() == tag;
    return n;
}

class Overlays : public menutest::Menus {
protected:
    void SetUp() override
    {
        Menus::SetUp();
        storetest::installStore(folders);
        writeProgress({{false, 20, 20}, {true, 0, 20}, {true, 0, 20}});
    }

    // A tap on every point of a grid over the whole screen but on `overlay`'s own buttons, then swipes of the
    // first finger across the screen both ways, and a second finger's swipe.
    void touchEverywhereBelow(const engine::Node* overlay)
    {
        std::vector<engine::Rect> own;
        collectButtons(overlay, own);
        auto onOwnButton = [&own](const engine::Vec2& p) {
            for (const engine::Rect& r : own)
                if (p.x >= r.getMinX() - 2 && p.x <= r.getMaxX() + 2 && p.y >= r.getMinY() - 2 && p.y <= r.getMaxY() + 2)
                    return true;
            return false;
        };
        for (float y = 6; y < 960; y += 24)
            for (float x = 6; x < 540; x += 24)
                if (!onOwnButton({x, y})) tap({x, y});
        for (float y = 100; y < 960; y += 120) {
            drag({500, y}, {40, y});
            drag({40, y}, {500, y});
            drag({500, y}, {40, y}, 1);
        }
        runSeconds(0.5f);
    }
};

TEST_F(Overlays, TheStoryStoreOwnsEveryTouchOverTheUnlockBoxItCameFrom)
{
    shareXmlManager()->m_dCurStory = 2;
    RoomLayer* room = show<RoomLayer>(RoomLayer::scene());
    ASSERT_NE(room, nullptr);
    g_iCoin = 599;
    tap({270, 507});
    ASSERT_NE(room->getChildByTag(RoomLayer::kMessageBoxTag), nullptr);
    room->menuConfirmCallback(nullptr);
    auto* store = dynamic_cast<StoreLayer*>(room->getChildByTag(RoomLayer::kStoreTag));
    ASSERT_NE(store, nullptr);
    runSeconds(0.6f);
    // A coin pack came in: the hidden "Open" would now find enough coins.
    g_iCoin = 1000;

    touchEverywhereBelow(store);

    EXPECT_EQ(g_iCoin, 1000);
    EXPECT_EQ(childrenTagged(room, RoomLayer::kStoreTag), 1);
    EXPECT_EQ(childrenTagged(room, RoomLayer::kMessageBoxTag), 1);
    EXPECT_TRUE(room->m_bStoreOpen);
    EXPECT_EQ(room->m_dPage, -1);
    EXPECT_EQ(room->m_pScrollView->getContentOffset().x, -540.0f);
    EXPECT_FALSE(store->isPropsPage());
    EXPECT_FALSE(fading());
    XmlManager reread;
    ASSERT_TRUE(reread.SetStoryInfo());
    EXPECT_TRUE(reread.m_vecStory[1].m_bLocked);
}

TEST_F(Overlays, TheUnlockBoxOwnsEveryTouchButItsButtons)
{
    shareXmlManager()->m_dCurStory = 2;
    RoomLayer* room = show<RoomLayer>(RoomLayer::scene());
    ASSERT_NE(room, nullptr);
    tap({270, 507});
    engine::Node* box = room->getChildByTag(RoomLayer::kMessageBoxTag);
    ASSERT_NE(box, nullptr);

    touchEverywhereBelow(box);

    EXPECT_EQ(childrenTagged(room, RoomLayer::kMessageBoxTag), 1);
    EXPECT_EQ(room->getChildByTag(RoomLayer::kStoreTag), nullptr);
    EXPECT_TRUE(room->m_bStoreOpen);
    EXPECT_EQ(room->m_dPage, -1);
    EXPECT_EQ(room->m_pScrollView->getContentOffset().x, -540.0f);
    EXPECT_EQ(g_iCoin, 300);
    EXPECT_FALSE(fading());
}

TEST_F(Overlays, BackFromTheStoreOfTheUnlockBoxLeavesOneBox)
{
    shareXmlManager()->m_dCurStory = 2;
    RoomLayer* room = show<RoomLayer>(RoomLayer::scene());
    ASSERT_NE(room, nullptr);
    g_iCoin = 599;
    tap({270, 507});
    room->menuConfirmCallback(nullptr);
    auto* store = dynamic_cast<StoreLayer*>(room->getChildByTag(RoomLayer::kStoreTag));
    ASSERT_NE(store, nullptr);
    runSeconds(0.6f);
    tap({460, 70}); // the store's Back
    runSeconds(0.3f);
    ASSERT_EQ(room->getChildByTag(RoomLayer::kStoreTag), nullptr);
    EXPECT_TRUE(room->m_bStoreOpen) << "the box is still up";

    // The story's picture shows below the box.
    tap({270, 490});
    EXPECT_EQ(childrenTagged(room, RoomLayer::kMessageBoxTag), 1);
    // The box still works, and closing it frees the screen.
    backKey();
    EXPECT_EQ(room->getChildByTag(RoomLayer::kMessageBoxTag), nullptr);
    EXPECT_FALSE(room->m_bStoreOpen);
}

TEST_F(Overlays, TheLevelSelectionStoreOwnsEveryTouch)
{
    LevelLayer* levels = show<LevelLayer>(LevelLayer::scene());
    ASSERT_NE(levels, nullptr);
    tap({50 + 28, 825 + 28}); // shop
    auto* store = dynamic_cast<StoreLayer*>(levels->getChildByTag(RoomLayer::kStoreTag));
    ASSERT_NE(store, nullptr);
    runSeconds(0.6f);

    touchEverywhereBelow(store);

    EXPECT_EQ(childrenTagged(levels, RoomLayer::kStoreTag), 1);
    EXPECT_TRUE(levels->m_bStoreOpen);
    EXPECT_TRUE(store->isPropsPage());
    EXPECT_EQ(g_iCoin, 300);
    EXPECT_FALSE(fading());
    for (const auto& item : levels->m_pLevelItems) EXPECT_NE(item->getParent(), nullptr) << "no level was started";
}

// ---- coin counts on their plates ---------------------------------------------------------------------------

// Left and right ends of the shown characters of `label`, in world points.
std::pair<float, float> inkSpan(const Number* label)
{
    float left = 1e9f;
    float right = -1e9f;
    for (int i = 0; i < Number::kSpriteCount; ++i) {
        const engine::Sprite* digit = label->getDigitSprite(i);
        if (!digit->isVisible()) continue;
        const engine::Rect box = worldBox(digit);
        left = std::min(left, box.getMinX());
        right = std::max(right, box.getMaxX());
    }
    return {left, right};
}

TEST_F(Overlays, CoinCountsOfEverySizeStayOnTheirPlates)
{
    // The coin pictures of the art, 28 points wide.
    widgettest::addDigits("source/g", std::vector<int>(10, 28));
    for (const int coins : {0, 7, 99999, 600000000, INT_MAX}) {
        SCOPED_TRACE(coins);
        g_iCoin = coins;
        RoomLayer* room = show<RoomLayer>(RoomLayer::scene());
        ASSERT_NE(room, nullptr);
        // The bar's plate: the coin takes its left 44 points from x 298, the count ends at x 460.
        auto bar = inkSpan(room->m_pCoinNumber);
        EXPECT_GE(bar.first, 342.0f - 0.5f);
        EXPECT_LE(bar.second, 460.0f + 0.5f);

        room->menuShopCallback(nullptr);
        auto* store = dynamic_cast<StoreLayer*>(room->getChildByTag(RoomLayer::kStoreTag));
        ASSERT_NE(store, nullptr);
        // The props page's plate: the coin ends at x 160, the count at x 290.
        auto plate = inkSpan(store->getCoinLabel());
        EXPECT_GE(plate.first, 160.0f);
        EXPECT_LE(plate.second, 290.0f + 0.5f);
        EXPECT_STREQ(store->getCoinLabel()->getString(), std::to_string(coins).c_str());
        // The coin page's plate: the coin ends at x 195, the count at x 325.
        auto page = inkSpan(store->getCoinPageLabel());
        EXPECT_GE(page.first, 195.0f);
        EXPECT_LE(page.second, 325.0f + 0.5f);
        engine::Director::destroyInstance();
    }
}

} // namespace

TEST_F(Overlays, OwnedCountsAndBestsOfEverySizeStayInTheirPlaces)
{
    widgettest::addDigits("source/g", std::vector<int>(10, 28));
    widgettest::addFrame("Owned.png", 56, 26);
    // The pill of an owned count, as the store's cards and the power-up row show it.
    engine::RefPtr<engine::Node> card(engine::Node::create());
    Number* owned = PowerUpBar::addOwnedCount(card.get(), engine::Vec2(100, 50), 5);
    ASSERT_NE(owned, nullptr);
    for (const int count : {0, 42, 100, INT_MAX}) {
        owned->setNumber(count);
        auto span = inkSpan(owned);
        EXPECT_GE(span.first, 100.0f - 28.0f) << count;
        EXPECT_LE(span.second, 100.0f + 28.0f) << count;
    }

    // Bests under the level buttons, 74 points apart: each stays within 33 points of its middle, clear of the
    // bests beside it.
    folders.writeWritableFile("bestScores.xml", "<bestScores><story id=\"1\"><level id=\"1\">7</level>"
                                                "<level id=\"2\">999999</level><level id=\"3\">2147483647</level>"
                                                "</story></bestScores>");
    LevelLayer* levels = show<LevelLayer>(LevelLayer::scene());
    ASSERT_NE(levels, nullptr);
    for (int i = 0; i < 3; ++i) {
        const engine::Node* button = levels->m_pLevelItems[static_cast<std::size_t>(i)].get();
        const Number* best = nullptr;
        for (const engine::Node* child : button->getChildren())
            if (auto* number = dynamic_cast<const Number*>(child); number && number->getPositionY() < 0) best = number;
        ASSERT_NE(best, nullptr) << i;
        const float centre = button->convertToWorldSpace(best->getPosition()).x;
        auto span = inkSpan(best);
        EXPECT_GE(span.first, centre - 33.0f) << best->getString();
        EXPECT_LE(span.second, centre + 33.0f) << best->getString();
    }
}
