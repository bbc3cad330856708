#pragma once

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class Renderer;
class Scene;
struct Touch;

/// Callback of a scheduled timer; receives the seconds since its last call.
using ScheduleCallback = std::function<void(float dt)>;

/// Repeat count meaning "until unscheduled".
constexpr unsigned kRepeatForever = 0xffffffffu - 1;

/// A node of the scene graph: a transform, a colour, children and the hooks the director calls.
///
/// Position is the anchor point's place in the parent's space. Rotation is in degrees, clockwise. Children are
/// drawn in z-order; equal z keep their order of arrival. A node is "running" between `onEnter` and `onExit`;
/// only running nodes receive updates and run actions.
class Node : public Ref {
public:
    /// A new autoreleased empty node, or null.
    static Node* create();
    /// Second construction step; subclasses call the base first. Returns false when the node cannot be used.
    virtual bool init();

    // ---- hierarchy -------------------------------------------------------------------------------------------
    /// Adds `child` (which must have no parent) with the child's own z-order and tag. The parent retains it;
    /// if this node is running the child enters at once.
    void addChild(Node* child);
    /// As above with an explicit z-order, and also a tag (for `getChildByTag`).
    void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    /// Removes `child`; `cleanup` stops its actions and timers (the normal case). The child is released.
    virtual void removeChild(Node* child, bool cleanup = true);
    /// Removes the first child with `tag`, if any.
    void removeChildByTag(int tag, bool cleanup = true);
    /// Removes every child (with cleanup, or as `cleanup` says); each is released.
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /// Removes this node from its parent (no-op without one).
    void removeFromParent();
    /// As `removeFromParent`, choosing whether this node's actions and timers stop.
    void removeFromParentAndCleanup(bool cleanup);
    /// The first child in drawing order carrying `tag`, or null.
    Node* getChildByTag(int tag) const;
    /// Children in drawing order (z, then arrival).
    const std::vector<Node*>& getChildren() const;
    /// The number of children, and the parent (not owned; null for a root or a detached node).
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    /// Changes a child's z-order; it then counts as newly arrived among equal z.
    virtual void reorderChild(Node* child, int zOrder);
    /// The z-order among siblings; higher draws later (on top).
    int getLocalZOrder() const { return m_zOrder; }
    /// Sets the z-order; through the parent when there is one.
    void setLocalZOrder(int zOrder);
    /// The scene this node belongs to, or null.
    Scene* getScene() const;

    // ---- geometry --------------------------------------------------------------------------------------------
    /// The anchor point's position in the parent's space, in points. Setters mark the transform dirty.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    /// Anchor in fractions of the content size: (0,0) bottom left, (0.5,0.5) centre.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    /// The anchor in points.
    Vec2 getAnchorPointInPoints() const;
    /// The untransformed size in points; sprites and labels set it themselves.
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return m_contentSize; }
    /// When true the node is placed by its bottom-left corner whatever the anchor (scenes and layers).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }
    /// Scale factors about the anchor point (1 = natural size); the one-argument form sets x and y alike.
    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    /// The uniform scale; meaningful when x and y scale agree (returns x otherwise).
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    /// Degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return m_rotation; }

    /// Transform from this node's space to its parent's.
    AffineTransform getNodeToParentTransform() const;
    /// The inverse, and the transforms between this node's space and the world (the design surface).
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    /// World point to this node's space (origin at the bottom-left of the content).
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// As above, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /// A touch's location in this node's space.
    Vec2 convertTouchToNodeSpace(const Touch& touch) const;
    /// The content rectangle in the parent's space (bounding box after the node's own transform).
    Rect getBoundingBox() const;

    // ---- appearance ------------------------------------------------------------------------------------------
    /// An invisible node draws neither itself nor its children, but keeps running actions and timers.
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    /// The node's own tint, multiplied into its texture (white leaves it unchanged).
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return m_color; }
    /// The node's own opacity, 0 (transparent) to 255 (opaque).
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t getOpacity() const { return m_opacity; }
    /// When enabled (default for menus, menu items and character-map labels; off for sprites, which often serve
    /// as invisible containers), children draw with this node's opacity multiplied in.
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    /// When enabled (menus turn it on; off by default) children draw with this node's colour multiplied in.
    void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    /// Opacity after cascading from the ancestors that cascade (0..255).
    std::uint8_t getDisplayedOpacity() const;
    /// Colour after multiplying in the ancestors that cascade colour.
    Color3B getDisplayedColor() const;

    // ---- identity ----------------------------------------------------------------------------------------------
    /// A number to find the node by (`getChildByTag`); not unique. -1 by default.
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    /// A free-form name for debugging and state dumps; empty by default.
    void setName(const std::string& name) { m_name = name; }
    const std::string& getName() const { return m_name; }
    /// An unowned pointer for the game's own bookkeeping.
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }
    /// An owned object kept for the game (retained).
    void setUserObject(Ref* object) { m_userObject = object; }
    Ref* getUserObject() const { return m_userObject.get(); }

    // ---- lifecycle hooks ---------------------------------------------------------------------------------------
    /// Called when the node joins a running scene (or its scene starts). Overrides call the base first; the base
    /// enters the children and resumes timers and actions. Must not remove this node from its parent.
    virtual void onEnter();
    /// Called after `onEnter`, once the scene's entry transition has ended (at once without a transition).
    virtual void onEnterTransitionDidFinish();
    /// Called when the node leaves a running scene; the base exits the children and pauses timers and actions.
    virtual void onExit();
    /// Called when the scene starts fading out.
    virtual void onExitTransitionDidStart();
    /// Stops actions and timers of this node and its subtree (called on removal with cleanup).
    virtual void cleanup();
    /// True between `onEnter` and `onExit`.
    bool isRunning() const { return m_running; }

    // ---- actions -----------------------------------------------------------------------------------------------
    /// Starts `action` on this node (the action manager retains both). Returns the action.
    Action* runAction(Action* action);
    /// Stops and removes actions of this node: all, one (null is ignored), or the first with `tag`.
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    /// The first running action with `tag`, or null.
    Action* getActionByTag(int tag) const;
    /// The actions of this node the action manager still holds.
    std::size_t getNumberOfRunningActions() const;

    // ---- scheduling ----------------------------------------------------------------------------------------------
    /// Calls `update(dt)` every frame, in order of `priority` (lower first) among per-frame updates.
    void scheduleUpdate();
    /// As `scheduleUpdate` with a priority. A node that is not running starts paused until `onEnter`.
    void scheduleUpdateWithPriority(int priority);
    /// Stops the per-frame update; no-op when none is scheduled.
    void unscheduleUpdate();
    /// The per-frame update (after the action manager). Default does nothing.
    virtual void update(float dt);
    /// Calls `callback` every `interval` seconds (0 = every frame) under `key`, `repeat` extra times after the
    /// first (kRepeatForever for ever), starting after `delay`. Rescheduling a key replaces its interval.
    void schedule(const ScheduleCallback& callback, const std::string& key, float interval = 0.f,
                  unsigned repeat = kRepeatForever, float delay = 0.f);
    /// Calls `callback` once after `delay` seconds.
    void scheduleOnce(const ScheduleCallback& callback, const std::string& key, float delay);
    /// Stops the timer under `key`; safe from inside its own callback.
    void unschedule(const std::string& key);
    /// True while the timer under `key` is scheduled.
    bool isScheduled(const std::string& key) const;
    /// Removes the per-frame update and every timer of this node.
    void unscheduleAllCallbacks();
    /// Pauses/resumes this node's timers and actions (done by onExit/onEnter).
    void pause();
    void resume();

    // ---- drawing -------------------------------------------------------------------------------------------------
    /// Draws the subtree: children with negative z, this node, then the rest. Skipped when invisible.
    /// `parentToWorld` is the parent's node-to-world transform. Subclasses that clip override this.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    /// Draws this node alone with its world transform. Default draws nothing. Must not change the tree.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

protected:
    Node();
    ~Node() override;

    /// Called when the cached transform became stale (position, scale, rotation, anchor or size changed).
    void markTransformDirty() { m_transformDirty = true; }
    /// Finds this frame's `m_displayedColor` and `m_displayedOpacity` from what the parent hands down, and what this
    /// node hands down to its children; `visit` calls it before drawing.
    void updateDisplayedColor();
    /// Sorts children if an insertion or reorder left them unsorted.
    void sortChildrenIfNeeded() const;
    void insertChild(Node* child, int zOrder);

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Size m_contentSize;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    float m_rotation = 0.f;
    bool m_ignoreAnchorPointForPosition = false;
    bool m_visible = true;
    bool m_running = false;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    int m_zOrder = 0;
    int m_tag = -1;
    std::uint8_t m_opacity = 255;
    Color3B m_color;
    std::string m_name;
    void* m_userData = nullptr;
    RefPtr<Ref> m_userObject;
    Node* m_parent = nullptr;
    /// The colour and opacity this node draws with in the frame being drawn (what `getDisplayedColor` and
    /// `getDisplayedOpacity` give), found by `visit` from the parent's without walking the ancestors.
    Color3B m_displayedColor;
    std::uint8_t m_displayedOpacity = 255;

private:
    /// What a node hands down to its children: its own opacity and colour and those of the cascading ancestors
    /// above it, nearest first, leaving out the ones that change nothing (full opacity, white). Rounding after each
    /// step, in that order, gives exactly what walking the ancestors gives. Longer chains than `kMost` are walked.
    struct Cascade {
        static constexpr int kMost = 4;
        std::uint8_t opacities[kMost] = {};
        Color3B colors[kMost];
        std::uint8_t opacityCount = 0;
        std::uint8_t colorCount = 0;
        bool opacityTooLong = false;
        bool colorTooLong = false;
    };

    friend class Scheduler;
    mutable std::vector<Node*> m_children;
    mutable bool m_childrenDirty = false;
    unsigned long m_arrivalOrder = 0;
    mutable bool m_transformDirty = true;
    mutable AffineTransform m_transform;
    Cascade m_cascade;
};

} // namespace engine
