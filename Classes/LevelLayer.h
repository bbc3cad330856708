#pragma once

#include "StoreLayer.h"

#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"

#include <vector>

class Number;

namespace engine {
class Scene;
}

// The level selection of the current story: a grid of open and locked level buttons with the stars won, the
// store's two buttons, the coin count and a way back to the story selection.
class LevelLayer : public engine::Layer, public StoreOwner {
public:
    static engine::Scene* scene();
    static LevelLayer* create();

    bool init() override;
    // The screen takes scene-change taps only from here on.
    void onEnterTransitionDidFinish() override;
    // Closes an open store first (unless its dialog is up), then goes back to the story selection.
    void onKeyBack() override;
    void onKeyMenu() override;

    // Shows the coin count (saved and mirrored in "num" by every change). The store calls it when it closes.
    void refreshCoinLabel();
    // The store closed itself over this screen: taps count again and the coin count follows the purchases.
    void storeClosed() override;

    void menuLevelCallback(engine::Ref* sender);
    void menuShopCallback(engine::Ref* sender);
    void menuQuickShopCallback(engine::Ref* sender);
    void menuBackCallback(engine::Ref* sender);
    // One meteor crossing the sky.
    void actionMeteor(float dt);
    // End of a meteor's flight.
    void actionFinished(engine::Node* node);

    // Pieces the story selection shares with this screen.
    //
    // The coin icon and the menu of shop, back and quick-buy buttons, both added to `parent` with z-order 1.
    static void addTopBar(engine::Node* parent, const engine::MenuCallback& shop, const engine::MenuCallback& back,
                          const engine::MenuCallback& quickShop);
    // The coin count display, added to `parent` with z-order 1.
    static Number* addCoinNumber(engine::Node* parent);
    // Shows g_iCoin on `label` (may be null).
    static void showCoins(Number* label);
    // The turning planet, the drifting cloud and a meteor every 3 s, all added to `parent`.
    static void addDecorations(engine::Node* parent, const engine::ScheduleCallback& meteor);
    // Sends one meteor down to the left across `parent`.
    static void launchMeteor(engine::Node* parent, int zOrder);
    // Removes a finished meteor piece (tags 1001 and 1002); other nodes are left alone.
    static void removeMeteorPiece(engine::Node* node);
    // A button whose pressed picture is centred on the normal one; null when the normal picture is missing.
    static engine::MenuItemSprite* centredButton(const char* normal, const char* pressed,
                                                 const engine::MenuCallback& callback);
    // Replaces the running scene by `next` with the menus' 1.0 s fade.
    static void fadeTo(engine::Scene* next);

    bool m_bStoreOpen;
    std::vector<engine::RefPtr<engine::MenuItem>> m_pLevelItems;
    engine::Layer* m_pRootLayer;
    Number* m_pCoinNumber;
    // The best score of each level of the story (level 1 first), 0 where it has none.
    std::vector<int> m_vecLevelBest;

protected:
    LevelLayer();
    ~LevelLayer() override;

private:
    void initData();
    void initAnimation();
    void initMenu();
    void openStore(int enterType);
    // A plain picture of level button `index` (0-based) as the grid shows it: number and stars included.
    engine::Node* createLevelPicture(int index, bool withNumber);
    // What a level button carries besides its picture: the stars won and, when it is open, its number and
    // best score.
    void decorateLevel(engine::Node* button, int index, bool open) const;
};
