/*
 * Implements the entries of a menu: a base item with a callback, and variants that show a label,
 * state pictures, pictures looked up by name, or a cycling set of other items. A menu drives them
 * through selected, unselected and activate. The variants extend these calls with their own
 * visuals and pass on to the base, which holds the enabled and selected flags. After an item's
 * callback has run, one listener shared by all items is told of the activation.
 */
#include "engine/MenuItem.h"

#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

namespace {

// Z-orders that keep the state pictures in a fixed stacking, whatever order they were set in.
constexpr int kNormalZ = 0;
constexpr int kSelectedZ = 1;
constexpr int kDisabledZ = 2;

std::function<void(MenuItem&)>& activationListener() {
    // Created on first use, so it is ready even if a listener is set during static initialization.
    static std::function<void(MenuItem&)> listener;
    return listener;
}

} // namespace

// ---- MenuItem ------------------------------------------------------------------------------------------------------

MenuItem::MenuItem() {
    m_anchorPoint = Vec2(0.5f, 0.5f);
    m_cascadeOpacity = true;
    m_cascadeColor = true;
}

MenuItem::~MenuItem() = default;

MenuItem* MenuItem::create(const MenuCallback& callback) {
    auto* item = new MenuItem();
    return autoreleasedOrNull(item, item->initWithCallback(callback));
}

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    if (!Node::init()) {
        return false;
    }
    m_anchorPoint = Vec2(0.5f, 0.5f);
    m_callback = callback;
    m_enabled = true;
    m_selected = false;
    return true;
}

void MenuItem::setActivationListener(const std::function<void(MenuItem& item)>& listener) {
    activationListener() = listener;
}

void MenuItem::activate() {
    // An item without a callback does not reach the listener either.
    if (!m_enabled || !m_callback) {
        return;
    }
    // The callback may drop the last reference to this item (a dialog closing itself); keep it for the call.
    RefPtr<MenuItem> keep(this);
    // Run from a copy, so a callback that replaces m_callback does not destroy itself in mid-call.
    // The listener is fetched afterwards, so one installed by the callback already hears of this
    // activation.
    MenuCallback callback = m_callback;
    callback(this);
    // Copied, so a listener that replaces itself finishes its own call.
    if (std::function<void(MenuItem&)> listener = activationListener()) {
        listener(*this);
    }
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

Rect MenuItem::rect() const {
    return getBoundingBox();
}

bool MenuItem::canTakeFocus() const {
    // The direct parent must be a Menu. An item shown inside a toggle has the toggle as its parent
    // and so takes no focus itself.
    const auto* menu = dynamic_cast<const Menu*>(getParent());
    return m_enabled && m_callback && menu && menu->isRunning() && menu->isEnabled();
}

Rect MenuItem::focusRect() const {
    // The result is in world coordinates, with the transforms of the ancestors applied.
    return getNodeToWorldTransform().apply(Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height));
}

void MenuItem::activateFocused() {
    activate();
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    // Testing in the item's own space lets rotation and scale be handled by the conversion, so the
    // unscaled content size is the right one to compare with.
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0.f, 0.f, m_contentSize.width, m_contentSize.height).containsPoint(local);
}

// ---- MenuItemLabel -------------------------------------------------------------------------------------------------

MenuItemLabel* MenuItemLabel::create(Node* label, const MenuCallback& callback) {
    if (!label) {
        log("MenuItemLabel: null label");
        return nullptr;
    }
    auto* item = new MenuItemLabel();
    return autoreleasedOrNull(item, item->initWithLabel(label, callback));
}

bool MenuItemLabel::initWithLabel(Node* label, const MenuCallback& callback) {
    if (!initWithCallback(callback)) {
        return false;
    }
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // The old label goes first, even if the new one is null or refused; the item then has no label
    // but keeps its last content size.
    if (m_label) {
        removeChild(m_label, true);
        m_label = nullptr;
    }
    if (!label) {
        return;
    }
    if (label->getParent()) {
        log("MenuItemLabel: the label already has a parent");
        return;
    }
    m_label = label;
    // With its origin corner at (0, 0) the label exactly covers the item, whose content size is
    // copied from it below.
    label->setAnchorPoint(Vec2(0.f, 0.f));
    label->setPosition(Vec2(0.f, 0.f));
    addChild(label);
    setContentSize(label->getContentSize());
    m_normalColor = label->getColor();
}

void MenuItemLabel::selected() {
    if (!m_enabled) {
        return;
    }
    // The scale is saved on the first call only. Otherwise a repeated call would save the enlarged
    // value and grow from 1.2 to 1.44.
    if (!m_selected) {
        m_normalScale = getScaleX();
    }
    MenuItem::selected();
    setScale(m_normalScale * 1.2f);
}

void MenuItemLabel::unselected() {
    if (!m_enabled) {
        return;
    }
    // Without a prior selected() there may be no saved scale worth restoring.
    if (m_selected) {
        setScale(m_normalScale);
    }
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Acts on a real change only: disabling twice would otherwise save the disabled colour as the
    // normal one. The base call comes last because this test needs the old flag.
    if (m_enabled != enabled && m_label) {
        if (enabled) {
            m_label->setColor(m_normalColor);
        } else {
            m_normalColor = m_label->getColor();
            m_label->setColor(m_disabledColor);
        }
    }
    MenuItem::setEnabled(enabled);
}

// ---- MenuItemSprite ------------------------------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                       const MenuCallback& callback) {
    if (!normalImage) {
        log("MenuItemSprite: null normal image");
        return nullptr;
    }
    auto* item = new MenuItemSprite();
    return autoreleasedOrNull(item, item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, const MenuCallback& callback) {
    return create(normalImage, selectedImage, nullptr, callback);
}

bool MenuItemSprite::initWithNormalImage(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                         const MenuCallback& callback) {
    if (!normalImage || !initWithCallback(callback)) {
        return false;
    }
    // The normal picture is the one that sets the item's content size; the other two have no
    // influence on it.
    setNormalImage(normalImage);
    setSelectedImage(selectedImage);
    setDisabledImage(disabledImage);
    return true;
}

// Swaps the picture held by one of the three members, with slot referring to that member. Callers
// must refresh the visibility afterwards, as a new picture may belong to a state that is not
// showing.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int zOrder) {
    if (slot == image) {
        return;
    }
    Node* old = slot;
    // Cleared before the comparison below. Otherwise the old picture would match its own slot and
    // would not be removed.
    slot = nullptr;
    // An image shared with another state stays as long as that state uses it.
    if (old && old != m_normalImage && old != m_selectedImage && old != m_disabledImage) {
        removeChild(old, true);
    }
    if (image) {
        // A picture shared by two states keeps the z-order it was first added with.
        if (image->getParent() == this) {
            // Already shown for another state: use it once.
        } else if (image->getParent()) {
            log("MenuItemSprite: an image already has another parent; ignored");
            image = nullptr;
        } else {
            image->setAnchorPoint(Vec2(0.f, 0.f));
            addChild(image, zOrder);
        }
    }
    // Stays null if the picture was refused, and the item then falls back as if none had been
    // given.
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normalImage, image, kNormalZ);
    if (m_normalImage) {
        setContentSize(m_normalImage->getContentSize());
    }
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image, kSelectedZ);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabledImage, image, kDisabledZ);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // Disabled takes precedence over selected, and a state without its own picture shows the
    // normal one.
    Node* shown = m_normalImage;
    if (!m_enabled) {
        if (m_disabledImage) {
            shown = m_disabledImage;
        }
    } else if (m_selected && m_selectedImage) {
        shown = m_selectedImage;
    }
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
        if (image) {
            // Compared by pointer, so a picture shared by two states gets the same answer both
            // times.
            image->setVisible(image == shown);
        }
    }
}

void MenuItemSprite::selected() {
    // The base call comes first, because the visibility is chosen from the flag it sets.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// ---- MenuItemImage -------------------------------------------------------------------------------------------------

namespace {

Sprite* pictureNamed(const std::string& name) {
    // An empty name stands for "no picture", which is how the selected and disabled pictures can
    // be left out.
    if (name.empty()) {
        return nullptr;
    }
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // A cached sprite frame wins over an image file of the same name.
    if (frames->hasSpriteFrame(name)) {
        return Sprite::createWithSpriteFrameName(name);
    }
    return Sprite::create(name);
}

} // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const MenuCallback& callback) {
    return create(normalImage, selectedImage, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const MenuCallback& callback) {
    Sprite* normal = pictureNamed(normalImage);
    // Only the normal picture is required. If one of the others cannot be made, its state shows
    // the normal picture.
    if (!normal) {
        log("MenuItemImage: no picture \"%s\"", normalImage.c_str());
        return nullptr;
    }
    auto* item = new MenuItemImage();
    return autoreleasedOrNull(item, item->initWithNormalImage(normal, pictureNamed(selectedImage),
                                                        pictureNamed(disabledImage), callback));
}

// ---- MenuItemToggle ------------------------------------------------------------------------------------------------

MenuItemToggle::~MenuItemToggle() = default;

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback, const std::vector<MenuItem*>& items) {
    auto* toggle = new MenuItemToggle();
    return autoreleasedOrNull(toggle, toggle->initWithItems(callback, items));
}

MenuItemToggle* MenuItemToggle::createWithCallback(const MenuCallback& callback, std::initializer_list<MenuItem*> items) {
    return createWithCallback(callback, std::vector<MenuItem*>(items));
}

bool MenuItemToggle::initWithItems(const MenuCallback& callback, const std::vector<MenuItem*>& items) {
    if (!initWithCallback(callback)) {
        return false;
    }
    for (MenuItem* item : items) {
        if (item) {
            // The list holds a reference to each item, which keeps those not currently shown
            // alive.
            m_subItems.emplace_back(item);
        }
    }
    if (m_subItems.empty()) {
        log("MenuItemToggle: no items");
        return false;
    }
    // Makes setSelectedIndex(0) do its work; with the flag set, an index already at 0 would count
    // as no change.
    m_hasShownItem = false;
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) {
        return;
    }
    m_subItems.emplace_back(item);
    // The first item added to an empty toggle is shown at once; later ones wait for their turn.
    if (m_subItems.size() == 1) {
        m_hasShownItem = false;
        setSelectedIndex(0);
    }
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return m_selectedIndex < m_subItems.size() ? m_subItems[m_selectedIndex].get() : nullptr;
}

// Makes one sub-item the visible child: the old one is detached, the new one attached, and the
// toggle takes its size. An index past the end changes nothing.
void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= m_subItems.size()) {
        return;
    }
    if (m_hasShownItem && index == m_selectedIndex) {
        return;
    }
    if (m_hasShownItem) {
        if (MenuItem* old = getSelectedItem()) {
            if (old->getParent() == this) {
                // Removed without cleanup, because the item stays in the list and can be shown
                // again.
                removeChild(old, false);
            }
        }
    }
    m_selectedIndex = index;
    m_hasShownItem = true;
    MenuItem* item = m_subItems[index].get();
    if (!item->getParent()) {
        addChild(item);
    }
    const Size size = item->getContentSize();
    setContentSize(size);
    // Centres the item, which is anchored at its middle: a size of 80 x 30 puts it at (40, 15).
    item->setPosition(Vec2(size.width * 0.5f, size.height * 0.5f));
}

void MenuItemToggle::activate() {
    if (!m_enabled) {
        return;
    }
    RefPtr<MenuItem> keep(this);
    // Advances before the callback, which therefore sees the new choice; with three items, index 2
    // wraps to 0. This happens even without a callback, and the sub-item's own callback is not
    // called. Menu calls unselected() before activate(), so the outgoing item has already lost its
    // highlight.
    setSelectedIndex(unsigned((m_selectedIndex + 1) % m_subItems.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // Forwarded so that the shown item displays its own highlight.
    if (MenuItem* item = getSelectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Covers the hidden items too, so that one shown later already has the right state.
    for (auto& item : m_subItems) {
        item->setEnabled(enabled);
    }
}

} // namespace engine
