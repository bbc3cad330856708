#pragma once

#include "engine/Focusable.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

/// What a menu item calls when it is activated; receives the item.
using MenuCallback = std::function<void(Ref* sender)>;

/// A button of a `Menu`. The menu calls `selected()` when a finger goes down on it, `unselected()` when the finger
/// leaves or lifts, and `activate()` when it lifts over it. The item's touch area is its content rectangle.
/// The anchor defaults to the centre; colour and opacity cascade to its pictures. Every item that does something
/// joins the focus ring, so keys and gamepads press it too.
class MenuItem : public Node, public Focusable {
public:
    /// An item without a picture calling `callback` (may be empty), autoreleased.
    static MenuItem* create(const MenuCallback& callback = MenuCallback());
    /// Second construction step. Always true.
    virtual bool initWithCallback(const MenuCallback& callback);

    /// Calls the callback when the item is enabled, then the activation listener. Overrides call the base to run
    /// the callback. May remove the item or its menu from the tree: the menu keeps the item alive for the
    /// duration of the call.
    virtual void activate();
    /// One function told about every item whose callback has just run, after it ran (the game clicks there);
    /// empty by default. Replaces the listener set before; an empty function removes it. Main thread only.
    static void setActivationListener(const std::function<void(MenuItem& item)>& listener);
    /// The finger is on the item: it shows its pressed state.
    virtual void selected();
    /// The finger left or lifted: back to the normal state.
    virtual void unselected();
    /// A disabled item ignores touches and shows its disabled state.
    virtual void setEnabled(bool enabled);
    /// Whether the item reacts to touches, and whether a finger is on it now.
    bool isEnabled() const { return m_enabled; }
    bool isSelected() const { return m_selected; }
    /// Replaces the callback (may be empty).
    void setCallback(const MenuCallback& callback) { m_callback = callback; }

    /// True for an enabled item with a callback, held by a running, enabled menu.
    bool canTakeFocus() const override;
    /// The touch area, in design points of the screen.
    Rect focusRect() const override;
    /// Runs `activate()`, as a tap on the item does.
    void activateFocused() override;

    /// The touch area in the parent's (the menu's) space.
    Rect rect() const;
    /// True when `worldPoint` (design points) lies on the item.
    bool containsWorldPoint(const Vec2& worldPoint) const;

protected:
    MenuItem();
    ~MenuItem() override;

    MenuCallback m_callback;
    bool m_enabled = true;
    bool m_selected = false;
};

/// An item showing a label node (any node: `LabelTTF`, `LabelAtlas` ...). Pressed, it grows to 1.2 times its
/// scale; disabled, it shows the disabled colour.
class MenuItemLabel : public MenuItem {
public:
    /// An item around `label` (a child of the item from now on); null for a null label.
    static MenuItemLabel* create(Node* label, const MenuCallback& callback = MenuCallback());
    /// Second construction step; false when the item cannot be used.
    bool initWithLabel(Node* label, const MenuCallback& callback);

    /// Replaces the label; the item takes its content size.
    void setLabel(Node* label);
    /// The label shown (a child of the item, not owned by the caller).
    Node* getLabel() const { return m_label; }
    /// The label's colour while disabled (grey 126 by default); takes effect at the next `setEnabled(false)`.
    void setDisabledColor(const Color3B& color) { m_disabledColor = color; }
    const Color3B& getDisabledColor() const { return m_disabledColor; }

    /// Pressed look: 1.2 times the scale the item had when the finger went down.
    void selected() override;
    /// Back to the scale before the press.
    void unselected() override;
    /// Disabled look: the label takes the disabled colour.
    void setEnabled(bool enabled) override;

protected:
    MenuItemLabel() = default;

    Node* m_label = nullptr; // a child
    float m_normalScale = 1.f;
    Color3B m_normalColor;
    Color3B m_disabledColor = Color3B(126, 126, 126);
};

/// An item showing one of up to three pictures: the normal one, the selected one while pressed (the normal one
/// when there is none) and the disabled one while disabled (the normal one when there is none). Pictures are
/// children placed by their bottom-left corner (anchor (0, 0)); their own position stays what the caller set,
/// so a smaller pressed picture can be centred on the normal one. The item's content size is the normal
/// picture's. Passing the same node for two states uses it once.
class MenuItemSprite : public MenuItem {
public:
    /// An item of up to three pictures (children from now on; selected and disabled may be null); null when
    /// `normalImage` is null.
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                  const MenuCallback& callback);
    /// An item without a disabled picture.
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, const MenuCallback& callback = MenuCallback());
    /// Null when `normalImage` is null.
    bool initWithNormalImage(Node* normalImage, Node* selectedImage, Node* disabledImage, const MenuCallback& callback);

    /// Replace a state's picture (a node without parent, or one this item already shows); null removes
    /// the selected or disabled picture.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    /// The state's picture (a child of the item), or null when there is none.
    Node* getNormalImage() const { return m_normalImage; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabledImage; }

    /// Shows the selected picture (the normal one when there is none).
    void selected() override;
    /// Back to the normal picture.
    void unselected() override;
    /// Shows the disabled picture (the normal one when there is none).
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    /// Shows the picture of the current state and hides the others.
    void updateImagesVisibility();
    void replaceImage(Node*& slot, Node* image, int zOrder);

    Node* m_normalImage = nullptr;   // children
    Node* m_selectedImage = nullptr;
    Node* m_disabledImage = nullptr;
};

/// A picture item made from picture names. Each name is a frame of the sprite-frame cache when one is loaded
/// under that name, else an image file; an empty name means "none".
class MenuItemImage : public MenuItemSprite {
public:
    /// Null with a log line when the normal picture cannot be found.
    /// An item of a normal and a pressed picture (the pressed name may be empty).
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const MenuCallback& callback = MenuCallback());
    /// As above with a disabled picture.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const MenuCallback& callback);

protected:
    MenuItemImage() = default;
};

/// A switch of several items: it shows one of them and, when activated, moves to the next (wrapping) and then
/// calls its own callback. Selection and enabling are passed to the sub-items.
class MenuItemToggle : public MenuItem {
public:
    /// A toggle over `items` (null entries are skipped), showing the first; null when no item is left.
    static MenuItemToggle* createWithCallback(const MenuCallback& callback, const std::vector<MenuItem*>& items);
    static MenuItemToggle* createWithCallback(const MenuCallback& callback, std::initializer_list<MenuItem*> items);
    /// Second construction step; false when no item is given.
    bool initWithItems(const MenuCallback& callback, const std::vector<MenuItem*>& items);

    /// Appends a sub-item (retained).
    void addSubItem(MenuItem* item);
    /// The sub-items in order (retained by the toggle).
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return m_subItems; }
    /// Shows sub-item `index` (out-of-range indices are ignored). Does not call the callback.
    void setSelectedIndex(unsigned index);
    /// The index of the sub-item shown.
    unsigned getSelectedIndex() const { return m_selectedIndex; }
    /// The sub-item shown, or null.
    MenuItem* getSelectedItem() const;

    /// Shows the next sub-item (wrapping), then calls the toggle's callback; nothing when disabled.
    void activate() override;
    /// Passed to the shown sub-item.
    void selected() override;
    void unselected() override;
    /// Passed to every sub-item.
    void setEnabled(bool enabled) override;

protected:
    MenuItemToggle() = default;
    ~MenuItemToggle() override;

    std::vector<RefPtr<MenuItem>> m_subItems;
    unsigned m_selectedIndex = 0;
    bool m_hasShownItem = false;
};

} // namespace engine
