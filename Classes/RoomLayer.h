#pragma once

#include "StoreLayer.h"

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "engine/ScrollView.h"

#include <vector>

class Number;

namespace engine {
class Scene;
class Sprite;
}

// The story selection: one page per story side by side in a horizontal scroll view that snaps to a page on
// release. An open story leads to its level selection; a locked one offers to open it for 600 coins.
class RoomLayer : public engine::Layer, public engine::ScrollViewDelegate, public StoreOwner {
public:
    static engine::Scene* scene();
    static RoomLayer* create();

    bool init() override;
    // The screen takes scene-change taps only from here on.
    void onEnterTransitionDidFinish() override;

    // Registered with priority 3 without swallowing: every touch is taken so a cancel can snap the pages.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    // Only the first finger (touch id 0) counts for snapping.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
    // Closes the message box or the store when one is open, else goes back to the title screen.
    void onKeyBack() override;
    void onKeyMenu() override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;

    // Both the all-touches handler and the single-touch handler (priority 3, not swallowing).
    void registerWithTouchDispatcher() override;

    // Shows the coin count.
    void refreshCoinLabel();
    // The store closed itself over this screen; an unlock message box under it stays, keeps working and keeps
    // the overlay flag set.
    void storeClosed() override;
    // Snaps to the previous, same or next page by the last finger travel.
    void adjustScrollView();
    // Scrolls to page `wanted` (0, -1, ... as m_dPage) when it exists, else back to the page shown. True when
    // the page changed.
    bool showPage(int wanted);
    // Left and Right with the focus on the story shown turn the pages.
    bool onInput(const engine::InputEvent& event) override;

    void menuLevelCallback(engine::Ref* sender);
    void menuConfirmCallback(engine::Ref* sender);
    void menuCancelCallback(engine::Ref* sender);
    void menuShopCallback(engine::Ref* sender);
    void menuQuickShopCallback(engine::Ref* sender);
    void menuBackCallback(engine::Ref* sender);
    void actionMeteor(float dt);

    static constexpr float kPageWidth = 540.0f;
    static constexpr int kSwipeThreshold = 60;
    static constexpr float kSnapSpeed = 1600.0f; // points per second
    static constexpr int kUnlockPrice = 600;
    static constexpr int kStoreTag = 1314;
    static constexpr int kMessageBoxTag = 2001;

    engine::Vec2 m_ptTouchBegan;
    engine::Vec2 m_ptTouchEnded;
    engine::Layer* m_pPageLayer;
    engine::ScrollView* m_pScrollView;
    int m_dPage;
    engine::Sprite* m_pPageMark;
    std::vector<engine::RefPtr<engine::MenuItem>> m_pStoryItems;
    Number* m_pCoinNumber;
    bool m_bStoreOpen;

protected:
    RoomLayer();
    ~RoomLayer() override;

private:
    void initData();
    void initAnimation();
    void initScrollView();
    void initMenu();
    // Shows the unlock offer, unless it is already up.
    void showUnlockBox();
    void closeUnlockBox();
    // Shows story `number` (1-based) on its page as it now stands in the progress file.
    void showStoryPicture(int number);
    // Opens the store, unless one is already open.
    void openStore(EnterType enter);
    // The back key's way to close the store.
    void closeStore(StoreLayer* store);
    void leaveToTitle();
    int storyCount() const;
};
