#pragma once

#include "engine/Geometry.h"
#include "engine/Input.h"

namespace engine {

/// A node the focus ring can rest on, so keys and a gamepad reach it: every `MenuItem` is one, and a game adds
/// its own (a shooter aimed with the arrow keys). The focus navigator finds them by walking the running scene;
/// only a `Node` that also derives from this interface counts.
class Focusable {
public:
    virtual ~Focusable() = default;

    /// True while the focus may rest here (enabled, and in a menu that takes taps). Asked while the navigator
    /// walks the scene, so it must not change the tree. Visibility, the screen's edges and pictures drawn on top
    /// are checked by the navigator.
    virtual bool canTakeFocus() const = 0;
    /// The area the ring goes around, in design points of the screen. Must not change the tree.
    virtual Rect focusRect() const = 0;
    /// The player pressed the focused node (Enter, Space, the pad's A). Called at the start of a frame; may
    /// change scenes or remove nodes, this one included.
    virtual void activateFocused() = 0;
    /// Offered every key and pad event nobody else took while the focus is here, before the navigator moves
    /// the focus or presses this node; true keeps the event. The default takes nothing. Same rules as
    /// `activateFocused`.
    virtual bool onFocusedInput(const InputEvent& event)
    {
        (void)event;
        return false;
    }
    /// The focus went elsewhere (or the screen changed): keys held down for this node are let go.
    virtual void focusLost() {}

    /// A default takes the focus when it comes on screen (the main button of a screen or of a dialog); when it
    /// goes away, the focus it took comes back.
    void setFocusDefault(bool isDefault) { m_focusDefault = isDefault; }
    bool isFocusDefault() const { return m_focusDefault; }

private:
    bool m_focusDefault = false;
};

} // namespace engine
