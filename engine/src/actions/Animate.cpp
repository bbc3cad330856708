/*
 * Plays an Animation on a Sprite by turning interval progress into changes of sprite frame. Init
 * converts the delay units of the frames into start fractions of one loop, kept in m_splitTimes.
 * After startWithTarget has reset the cursor m_nextFrame, update moves it past the start fractions
 * reached so far and shows the last of them. If the animation asks for it, stop puts back the
 * picture saved at the start.
 */
#include "engine/Animate.h"

#include "ActionTiming.h"

#include "engine/Log.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace engine {

Animate* Animate::create(Animation* animation)
{
    auto* action = new Animate();
    return autoreleasedOrNull(action, action->initWithAnimation(animation));
}

bool Animate::initWithAnimation(Animation* animation)
{
    if (!animation || animation->getFrames().empty()) {
        log("Animate: created without %s", animation ? "frames" : "an animation");
        return false;
    }
    m_animation = animation;
    // Zero loops count as one, here and in update, so the duration and the loop arithmetic agree.
    const unsigned loops = animation->getLoops() > 0 ? animation->getLoops() : 1;
    const float total = animation->getTotalDelayUnits();
    m_splitTimes.clear();
    float units = 0.f;
    for (const auto& frame : animation->getFrames()) {
        // With delay units 1, 1 and 2 the frames start at 0, 0.25 and 0.5. If the total is zero
        // they all start at 0, and the first update goes straight to the last one.
        m_splitTimes.push_back(total > 0.f ? units / total : 0.f);
        units += frame->getDelayUnits();
    }
    return ActionInterval::initWithDuration(animation->getDuration() * static_cast<float>(loops));
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_nextFrame = 0;
    m_executedLoops = 0;
    m_originalFrame = nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    m_isSprite = sprite != nullptr;
    if (!sprite) {
        log("Animate: the target is not a sprite; the animation shows nothing");
        return;
    }
    if (m_animation->getRestoreOriginalFrame())
        m_originalFrame = sprite->getSpriteFrame();
}

void Animate::stop()
{
    // The saved frame is set only for a sprite target, so the cast holds. Clearing it keeps a
    // second stop from restoring again.
    if (m_originalFrame && m_target) {
        static_cast<Sprite*>(m_target)->setSpriteFrame(m_originalFrame.get());
        m_originalFrame = nullptr;
    }
    ActionInterval::stop();
}

void Animate::update(float t)
{
    if (!m_target || !m_isSprite)
        return;
    const unsigned loops = m_animation->getLoops() > 0 ? m_animation->getLoops() : 1;
    // Within a loop, progress runs 0..1 again; the frame that ends the last loop keeps the last picture.
    float local = t < 0.f ? 0.f : t;
    if (local < 1.f) {
        const float total = local * static_cast<float>(loops);
        const auto loop = static_cast<unsigned>(total);
        // With 3 loops, t = 0.5 gives a total of 1.5, which is loop 1 at local 0.5. Entering a new
        // loop rewinds the cursor, and frames of the old loop not yet shown are dropped.
        if (loop > m_executedLoops) {
            m_nextFrame = 0;
            m_executedLoops = loop;
        }
        local = total - static_cast<float>(loop);
    }
    // Frame times reached to within the frame-time tolerance count as reached, as for the action's own end.
    const float slack = m_duration > 0.f
        ? static_cast<float>(detail::timeTolerance(m_duration)) * static_cast<float>(loops) / m_duration : 0.f;
    auto* sprite = static_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    SpriteFrame* show = nullptr;
    // Bounded by the split times too: frames added to a shared animation after this action was made are ignored.
    const std::size_t count = std::min(frames.size(), m_splitTimes.size());
    // A long step can pass several frames, of which only the last is shown. If none is reached,
    // the sprite is left alone.
    while (m_nextFrame < count && m_splitTimes[m_nextFrame] <= local + slack) {
        show = frames[m_nextFrame]->getSpriteFrame();
        ++m_nextFrame;
    }
    if (show)
        sprite->setSpriteFrame(show);
}

Animate* Animate::clone() const
{
    return Animate::create(m_animation->clone());
}

Animate* Animate::reverse() const
{
    // The frame objects are shared and only their order turns. The new action computes its own
    // split times: units 1, 1, 2 become 2, 1, 1 and start at 0, 0.5 and 0.75.
    Animation* reversed = Animation::create();
    const auto& frames = m_animation->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        reversed->addFrame(it->get());
    reversed->setDelayPerUnit(m_animation->getDelayPerUnit());
    reversed->setLoops(m_animation->getLoops());
    reversed->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return Animate::create(reversed);
}

} // namespace engine
