#pragma once

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {

class Sprite;
struct Vertex;

/// Shows part of a sprite's picture by a percentage: a bar growing from a midpoint.
///
/// For the bar type the midpoint (fractions of the picture, (0, 0) bottom left) is where the bar starts, and the
/// bar change rate says how much each axis takes part: (1, 0) grows horizontally only, (0, 1) vertically only,
/// (1, 1) both. At 100% the whole picture shows. The timer's content size is the sprite's; the sprite is not a
/// child, its own position is ignored, and its colour and opacity multiply the timer's.
class ProgressTimer : public Node {
public:
    enum class Type {
        Radial, ///< not drawn by this engine (the game uses bars only); logged once
        Bar,
    };

    /// A bar timer over `sprite` (retained) at 0%; null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    /// Second construction step; false when the node cannot be used.
    bool initWithSprite(Sprite* sprite);

    /// Bar (the default) or radial.
    void setType(Type type);
    Type getType() const { return m_type; }
    /// Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    /// Where the bar starts, in fractions of the picture; each component clamped to 0..1.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    /// Each component clamped to 0..1.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }
    /// Replaces the picture (retained); the content size follows it.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite.get(); }
    /// Reverses the direction the bar grows (from the far side of the midpoint).
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }

    /// The part of the picture shown, as fractions of its width and height (min and max corners).
    void computeBarFractions(Vec2& min, Vec2& max) const;
    /// The quad drawn under `nodeToWorld`; false when nothing shows (0%, no texture or radial type).
    bool computeQuad(const AffineTransform& nodeToWorld, Vertex out[4]) const;

    /// Draws the shown part as one quad. Must not change the tree.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ProgressTimer() = default;
    ~ProgressTimer() override;

    RefPtr<Sprite> m_sprite;
    Type m_type = Type::Bar;
    float m_percentage = 0.f;
    Vec2 m_midpoint = Vec2(0.5f, 0.5f);
    Vec2 m_barChangeRate = Vec2(1.f, 1.f);
    bool m_reverse = false;
};

/// Moves a `ProgressTimer`'s percentage from its value at start to a target over a duration.
class ProgressTo : public ActionInterval {
public:
    /// Autoreleased; `percentage` 0..100.
    static ProgressTo* create(float duration, float percentage);
    /// Reads the starting percentage of the target (a `ProgressTimer`; other nodes are left alone).
    void startWithTarget(Node* target) override;
    /// Sets the percentage for progress `t`.
    void update(float t) override;
    /// A fresh copy, autoreleased. It has no reverse (null).
    ProgressTo* clone() const override;

protected:
    ProgressTo() = default;
    float m_to = 0.f;
    float m_from = 0.f;
};

/// Moves a `ProgressTimer`'s percentage from one value to another over a duration.
class ProgressFromTo : public ActionInterval {
public:
    /// Autoreleased; percentages 0..100.
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    /// Sets the percentage for progress `t`.
    void update(float t) override;
    /// A fresh copy, autoreleased; the reverse runs from `toPercentage` back to `fromPercentage`.
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

protected:
    ProgressFromTo() = default;
    float m_from = 0.f;
    float m_to = 0.f;
};

} // namespace engine
