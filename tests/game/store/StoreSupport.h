#pragma once

#include "StoreLayer.h"

#include "SceneSupport.h"

#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/UserDefault.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace storetest {

using gametest::kFrame;

// A catalogue file: one dictionary of text values per entry.
inline std::string plist(const std::vector<std::vector<std::pair<std::string, std::string>>>& entries)
{
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
    for (const auto& entry : entries) {
        s << "<dict>\n";
        for (const auto& kv : entry) s << "<key>" << kv.first << "</key><string>" << kv.second << "</string>\n";
        s << "</dict>\n";
    }
    s << "</array>\n</plist>\n";
    return s.str();
}

const char* const kPropPictures[] = {"Props_Gift.png", "Props_WSheep.png", "Props_YSheep.png", "Props_Ice.png",
                                     "Props_Spider.png"};
// Item 1 costs exactly the 300 coins of a first run; item 4's price is no number.
const char* const kPropPrices[] = {"60", "300", "250", "100", "free"};
const char* const kCoinPrices[] = {"0.99", "2.99", "4.99", "8.99", "16.99", "39.99", "99.99"};

// Stands in for the level and story selection screens: counts how often the store reports its closing and
// shows the coin count the way those screens do. Like them it keeps a button of its own under the store's Back
// button, in an ordinary menu that is on screen before the store opens.
class Host : public engine::Layer, public StoreOwner {
public:
    static Host* create()
    {
        Host* host = new Host();
        host->init();
        host->autorelease();
        engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("Back.png");
        engine::MenuItemSprite* back = engine::MenuItemSprite::create(
            picture ? picture : engine::Sprite::create(), nullptr, [host](engine::Ref*) { ++host->ownTaps; });
        back->setPosition(engine::Vec2(460, 70));
        engine::Menu* bar = engine::Menu::create({back});
        bar->setPosition(engine::Vec2(0, 0));
        host->addChild(bar, 1, -1);
        return host;
    }
    void storeClosed() override
    {
        m_bStoreOpen = false;
        ++closed;
        refreshCoinLabel();
    }
    void refreshCoinLabel() { shown = g_iCoin; }
    bool m_bStoreOpen = false;
    int closed = 0;
    int shown = -1;
    int ownTaps = 0; // taps that reached the host's own button
};

// The store's catalogues written into the package of `folders`, and plain pictures for every frame the store
// shows: the page pictures cover the design screen, everything else is 56 x 56.
inline void installStore(const gametest::TempFolders& folders)
{
    std::vector<std::vector<std::pair<std::string, std::string>>> props, coins;
    for (int i = 0; i < 5; ++i) props.push_back({{"background", kPropPictures[i]}, {"price", kPropPrices[i]}});
    for (int i = 0; i < 7; ++i)
        coins.push_back({{"background", "CoinPack_" + std::to_string(i + 1) + ".png"},
                         {"description", "CoinDesc_" + std::to_string(i + 1) + ".png"},
                         {"price", kCoinPrices[i]}});
    folders.writePackageFile("data/GameProps.xml", plist(props));
    folders.writePackageFile("data/Coin.xml", plist(coins));

    engine::Texture2D* page = engine::Texture2D::createWithPixels(
        "store-test-page", 540, 960, std::vector<uint8_t>(540u * 960u * 4u, 200));
    std::vector<std::string> small = {"Back.png", "Backed.png", "CoinBtn.png", "StoreBtn.png", "NoCoin.png",
                                      "No.png", "Noed.png", "Yes.png", "Yesed.png"};
    for (const char* name : kPropPictures) small.push_back(name);
    for (const char* price : kPropPrices) {
        small.push_back(std::string(price) + ".png");
        small.push_back(std::string(price) + "ed.png");
    }
    for (int i = 0; i < 7; ++i) {
        small.push_back("CoinPack_" + std::to_string(i + 1) + ".png");
        small.push_back("CoinDesc_" + std::to_string(i + 1) + ".png");
        small.push_back(std::string(kCoinPrices[i]) + ".png");
        small.push_back(std::string(kCoinPrices[i]) + "ed.png");
    }
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* name : {"Level_BackGround.png", "Coin_BackGround.png", "Store_BackGround.png"})
        cache->addSpriteFrame(engine::SpriteFrame::create(page, engine::Rect(0, 0, 540, 960)), name);
    for (const std::string& name : small)
        cache->addSpriteFrame(engine::SpriteFrame::create(page, engine::Rect(0, 0, 56, 56)), name);
}

// A store over a host screen, set up by installStore.
class StoreScene : public gametest::SceneFixture {
protected:
    void SetUp() override
    {
        gametest::SceneFixture::SetUp();
        installStore(folders);
    }

    // Opens the store the way the selection screens do and lets the cells slide in.
    StoreLayer* open(EnterType enter, LayerType layer = LAYER_LEVEL)
    {
        engine::Scene* scene = engine::Scene::create();
        host = Host::create();
        scene->addChild(host, 0, -1);
        engine::Director::getInstance()->runWithScene(scene);
        StoreLayer* store = StoreLayer::create(layer, enter);
        store->setPosition(engine::Vec2(0, 0));
        host->addChild(store, 2, StoreLayer::TAG_STORE);
        host->m_bStoreOpen = true;
        runSeconds(0.6f);
        return store;
    }
    static void runSeconds(float seconds) { runFrames(static_cast<int>(std::ceil(seconds / kFrame)) + 1); }

    // The buy button of row `row`.
    static engine::MenuItemSprite* buyButton(GameTableView* table, unsigned int row)
    {
        for (engine::Node* child : table->getCells().at(row)->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                return dynamic_cast<engine::MenuItemSprite*>(menu->getChildren().at(0));
        return nullptr;
    }
    static engine::Vec2 centreOf(const engine::Node* node)
    {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    // A finger put down and lifted on `node`, delivered at the next frame.
    static void tap(const engine::Node* node) { tapAt(centreOf(node)); }
    static void tapAt(engine::Vec2 at)
    {
        engine::Director* director = engine::Director::getInstance();
        director->pushTouchEvent(engine::TouchPhase::Began, 0, at);
        director->pushTouchEvent(engine::TouchPhase::Ended, 0, at);
        runFrames(1);
    }
    static int settingsCoins() { return engine::UserDefault::getInstance()->getIntegerForKey("num", -1); }

    Host* host = nullptr;
};

} // namespace storetest
