#pragma once

#include "GameTableView.h"

#include "engine/Layer.h"
#include "engine/RefPtr.h"
#include "engine/Value.h"

#include <cstdint>

namespace engine {
class MenuItemSprite;
class Ref;
class Sprite;
} // namespace engine

class Number;

// Which screen opened the store.
enum LayerType : int32_t {
    LAYER_ROOM = 0,  // the story selection screen
    LAYER_LEVEL = 1, // the level selection screen
};

// Which page the store opens on. Anything but ENTER_PROPS opens the coin page.
enum EnterType : int32_t {
    ENTER_COIN = 0,
    ENTER_PROPS = 1,
};

// What the store needs from the screen it was opened over. The level and story selection screens derive from
// it; when the store closes through its back button it clears the owner's flag and refreshes its coin count.
class StoreOwner {
public:
    virtual ~StoreOwner() = default;
    // The store has closed over this screen (called just before it removes itself). Must not remove the store.
    virtual void storeClosed() = 0;
};

// The store overlay: a props page selling props for coins and a coin page selling coin packs through Pay; the
// screen under it gets no touch until it closes. The opener tags it TAG_STORE, places it at (0, 0) and adds it
// as a child. The back button closes it after 0.2 s and tells the parent through StoreOwner::storeClosed().
class StoreLayer : public engine::Layer, public GameTableViewDelegate, public GameTableViewDataSource {
public:
    static constexpr int TAG_STORE = 1314;
    static constexpr int TAG_PROPS_TABLE = 1212;
    static constexpr int TAG_COIN_TABLE = 1313;
    static constexpr int TAG_COIN_TAB = 1314;
    static constexpr int TAG_PROPS_TAB = 1315;
    static constexpr int TAG_NOCOIN_COVER = 13;
    static constexpr int TAG_NOCOIN_DIALOG = 14;

    // A new autoreleased store. It owns every touch while it is open (TouchGuard). When a catalogue cannot be
    // read the store is returned with nothing but its guard: the back key of the opener still removes it.
    static StoreLayer* create(LayerType layer, EnterType enter);

    bool init() override;

    engine::Size cellSizeForTable(GameTableView* table) override;
    engine::Sprite* tableCellAtIndex(GameTableView* table, unsigned int index) override;
    unsigned int numberOfCellsInTableView(GameTableView* table) override;
    void tableCellTouched(GameTableView* table, engine::Sprite* cell) override;

    // Shows the coin count on both pages.
    void refreshCoinLabel();
    // Coins can arrive while the store is open (a coin pack paid for on the platform): the plates follow them.
    void update(float dt) override;

    void menuPayCallback(engine::Ref* sender);
    void menuSwitchTable(engine::Ref* sender);
    void menuBackCallback(engine::Ref* sender);
    void menuCloseCallback(engine::Ref* sender);
    void menuRestoreCallback(engine::Ref* sender);
    void finishedAction();

    bool isDialogShowing() const { return m_bDialogShowing; }
    bool isPropsPage() const { return m_bPropsPage; }
    LayerType getLayerType() const { return m_eLayerType; }
    EnterType getEnterType() const { return m_eEnterType; }
    GameTableView* getPropsTable() const { return m_pPropsTable; }
    GameTableView* getCoinTable() const { return m_pCoinTable.get(); }
    engine::Sprite* getStoreBackground() const { return m_pStoreBackground; }
    engine::Sprite* getCoinBackground() const { return m_pCoinBackground; }
    Number* getCoinLabel() const { return m_pCoinLabel; }
    Number* getCoinPageLabel() const { return m_pCoinPageLabel; }
    engine::MenuItemSprite* getCoinTab() const { return m_pCoinTab; }
    engine::MenuItemSprite* getPropsTab() const { return m_pPropsTab; }

    // Read by the opener's back key: while the not-enough-coins dialog shows, the key is ignored.
    bool m_bDialogShowing;

protected:
    StoreLayer();
    ~StoreLayer() override;
    void initMenu();
    void showPropsPage();
    void showCoinPage();
    // Logs "store: coin page in place" (or props) once the shown page's rows have slid in and take taps.
    void noteRowsInPlace();
    void showNoCoinDialog();
    void closeNoCoinDialog();

    LayerType m_eLayerType;
    EnterType m_eEnterType;
    GameTableView* m_pPropsTable; // child of the props picture
    engine::ValueVector m_pPropsList;
    engine::Sprite* m_pStoreBackground;
    Number* m_pCoinLabel;
    Number* m_pCoinPageLabel; // the same count on the coin page
    int m_dShownCoins;        // what both plates show
    engine::RefPtr<GameTableView> m_pCoinTable;
    engine::Sprite* m_pCoinBackground;
    engine::ValueVector m_pCoinList;
    bool m_bPropsPage;
    engine::MenuItemSprite* m_pCoinTab;
    engine::MenuItemSprite* m_pPropsTab;
};
