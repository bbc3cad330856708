#pragma once

#include "engine/Layer.h"

#include <initializer_list>
#include <vector>

namespace engine {

class MenuItem;

/// Default touch priority of menus: ahead of ordinary layers (0), so buttons take their taps first.
constexpr int kMenuTouchPriority = -128;

/// A layer holding `MenuItem` children and routing single touches to them.
///
/// It registers as a targeted handler (priority `kMenuTouchPriority`, swallowing) while running. A finger going
/// down on an enabled, visible item selects it and claims the touch (a touch beside every item is not claimed);
/// moving tracks the item under the finger; lifting over the selected item activates it; cancelling only
/// unselects. The menu's position defaults to (0, 0) and is its bottom-left corner, so items are placed in
/// screen-like coordinates.
class Menu : public Layer {
public:
    /// States of the touch tracking.
    enum class State {
        Waiting,       ///< no touch claimed
        TrackingTouch, ///< a claimed touch is down
    };

    /// An empty menu, autoreleased.
    static Menu* create();
    /// A menu holding `items` (null entries are skipped), autoreleased.
    static Menu* create(std::initializer_list<MenuItem*> items);
    /// The same from a vector, or from a single item; autoreleased, null when the menu cannot be made.
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    /// Second construction steps: touch on, priority `kMenuTouchPriority`, swallowing, cascading opacity.
    bool init() override;
    /// As `init`, then adds `items` as children (null entries skipped).
    bool initWithArray(const std::vector<MenuItem*>& items);

    /// Removing the tracked item ends the tracking. Items are added with `addChild` (only `MenuItem`
    /// children react to touches).
    void removeChild(Node* child, bool cleanup = true) override;

    /// A disabled menu claims no touches.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    /// Stacks the items top to bottom, centred on (0, 0), `padding` points apart (scaled content heights).
    void alignItemsVertically(float padding = 5.f);
    /// Lines the items up left to right, centred on (0, 0), `padding` points apart.
    void alignItemsHorizontally(float padding = 5.f);

    /// The item being tracked, or null.
    MenuItem* getSelectedItem() const { return m_selectedItem; }
    /// Whether a claimed touch is being tracked.
    State getState() const { return m_state; }
    /// The topmost enabled, visible item under `touch`, or null.
    MenuItem* getItemForTouch(const Touch* touch) const;

    /// Touch hooks (see the class comment). Subclasses that change the tap rules override these; they run during
    /// step 1 of a frame and may remove the menu.
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    /// Drops a tracked touch without activating anything.
    void onExit() override;

protected:
    Menu() = default;
    ~Menu() override;

    /// True when this menu and all its ancestors are visible.
    bool isVisibleInTree() const;

    State m_state = State::Waiting;
    MenuItem* m_selectedItem = nullptr; // a child, or null
    bool m_enabled = true;
};

} // namespace engine
