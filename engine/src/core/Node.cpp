/*
 * Maintains the scene tree: ownership of children, drawing order, transforms, inherited colour,
 * and the entering and leaving of the stage. A parent retains its children, while a child holds
 * only a plain pointer back. Sorting and local transforms are lazy: changes set a dirty flag, and
 * the next reader does the work. Timers and actions live in the director's scheduler and action
 * manager, keyed by node, and are paused while the node is not running. Each frame, visit passes
 * world transforms and colour factors from parent to child.
 */
#include "engine/Node.h"

#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

#include <algorithm>
#include <new>

namespace engine {

namespace {

// Shared by every node so that "arrival" means the same thing across parents and after reorders.
unsigned long s_nextArrival = 1;

Scheduler* scheduler()
{
    return Director::getInstance()->getScheduler();
}

ActionManager* actionManager()
{
    return Director::getInstance()->getActionManager();
}

} // namespace

Node::Node() = default;

Node::~Node()
{
    // Timers and actions only hold plain pointers to their node; make sure none outlives it.
    if (Director::hasInstance()) {
        Director* director = Director::getInstance();
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getActionManager()->removeAllActionsFromTarget(this);
    }
    for (Node* child : m_children) {
        // A child that someone else still retains outlives this node, so its back pointer is
        // cleared before the reference is dropped.
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
}

Node* Node::create()
{
    Node* node = new (std::nothrow) Node();
    if (node && node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init()
{
    return true;
}

// ---- hierarchy -------------------------------------------------------------------------------------------------

void Node::addChild(Node* child)
{
    if (!child) {
        log("Node::addChild: null child");
        return;
    }
    // Keeps the z-order and tag the child already has, including a z-order set before it had a
    // parent.
    addChild(child, child->m_zOrder, child->m_tag);
}

void Node::addChild(Node* child, int zOrder)
{
    if (!child) {
        log("Node::addChild: null child");
        return;
    }
    addChild(child, zOrder, child->m_tag);
}

// Takes a reference, inserts the child and, if this node is already running, brings the child on
// stage at once. There is no transition to wait for then, so both enter hooks fire back to back. A
// rejected child is only logged and stays unchanged.
void Node::addChild(Node* child, int zOrder, int tag)
{
    if (!child) {
        log("Node::addChild: null child");
        return;
    }
    if (child->m_parent) {
        log("Node::addChild: child %p already has a parent", static_cast<void*>(child));
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    // A parentless child can still be the root of the tree this node hangs in, so the walk goes
    // all the way up.
    for (const Node* p = this; p; p = p->m_parent) {
        if (p == child) {
            log("Node::addChild: adding an ancestor would make a cycle");
            return;
        }
    }
    child->retain();
    child->m_tag = tag;
    insertChild(child, zOrder);
    // Must be set before onEnter, so that the hooks can reach the parent and the scene.
    child->m_parent = this;
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int zOrder)
{
    // Appends without sorting; the arrival number records the insertion order for the next sort.
    child->m_zOrder = zOrder;
    child->m_arrivalOrder = s_nextArrival++;
    m_children.push_back(child);
    m_childrenDirty = true;
}

void Node::removeChild(Node* child, bool cleanupChild)
{
    if (!child) {
        return;
    }
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) {
        return;
    }
    // The exit hooks run while the child is still linked to its parent, so they can still look up
    // the tree.
    if (m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, timers and actions are kept; onExit has paused them, and adding the node
    // again resumes them.
    if (cleanupChild) {
        child->cleanup();
    }
    // The hooks above may have changed the children; look again.
    it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) {
        m_children.erase(it);
    }
    child->m_parent = nullptr;
    // May destroy the child, so this has to be the last use of it.
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanupChild)
{
    Node* child = getChildByTag(tag);
    if (child) {
        removeChild(child, cleanupChild);
    }
}

void Node::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren)
{
    std::vector<Node*> old;
    // Working on a detached list keeps the loop valid when hooks alter m_children. Children added
    // by a hook land in the new list and stay, and a hook that calls removeFromParent finds no
    // entry and returns early.
    old.swap(m_children);
    m_childrenDirty = false;
    for (Node* child : old) {
        if (m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanupChildren) {
            child->cleanup();
        }
        child->m_parent = nullptr;
        child->release();
    }
}

void Node::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanupNode)
{
    if (m_parent) {
        m_parent->removeChild(this, cleanupNode);
    }
}

// Searches direct children only. With duplicate tags, the first in drawing order wins: lowest
// z-order, then earliest arrival.
Node* Node::getChildByTag(int tag) const
{
    sortChildrenIfNeeded();
    for (Node* child : m_children) {
        if (child->m_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

// Returns the live list, not a copy, so adding or removing children while iterating over it
// invalidates the loop.
const std::vector<Node*>& Node::getChildren() const
{
    sortChildrenIfNeeded();
    return m_children;
}

void Node::reorderChild(Node* child, int zOrder)
{
    if (!child || child->m_parent != this) {
        return;
    }
    child->m_zOrder = zOrder;
    // A fresh arrival number puts the child last among equals, even if its z-order stays the same.
    // With A = 1 and B = 2 at z 0, reordering A to 0 gives it a later number and draws it after B.
    child->m_arrivalOrder = s_nextArrival++;
    m_childrenDirty = true;
}

void Node::setLocalZOrder(int zOrder)
{
    if (m_parent) {
        m_parent->reorderChild(this, zOrder);
    } else {
        // Only recorded for now; the one-argument addChild uses it later.
        m_zOrder = zOrder;
    }
}

Scene* Node::getScene() const
{
    const Node* root = this;
    while (root->m_parent) {
        root = root->m_parent;
    }
    // Null when the topmost node is not a Scene, as for a subtree not yet attached; a scene finds
    // itself.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::sortChildrenIfNeeded() const
{
    if (!m_childrenDirty) {
        return;
    }
    // std::sort does not keep the order of equal elements, so the unique arrival numbers settle
    // ties and keep drawing order steady from frame to frame.
    std::sort(m_children.begin(), m_children.end(), [](const Node* l, const Node* r) {
        if (l->m_zOrder != r->m_zOrder) {
            return l->m_zOrder < r->m_zOrder;
        }
        return l->m_arrivalOrder < r->m_arrivalOrder;
    });
    m_childrenDirty = false;
}

// ---- geometry --------------------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position)
{
    m_position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor)
{
    m_anchorPoint = anchor;
    markTransformDirty();
}

// The anchor is a fraction of the size: (0.5, 0.5) on a 100 x 40 node gives (50, 20).
Vec2 Node::getAnchorPointInPoints() const
{
    return Vec2(m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height);
}

void Node::setContentSize(const Size& size)
{
    m_contentSize = size;
    // The anchor offset in the transform scales with the size, so a new size can shift the node.
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    m_ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scale)
{
    m_scaleX = scale;
    m_scaleY = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY)
{
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX)
{
    m_scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY)
{
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degrees)
{
    m_rotation = degrees;
    markTransformDirty();
}

AffineTransform Node::getNodeToParentTransform() const
{
    if (m_transformDirty) {
        // parent <- translate(position) <- rotate <- scale <- translate(-anchor). A node that ignores its anchor
        // for positioning is placed by its bottom-left corner: its anchor sits at position + anchor.
        const Vec2 anchor = getAnchorPointInPoints();
        // For position (10, 20) and an anchor at (50, 20) points, the anchor normally lands on
        // (10, 20). If it is ignored for positioning, the origin becomes (60, 40), and without
        // rotation or scale the bottom-left corner lands on (10, 20).
        Vec2 origin = m_position;
        if (m_ignoreAnchorPointForPosition) {
            origin += anchor;
        }
        AffineTransform t = AffineTransform::translation(origin.x, origin.y);
        // Rotation wraps the scale, so scaling follows the node's own axes rather than the
        // parent's. Steps that would change nothing are skipped.
        if (m_rotation != 0.f) {
            t = t.concat(AffineTransform::rotation(m_rotation));
        }
        if (m_scaleX != 1.f || m_scaleY != 1.f) {
            t = t.concat(AffineTransform::scale(m_scaleX, m_scaleY));
        }
        if (anchor != Vec2::ZERO) {
            t = t.concat(AffineTransform::translation(-anchor.x, -anchor.y));
        }
        m_transform = t;
        m_transformDirty = false;
    }
    return m_transform;
}

// A node scaled to 0 on either axis has no inverse and gets the all-zero transform.
AffineTransform Node::getParentToNodeTransform() const
{
    return getNodeToParentTransform().inverse();
}

// Multiplies local transforms up to the root on every call. Only local ones are cached, so moving
// a parent does not have to mark its descendants dirty.
AffineTransform Node::getNodeToWorldTransform() const
{
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) {
        t = p->getNodeToParentTransform().concat(t);
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measures from the anchor instead of the bottom-left corner: a world point on the anchor gives
// (0, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch& touch) const
{
    return convertToNodeSpace(touch.location);
}

// The box is in the parent's coordinates and covers this node's own content size, not its
// children.
Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().apply(Rect(Vec2::ZERO, m_contentSize));
}

// ---- appearance ------------------------------------------------------------------------------------------------

void Node::setColor(const Color3B& color)
{
    m_color = color;
}

void Node::setOpacity(std::uint8_t opacity)
{
    m_opacity = opacity;
}

// Multiplies in each ancestor's opacity and stops at the first ancestor that does not cascade.
// Adding 127 rounds to nearest: 200 under 150 gives 30127 / 255 = 118, where plain division would
// give 117.
std::uint8_t Node::getDisplayedOpacity() const
{
    unsigned value = m_opacity;
    for (const Node* p = m_parent; p && p->m_cascadeOpacity; p = p->m_parent) {
        value = (value * p->m_opacity + 127) / 255;
    }
    return static_cast<std::uint8_t>(value);
}

Color3B Node::getDisplayedColor() const
{
    unsigned r = m_color.r, g = m_color.g, b = m_color.b;
    for (const Node* p = m_parent; p && p->m_cascadeColor; p = p->m_parent) {
        r = (r * p->m_color.r + 127) / 255;
        g = (g * p->m_color.g + 127) / 255;
        b = (b * p->m_color.b + 127) / 255;
    }
    return Color3B(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}

// Computes the same values as the two getters above, but from the factor list the parent prepared,
// without climbing the tree. The parent must therefore have run this first, which visit ensures.
// Factors are kept separate because every step rounds: opacity 1 under 128 and 128 stays 1, but
// collapsing the two into 64 first would give 0.
void Node::updateDisplayedColor()
{
    static const Cascade kNothing;
    const Cascade& above = m_parent ? m_parent->m_cascade : kNothing;
    // The factors did not fit into the parent's fixed-size list, so walk the ancestors instead.
    if (above.opacityTooLong) {
        m_displayedOpacity = getDisplayedOpacity();
    } else {
        unsigned value = m_opacity;
        for (int i = 0; i < above.opacityCount; ++i) value = (value * above.opacities[i] + 127) / 255;
        m_displayedOpacity = static_cast<std::uint8_t>(value);
    }
    if (above.colorTooLong) {
        m_displayedColor = getDisplayedColor();
    } else {
        unsigned r = m_color.r, g = m_color.g, b = m_color.b;
        for (int i = 0; i < above.colorCount; ++i) {
            r = (r * above.colors[i].r + 127) / 255;
            g = (g * above.colors[i].g + 127) / 255;
            b = (b * above.colors[i].b + 127) / 255;
        }
        m_displayedColor = Color3B(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
    }

    // Children see this node's values first, then those it inherits, as long as the chain cascades.
    Cascade& down = m_cascade;
    // The list is rebuilt on each call. A node that does not cascade leaves it empty, which cuts
    // its children off from everything above, even from a chain that was too long.
    down.opacityCount = 0;
    down.opacityTooLong = m_cascadeOpacity && above.opacityTooLong;
    if (m_cascadeOpacity && !down.opacityTooLong) {
        // A factor of 255 changes nothing, since (v * 255 + 127) / 255 is v again; leaving it out
        // saves a slot. White is left out below for the same reason.
        const bool own = m_opacity != 255;
        if (own + above.opacityCount > Cascade::kMost) {
            down.opacityTooLong = true;
        } else {
            if (own) down.opacities[down.opacityCount++] = m_opacity;
            for (int i = 0; i < above.opacityCount; ++i) down.opacities[down.opacityCount++] = above.opacities[i];
        }
    }
    down.colorCount = 0;
    down.colorTooLong = m_cascadeColor && above.colorTooLong;
    if (m_cascadeColor && !down.colorTooLong) {
        const bool own = m_color != Color3B::WHITE;
        if (own + above.colorCount > Cascade::kMost) {
            down.colorTooLong = true;
        } else {
            if (own) down.colors[down.colorCount++] = m_color;
            for (int i = 0; i < above.colorCount; ++i) down.colors[down.colorCount++] = above.colors[i];
        }
    }
}

// ---- lifecycle -------------------------------------------------------------------------------------------------

namespace {

// Hooks may add or remove children; walk a retained snapshot and skip the ones that left meanwhile.
template <typename Fn>
void forEachChildSafely(Node* parent, const std::vector<Node*>& children, Fn fn)
{
    std::vector<RefPtr<Node>> snapshot(children.begin(), children.end());
    for (const RefPtr<Node>& child : snapshot) {
        if (child->getParent() == parent) {
            fn(child.get());
        }
    }
}

} // namespace

void Node::onEnter()
{
    // Set before the children are visited, so a child added by a hook enters right away through
    // addChild; the isRunning check then keeps children already on stage from entering twice.
    m_running = true;
    forEachChildSafely(this, getChildren(), [](Node* child) {
        if (!child->isRunning()) {
            child->onEnter();
        }
    });
    // Timers and actions added off stage were registered as paused; this starts them.
    resume();
}

void Node::onEnterTransitionDidFinish()
{
    forEachChildSafely(this, getChildren(), [](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExit()
{
    pause();
    // Cleared before the children leave, so that a child added by one of their hooks is not
    // brought on stage under a departing parent.
    m_running = false;
    forEachChildSafely(this, getChildren(), [](Node* child) {
        if (child->isRunning()) {
            child->onExit();
        }
    });
}

void Node::onExitTransitionDidStart()
{
    forEachChildSafely(this, getChildren(), [](Node* child) { child->onExitTransitionDidStart(); });
}

// Drops the timers and actions of the whole subtree for good, unlike onExit, which only pauses
// them.
void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    forEachChildSafely(this, getChildren(), [](Node* child) { child->cleanup(); });
}

// ---- actions ---------------------------------------------------------------------------------------------------

Action* Node::runAction(Action* action)
{
    if (!action) {
        log("Node::runAction: null action");
        return nullptr;
    }
    // An action given to a node off stage starts out paused and waits for onEnter.
    actionManager()->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions()
{
    // Teardown may reach this after the director is gone, and then there is no manager left to
    // ask.
    if (Director::hasInstance()) {
        actionManager()->removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action)
{
    if (action) {
        actionManager()->removeAction(action);
    }
}

void Node::stopActionByTag(int tag)
{
    actionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return actionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const
{
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- scheduling ------------------------------------------------------------------------------------------------

void Node::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    scheduler()->scheduleUpdate(this, priority, !m_running);
}

void Node::unscheduleUpdate()
{
    if (Director::hasInstance()) {
        scheduler()->unscheduleUpdate(this);
    }
}

void Node::update(float dt)
{
    (void)dt;
}

void Node::schedule(const ScheduleCallback& callback, const std::string& key, float interval, unsigned repeat,
                    float delay)
{
    // An empty callback is refused here, where the key can still be logged.
    if (!callback) {
        log("Node::schedule: empty callback for \"%s\"", key.c_str());
        return;
    }
    scheduler()->schedule(callback, this, key, interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(const ScheduleCallback& callback, const std::string& key, float delay)
{
    schedule(callback, key, 0.f, 0, delay);
}

void Node::unschedule(const std::string& key)
{
    if (Director::hasInstance()) {
        scheduler()->unschedule(key, this);
    }
}

bool Node::isScheduled(const std::string& key) const
{
    return Director::hasInstance() && scheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks()
{
    if (Director::hasInstance()) {
        scheduler()->unscheduleAllForTarget(this);
    }
}

void Node::pause()
{
    if (Director::hasInstance()) {
        scheduler()->pauseTarget(this);
        actionManager()->pauseTarget(this);
    }
}

void Node::resume()
{
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

// ---- drawing ---------------------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    // Hides the whole subtree; its colour factors are not refreshed either until it is visible
    // again.
    if (!m_visible) {
        return;
    }
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    // Has to precede the children's visits, because they read the factors it stores.
    updateDisplayedColor();
    sortChildrenIfNeeded();
    std::size_t i = 0;
    // Relies on the sort above: children at z -1, 0 and 2 draw as -1, this node, 0, 2, so negative
    // z-orders lie behind the parent's own content.
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) {
        m_children[i]->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < m_children.size(); ++i) {
        m_children[i]->visit(renderer, world);
    }
}

// A plain node has no picture of its own; it groups, places and tints its children.
void Node::draw(Renderer& renderer, const AffineTransform& nodeToWorld)
{
    (void)renderer;
    (void)nodeToWorld;
}

} // namespace engine
