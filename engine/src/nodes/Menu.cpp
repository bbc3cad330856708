/*
 * Routes a touch to the menu items among its children and lays them out in a row or column. A
 * touch that starts on an item puts the menu into a tracking state, moves shift the highlight
 * between items, and lifting over the highlighted item activates it. Cancelling, leaving the scene
 * or removing the highlighted item returns the menu to waiting, where it ignores the rest of that
 * touch.
 */
#include "engine/Menu.h"

#include "engine/MenuItem.h"
#include "engine/Touch.h"

#include <algorithm>

namespace engine {

Menu::~Menu() = default;

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithItem(MenuItem* item) {
    return createWithArray(std::vector<MenuItem*>{item});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    setTouchPriority(kMenuTouchPriority);
    setSwallowsTouches(true);
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    m_enabled = true;
    m_state = State::Waiting;
    m_selectedItem = nullptr;
    int z = 0;
    for (MenuItem* item : items) {
        // Null entries are skipped without using up a z-order; later items lie above earlier ones
        // and so win a touch where they overlap.
        if (item) {
            addChild(item, z++);
        }
    }
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgets the item before it goes, so that later events of the same touch cannot reach an item
    // that may no longer exist.
    if (child == m_selectedItem) {
        m_selectedItem = nullptr;
        m_state = State::Waiting;
    }
    Layer::removeChild(child, cleanup);
}

bool Menu::isVisibleInTree() const {
    // One hidden ancestor is enough to keep the menu from taking touches.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::getItemForTouch(const Touch* touch) const {
    if (!touch) {
        return nullptr;
    }
    const std::vector<Node*>& children = getChildren();
    // Last drawn is on top: ask it first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Children that are not menu items are passed over and do not block an item beneath them.
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(touch->getLocation())) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // The state test also refuses a second finger while the first is being tracked.
    if (m_state != State::Waiting || !m_enabled || !isRunning() || !isVisibleInTree()) {
        return false;
    }
    m_selectedItem = getItemForTouch(touch);
    if (!m_selectedItem) {
        return false;
    }
    m_state = State::TrackingTouch;
    m_selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (m_state != State::TrackingTouch) {
        return;
    }
    MenuItem* item = getItemForTouch(touch);
    if (item == m_selectedItem) {
        return;
    }
    if (m_selectedItem) {
        m_selectedItem->unselected();
    }
    // May become null when the finger slides off; tracking goes on, so sliding back onto an item
    // highlights it again.
    m_selectedItem = item;
    if (m_selectedItem) {
        m_selectedItem->selected();
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (m_state != State::TrackingTouch) {
        return;
    }
    // State and selection are reset before any item code runs, so a callback finds the menu ready
    // for a new touch.
    m_state = State::Waiting;
    RefPtr<MenuItem> item(m_selectedItem);
    m_selectedItem = nullptr;
    if (!item) {
        return;
    }
    // A lift without a last move event must still be over the item to count as a tap.
    const bool over = item->isVisible() && item->isEnabled() && item->containsWorldPoint(touch->getLocation());
    // The callback may remove this menu; the reference keeps it alive until the method returns.
    // The hit test above comes before unselected(), since a label item shrinks back there and its
    // touch area with it.
    RefPtr<Menu> keep(this);
    item->unselected();
    if (over) {
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    (void)touch;
    if (m_state != State::TrackingTouch) {
        return;
    }
    m_state = State::Waiting;
    if (m_selectedItem) {
        m_selectedItem->unselected();
    }
    m_selectedItem = nullptr;
}

void Menu::onExit() {
    // Without this reset an interrupted touch would leave the item highlighted and the menu
    // refusing new touches when it returns.
    if (m_state == State::TrackingTouch) {
        if (m_selectedItem) {
            m_selectedItem->unselected();
        }
        m_selectedItem = nullptr;
        m_state = State::Waiting;
    }
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    const std::vector<Node*>& children = getChildren();
    // Starts at minus one padding because the loop adds one per child, though n children have n -
    // 1 gaps.
    float height = -padding;
    for (Node* child : children) {
        height += child->getContentSize().height * child->getScaleY() + padding;
    }
    float y = height * 0.5f;
    for (Node* child : children) {
        const float h = child->getContentSize().height * child->getScaleY();
        // Heights 40 and 20 with padding 10 total 70, so y starts at 35 and the centres land at 15
        // and -25. This assumes children anchored at their middle, as MenuItem sets up.
        child->setPosition(Vec2(0.f, y - h * 0.5f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    const std::vector<Node*>& children = getChildren();
    float width = -padding;
    for (Node* child : children) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    // The same scheme from left to right: widths 40 and 20 with padding 10 start at -35 and put
    // the centres at -15 and 25.
    float x = -width * 0.5f;
    for (Node* child : children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w * 0.5f, 0.f));
        x += w + padding;
    }
}

} // namespace engine
