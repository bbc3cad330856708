#include "StoreLayer.h"

#include "GameGlobals.h"
#include "GameSound.h"
#include "Number.h"
#include "Pay.h"
#include "PowerUpBar.h"
#include "TouchGuard.h"
#include "UserData.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/PlistReader.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

const char* const kPropsFile = "data/GameProps.xml";
const char* const kCoinFile = "data/Coin.xml";
const float kCellWidth = 375.f;
const float kCellHeight = 90.f;
// The owned count of a prop row hangs on the bottom of the card's round picture; it carries this tag in its cell.
const engine::Vec2 kOwnedCount(71.5f, 14.f);
const int kTagOwnedCount = 7;
// The coin plate of either page: its coin takes the first 42 points and the count, shown at 0.8 of its size, is
// right-aligned 130 points after the coin (x 290 on the props page, x 325 on the coin page), 4 points clear of it.
const float kCoinLabelScale = 0.8f;
const float kCoinLabelWidth = (130.f - 4.f) / kCoinLabelScale;
// Each page's rows slide in from the left when it is shown; only then do its buy buttons stand where they stay.
const float kRowSlideSeconds = 0.5f;
const int kTagRowsInPlaceNote = 1;

// The text under `key` of catalogue entry `index`; empty when the entry or the key is missing.
std::string entryText(const engine::ValueVector& list, unsigned int index, const char* key)
{
    if (index >= list.size() || list[index].getType() != engine::Value::Type::Dict) return std::string();
    const engine::ValueMap& entry = list[index].asValueMap();
    const auto it = entry.find(key);
    return it == entry.end() ? std::string() : it->second.asString();
}

// Leading decimal digits, as a price in coins; clamped so a silly catalogue cannot overflow.
int priceOf(const std::string& text)
{
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A picture button: `normal` with `pressed` centred on it while the finger is down. Null when the normal
// picture is missing.
engine::MenuItemSprite* makeButton(const std::string& normal, const std::string& pressed,
                                   const engine::MenuCallback& callback)
{
    engine::Sprite* up = engine::Sprite::createWithSpriteFrameName(normal);
    if (!up) return nullptr;
    engine::Sprite* down = pressed.empty() ? nullptr : engine::Sprite::createWithSpriteFrameName(pressed);
    if (down) {
        const engine::Size a = up->getContentSize();
        const engine::Size b = down->getContentSize();
        down->setPosition(engine::Vec2((a.width - b.width) / 2, (a.height - b.height) / 2));
    }
    return engine::MenuItemSprite::create(up, down, callback);
}

// A coin count on a page picture's coin plate, right-aligned at `position` (in the picture's coordinates).
Number* addCoinLabel(engine::Node* page, const engine::Vec2& position)
{
    Number* label = Number::create();
    label->setKeyName("source/g");
    label->setAlignment(NUMBER_ALIGNMENT_RIGHT);
    label->setMaxWidth(kCoinLabelWidth);
    label->setPosition(position);
    label->setScale(kCoinLabelScale);
    page->addChild(label, 0, -1);
    return label;
}

// The buttons of a list row. A row scrolled out of the window is clipped away, so its button must not take
// taps either.
class CellMenu : public engine::Menu {
public:
    static CellMenu* create(GameTableView* table, engine::MenuItem* item)
    {
        CellMenu* menu = new CellMenu();
        if (!menu->initWithArray({item})) {
            menu->release();
            return nullptr;
        }
        menu->autorelease();
        menu->setTouchPriority(overlay::kStoreButtons);
        menu->m_pTable = table;
        return menu;
    }
    bool onTouchBegan(engine::Touch* touch) override
    {
        if (m_pTable && !m_pTable->getViewRectInWorld().containsPoint(touch->getLocation())) return false;
        return engine::Menu::onTouchBegan(touch);
    }

private:
    CellMenu() = default;
    GameTableView* m_pTable = nullptr; // the table holds the cell that holds this menu
};

} // namespace

StoreLayer::StoreLayer()
    : m_bDialogShowing(false),
      m_eLayerType(LAYER_ROOM),
      m_eEnterType(ENTER_COIN),
      m_pPropsTable(nullptr),
      m_pStoreBackground(nullptr),
      m_pCoinLabel(nullptr),
      m_pCoinPageLabel(nullptr),
      m_dShownCoins(-1),
      m_pCoinBackground(nullptr),
      m_bPropsPage(false),
      m_pCoinTab(nullptr),
      m_pPropsTab(nullptr)
{
}

StoreLayer::~StoreLayer() = default;

StoreLayer* StoreLayer::create(LayerType layer, EnterType enter)
{
    StoreLayer* store = new StoreLayer();
    store->m_eLayerType = layer;
    store->m_eEnterType = enter;
    if (!store->init()) engine::log("store: opened without its catalogues");
    store->autorelease();
    return store;
}

bool StoreLayer::init()
{
    if (!engine::Layer::init()) return false;
    m_bDialogShowing = false;
    // Nothing of the screen below takes a touch while the store is open, even an empty one.
    if (TouchGuard* guard = TouchGuard::create(overlay::kStoreGuard)) addChild(guard, 0, -1);

    m_pPropsList = engine::PlistReader::readValueVector(kPropsFile);
    if (m_pPropsList.empty()) return false;
    m_pCoinList = engine::PlistReader::readValueVector(kCoinFile);
    if (m_pCoinList.empty()) return false;

    if (engine::Sprite* backdrop = engine::Sprite::createWithSpriteFrameName("Level_BackGround.png")) {
        backdrop->setPosition(engine::Vec2(270, 480));
        addChild(backdrop, 0, -1);
    }
    // Both pages hang off their pictures; without the art they still need a node to hide and show.
    m_pCoinBackground = engine::Sprite::createWithSpriteFrameName("Coin_BackGround.png");
    if (!m_pCoinBackground) m_pCoinBackground = engine::Sprite::create();
    m_pCoinBackground->setPosition(engine::Vec2(270, 480));
    addChild(m_pCoinBackground, 1, -1);
    m_pStoreBackground = engine::Sprite::createWithSpriteFrameName("Store_BackGround.png");
    if (!m_pStoreBackground) m_pStoreBackground = engine::Sprite::create();
    m_pStoreBackground->setPosition(engine::Vec2(270, 480));
    addChild(m_pStoreBackground, 1, -1);

    m_pCoinLabel = addCoinLabel(m_pStoreBackground, engine::Vec2(290, 707));
    // The coin page shows the count too, on its own plate above the list.
    m_pCoinPageLabel = addCoinLabel(m_pCoinBackground, engine::Vec2(325, 762));
    refreshCoinLabel();
    scheduleUpdate();

    m_pCoinTable = GameTableView::create(this, engine::Size(375, 630), GameTableView::DIRECTION_VERTICAL,
                                         GameTableView::ACTION_SLIDE_IN, kRowSlideSeconds, TAG_COIN_TABLE);
    m_pCoinTable->setDelegate(this);
    m_pCoinTable->setTouchPriority(overlay::kStoreList);
    m_pCoinTable->setPosition(engine::Vec2(52.5f, 715));
    m_pCoinBackground->addChild(m_pCoinTable.get(), 1, TAG_COIN_TABLE);
    // The coin list fits its window: it does not scroll.
    m_pCoinTable->setTouchEnabled(false);

    m_pPropsTable = GameTableView::create(this, engine::Size(375, 474), GameTableView::DIRECTION_VERTICAL,
                                          GameTableView::ACTION_SLIDE_IN, kRowSlideSeconds, TAG_PROPS_TABLE);
    m_pPropsTable->setDelegate(this);
    m_pPropsTable->setTouchPriority(overlay::kStoreList);
    m_pPropsTable->setPosition(engine::Vec2(52.5f, 674));
    m_pPropsTable->setTouchEnabled(true);
    m_pStoreBackground->addChild(m_pPropsTable, 1, TAG_PROPS_TABLE);

    initMenu();

    if (m_eEnterType == ENTER_PROPS)
        showPropsPage();
    else
        showCoinPage();
    return true;
}

void StoreLayer::initMenu()
{
    engine::MenuItemSprite* back =
        makeButton("Back.png", "Backed.png", [this](engine::Ref* sender) { menuBackCallback(sender); });
    if (back) back->setPosition(engine::Vec2(460, 70));
    engine::Menu* backMenu = engine::Menu::create({back});
    backMenu->setPosition(engine::Vec2(0, 0));
    backMenu->setTouchPriority(overlay::kStoreButtons);
    addChild(backMenu, 2, -1);

    auto switchTable = [this](engine::Ref* sender) { menuSwitchTable(sender); };
    m_pCoinTab = makeButton("CoinBtn.png", std::string(), switchTable);
    if (!m_pCoinTab) m_pCoinTab = engine::MenuItemSprite::create(engine::Sprite::create(), nullptr, switchTable);
    m_pCoinTab->setTag(TAG_COIN_TAB);
    m_pCoinTab->setPosition(engine::Vec2(177, 838));
    m_pPropsTab = makeButton("StoreBtn.png", std::string(), switchTable);
    if (!m_pPropsTab) m_pPropsTab = engine::MenuItemSprite::create(engine::Sprite::create(), nullptr, switchTable);
    m_pPropsTab->setTag(TAG_PROPS_TAB);
    m_pPropsTab->setPosition(engine::Vec2(365, 838));
    engine::Menu* tabs = engine::Menu::create({m_pCoinTab, m_pPropsTab});
    tabs->setPosition(engine::Vec2(0, 0));
    tabs->setTouchPriority(overlay::kStoreButtons);
    addChild(tabs, 0, -1);
}

void StoreLayer::showPropsPage()
{
    m_pCoinBackground->setVisible(false);
    m_pCoinTab->setVisible(true);
    m_pPropsTab->setVisible(false);
    m_pStoreBackground->setVisible(true);
    m_bPropsPage = true;
    noteRowsInPlace();
}

void StoreLayer::showCoinPage()
{
    m_pCoinBackground->setVisible(true);
    m_pCoinTab->setVisible(false);
    m_pPropsTab->setVisible(true);
    m_pStoreBackground->setVisible(false);
    m_bPropsPage = false;
    noteRowsInPlace();
}

void StoreLayer::noteRowsInPlace()
{
    // A page shown again before its rows are in says so once, when they are.
    stopActionByTag(kTagRowsInPlaceNote);
    engine::Action* note = engine::Sequence::create(
        engine::DelayTime::create(kRowSlideSeconds),
        engine::CallFunc::create([this] { engine::log("store: %s page in place", m_bPropsPage ? "props" : "coin"); }));
    note->setTag(kTagRowsInPlaceNote);
    runAction(note);
}

engine::Size StoreLayer::cellSizeForTable(GameTableView* table)
{
    (void)table;
    return engine::Size(kCellWidth, kCellHeight);
}

unsigned int StoreLayer::numberOfCellsInTableView(GameTableView* table)
{
    const engine::ValueVector& list = table->getTag() == TAG_PROPS_TABLE ? m_pPropsList : m_pCoinList;
    return static_cast<unsigned int>(list.size());
}

engine::Sprite* StoreLayer::tableCellAtIndex(GameTableView* table, unsigned int index)
{
    engine::Sprite* cell = engine::Sprite::create();
    cell->setTextureRect(engine::Rect(0, 0, kCellWidth, kCellHeight));
    cell->setOpacity(0);

    const bool props = table->getTag() == TAG_PROPS_TABLE;
    const engine::ValueVector& list = props ? m_pPropsList : m_pCoinList;
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(entryText(list, index, "background"))) {
        picture->setAnchorPoint(engine::Vec2(0, 0.5f));
        picture->setPosition(props ? engine::Vec2(29.5f, 45) : engine::Vec2(20, 45));
        cell->addChild(picture, 0, -1);
    }
    if (!props) {
        if (engine::Sprite* description =
                engine::Sprite::createWithSpriteFrameName(entryText(list, index, "description"))) {
            description->setAnchorPoint(engine::Vec2(0, 0.5f));
            description->setPosition(engine::Vec2(100, 45));
            cell->addChild(description, 0, -1);
        }
    }
    if (props && static_cast<int>(index) < PROP_KIND_COUNT)
        if (Number* owned = PowerUpBar::addOwnedCount(cell, kOwnedCount, kTagOwnedCount))
            owned->setNumber(propCount(static_cast<PropKind>(index)));
    const std::string price = entryText(list, index, "price");
    engine::MenuItemSprite* buy = makeButton(price + ".png", price + "ed.png",
                                             [this](engine::Ref* sender) { menuPayCallback(sender); });
    if (buy) {
        buy->setTag(static_cast<int>(index));
        // Keys start on the first row of the page shown.
        buy->setFocusDefault(index == 0);
        buy->setPosition(props ? engine::Vec2(291.5f, 58.5f) : engine::Vec2(330, 45));
        if (CellMenu* menu = CellMenu::create(table, buy)) {
            menu->setPosition(engine::Vec2(0, 0));
            cell->addChild(menu, 0, -1);
        }
    }
    return cell;
}

void StoreLayer::tableCellTouched(GameTableView* table, engine::Sprite* cell)
{
    // Rows are bought through their buttons; a tap beside them does nothing.
    (void)table;
    (void)cell;
}

void StoreLayer::refreshCoinLabel()
{
    m_dShownCoins = g_iCoin;
    if (m_pCoinLabel) m_pCoinLabel->setNumber(g_iCoin);
    if (m_pCoinPageLabel) m_pCoinPageLabel->setNumber(g_iCoin);
}

void StoreLayer::update(float)
{
    if (g_iCoin != m_dShownCoins) refreshCoinLabel();
}

void StoreLayer::menuPayCallback(engine::Ref* sender)
{
    const engine::Node* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    const int index = item->getTag();

    if (!m_bPropsPage) {
        Pay::payId = index;
        Pay::getInstance()->payWithId();
        refreshCoinLabel();
        return;
    }

    const int price = priceOf(entryText(m_pPropsList, static_cast<unsigned int>(index), "price"));
    if (price <= 0) return;
    if (g_iCoin < price) {
        showNoCoinDialog();
        return;
    }
    if (index < 0 || index >= PROP_KIND_COUNT) {
        // A catalogue row with no prop behind it must not take the player's coins.
        engine::log("store: no prop for catalogue entry %d", index);
        return;
    }
    // Coins and prop change together and are saved at once: a crash keeps both or neither.
    const PropKind prop = static_cast<PropKind>(index);
    engine::log("store: buying prop %d for %d coins", index, price);
    changeInventory(-price, prop, 1);
    refreshCoinLabel();
    GameSound::playEffect("purchase");

    // The bought row's card pops over itself, away from the page's words, and its count goes up.
    engine::Node* cell = item->getParent() ? item->getParent()->getParent() : nullptr;
    if (!cell) return;
    if (Number* count = dynamic_cast<Number*>(cell->getChildByTag(kTagOwnedCount))) count->setNumber(propCount(prop));
    const std::string frame = entryText(m_pPropsList, static_cast<unsigned int>(index), "background");
    if (engine::Sprite* effect = engine::Sprite::createWithSpriteFrameName(frame)) {
        const engine::Size card = effect->getContentSize();
        effect->setPosition(convertToNodeSpace(cell->convertToWorldSpace(engine::Vec2(29.5f + card.width / 2, 45))));
        addChild(effect, 2, -1);
        effect->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::ScaleTo::create(0.6f, 1.15f), engine::FadeOut::create(0.6f)),
            engine::RemoveSelf::create(true)));
    }
}

void StoreLayer::menuSwitchTable(engine::Ref* sender)
{
    const engine::Node* item = dynamic_cast<engine::Node*>(sender);
    if (item && item->getTag() == TAG_PROPS_TAB) {
        showPropsPage();
        m_pPropsTable->reStore();
    } else {
        showCoinPage();
        m_pCoinTable->reStore();
    }
}

void StoreLayer::showNoCoinDialog()
{
    m_bDialogShowing = true;

    engine::LayerColor* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 204), 540, 960);
    engine::MenuItemSprite* coverItem = engine::MenuItemSprite::create(shade, shade);
    coverItem->setPosition(engine::Vec2(270, 480));
    engine::Menu* cover = engine::Menu::create({coverItem});
    cover->setPosition(engine::Vec2(0, 0));
    cover->setTouchPriority(overlay::kNoCoinCover);
    addChild(cover, 3, TAG_NOCOIN_COVER);

    engine::Sprite* dialog = engine::Sprite::createWithSpriteFrameName("NoCoin.png");
    if (!dialog) dialog = engine::Sprite::create();
    dialog->setPosition(engine::Vec2(270, 580));
    addChild(dialog, 3, TAG_NOCOIN_DIALOG);

    engine::MenuItemSprite* no =
        makeButton("No.png", "Noed.png", [this](engine::Ref* sender) { menuCloseCallback(sender); });
    // On the card's lowest band, inside its border.
    if (no) no->setPosition(engine::Vec2(80, 46));
    engine::MenuItemSprite* yes =
        makeButton("Yes.png", "Yesed.png", [this](engine::Ref* sender) { menuRestoreCallback(sender); });
    if (yes) {
        yes->setPosition(engine::Vec2(211, 46));
        // Keys start on the way to the coin page, which is what the dialog offers.
        yes->setFocusDefault(true);
    }
    engine::Menu* buttons = engine::Menu::create({no, yes});
    buttons->setPosition(engine::Vec2(0, 0));
    buttons->setTouchPriority(overlay::kNoCoinButtons);
    dialog->addChild(buttons, 0, -1);
}

void StoreLayer::closeNoCoinDialog()
{
    m_bDialogShowing = false;
    TouchGuard::closeOverlay(getChildByTag(TAG_NOCOIN_DIALOG));
    if (engine::Node* cover = getChildByTag(TAG_NOCOIN_COVER)) removeChild(cover, true);
}

void StoreLayer::menuCloseCallback(engine::Ref* sender)
{
    (void)sender;
    closeNoCoinDialog();
}

void StoreLayer::menuRestoreCallback(engine::Ref* sender)
{
    (void)sender;
    closeNoCoinDialog();
    menuSwitchTable(m_pCoinTab);
}

void StoreLayer::menuBackCallback(engine::Ref* sender)
{
    (void)sender;
    // On its way out: no row is bought and no page turns meanwhile, and a second tap on Back does nothing.
    TouchGuard::stopButtons(this);
    runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                       engine::CallFunc::create([this]() { finishedAction(); })));
}

void StoreLayer::finishedAction()
{
    // Whichever screen opened the store (m_eLayerType) gets its flag cleared and its coin count refreshed.
    if (StoreOwner* owner = dynamic_cast<StoreOwner*>(getParent()))
        owner->storeClosed();
    else if (getParent())
        engine::log("store: closed over a screen that does not track it (%s)",
                    m_eLayerType == LAYER_LEVEL ? "level" : "room");
    engine::log("store: closed by its back button");
    TouchGuard::closeOverlay(this);
}
