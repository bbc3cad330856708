#pragma once

#include "engine/Node.h"

namespace engine {

/// The root of a screen. Its content size is the director's design size; it is placed by its bottom-left
/// corner at the origin. Run it with `Director::runWithScene` or `replaceScene`.
class Scene : public Node {
public:
    /// A new autoreleased scene covering the design screen, or null.
    static Scene* create();
    /// A new autoreleased scene holding `content` (a screen's layer) as its only child, or null. A null `content`
    /// (a layer that failed to build) gives an empty scene, so a scene change still happens.
    static Scene* createWith(Node* content);
    /// Sizes the scene to the design screen. Subclasses call the base first.
    bool init() override;

protected:
    Scene();
    ~Scene() override;
};

} // namespace engine
