/*
 * Shows the stories as side-by-side pages in a horizontal scroll view, with a top bar and coin
 * count, and leads on to a story's levels, the unlock box, the store or the title. A swipe or a
 * Left or Right key ends in showPage, which settles the page number and brings the view, the page
 * mark and the story picture into line with it. Page numbers run from 0 downwards, so story 3 is
 * page -2. The story list and the selected story live in the shared XmlManager and are loaded
 * before the pages are built. g_bAllowedExit holds back a second screen change while one is
 * running, and m_bStoreOpen stands for the unlock box as well as the store.
 */
#include "RoomLayer.h"

#include "GameGlobals.h"
#include "LevelLayer.h"
#include "MyMenu.h"
#include "Number.h"
#include "StartLayer.h"
#include "TouchGuard.h"
#include "UserData.h"
#include "XmlManager.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/FocusNavigator.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kTouchPriority = 3;
// The page mark sits at kPageMarkLeft for the first story and one step further right for each
// later one: the third is at 212.5 + 2 * 23 = 258.5.
constexpr float kPageMarkLeft = 212.5f;
constexpr float kPageMarkStep = 23.0f;
constexpr float kPageDotsY = 260.0f;

// Callers pass 0 to 9 and test the result, so a missing digit frame leaves a gap in the count
// instead of stopping the page.
engine::Sprite* digitSprite(int digit)
{
    char name[16];
    std::snprintf(name, sizeof(name), "%d.png", digit);
    return engine::Sprite::createWithSpriteFrameName(name);
}

// One count beside the slash: a single digit centred on `single`, or two digits from `tens` and `units`.
void addCount(engine::Node* slash, int count, float single, float tens, float units)
{
    // A negative count is drawn as 0. From 10 up only the last two digits are drawn: 12 gives 1
    // and 2, while 123 would give 2 and 3.
    if (count <= 9) {
        if (engine::Sprite* digit = digitSprite(std::max(count, 0))) {
            digit->setAnchorPoint(engine::Vec2(0.5f, 0));
            digit->setPosition(single, 0);
            slash->addChild(digit);
        }
        return;
    }
    if (engine::Sprite* digit = digitSprite((count / 10) % 10)) {
        digit->setAnchorPoint(engine::Vec2(0, 0));
        digit->setPosition(tens, 0);
        slash->addChild(digit);
    }
    if (engine::Sprite* digit = digitSprite(count % 10)) {
        digit->setAnchorPoint(engine::Vec2(0, 0));
        digit->setPosition(units, 0);
        slash->addChild(digit);
    }
}

// Falls back to an empty sprite when the frame is missing, because callers add children to the
// result or measure it without a null test.
engine::Sprite* frameOrEmpty(const char* name)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : engine::Sprite::create();
}

// A story's picture on its page: open, or locked with the padlock over it.
engine::Sprite* storyPicture(const structStory& story)
{
    engine::Sprite* picture = frameOrEmpty(story.m_bLocked ? story.m_strLockFrame : story.m_strOpenFrame);
    if (story.m_bLocked) {
        if (engine::Sprite* lock = engine::Sprite::createWithSpriteFrameName("Story_Lock.png")) {
            lock->setPosition(270, 50);
            picture->addChild(lock);
        }
    }
    return picture;
}

} // namespace

RoomLayer::RoomLayer()
    : m_pPageLayer(nullptr), m_pScrollView(nullptr), m_dPage(0), m_pPageMark(nullptr), m_pCoinNumber(nullptr),
      m_bStoreOpen(false)
{
}

RoomLayer::~RoomLayer()
{
    // The scroll view holds a plain pointer to this layer as its delegate. Clearing it keeps a
    // scroll view that outlives the layer from calling into a destroyed object.
    if (m_pScrollView) m_pScrollView->setDelegate(nullptr);
}

engine::Scene* RoomLayer::scene()
{
    return engine::Scene::createWith(RoomLayer::create());
}

RoomLayer* RoomLayer::create()
{
    RoomLayer* layer = new RoomLayer();
    return engine::autoreleasedOrNull(layer, layer->init());
}

// Counts the shared list afresh on each call, so the page limits follow a reload by SetStoryInfo.
int RoomLayer::storyCount() const { return static_cast<int>(shareXmlManager()->m_vecStory.size()); }

bool RoomLayer::init()
{
    if (!engine::Layer::init()) return false;

    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("Level_BackGround.png")) {
        background->setAnchorPoint(engine::Vec2(0, 0));
        background->setPosition(0, 0);
        addChild(background);
    }
    // Must come before initScrollView: it loads the stories the pages are built from and sets the
    // page to open on.
    initData();
    initAnimation();
    initScrollView();
    initMenu();
    setTouchEnabled(true);
    // The first page shows without a visible scroll: the content starts where the snap would take it.
    if (m_pScrollView) m_pScrollView->setContentOffset(engine::Vec2(kPageWidth * static_cast<float>(m_dPage), 0));
    // Both touch points are still (0, 0), so this counts as no swipe. It keeps the page, puts the
    // page mark in place and pulses the story's picture.
    adjustScrollView();
    return true;
}

void RoomLayer::initData()
{
    setKeypadEnabled(true);
    m_bStoreOpen = false;
    m_ptTouchBegan = engine::Vec2(0, 0);
    m_ptTouchEnded = engine::Vec2(0, 0);
    XmlManager* xml = shareXmlManager();
    if (!xml->SetStoryInfo()) engine::log("Load Story Error!");
    // Turns the 1-based story into a page that is 0 or negative: story 1 is page 0, story 3 is
    // page -2.
    m_dPage = 1 - xml->m_dCurStory;
    // A selection beyond the stories that could be read shows the nearest page that exists.
    const int last = std::max(storyCount() - 1, 0);
    // The clamp needs the list loaded above. With two stories, last is 1 and a wanted page of -2
    // becomes -1; with none, the page is 0.
    m_dPage = std::max(-last, std::min(m_dPage, 0));
}

void RoomLayer::initAnimation()
{
    LevelLayer::addDecorations(this, [this](float dt) { actionMeteor(dt); });
}

void RoomLayer::initScrollView()
{
    const std::vector<structStory>& stories = shareXmlManager()->m_vecStory;
    const int count = storyCount();

    m_pPageLayer = engine::Layer::create();
    if (!m_pPageLayer) return;
    m_pStoryItems.clear();
    std::vector<engine::MenuItem*> items;
    for (int i = 0; i < count; ++i) {
        const structStory& story = stories[static_cast<std::size_t>(i)];
        // Each story is centred at 270 on its own page, and each page lies one page width to the
        // right of the one before.
        const float x = 270.0f + kPageWidth * static_cast<float>(i);

        if (engine::MenuItemSprite* item = engine::MenuItemSprite::create(
                storyPicture(story), nullptr, [this](engine::Ref* sender) { menuLevelCallback(sender); })) {
            item->setPosition(x, 507);
            // Keys start on the story shown, whichever page that is.
            item->setFocusDefault(true);
            // Kept by reference as well as in the menu: later code finds the pressed story by
            // comparing pointers, pulses its item and swaps its picture.
            m_pStoryItems.emplace_back(item);
            items.push_back(item);
        }

        if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName(story.m_strTitleFrame)) {
            title->setAnchorPoint(engine::Vec2(0.5f, 0));
            title->setPosition(x, 675);
            m_pPageLayer->addChild(title);
        }
        if (engine::Sprite* slash = engine::Sprite::createWithSpriteFrameName("Slash.png")) {
            // The numbers are children of the slash, so their positions are relative to it: passed
            // levels on the left around 48, or 0 and 33, and the total on the right around 96, or
            // 78 and 111.
            slash->setPosition(x, 310);
            addCount(slash, story.m_dPassedNum, 48, 0, 33);
            addCount(slash, story.m_dLevelNum, 96, 78, 111);
            m_pPageLayer->addChild(slash);
        }
    }
    // The menu goes on the page layer, so the story buttons travel with their pages.
    if (MyMenu* menu = MyMenu::create(items)) {
        menu->setPosition(0, 0);
        m_pPageLayer->addChild(menu);
    }

    const engine::Size content(kPageWidth * static_cast<float>(count), 960);
    m_pPageLayer->setAnchorPoint(engine::Vec2(0, 0));
    m_pPageLayer->setPosition(0, 0);
    m_pPageLayer->setContentSize(content);

    m_pScrollView = engine::ScrollView::create(engine::Size(kPageWidth, 960), m_pPageLayer);
    if (!m_pScrollView) return;
    m_pScrollView->setAnchorPoint(engine::Vec2(0, 0));
    m_pScrollView->setPosition(0, 0);
    m_pScrollView->setViewSize(engine::Size(kPageWidth, 960));
    m_pScrollView->setContentOffset(engine::Vec2(0, 0), false);
    m_pScrollView->setContentSize(content);
    m_pScrollView->setTouchEnabled(true);
    m_pScrollView->setDirection(engine::ScrollView::Direction::Horizontal);
    m_pScrollView->setDelegate(this);
    addChild(m_pScrollView, 1);

    // The dots and the mark are children of this layer, not of the page layer, so they stay still
    // while the pages scroll.
    if (engine::Sprite* dots = engine::Sprite::createWithSpriteFrameName("Point.png")) {
        dots->setPosition(270, kPageDotsY);
        addChild(dots, 1);
    }
    m_pPageMark = engine::Sprite::createWithSpriteFrameName("Pointed.png");
    if (m_pPageMark) {
        m_pPageMark->setPosition(kPageMarkLeft, kPageDotsY);
        addChild(m_pPageMark, 1);
    }
}

void RoomLayer::initMenu()
{
    LevelLayer::addTopBar(
        this, [this](engine::Ref* sender) { menuShopCallback(sender); },
        [this](engine::Ref* sender) { menuBackCallback(sender); },
        [this](engine::Ref* sender) { menuQuickShopCallback(sender); });
    // The number must exist before the refresh below can show the coins in it.
    m_pCoinNumber = LevelLayer::addCoinNumber(this);
    refreshCoinLabel();
}

void RoomLayer::registerWithTouchDispatcher()
{
    // Registers for both kinds of delivery: the list handlers (onTouchesBegan and onTouchesEnded)
    // measure the swipe, while the single-touch handlers follow one touch at a time.
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    dispatcher->addStandardDelegate(this, 0);
    dispatcher->addTargetedDelegate(this, kTouchPriority, false);
}

void RoomLayer::onEnterTransitionDidFinish()
{
    engine::Layer::onEnterTransitionDidFinish();
    // Opens the gate only once the transition is over. Until then story presses, the back button
    // and the back key are ignored, so no second scene change can start on top of the first.
    g_bAllowedExit = true;
    engine::log("story selection: shown, taking input");
}

bool RoomLayer::onTouchBegan(engine::Touch* touch)
{
    (void)touch;
    return true;
}

void RoomLayer::onTouchMoved(engine::Touch* touch) { (void)touch; }

void RoomLayer::onTouchEnded(engine::Touch* touch) { (void)touch; }

void RoomLayer::onTouchCancelled(engine::Touch* touch)
{
    (void)touch;
    adjustScrollView();
}

void RoomLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches)
{
    // Only touch id 0 counts, so a second finger cannot move the start of a swipe. The point is in
    // this layer's space, which does not scroll, so the distance is the finger's own.
    for (engine::Touch* touch : touches)
        if (touch->getId() == 0) m_ptTouchBegan = convertTouchToNodeSpace(*touch);
}

void RoomLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches)
{
    for (engine::Touch* touch : touches) {
        if (touch->getId() != 0) continue;
        m_ptTouchEnded = convertTouchToNodeSpace(*touch);
        adjustScrollView();
        return;
    }
}

void RoomLayer::onTouchesCancelled(const std::vector<engine::Touch*>& touches) { onTouchesEnded(touches); }

void RoomLayer::scrollViewDidScroll(engine::ScrollView* view) { (void)view; }

void RoomLayer::scrollViewDidZoom(engine::ScrollView* view) { (void)view; }

void RoomLayer::adjustScrollView()
{
    // A swipe must go beyond the threshold; one of exactly kSwipeThreshold leaves the page as it
    // is. Moving the finger right adds 1, which is the previous story: from page -1, story 2, to
    // page 0, story 1.
    const int dx = static_cast<int>(m_ptTouchEnded.x - m_ptTouchBegan.x);
    int page = m_dPage;
    if (dx > kSwipeThreshold)
        page += 1;
    else if (dx < -kSwipeThreshold)
        page -= 1;
    showPage(page);
}

// Turns to the wanted page if it exists and says whether the page changed. A refused page still
// snaps the view back to the current one, which is how a short drag is undone.
bool RoomLayer::showPage(int wanted)
{
    if (!m_pScrollView) return false;
    // The view's own coasting has to end first, or it would go on moving the content against the
    // snap.
    m_pScrollView->unscheduleUpdate();
    m_pScrollView->stopDeceleration();
    // With three stories the valid pages are -2 to 0. With none the lower bound is 1, so nothing
    // passes.
    const bool turned = wanted <= 0 && wanted >= -(storyCount() - 1) && wanted != m_dPage;
    if (turned) m_dPage = wanted;

    // The offset is zero or negative: page -2 shifts the content two page widths left, which
    // brings the third story into view.
    const engine::Vec2 target(kPageWidth * static_cast<float>(m_dPage), 0);
    const int travel = std::abs(static_cast<int>(m_pScrollView->getContentOffset().x - target.x));
    // Time grows with distance, so the snap runs at one speed whether the page is nearly in place
    // or a full width away. No distance gives zero seconds.
    const float seconds = static_cast<float>(travel) / kSnapSpeed;

    // Without its sign the page number is both the step of the page mark and the index of the
    // story's item.
    const int page = std::abs(m_dPage);
    if (m_pPageMark) m_pPageMark->setPosition(kPageMarkLeft + kPageMarkStep * static_cast<float>(page), kPageDotsY);
    if (page < static_cast<int>(m_pStoryItems.size())) {
        m_pStoryItems[static_cast<std::size_t>(page)]->runAction(
            engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f)));
    }
    // Ends movement left from an earlier snap. It has to come before the new scroll is started, or
    // it could cancel that one too.
    if (m_pPageLayer) m_pPageLayer->stopAllActions();
    m_pScrollView->setContentOffsetInDuration(target, seconds);
    return turned;
}

bool RoomLayer::onInput(const engine::InputEvent& event)
{
    // Left and Right on the story shown turn the pages, as a swipe does (the ring follows the story onto the
    // screen); past the first or last story they move the ring on to the buttons.
    if (event.move != engine::FocusMove::Left && event.move != engine::FocusMove::Right) return false;
    const engine::FocusNavigator* navigator = engine::Director::getInstance()->getFocusNavigator();
    const engine::Node* focus = navigator->getFocus();
    const bool onStory = std::any_of(m_pStoryItems.begin(), m_pStoryItems.end(),
                                     [focus](const engine::RefPtr<engine::MenuItem>& item) { return item.get() == focus; });
    // Returning false leaves the key unused, so the focus can move as usual. That holds while a
    // box or the store is up and when the focus is not on a story.
    if (m_bStoreOpen || !onStory || !navigator->wasFocusSeen()) return false;
    // The page to the right is the next story.
    return showPage(m_dPage + (event.move == engine::FocusMove::Left ? 1 : -1));
}

void RoomLayer::menuLevelCallback(engine::Ref* sender)
{
    // A press counts only when no scene change is running and neither the unlock box nor the store
    // is up.
    if (!g_bAllowedExit || m_bStoreOpen) return;
    auto found = std::find_if(m_pStoryItems.begin(), m_pStoryItems.end(),
                              [sender](const engine::RefPtr<engine::MenuItem>& item) { return item.get() == sender; });
    if (found == m_pStoryItems.end()) return;
    const int index = static_cast<int>(found - m_pStoryItems.begin());
    XmlManager* xml = shareXmlManager();
    if (index >= storyCount()) return;
    // Selected before the lock is looked at, because confirming the unlock box works on the
    // current story. The first item, index 0, is story 1.
    xml->m_dCurStory = index + 1;
    if (!xml->m_vecStory[static_cast<std::size_t>(index)].m_bLocked) {
        // Closed before the fade begins, so a second press during it does nothing.
        g_bAllowedExit = false;
        LevelLayer::fadeTo(LevelLayer::scene());
        return;
    }
    showUnlockBox();
}

void RoomLayer::showUnlockBox()
{
    // The tag marks the one box allowed at a time, and it is also how closing code finds the box.
    if (getChildByTag(kMessageBoxTag)) return;
    m_bStoreOpen = true;
    engine::Sprite* box = frameOrEmpty("MsgBox.png");
    // The text and the buttons are placed from the box's size, so they follow the picture: in a
    // box 400 wide, Cancel is centred at 100 and Confirm at 300.
    const engine::Size size = box->getBoundingBox().size;
    box->setPosition(270, 580);
    addChild(box, 2, kMessageBoxTag);
    // The box owns every touch but its two buttons' until it goes: no page turns and no button under it works.
    if (TouchGuard* guard = TouchGuard::create(overlay::kUnlockBoxGuard)) box->addChild(guard, 0, -1);

    // The wording names a price of six hundred as fixed text. It is not built from kUnlockPrice,
    // so a change of price has to be made here too.
    engine::LabelTTF* text = engine::LabelTTF::create("只需要六百大洋哦！", "Arial", 24);
    if (text) {
        text->setColor(engine::Color3B(24, 132, 197));
        text->setPosition(size.width / 2, size.height / 2 + 30);
        box->addChild(text);
    }
    engine::MenuItemSprite* confirm = LevelLayer::centredButton(
        "Confirm.png", "Confirmed.png", [this](engine::Ref* sender) { menuConfirmCallback(sender); });
    if (confirm) {
        confirm->setAnchorPoint(engine::Vec2(0.5f, 0));
        confirm->setPosition(size.width * 3 / 4, 40);
    }
    engine::MenuItemSprite* cancel = LevelLayer::centredButton(
        "Cancel.png", "Canceled.png", [this](engine::Ref* sender) { menuCancelCallback(sender); });
    if (cancel) {
        cancel->setAnchorPoint(engine::Vec2(0.5f, 0));
        cancel->setPosition(size.width / 4, 40);
    }
    // Keys start on Cancel: a second press must not spend the coins.
    if (cancel) cancel->setFocusDefault(true);
    if (engine::Menu* menu = engine::Menu::create({confirm, cancel})) {
        menu->setPosition(0, 0);
        menu->setTouchPriority(overlay::kUnlockBoxButtons);
        box->addChild(menu);
    }
}

void RoomLayer::menuConfirmCallback(engine::Ref* sender)
{
    (void)sender;
    // Holding exactly the price is enough. The store is opened directly because the shop button's
    // callback refuses while m_bStoreOpen is set, as it is under this box.
    if (g_iCoin < kUnlockPrice) {
        // Not enough coins: the coin page of the store opens over the message box, nothing is taken.
        openStore(ENTER_COIN);
    } else {
        XmlManager* xml = shareXmlManager();
        // The story is saved open before the coins are taken: a crash between the two never loses the coins
        // without the story.
        if (xml->openTheStory()) {
            changeCoins(-kUnlockPrice);
            engine::log("run open");
        } else {
            engine::log("story %d could not be opened: no coins taken", xml->m_dCurStory);
        }
        // Reloads the list first, since the new picture is chosen from the story's lock state
        // there. This also runs when opening failed, and the picture then shows whatever state was
        // loaded.
        xml->SetStoryInfo();
        showStoryPicture(xml->m_dCurStory);
        closeUnlockBox();
        adjustScrollView();
    }
    refreshCoinLabel();
}

void RoomLayer::menuCancelCallback(engine::Ref* sender)
{
    (void)sender;
    closeUnlockBox();
}

void RoomLayer::closeUnlockBox()
{
    TouchGuard::closeOverlay(getChildByTag(kMessageBoxTag));
    // Worked out afresh instead of cleared, so the flag stays set if the store is still showing.
    m_bStoreOpen = getChildByTag(kStoreTag) != nullptr;
}

// Takes the 1-based story number and ignores one outside the list or the items. Only the item's
// image is replaced, so its place in the menu and its callback stay.
void RoomLayer::showStoryPicture(int number)
{
    const std::vector<structStory>& stories = shareXmlManager()->m_vecStory;
    if (number < 1 || number > static_cast<int>(stories.size()) || number > static_cast<int>(m_pStoryItems.size()))
        return;
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(m_pStoryItems[static_cast<std::size_t>(number - 1)].get()))
        item->setNormalImage(storyPicture(stories[static_cast<std::size_t>(number - 1)]));
}

void RoomLayer::closeStore(StoreLayer* store)
{
    TouchGuard::closeOverlay(store);
    // An unlock box the store was opened from is still up, and still owns the screen.
    m_bStoreOpen = getChildByTag(kMessageBoxTag) != nullptr;
}

void RoomLayer::openStore(EnterType enter)
{
    // A second request while a store is up is dropped, so there is one store at most.
    if (getChildByTag(kStoreTag)) return;
    StoreLayer* store = StoreLayer::create(LAYER_ROOM, enter);
    if (!store) {
        engine::log("story selection: the store cannot be shown");
        return;
    }
    // closeUnlockBox, onKeyBack and the test above find the store by this tag.
    store->setTag(kStoreTag);
    store->setPosition(0, 0);
    addChild(store, 2);
    store->setOpacity(0);
    store->runAction(engine::FadeIn::create(0.5f));
    // Set only once the store is really there. If creation fails, the flag keeps its earlier value
    // and the screen is not locked behind a store that never appeared.
    m_bStoreOpen = true;
}

void RoomLayer::menuShopCallback(engine::Ref* sender)
{
    (void)sender;
    if (!m_bStoreOpen) openStore(ENTER_PROPS);
}

void RoomLayer::menuQuickShopCallback(engine::Ref* sender)
{
    (void)sender;
    if (!m_bStoreOpen) openStore(ENTER_COIN);
}

void RoomLayer::leaveToTitle()
{
    g_bAllowedExit = false;
    // Puts the selection back to the first story, so this screen opens on page 0 next time unless
    // another story is selected before then.
    shareXmlManager()->m_dCurStory = 1;
    LevelLayer::fadeTo(StartLayer::scene());
}

void RoomLayer::menuBackCallback(engine::Ref* sender)
{
    (void)sender;
    if (g_bAllowedExit) leaveToTitle();
}

// Goes back one layer per press. With the store open over the unlock box, the first press closes
// the store, the second the box and the third leaves for the title.
void RoomLayer::onKeyBack()
{
    if (!g_bAllowedExit) return;
    if (!m_bStoreOpen) {
        leaveToTitle();
        return;
    }
    StoreLayer* store = dynamic_cast<StoreLayer*>(getChildByTag(kStoreTag));
    if (!store) {
        closeUnlockBox();
        return;
    }
    // While the store shows a dialog of its own the key does nothing here, so the store is not
    // closed from under it.
    if (store->m_bDialogShowing) return;
    closeStore(store);
}

void RoomLayer::onKeyMenu() {}

void RoomLayer::refreshCoinLabel() { LevelLayer::showCoins(m_pCoinNumber); }

// Takes nothing down itself: it works out whether the unlock box still holds the screen and shows
// the coins as they now stand.
void RoomLayer::storeClosed()
{
    m_bStoreOpen = getChildByTag(kMessageBoxTag) != nullptr;
    refreshCoinLabel();
}

void RoomLayer::actionMeteor(float dt)
{
    (void)dt;
    LevelLayer::launchMeteor(this, 0);
}
