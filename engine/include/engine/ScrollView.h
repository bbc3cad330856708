#pragma once

#include "engine/Layer.h"

namespace engine {

class ScrollView;

/// Told when a scroll view's content moves. Both calls happen on the main thread during touch dispatch or a
/// scheduler tick; they must not destroy the scroll view.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    /// The content offset changed (drag, deceleration, bounce or `setContentOffset`).
    virtual void scrollViewDidScroll(ScrollView* view) { (void)view; }
    /// The zoom changed (this engine's views do not zoom; kept for delegates that implement it).
    virtual void scrollViewDidZoom(ScrollView* view) { (void)view; }
};

/// A clipped window onto a larger container node that the finger drags.
///
/// The view's own content size is the window (`setViewSize`); the container hangs from the view's bottom-left
/// corner, and its position is the content offset. Offsets between `minContainerOffset()` (view size minus
/// container size) and `maxContainerOffset()` (0, 0) keep the window covered. While dragging, a bounceable view
/// lets the content follow the finger past those limits; on release it keeps the last movement per frame and
/// slows it by 0.95 each frame until below 1 point, then eases back into the limits. The view takes single
/// touches that start inside its window (world space) without swallowing them, so buttons on the content and
/// layers below still see them.
class ScrollView : public Layer {
public:
    enum class Direction { None, Horizontal, Vertical, Both };

    /// Seconds an animated `setContentOffset` (and the bounce back) takes.
    static constexpr float kAnimationDuration = 0.15f;
    /// Per-frame slowing of the released content.
    static constexpr float kDecelerationRate = 0.95f;
    /// Speed (points per frame) below which the content stops.
    static constexpr float kStopSpeed = 1.f;
    /// Tag of the container action that animates the offset.
    static constexpr int kScrollActionTag = 0x5c011;

    /// A view of `viewSize` around `container` (retained as a child; a new empty node when null), autoreleased.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    /// Second construction step; false when the view cannot be used.
    bool initWithViewSize(const Size& viewSize, Node* container);

    /// The window size; also the view's content size as `Node` sees it.
    void setViewSize(const Size& size);
    /// The window size in points.
    const Size& getViewSize() const { return m_viewSize; }
    /// Replaces the container (the old one is removed); null is ignored.
    void setContainer(Node* container);
    /// The scrolled node (a child of the view, not owned by the caller).
    Node* getContainer() const { return m_container; }
    /// Sets the container's content size (what scrolls), not the window's.
    void setContentSize(const Size& size) override;
    /// The container's content size (hides `Node::getContentSize`, which stays the window size).
    const Size& getContentSize() const;

    /// The axes the finger may move the content along (both by default).
    void setDirection(Direction direction) { m_direction = direction; }
    Direction getDirection() const { return m_direction; }
    /// Whether drags may pull past the limits (they come back on release). Default true.
    void setBounceable(bool bounceable) { m_bounceable = bounceable; }
    bool isBounceable() const { return m_bounceable; }
    /// Whether clipping to the window is on. Default true.
    void setClippingToBounds(bool clipping) { m_clipping = clipping; }
    bool isClippingToBounds() const { return m_clipping; }
    /// Not owned; must outlive the view or be reset to null.
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }
    /// The delegate, or null.
    ScrollViewDelegate* getDelegate() const { return m_delegate; }

    /// Moves the content to `offset` (the container's position). Without animation it moves at once (clamped
    /// to the limits when not bounceable); with animation it eases there in `kAnimationDuration`. The delegate
    /// hears of every move.
    void setContentOffset(const Vec2& offset, bool animated = false);
    /// Moves the content to `offset` over `seconds` (through an action on the container tagged
    /// `kScrollActionTag`, replacing one still running).
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    /// The container's position.
    Vec2 getContentOffset() const;
    /// The lowest offsets that keep the window covered: view size minus scaled container size.
    Vec2 minContainerOffset() const;
    /// The highest such offsets: (0, 0).
    Vec2 maxContainerOffset() const;

    /// True while a claimed finger is down.
    bool isDragging() const { return m_dragging; }
    /// True when the claimed finger has moved since it went down.
    bool isTouchMoved() const { return m_touchMoved; }
    /// True while the released content is sliding.
    bool isDecelerating() const { return m_decelerating; }
    /// Stops the sliding of released content (it stays where it is). Unscheduling the view's per-frame
    /// update (or all its callbacks) stops it as well.
    void stopDeceleration();
    /// Slides the released content: one frame of deceleration. Called by the scheduler while sliding.
    void update(float dt) override;
    /// Eases the content back inside the limits (animated) or puts it there at once.
    void relocateContainer(bool animated);

    /// Claims a touch that starts inside the window while no other is held (see the class comment).
    bool onTouchBegan(Touch* touch) override;
    /// Moves the content with the finger along the allowed axes.
    void onTouchMoved(Touch* touch) override;
    /// Starts the slide when the finger moved.
    void onTouchEnded(Touch* touch) override;
    /// Eases the content back inside the limits.
    void onTouchCancelled(Touch* touch) override;

    /// Drops a held touch and stops sliding.
    void onExit() override;
    /// Clips the subtree to the window through `Renderer::pushClip`.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    ScrollView() = default;
    ~ScrollView() override;

    void startDeceleration();
    /// One frame of sliding after release.
    void decelerate(float dt);
    /// The window in world space.
    Rect getViewRectInWorld() const;
    /// `offset` clamped to the limits.
    Vec2 clampOffset(const Vec2& offset) const;
    void notifyScrolled();

    Size m_viewSize;
    Node* m_container = nullptr; // a child
    ScrollViewDelegate* m_delegate = nullptr;
    Direction m_direction = Direction::Both;
    bool m_bounceable = true;
    bool m_clipping = true;
    bool m_dragging = false;
    bool m_touchMoved = false;
    bool m_decelerating = false;
    int m_touchId = -1;
    Vec2 m_touchPoint;       // last finger position in this view's space
    Vec2 m_scrollDistance;   // last movement, points per frame
};

} // namespace engine
