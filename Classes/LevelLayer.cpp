/*
 * Shows the grid of levels for the story selected in the shared XmlManager and turns a tap on an
 * open button into a change to the game scene. init() creates the root layer first because
 * everything else hangs on it, then initData() fills the best scores that initMenu() draws. Two
 * flags gate input: g_bAllowedExit holds back scene changes while a fade runs, and m_bStoreOpen
 * does so while the store covers the screen. The static helpers near the end take their parent
 * node and callbacks from the caller, so they keep no state of this layer.
 */
#include "LevelLayer.h"

#include "BestScores.h"
#include "GameGlobals.h"
#include "GameLayer.h"
#include "MyMenu.h"
#include "Number.h"
#include "ParticleManager.h"
#include "RoomLayer.h"
#include "XmlManager.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture2D.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TransitionScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kFadeSeconds = 1.0f;
constexpr int kRootTag = 1313;
constexpr int kStoreTag = 1314;
constexpr int kMeteorTag = 1001;
constexpr int kMeteorPieceTag = 1002;
constexpr float kMeteorInterval = 3.0f;
constexpr float kMeteorSpeed = 200.0f; // points per second

// The coin plate of the top bar starts at x 298 with the coin, a 44-point square; the count, right-aligned at
// x 460, fills the rest of it.
constexpr float kCoinPlateX = 298.0f;
constexpr float kCoinCountX = 460.0f;
// 460 - (298 + 44) leaves 118 points for the count.
constexpr float kCoinCountWidth = kCoinCountX - (kCoinPlateX + 44.0f);

// Grid of level buttons: five columns, rows going down from the top one. The rows leave room under each button
// for its stars and best score, and above the grid for the story's name.
constexpr int kColumns = 5;
constexpr float kGridLeft = 122.0f;
constexpr float kGridTop = 650.0f;
constexpr float kColumnStep = 74.0f;
constexpr float kRowStep = 128.0f;
const engine::Vec2 kStoryTitle(270.0f, 712.0f);
constexpr float kStoryTitleScale = 0.75f;
// Stars straddle the button's lower edge; the best score sits under them. Relative to the button's lower left.
constexpr float kStarStep = 22.0f;
constexpr float kStarY = -8.0f;
const engine::Vec2 kBestScore(35.0f, -24.0f);
constexpr float kBestScoreScale = 0.42f;
// A best stays clear of the bests beside it.
constexpr float kBestScoreWidth = (kColumnStep - 8.0f) / kBestScoreScale;

// Indexes are 0-based and fill a row from the left before going down. Index 7 is column 2 of row
// 1, so it lands at x 122 + 2 * 74 = 270 and y 650 - 128 = 522.
engine::Vec2 gridPosition(int index)
{
    return engine::Vec2(kGridLeft + kColumnStep * static_cast<float>(index % kColumns),
                        kGridTop - kRowStep * static_cast<float>(index / kColumns));
}

engine::Sprite* digitSprite(int digit)
{
    char name[16];
    std::snprintf(name, sizeof(name), "%d.png", digit);
    return engine::Sprite::createWithSpriteFrameName(name);
}

// The level number on a button, relative to its bottom-left corner.
void addLevelNumber(engine::Node* button, int level)
{
    if (level <= 9) {
        if (engine::Sprite* digit = digitSprite(level)) {
            digit->setPosition(35, 60);
            button->addChild(digit);
        }
        return;
    }
    // For level 12 the tens digit 1 goes to x 19 and the units digit 2 to x 47. Each digit is
    // added on its own, so a missing picture drops just that digit.
    if (engine::Sprite* tens = digitSprite((level / 10) % 10)) {
        tens->setPosition(19, 60);
        button->addChild(tens);
    }
    if (engine::Sprite* units = digitSprite(level % 10)) {
        units->setPosition(47, 60);
        button->addChild(units);
    }
}

void addStars(engine::Node* button, int stars)
{
    // A hand-edited progress file may hold anything; a button has room for three.
    stars = std::max(0, std::min(stars, 3));
    for (int n = 0; n < stars; ++n) {
        if (engine::Sprite* star = engine::Sprite::createWithSpriteFrameName("Star_Small.png")) {
            star->setAnchorPoint(engine::Vec2(0, 0));
            // With the anchor in the lower left corner, three stars start at x 2, 24 and 46.
            star->setPosition(2.0f + kStarStep * static_cast<float>(n), kStarY);
            button->addChild(star);
        }
    }
}

void addBestScore(engine::Node* button, int best)
{
    // Zero stands for "no best yet", so such a level shows nothing rather than a 0.
    if (best <= 0) return;
    Number* number = Number::create();
    if (!number) return;
    // The key name has to come first: Number ignores setAlignment() and setNumber() until it has
    // one.
    number->setKeyName("source/g");
    // Puts the digits 10% closer together than their width. It must precede setNumber(), as
    // setOffsetX() does not lay the digits out again by itself.
    number->setOffsetX(0.1f);
    number->setAlignment(NUMBER_ALIGNMENT_CENTER);
    // The limit is in the label's own units, before setScale() shrinks it: 66 / 0.42 is about 157,
    // which shows as 66 points on the button, 8 less than a column.
    number->setMaxWidth(kBestScoreWidth);
    number->setNumber(best);
    number->setScale(kBestScoreScale);
    number->setPosition(kBestScore);
    button->addChild(number);
}

// The current story's record, or null when the selection names none.
const structStory* currentStory()
{
    // m_dCurStory counts from 1, so story 1 is entry 0 of m_vecStory. The result points into that
    // vector and must not be kept across a change to it.
    XmlManager* xml = shareXmlManager();
    if (xml->m_dCurStory < 1 || xml->m_dCurStory > static_cast<int>(xml->m_vecStory.size())) return nullptr;
    return &xml->m_vecStory[static_cast<std::size_t>(xml->m_dCurStory - 1)];
}

// An index outside the list reads as 0, which the callers draw as no stars or no best score. A
// star list shorter than the story therefore needs no special case.
int entryOf(const std::vector<int>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : 0;
}

} // namespace

LevelLayer::LevelLayer() : m_bStoreOpen(false), m_pRootLayer(nullptr), m_pCoinNumber(nullptr) {}

LevelLayer::~LevelLayer() = default;

engine::Scene* LevelLayer::scene()
{
    return engine::Scene::createWith(LevelLayer::create());
}

LevelLayer* LevelLayer::create()
{
    LevelLayer* layer = new LevelLayer();
    return engine::autoreleasedOrNull(layer, layer->init());
}

bool LevelLayer::init()
{
    if (!engine::Layer::init()) return false;

    // The root layer carries the whole screen except the store and the picture of a tapped button.
    // Those two are children of this layer, so scaling the root does not touch them.
    m_pRootLayer = engine::Layer::create();
    if (!m_pRootLayer) return false;
    m_pRootLayer->setTag(kRootTag);
    m_pRootLayer->setContentSize(engine::Size(540, 960));
    m_pRootLayer->setPosition(0, 0);
    addChild(m_pRootLayer, 0);

    initData();

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Added before the decorations, which use the same default z-order, so that they appear in
    // front of it. The menus and the coin count sit higher, at z-order 1.
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("Level_BackGround.png")) {
        background->setPosition(win.width / 2, win.height / 2);
        m_pRootLayer->addChild(background);
    }

    initAnimation();
    initMenu();
    return true;
}

void LevelLayer::initData()
{
    m_bStoreOpen = false;
    setKeypadEnabled(true);
    XmlManager* xml = shareXmlManager();
    // A failed load is only logged and the screen is still built. currentStory() and entryOf()
    // check their ranges, so empty tables lead to an empty grid or bare buttons.
    if (!xml->SetStoryInfo()) engine::log("Load Story Error!");
    if (!xml->SetLevelInfo()) engine::log("Load Level Error!");
    m_vecLevelBest.clear();
    if (const structStory* story = currentStory()) {
        // The clamp matters because a negative count converted to size_t would ask for an enormous
        // vector.
        m_vecLevelBest.assign(static_cast<std::size_t>(std::max(story->m_dLevelNum, 0)), 0);
        // Levels count from 1 and the vector from 0, so the best of level 1 goes to entry 0.
        // Scores for levels outside the story are dropped, which keeps the write within the
        // vector.
        for (const auto& [level, best] : BestScores::bestsOfStory(xml->m_dCurStory))
            if (level >= 1 && level <= story->m_dLevelNum) m_vecLevelBest[static_cast<std::size_t>(level - 1)] = best;
    }
}

void LevelLayer::initAnimation()
{
    addDecorations(m_pRootLayer, [this](float dt) { actionMeteor(dt); });
}

void LevelLayer::initMenu()
{
    addTopBar(
        m_pRootLayer, [this](engine::Ref* sender) { menuShopCallback(sender); },
        [this](engine::Ref* sender) { menuBackCallback(sender); },
        [this](engine::Ref* sender) { menuQuickShopCallback(sender); });

    // Two lists are filled side by side: m_pLevelItems holds references that keep the buttons
    // alive even outside the menu, while items is just the plain list that MyMenu::create() takes.
    m_pLevelItems.clear();
    std::vector<engine::MenuItem*> items;
    if (const structStory* story = currentStory()) {
        for (int i = 0; i < story->m_dLevelNum; ++i) {
            engine::Sprite* open = engine::Sprite::createWithSpriteFrameName("UnLock.png");
            engine::Sprite* locked = engine::Sprite::createWithSpriteFrameName("Lock.png");
            // An empty sprite stands in for a missing open picture, so the button still exists.
            // There is no pressed picture, and the locked one shows when the item is disabled.
            engine::MenuItemSprite* item = engine::MenuItemSprite::create(
                open ? open : engine::Sprite::create(), nullptr, locked,
                [this](engine::Ref* sender) { menuLevelCallback(sender); });
            if (!item) continue;
            item->setPosition(gridPosition(i));
            // The passed levels and the one after them are open. With m_dPassedNum 3, indexes 0 to
            // 3 are playable, which are levels 1 to 4. Once all 10 levels of a story are passed,
            // the minimum below keeps the default focus on index 9 instead of running past the
            // end.
            const bool playable = i <= story->m_dPassedNum;
            if (!playable) item->setEnabled(false);
            decorateLevel(item, i, playable);
            // Keys start on the newest open level: the one to play next.
            item->setFocusDefault(i == std::min(story->m_dPassedNum, story->m_dLevelNum - 1));
            m_pLevelItems.emplace_back(item);
            items.push_back(item);
        }
        if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName(story->m_strTitleFrame)) {
            title->setAnchorPoint(engine::Vec2(0.5f, 0));
            title->setPosition(kStoryTitle);
            title->setScale(kStoryTitleScale);
            m_pRootLayer->addChild(title, 1);
        }
    } else {
        engine::log("level selection: no story %d", shareXmlManager()->m_dCurStory);
    }

    if (MyMenu* menu = MyMenu::create(items)) {
        menu->setPosition(0, 0);
        m_pRootLayer->addChild(menu, 1);
    }

    m_pCoinNumber = addCoinNumber(m_pRootLayer);
    refreshCoinLabel();
}

void LevelLayer::onEnterTransitionDidFinish()
{
    engine::Layer::onEnterTransitionDidFinish();
    // Each way out of this screen clears this global flag before it starts its fade, so further
    // taps cannot start a second scene change. Setting it only here keeps taps from leaving again
    // while the fade into this screen still runs.
    g_bAllowedExit = true;
    engine::log("level selection: shown, taking input");
}

void LevelLayer::refreshCoinLabel() { showCoins(m_pCoinNumber); }

void LevelLayer::storeClosed()
{
    m_bStoreOpen = false;
    refreshCoinLabel();
}

engine::Node* LevelLayer::createLevelPicture(int index, bool withNumber)
{
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("UnLock.png");
    if (!picture) picture = engine::Sprite::create();
    if (!picture) return nullptr;
    // The picture takes the button's own grid position. Root layer and menu both sit at 0, 0, so a
    // copy added directly to this layer appears exactly where the button was.
    picture->setPosition(gridPosition(index));
    decorateLevel(picture, index, withNumber);
    return picture;
}

void LevelLayer::decorateLevel(engine::Node* button, int index, bool open) const
{
    if (open) {
        addLevelNumber(button, index + 1);
        addBestScore(button, entryOf(m_vecLevelBest, index));
    }
    addStars(button, entryOf(shareXmlManager()->m_vecLevelStar, index));
}

void LevelLayer::menuLevelCallback(engine::Ref* sender)
{
    if (m_bStoreOpen || !g_bAllowedExit) return;
    // The sender is matched by pointer against the stored buttons, and a sender that is not among
    // them is ignored.
    auto found = std::find_if(m_pLevelItems.begin(), m_pLevelItems.end(),
                              [sender](const engine::RefPtr<engine::MenuItem>& item) { return item.get() == sender; });
    if (found == m_pLevelItems.end()) return;
    const int index = static_cast<int>(found - m_pLevelItems.begin());
    engine::MenuItem* tapped = found->get();

    // The tapped button flies out as a plain picture while its menu fades; the item itself leaves the menu.
    engine::Node* copy = createLevelPicture(index, true);
    // Taking the button out of the menu does not destroy it, because m_pLevelItems still holds a
    // reference. That is why tapped can still be compared in the loop below.
    if (tapped->getParent()) tapped->getParent()->removeChild(tapped);
    if (copy) {
        // This pulse of 0.16 seconds runs together with the 0.9 second move started below. Both
        // end before the one-second scene fade does.
        copy->runAction(engine::Sequence::create(engine::ScaleTo::create(0.08f, 1.2f), engine::ScaleTo::create(0.08f, 1.0f)));
        addChild(copy, 1);
        copy->runAction(engine::MoveTo::create(0.9f, engine::Vec2(270, 400)));
    }
    for (const engine::RefPtr<engine::MenuItem>& item : m_pLevelItems)
        if (item.get() != tapped) item->runAction(engine::FadeOut::create(kFadeSeconds));
    // The root shrinks for as long as the scene fade lasts. The flying copy keeps its size because
    // it is a child of this layer, not of the root.
    m_pRootLayer->runAction(engine::ScaleTo::create(kFadeSeconds, 0.1f));

    // Levels count from 1, so index 4 selects level 5. The selection is in place before
    // GameLayer::scene() builds the next scene.
    shareXmlManager()->m_dCurLevel = index + 1;
    g_bAllowedExit = false;
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
    fadeTo(GameLayer::scene());
}

void LevelLayer::openStore(int enterType)
{
    if (m_bStoreOpen) return;
    StoreLayer* store = StoreLayer::create(LAYER_LEVEL, static_cast<EnterType>(enterType));
    if (!store) {
        engine::log("level selection: the store cannot be shown");
        return;
    }
    // onKeyBack() finds the store again by this tag.
    store->setTag(kStoreTag);
    store->setPosition(0, 0);
    // Shares z-order 0 with the root layer but is added later, so it is drawn over it.
    addChild(store, 0);
    store->setOpacity(0);
    store->runAction(engine::FadeIn::create(0.5f));
    // Set only once the store is really there. After a failed creation the flag stays false and
    // the buttons below keep working.
    m_bStoreOpen = true;
}

void LevelLayer::menuShopCallback(engine::Ref* sender)
{
    (void)sender;
    openStore(ENTER_PROPS);
}

void LevelLayer::menuQuickShopCallback(engine::Ref* sender)
{
    (void)sender;
    openStore(ENTER_COIN);
}

void LevelLayer::menuBackCallback(engine::Ref* sender)
{
    (void)sender;
    // While the store is open the button does nothing, unlike the back key, which closes the store
    // and leaves in one press.
    if (m_bStoreOpen || !g_bAllowedExit) return;
    g_bAllowedExit = false;
    fadeTo(RoomLayer::scene());
}

void LevelLayer::onKeyBack()
{
    if (!g_bAllowedExit) return;
    if (m_bStoreOpen) {
        StoreLayer* store = dynamic_cast<StoreLayer*>(getChildByTag(kStoreTag));
        // With a dialog up the key press changes nothing here: the store stays, and so does the
        // screen.
        if (store && store->m_bDialogShowing) return;
        if (store) removeChild(store);
        m_bStoreOpen = false;
    }
    engine::log("level exit!!!!!!!!!!!");
    g_bAllowedExit = false;
    fadeTo(RoomLayer::scene());
}

void LevelLayer::onKeyMenu() {}

void LevelLayer::actionMeteor(float dt)
{
    (void)dt;
    launchMeteor(m_pRootLayer, 0);
}

void LevelLayer::actionFinished(engine::Node* node) { removeMeteorPiece(node); }

// ---- shared with the story selection ----------------------------------------------------------------------

engine::MenuItemSprite* LevelLayer::centredButton(const char* normal, const char* pressed,
                                                  const engine::MenuCallback& callback)
{
    engine::Sprite* normalImage = engine::Sprite::createWithSpriteFrameName(normal);
    if (!normalImage) return nullptr;
    engine::Sprite* pressedImage = engine::Sprite::createWithSpriteFrameName(pressed);
    if (pressedImage) {
        const engine::Size n = normalImage->getBoundingBox().size;
        const engine::Size p = pressedImage->getBoundingBox().size;
        // Half the difference in size centres the pressed picture. If it is 20 points wider than
        // the normal one, its x becomes -10 and it sticks out 10 points on each side.
        pressedImage->setPosition(n.width / 2 - p.width / 2, n.height / 2 - p.height / 2);
    }
    return engine::MenuItemSprite::create(normalImage, pressedImage, callback);
}

void LevelLayer::addTopBar(engine::Node* parent, const engine::MenuCallback& shop, const engine::MenuCallback& back,
                           const engine::MenuCallback& quickShop)
{
    engine::MenuItemSprite* quickItem = centredButton("Quick_Buy.png", "Quick_Buyed.png", quickShop);
    if (quickItem) {
        quickItem->setAnchorPoint(engine::Vec2(0, 0));
        quickItem->setPosition(465, 838);
    }
    if (engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("Coin.png")) {
        coin->setAnchorPoint(engine::Vec2(0, 0));
        coin->setPosition(kCoinPlateX, 838);
        parent->addChild(coin, 1);
    }
    engine::MenuItemSprite* shopItem = centredButton("Shop.png", "Shoped.png", shop);
    if (shopItem) {
        shopItem->setAnchorPoint(engine::Vec2(0, 0));
        shopItem->setPosition(50, 825);
    }
    engine::MenuItemSprite* backItem = nullptr;
    if (engine::Sprite* backImage = engine::Sprite::createWithSpriteFrameName("Back.png"))
        backItem = engine::MenuItemSprite::create(backImage, engine::Sprite::createWithSpriteFrameName("Backed.png"), back);
    // Back keeps its default anchor, whereas the shop and quick-buy buttons are placed by their
    // lower left corners.
    if (backItem) backItem->setPosition(460, 70);

    if (engine::Menu* menu = engine::Menu::create({shopItem, backItem, quickItem})) {
        menu->setPosition(0, 0);
        parent->addChild(menu, 1);
    }
}

Number* LevelLayer::addCoinNumber(engine::Node* parent)
{
    Number* label = Number::create();
    if (!label) return nullptr;
    label->setKeyName("source/g");
    label->setAlignment(NUMBER_ALIGNMENT_RIGHT);
    // A count wider than 118 points is shrunk towards its right edge, so it never runs over the
    // coin.
    label->setMaxWidth(kCoinCountWidth);
    label->setPosition(kCoinCountX, 859);
    parent->addChild(label, 1);
    return label;
}

void LevelLayer::showCoins(Number* label)
{
    if (label) label->setNumber(g_iCoin);
}

void LevelLayer::addDecorations(engine::Node* parent, const engine::ScheduleCallback& meteor)
{
    // The timer belongs to the parent, so whatever the callback captures must stay valid for as
    // long as the parent can run it. LevelLayer captures itself and passes its own child.
    parent->schedule(meteor, "actionMeteor", kMeteorInterval);

    if (engine::Sprite* planet = engine::Sprite::createWithSpriteFrameName("Celestial_Body.png")) {
        // The centre lies 30 points below the screen's bottom edge, so only the upper part shows.
        // At 10 degrees per second a full turn takes 36 seconds.
        planet->setPosition(270, -30);
        planet->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 10.0f)));
        parent->addChild(planet);
    }
    if (engine::Sprite* cloud = engine::Sprite::createWithSpriteFrameName("Cloud.png")) {
        cloud->setAnchorPoint(engine::Vec2(0, 0));
        // With the anchor in the lower left corner, x 540 puts the cloud just past the right edge
        // of the 540-point-wide root.
        cloud->setPosition(540, 20);
        cloud->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveTo::create(30.0f, engine::Vec2(-213, 0)), engine::Place::create(engine::Vec2(540, 0)),
            engine::MoveTo::create(30.0f, engine::Vec2(-213, 0)))));
        parent->addChild(cloud);
    }
}

void LevelLayer::launchMeteor(engine::Node* parent, int zOrder)
{
    // r runs from -200 to 199 and slides the start along a diagonal through the upper right
    // corner, at or outside the screen. The end is chosen so that x and y fall by the same amount,
    // a 45-degree path. With r = 100 the meteor goes from (640, 860) to (-100, 120), about 1047
    // points in 5.2 seconds.
    const float r = static_cast<float>(lrand48() % 400 - 200);
    const engine::Vec2 from(540 + r, 960 - r);
    const engine::Vec2 to(-100, from.y - from.x - 100);
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    // The time comes from the straight distance, so a meteor on a curved path moves somewhat
    // faster than kMeteorSpeed.
    const float seconds = distance / kMeteorSpeed;
    const engine::Vec2 middle((from.x + to.x) / 2, (from.y + to.y) / 2);
    // Each control point is moved from the middle by (c, -c), at right angles to the path. Values
    // of the same sign bend the flight to one side, opposite signs give an S shape.
    const float c1 = static_cast<float>(lrand48() % 600 - 300);
    const float c2 = static_cast<float>(lrand48() % 600 - 300);

    engine::ParticleSystem* trail = shareParticleManager()->particleWithType(PARTICLE_STARLINE);
    if (!trail) return;
    trail->setPosition(from);
    // removeMeteorPiece() removes only nodes with a meteor tag, so without this the trail would
    // stay after its flight.
    trail->setTag(kMeteorTag);
    parent->addChild(trail, zOrder);
    engine::BezierConfig path;
    path.controlPoint1 = engine::Vec2(middle.x + c1, middle.y - c1);
    path.controlPoint2 = engine::Vec2(middle.x + c2, middle.y - c2);
    path.endPosition = to;
    // The callback receives the trail itself and captures nothing, so it does not depend on the
    // screen that launched the meteor.
    trail->runAction(engine::Sequence::create(engine::BezierTo::create(seconds, path),
                                              engine::CallFuncN::create([](engine::Node* node) { removeMeteorPiece(node); })));
}

void LevelLayer::removeMeteorPiece(engine::Node* node)
{
    if (!node) return;
    if (node->getTag() == kMeteorTag || node->getTag() == kMeteorPieceTag) node->removeFromParent();
}

void LevelLayer::fadeTo(engine::Scene* next)
{
    engine::TransitionFade* fade = next ? engine::TransitionFade::create(kFadeSeconds, next) : nullptr;
    // A null scene and a failed transition both end here, and the running scene stays.
    if (!fade) {
        engine::log("menus: no scene to go to");
        return;
    }
    engine::Director::getInstance()->replaceScene(fade);
}
