#pragma once

#include "BubbleDefine.h"

#include "engine/Menu.h"

class GameLayer;
class Number;

namespace engine {
class MenuItemSprite;
class Touch;
}

// The level's row of one-use power-ups, bought in the store as props: Gift (g_iProp_Gift), Ice (g_iProp_Ice)
// and Spider (g_iProp_Sprite). Each button shows how many the player owns; a tap while the level is live uses
// one, and the spent prop reaches the database at once.
//
// - Ice holds the board still for 10 s of play (a pause stops the count).
// - Spider eats the lowest bubble in the column the sight line points into, half a second after it lands there;
//   what that bubble held up falls. With nothing in that column it stays in its box.
// - Gift: one a level. It is spent (and saved) when used, and its 100 coins are paid when the level is won, in
//   one save at the level's end, and shown rising from its button. A level lost or left after using it pays
//   nothing: bought for less than it pays, a gift paid at once could be used, the level left and the next gift
//   used without end.
//
// The buttons are ordinary menu items, and the row asks for taps ahead of the layer's aiming like any menu. When
// the level ends the row leaves with the pause button (`leaveLevel`).
class PowerUpBar : public engine::Menu {
public:
    static constexpr float kIceSeconds = 10.0f;
    static constexpr int kGiftCoins = 100;
    static constexpr float kSpiderMealDelay = 0.5f;

    // The row for the level `owner` (not retained: the row is its child).
    static PowerUpBar* create(GameLayer* owner);
    bool initWithOwner(GameLayer* owner);

    // Counts the ice down while the level is live.
    void update(float dt) override;
    // The level is over: removes the row from it and, when `won` and a gift was used, pays the gift's coins
    // and shows them on the level.
    void leaveLevel(bool won);
    // Also claims a touch on a button that cannot be pressed now, so it never reaches the aiming below.
    bool onTouchBegan(engine::Touch* touch) override;

    // The three uses; each does nothing (and spends nothing) when the level is not live, none is owned or, for
    // the ice, the board is already held, for the gift, one was used in this level. The spider also refuses a
    // column without a bubble.
    void useGift();
    void useIce();
    void useSpider();

    // True while the ice holds the board.
    bool isHoldingBoard() const { return m_fIceLeft > 0.0f; }
    float getIceLeft() const { return m_fIceLeft; }
    // A gift was used in this level: its coins wait for the win.
    bool isGiftUsed() const { return m_bGiftUsed; }
    // The cell the spider would go for now, or (-1, -1).
    tagRowCol findSpiderPrey() const;

    // How many of a prop the player owns, as the row and the store show it: a pill centred on `centre` with the
    // count on it, both added to `parent`. The count (tagged `tag`) is returned for the caller to set.
    static Number* addOwnedCount(engine::Node* parent, const engine::Vec2& centre, int tag);

    engine::MenuItemSprite* getGiftItem() const { return m_pGiftItem; }
    engine::MenuItemSprite* getIceItem() const { return m_pIceItem; }
    engine::MenuItemSprite* getSpiderItem() const { return m_pSpiderItem; }

protected:
    PowerUpBar();
    ~PowerUpBar() override;

private:
    // The button of `name` ("gift", "ice", "spider") at `x`, with its count.
    engine::MenuItemSprite* addButton(const char* name, float x, Number*& count, void (PowerUpBar::*use)());
    // Counts on the buttons, and which can be pressed.
    void refresh();
    bool isLevelLive() const;

    GameLayer* m_pOwner;
    engine::MenuItemSprite* m_pGiftItem;
    engine::MenuItemSprite* m_pIceItem;
    engine::MenuItemSprite* m_pSpiderItem;
    Number* m_pGiftCount;
    Number* m_pIceCount;
    Number* m_pSpiderCount;
    float m_fIceLeft;
    bool m_bGiftUsed;
};
