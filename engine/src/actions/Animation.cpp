/*
 * Holds frame animations as data and stores them by name. An AnimationFrame pairs a sprite frame
 * with a delay in units, and an Animation lists such frames while addFrame keeps the sum of their
 * units up to date. AnimationCache maps names to animations through one shared instance, built on
 * first use. The create functions return autoreleased objects, so a caller that keeps one must
 * retain it.
 */
#include "engine/Animation.h"


#include "engine/Log.h"

#include <memory>

namespace engine {

// ---- AnimationFrame ---------------------------------------------------------------------------------------------

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits)
{
    auto* frame = new AnimationFrame();
    return autoreleasedOrNull(frame, frame->initWithSpriteFrame(spriteFrame, delayUnits));
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits)
{
    if (!spriteFrame) {
        log("AnimationFrame: created without a sprite frame");
        return false;
    }
    m_spriteFrame = spriteFrame;
    // Negative delays, and NaN too since it fails the comparison, become 0, so the unit total
    // never shrinks as frames are added.
    m_delayUnits = delayUnits > 0.f ? delayUnits : 0.f;
    return true;
}

AnimationFrame* AnimationFrame::clone() const
{
    return AnimationFrame::create(m_spriteFrame.get(), m_delayUnits);
}

// ---- Animation --------------------------------------------------------------------------------------------------

Animation* Animation::create()
{
    return autoreleasedOrNull(new Animation(), true);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops)
{
    Animation* animation = create();
    // Null entries are skipped, and an empty list yields an animation without frames, which
    // Animate refuses.
    for (SpriteFrame* frame : frames)
        animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops)
{
    Animation* animation = create();
    for (AnimationFrame* frame : frames)
        animation->addFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame)
{
    if (frame)
        addFrame(AnimationFrame::create(frame, 1.f));
}

void Animation::addFrame(AnimationFrame* frame)
{
    if (!frame)
        return;
    m_frames.emplace_back(frame);
    // The delay is read once, here. Animate divides by this total to place its frames, so it has
    // to grow together with the list.
    m_totalDelayUnits += frame->getDelayUnits();
}

Animation* Animation::clone() const
{
    Animation* copy = create();
    // Going through addFrame rebuilds the unit total in the copy. The list is separate, but both
    // animations point to the same frame objects.
    for (const auto& frame : m_frames)
        copy->addFrame(frame.get());
    copy->m_delayPerUnit = m_delayPerUnit;
    copy->m_loops = m_loops;
    copy->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return copy;
}

// ---- AnimationCache ---------------------------------------------------------------------------------------------

namespace {
std::unique_ptr<AnimationCache>& cacheInstance()
{
    static std::unique_ptr<AnimationCache> instance;
    return instance;
}
} // namespace

AnimationCache* AnimationCache::getInstance()
{
    auto& instance = cacheInstance();
    // Also true after destroyInstance, so a later call builds a fresh cache.
    if (!instance)
        instance.reset(new AnimationCache());
    return instance.get();
}

void AnimationCache::destroyInstance()
{
    // Pointers obtained earlier from getInstance dangle after this.
    cacheInstance().reset();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name)
{
    if (!animation) {
        log("AnimationCache: null animation for \"%s\" ignored", name.c_str());
        return;
    }
    // A name already in use gets the new animation in place of the old one.
    m_animations[name] = animation;
}

void AnimationCache::removeAnimation(const std::string& name)
{
    m_animations.erase(name);
}

Animation* AnimationCache::getAnimation(const std::string& name) const
{
    // A lookup with find adds no entry for an unknown name, as indexing would. The result is a
    // plain pointer with no retain for the caller, who needs one to keep the animation beyond its
    // removal from the cache.
    auto it = m_animations.find(name);
    return it == m_animations.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAll()
{
    m_animations.clear();
}

} // namespace engine
