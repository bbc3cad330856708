#pragma once

#include "engine/Action.h"
#include "engine/Animation.h"
#include "engine/RefPtr.h"
#include "engine/SpriteFrame.h"

#include <vector>

namespace engine {

/// Plays an `Animation` on a `Sprite` target through `Sprite::setSpriteFrame`. It lasts the animation's duration
/// times its loops; the first picture shows on the first step, and each next one on the frame its start time is
/// reached. On any other kind of node it logs once and changes nothing.
class Animate : public ActionInterval {
public:
    /// An autoreleased action playing `animation` (retained); null for a null or empty animation.
    static Animate* create(Animation* animation);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithAnimation(Animation* animation);
    /// Remembers the sprite's picture (for restoring) and starts from the first frame.
    void startWithTarget(Node* target) override;
    /// Puts the original picture back when the animation asks for it.
    void stop() override;
    /// Shows the picture of the current loop whose start time has been reached.
    void update(float t) override;
    /// A fresh action over a copy of the animation (sharing its frames), autoreleased.
    Animate* clone() const override;
    /// The frames in reverse order (same delays, loops and restore setting).
    Animate* reverse() const override;
    /// The animation played (owned by the action).
    Animation* getAnimation() const { return m_animation.get(); }

protected:
    RefPtr<Animation> m_animation;
    std::vector<float> m_splitTimes; // start of each frame as a fraction of one loop
    std::size_t m_nextFrame = 0;
    unsigned m_executedLoops = 0;
    RefPtr<SpriteFrame> m_originalFrame;
    bool m_isSprite = false;
};

} // namespace engine
