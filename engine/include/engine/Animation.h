#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/SpriteFrame.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// One picture of a frame animation and how long it stays, in delay units of its animation.
class AnimationFrame : public Ref {
public:
    /// An autoreleased frame showing `spriteFrame` (retained) for `delayUnits` units; null for a null frame.
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits = 1.f);
    /// Second construction step of `create`; false (logged) when the arguments cannot make the action.
    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits);
    /// The picture (owned by this frame).
    SpriteFrame* getSpriteFrame() const { return m_spriteFrame.get(); }
    /// How long the picture stays, in delay units of the animation.
    float getDelayUnits() const { return m_delayUnits; }
    /// A copy sharing the same sprite frame, autoreleased.
    AnimationFrame* clone() const;

protected:
    AnimationFrame() = default;

private:
    RefPtr<SpriteFrame> m_spriteFrame;
    float m_delayUnits = 1.f;
};

/// A list of pictures played by `Animate`: each frame lasts its delay units times `getDelayPerUnit()` seconds, and
/// the whole list plays `getLoops()` times. With `setRestoreOriginalFrame(true)` the sprite gets back the picture
/// it had before the animation when the animation stops (at its end or when stopped early).
class Animation : public Ref {
public:
    /// An empty autoreleased animation (delay 0 per unit, one loop); add frames before running it.
    static Animation* create();
    /// One frame per sprite frame (one delay unit each; nulls are skipped), autoreleased.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.f,
                                             unsigned loops = 1);
    /// The given frames (retained; nulls are skipped), autoreleased.
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned loops = 1);

    /// Appends `frame` as one delay unit. Null is ignored.
    void addSpriteFrame(SpriteFrame* frame);
    /// Appends `frame` (retained). Null is ignored.
    void addFrame(AnimationFrame* frame);
    /// The frames in playing order (retained by the animation).
    const std::vector<RefPtr<AnimationFrame>>& getFrames() const { return m_frames; }

    /// Seconds per delay unit (a plain frame list: seconds per picture).
    void setDelayPerUnit(float seconds) { m_delayPerUnit = seconds; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    /// Sum of the frames' delay units.
    float getTotalDelayUnits() const { return m_totalDelayUnits; }
    /// Seconds of one loop: total delay units times the delay per unit.
    float getDuration() const { return m_totalDelayUnits * m_delayPerUnit; }
    /// Number of plays of the list (0 counts as 1).
    void setLoops(unsigned loops) { m_loops = loops; }
    unsigned getLoops() const { return m_loops; }
    /// When true, `Animate` puts back the sprite's previous picture when it stops.
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }

    /// A copy sharing the frames, autoreleased.
    Animation* clone() const;

protected:
    Animation() = default;

private:
    std::vector<RefPtr<AnimationFrame>> m_frames;
    float m_delayPerUnit = 0.f;
    float m_totalDelayUnits = 0.f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

/// Named animations shared by the whole game. Created on first use.
class AnimationCache {
public:
    /// The shared cache, created on first use.
    static AnimationCache* getInstance();
    /// Frees the cache and releases its animations (tests).
    static void destroyInstance();

    /// Stores `animation` (retained) under `name`, replacing any animation of that name. Null is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    /// Drops the animation stored under `name`, if any; `Animate` actions playing it keep their own reference.
    void removeAnimation(const std::string& name);
    /// The animation stored under `name`, or null.
    Animation* getAnimation(const std::string& name) const;
    /// Drops every animation.
    void removeAll();

private:
    AnimationCache() = default;
    std::unordered_map<std::string, RefPtr<Animation>> m_animations;
};

} // namespace engine
