/*
 * Shows a window onto a container node and moves that container by drag, slide or timed animation;
 * the scroll offset is simply the container's position. A touch runs from onTouchBegan through
 * onTouchMoved, which records the latest step, to onTouchEnded, which hands that step to a
 * per-frame slide driven by update. When the slide runs out, or the touch is cancelled,
 * relocateContainer eases the container back within its bounds. Animation and slide both write the
 * same position, so a new touch halts both before dragging starts.
 */
#include "engine/ScrollView.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// Eases the container of a scroll view to an offset (ease-out, so it lands softly), telling the view's
/// delegate about every step. Runs on the container, so stopping the container's actions stops it too.
class ScrollToOffset : public ActionInterval {
public:
    static ScrollToOffset* create(ScrollView* view, float duration, const Vec2& offset) {
        auto* action = new ScrollToOffset();
        action->initWithDuration(duration);
        action->m_view = view;
        action->m_to = offset;
        action->autorelease();
        return action;
    }

    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        // The start is read when the action begins, not when it is created, so a clone run later
        // starts from wherever the container is then.
        m_from = target ? target->getPosition() : Vec2();
    }

    void update(float t) override {
        if (!m_target) {
            return;
        }
        // At t = 0.5 this gives 1 - 0.5 * 0.5 = 0.75: three quarters of the way is covered in half
        // the time.
        const float eased = 1.f - (1.f - t) * (1.f - t);
        // The view may have dropped this container meanwhile; then just move the node.
        if (m_view && m_view->getContainer() == m_target) {
            // Must pass false: an animated call would stop this action and start another from
            // inside its own step.
            m_view->setContentOffset(m_from.lerp(m_to, eased), false);
        } else {
            m_target->setPosition(m_from.lerp(m_to, eased));
        }
    }

    ScrollToOffset* clone() const override { return create(m_view, m_duration, m_to); }

private:
    ScrollView* m_view = nullptr; // the container's parent: it outlives the container's actions
    Vec2 m_from;
    Vec2 m_to;
};

} // namespace

ScrollView::~ScrollView() {
    // The offset animation points back at this view; a container kept alive elsewhere must not run it on.
    if (m_container && Director::hasInstance()) {
        m_container->stopActionByTag(kScrollActionTag);
    }
}

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        view->release();
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) {
        return false;
    }
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.f, 0.f));
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    if (!container) {
        container = Node::create();
        if (!container) {
            return false;
        }
    }
    setContainer(container);
    setViewSize(viewSize);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    m_viewSize = size;
    // The qualified call sets the view's own size; the setContentSize of this class would resize
    // the container instead.
    Node::setContentSize(size);
}

// Null is ignored, so a view that has a container keeps one, and passing the current container
// leaves its offset alone. A new container starts at offset zero without the delegate being told.
void ScrollView::setContainer(Node* container) {
    if (!container || container == m_container) {
        return;
    }
    if (m_container) {
        Layer::removeChild(m_container, true);
    }
    m_container = container;
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2(0.f, 0.f));
    // A node that is already a child of this view is adopted in place rather than added a second
    // time.
    if (container->getParent() != this) {
        addChild(container);
    }
    container->setPosition(Vec2(0.f, 0.f));
}

// Resizes the container, not the window, which setViewSize sets. The offset is not clamped to the
// new bounds here; relocateContainer does that.
void ScrollView::setContentSize(const Size& size) {
    if (m_container) {
        m_container->setContentSize(size);
    }
}

const Size& ScrollView::getContentSize() const {
    return m_container ? m_container->getContentSize() : m_viewSize;
}

Vec2 ScrollView::getContentOffset() const {
    return m_container ? m_container->getPosition() : Vec2();
}

Vec2 ScrollView::maxContainerOffset() const {
    return Vec2(0.f, 0.f);
}

// The offset at which the content's far edges meet the window's. A window 300 wide over content
// 500 wide at scale 2 gives 300 - 1000 = -700, so x runs from -700 to 0.
Vec2 ScrollView::minContainerOffset() const {
    if (!m_container) {
        return Vec2();
    }
    const Size& size = m_container->getContentSize();
    return Vec2(m_viewSize.width - size.width * m_container->getScaleX(),
                m_viewSize.height - size.height * m_container->getScaleY());
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    // Content smaller than the window rests at the window's top-left (the larger bound wins).
    return Vec2(std::max(std::min(offset.x, hi.x), lo.x), std::max(std::min(offset.y, hi.y), lo.y));
}

void ScrollView::notifyScrolled() {
    if (m_delegate) {
        m_delegate->scrollViewDidScroll(this);
    }
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (!m_container) {
        return;
    }
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDuration);
        return;
    }
    // A bounceable view takes the offset as given, even out of bounds, and relies on a later
    // relocateContainer to bring it back.
    m_container->setPosition(m_bounceable ? offset : clampOffset(offset));
    notifyScrolled();
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    if (!m_container) {
        return;
    }
    // The tag keeps a single offset animation on the container; without this stop, the old and new
    // ones would both write its position.
    m_container->stopActionByTag(kScrollActionTag);
    Action* action = ScrollToOffset::create(this, seconds, offset);
    action->setTag(kScrollActionTag);
    m_container->runAction(action);
}

void ScrollView::startDeceleration() {
    m_decelerating = true;
    scheduleUpdate();
}

void ScrollView::stopDeceleration() {
    // The flag pairs each unscheduleUpdate with an earlier scheduleUpdate, so calling this on a
    // resting view does nothing.
    if (m_decelerating) {
        m_decelerating = false;
        unscheduleUpdate();
    }
}

void ScrollView::update(float dt) {
    if (m_decelerating) {
        decelerate(dt);
    }
}

// Corrects just the axes the view scrolls along; the other keeps its value even if it is out of
// bounds. With x bounds of -700 to 0 and a horizontal view, an offset of (40, 25) becomes (0, 25).
// Nothing moves and no animation starts if the offset is already in bounds.
void ScrollView::relocateContainer(bool animated) {
    if (!m_container) {
        return;
    }
    const Vec2 current = getContentOffset();
    Vec2 target = clampOffset(current);
    if (m_direction == Direction::Horizontal) {
        target.y = current.y;
    } else if (m_direction == Direction::Vertical) {
        target.x = current.x;
    }
    if (target != current) {
        setContentOffset(target, animated);
    }
}

Rect ScrollView::getViewRectInWorld() const {
    return getNodeToWorldTransform().apply(Rect(0.f, 0.f, m_viewSize.width, m_viewSize.height));
}

bool ScrollView::onTouchBegan(Touch* touch) {
    // While one finger drags, a second one is refused, so m_touchId names a single touch for the
    // whole drag.
    if (!isVisible() || !isRunning() || m_dragging || !m_container) {
        return false;
    }
    // A hidden ancestor hides this view too, although its own visible flag stays set.
    for (const Node* node = getParent(); node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    if (!getViewRectInWorld().containsPoint(touch->getLocation())) {
        return false;
    }
    stopDeceleration();
    m_container->stopActionByTag(kScrollActionTag);
    m_touchId = touch->getId();
    m_touchPoint = convertToNodeSpace(touch->getLocation());
    m_dragging = true;
    m_touchMoved = false;
    m_scrollDistance = Vec2();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!m_dragging || touch->getId() != m_touchId || !m_container) {
        return;
    }
    // Measured in the view's space, which stays put while the container moves; in the container's
    // space each step would shift the reference for the next.
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    Vec2 move = point - m_touchPoint;
    m_touchPoint = point;
    switch (m_direction) {
    case Direction::Horizontal: move.y = 0.f; break;
    case Direction::Vertical: move.x = 0.f; break;
    case Direction::None: move = Vec2(); break;
    case Direction::Both: break;
    }
    m_touchMoved = true;
    // Holds the latest step only, not the whole drag: it becomes the starting speed of the slide.
    m_scrollDistance = move;
    setContentOffset(getContentOffset() + move, false);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!m_dragging || touch->getId() != m_touchId) {
        return;
    }
    m_dragging = false;
    m_touchId = -1;
    if (m_touchMoved) {
        startDeceleration();
    }
    m_touchMoved = false;
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (!m_dragging || touch->getId() != m_touchId) {
        return;
    }
    m_dragging = false;
    m_touchMoved = false;
    m_touchId = -1;
    // A cancelled touch gets no slide, just the return to bounds.
    relocateContainer(true);
}

void ScrollView::decelerate(float dt) {
    (void)dt; // the slide is per frame, like the drag that started it
    if (m_dragging || !m_container) {
        stopDeceleration();
        return;
    }
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    // A bounceable view may overshoot by a fifth of the window before the bounce takes over.
    const Vec2 slack = m_bounceable ? Vec2(m_viewSize.width * 0.2f, m_viewSize.height * 0.2f) : Vec2();
    // Taking the smaller bound keeps lower from passing upper when the content is smaller than the
    // window and lo is above hi.
    const Vec2 lower(std::min(lo.x, hi.x) - slack.x, std::min(lo.y, hi.y) - slack.y);
    const Vec2 upper(hi.x + slack.x, hi.y + slack.y);
    const Vec2 wanted = getContentOffset() + m_scrollDistance;
    const Vec2 next(std::max(lower.x, std::min(upper.x, wanted.x)), std::max(lower.y, std::min(upper.y, wanted.y)));
    // The exact comparison works because min and max return wanted unchanged when it is in range.
    // With a 300-wide bounceable window the upper limit is 60, so a wanted x of 70 becomes 60 and
    // ends the slide.
    const bool hitEdge = next != wanted;
    m_scrollDistance = m_scrollDistance * kDecelerationRate;
    m_container->setPosition(next);
    notifyScrolled();
    const bool slow = std::fabs(m_scrollDistance.x) < kStopSpeed && std::fabs(m_scrollDistance.y) < kStopSpeed;
    // Both axes must be slow, but an edge hit on either one ends the slide for both.
    if (slow || hitEdge) {
        stopDeceleration();
        relocateContainer(true);
    }
}

void ScrollView::onExit() {
    stopDeceleration();
    // The touch may never report its end once the view has left the scene; a drag flag left set
    // would make onTouchBegan refuse every later touch.
    m_dragging = false;
    m_touchMoved = false;
    m_touchId = -1;
    Layer::onExit();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) {
        return;
    }
    if (!m_clipping) {
        Layer::visit(renderer, parentToWorld);
        return;
    }
    // Layer::visit takes the parent's transform, but the clip rectangle is in this view's space,
    // so the view's own transform is added for the clip alone.
    const AffineTransform nodeToWorld = parentToWorld.concat(getNodeToParentTransform());
    renderer.pushClip(nodeToWorld.apply(Rect(0.f, 0.f, m_viewSize.width, m_viewSize.height)));
    Layer::visit(renderer, parentToWorld);
    renderer.popClip();
}

} // namespace engine
