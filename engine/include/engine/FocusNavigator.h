#pragma once

#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/RefPtr.h"

#include <map>
#include <vector>

namespace engine {

class Focusable;
class Node;
class Renderer;
class Scene;

/// The focus ring: which button the arrow keys, Enter and a gamepad act on, for every screen at once.
///
/// It walks the running scene for `Focusable` nodes that can take the focus, are visible, lie on the screen and
/// are not hidden at their centre by a dialog or an overlay drawn after them. Arrows move the focus to the
/// nearest one in that direction (wrapping round to the far side), Tab steps in reading order, Enter presses.
/// The ring shows from the first key or pad event and hides at the next touch; while hidden, a move or press
/// only shows it. A default takes the focus when it comes on screen; a focus that disappears goes back to where
/// it was before (a dialog closing), else there is none until the next move picks the default or the nearest
/// button, so a press never lands on a button the player has not seen. The director owns the one navigator and
/// calls it every frame.
class FocusNavigator {
public:
    FocusNavigator();
    ~FocusNavigator();
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    /// Fills `event.move` from its key or button; a stick moves once each time it is pushed past half way.
    void interpret(InputEvent& event);
    /// A key or pad event is about to be handed out: the ring shows, and the focus follows the screen.
    void beginInput();
    /// Hands an event nobody else took to the focused node, then moves or presses. True when it was used.
    bool handle(const InputEvent& event);
    /// A touch arrived: the ring hides until the next key or pad event.
    void touched();
    /// The scene may have changed since the last look (input was handled, a frame ran).
    void invalidate() { m_current = false; }
    /// Once a frame after the scheduler: the focus follows the screen while the ring shows; `dt` times the pulse.
    void update(float dt);
    /// Draws the ring over everything, around the focus; nothing while hidden.
    void draw(Renderer& renderer) const;
    /// Drops the focus, its history and every node held (director shutdown).
    void reset();

    /// Puts the focus on `node`, which must be a `Focusable` node of the running scene (null drops it); it stays
    /// while the node can take the focus.
    void setFocus(Node* node);
    /// The focused node, or null.
    Node* getFocus() const { return m_focus.get(); }
    /// True while the ring is on screen.
    bool isRingShown() const;
    /// While an event is handed out: the player could see the focus before it. A screen that moves or presses
    /// something of its own for a key acts only then, as the ring does.
    bool wasFocusSeen() const { return m_shownBefore && !m_movedByLook; }
    /// The focused node's area, in design points (empty without a focus).
    Rect getFocusRect() const;

private:
    struct Candidate {
        Node* node = nullptr;
        Focusable* target = nullptr;
        Rect rect;
        std::size_t drawnAfter = 0; ///< drawing order just past the node and its children
    };

    void refresh();
    /// The running scene, or null during a transition; a new scene starts with no focus and no history.
    Scene* followScene();
    void collect(Scene* scene);
    /// The focus is gone: back to an earlier one still on screen (true), else none until the next move.
    bool restoreFocus();
    /// A move without a focus: the default on screen, else the candidate nearest the last focus. False when there
    /// is none.
    bool pickFocus();
    void changeFocus(Node* node);
    void moveFocus(FocusMove move);
    const Candidate* find(const Node* node) const;

    RefPtr<Node> m_focus;
    Scene* m_scene = nullptr; ///< the scene the focus belongs to; compared, never used
    std::vector<RefPtr<Node>> m_history; ///< focuses a default or a cover took over, newest last
    std::vector<RefPtr<Node>> m_defaultsOnScreen; ///< at the last look, so a new one is seen arriving
    std::vector<Candidate> m_candidates; ///< at the last look, in drawing order
    std::map<int, bool> m_stickArmed; ///< per pad and stick axis: back near the centre since the last move
    Vec2 m_lastCentre{0.f, 960.f}; ///< where the focus was last seen; at first the top left, where reading starts
    bool m_shown = false;       ///< keys were used since the last touch
    bool m_shownBefore = false; ///< the ring showed before the event being handled
    bool m_movedByLook = false; ///< the focus moved by itself while the event being handled arrived
    bool m_current = false;     ///< the last look is still true of the scene
    bool m_focusOnScreen = false; ///< the focus was among the candidates at the last look
    float m_time = 0.f;         ///< seconds of frames, for the ring's breathing
};

} // namespace engine
