#pragma once

#include "engine/Color.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Value.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {

class Texture2D;
struct Vertex;

/// A particle emitter node, configured like the common particle description files.
///
/// Particles are emitted at `emissionRate` per second while the system is active (for `duration` seconds, or
/// for ever when it is `kDurationInfinity`), up to `totalParticles` alive at once. In gravity mode each starts
/// at the emitter with a speed along `angle` (degrees, counter-clockwise from +x) and accelerates by gravity and
/// its radial and tangential accelerations; in radius mode it circles the emitter, its radius moving from the
/// start to the end radius. Life, size, colour and spin go from start to end values; every value has a
/// variance (the result is value + variance x a random number in -1..1). The system updates itself every frame
/// with the frame's dt once it is part of the running scene. Random numbers come from the system's own
/// generator, seeded deterministically (see `setRandomSeed`).
class ParticleSystem : public Node {
public:
    enum class Mode { Gravity, Radius };
    /// Where live particles stay when the emitter moves.
    enum class PositionType {
        Free,     ///< particles stay where they were emitted in the world (trails)
        Relative, ///< particles follow the emitter's parent but not the emitter's own moves
        Grouped,  ///< particles move with the emitter
    };

    /// Duration that never ends.
    static constexpr float kDurationInfinity = -1.f;
    /// End size (or end radius) meaning "same as the start".
    static constexpr float kStartSizeEqualToEndSize = -1.f;
    static constexpr float kStartRadiusEqualToEndRadius = -1.f;
    /// The most particles a description file may ask for: far above any effect of the game (a few hundred), far
    /// below what would exhaust memory.
    static constexpr int kMaxFileParticles = 10000;

    /// An empty system for up to `count` particles (nothing else set), autoreleased.
    static ParticleSystem* createWithTotalParticles(unsigned count);
    /// A system from the description plist `plistFile` (through `FileUtils`); null with a log line when it cannot
    /// be read.
    static ParticleSystem* create(const std::string& plistFile);

    /// Second construction step of an empty system. Subclasses (presets) override it to set their values.
    virtual bool initWithTotalParticles(unsigned count);
    /// Reads the description file; false (logged) when it cannot be read.
    bool initWithFile(const std::string& plistFile);
    /// Reads a description; `textureFolder` is where "textureFileName" is looked for first. False (logged) when
    /// the description holds no particles.
    bool initWithDictionary(const ValueMap& dictionary, const std::string& textureFolder);

    // ---- running -----------------------------------------------------------------------------------------------
    /// Kills every particle and starts emitting again from time 0.
    void resetSystem();
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// True while emitting.
    bool isActive() const { return m_active; }
    /// True when as many particles live as `getTotalParticles` allows; and how many live now.
    bool isFull() const { return m_particles.size() >= m_totalParticles; }
    std::size_t getParticleCount() const { return m_particles.size(); }
    /// Seconds since the emission started.
    float getElapsed() const { return m_elapsed; }
    /// When true the system removes itself from its parent once it stopped and its last particle died.
    void setAutoRemoveOnFinish(bool autoRemove) { m_autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    /// Reseeds the generator (tests); the same seed gives the same particles.
    void setRandomSeed(std::uint32_t seed) { m_random.seed(seed); }
    /// Advances the system by `dt` seconds (called every frame by the scheduler).
    void update(float dt) override;

    // ---- emission ----------------------------------------------------------------------------------------------
    /// Most particles alive at once; fewer cuts the live ones.
    void setTotalParticles(unsigned count);
    unsigned getTotalParticles() const { return m_totalParticles; }
    /// Seconds of emission after a reset, or `kDurationInfinity`.
    void setDuration(float seconds) { m_duration = seconds; }
    float getDuration() const { return m_duration; }
    /// Particles born per second while active.
    void setEmissionRate(float perSecond) { m_emissionRate = perSecond; }
    float getEmissionRate() const { return m_emissionRate; }
    /// Gravity or radius motion (see the class comment); choose before particles are born.
    void setEmitterMode(Mode mode) { m_mode = mode; }
    Mode getEmitterMode() const { return m_mode; }
    /// How live particles follow a moving emitter (see `PositionType`).
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }
    /// Where particles are born, relative to the node's origin.
    void setSourcePosition(const Vec2& position) { m_sourcePosition = position; }
    const Vec2& getSourcePosition() const { return m_sourcePosition; }
    /// Birth-place variance in points, per axis.
    void setPosVar(const Vec2& variance) { m_posVar = variance; }
    const Vec2& getPosVar() const { return m_posVar; }

    // ---- life, direction ---------------------------------------------------------------------------------------
    /// Seconds each particle lives.
    void setLife(float seconds) { m_life = seconds; }
    float getLife() const { return m_life; }
    /// Life variance in seconds.
    void setLifeVar(float seconds) { m_lifeVar = seconds; }
    float getLifeVar() const { return m_lifeVar; }
    /// Direction of emission and its variance, in degrees counter-clockwise from +x.
    void setAngle(float degrees) { m_angle = degrees; }
    float getAngle() const { return m_angle; }
    void setAngleVar(float degrees) { m_angleVar = degrees; }
    float getAngleVar() const { return m_angleVar; }

    // ---- gravity mode ------------------------------------------------------------------------------------------
    /// Points per second squared.
    void setGravity(const Vec2& gravity) { m_gravity = gravity; }
    const Vec2& getGravity() const { return m_gravity; }
    /// Speed at birth and its variance, in points per second.
    void setSpeed(float speed) { m_speed = speed; }
    float getSpeed() const { return m_speed; }
    void setSpeedVar(float speed) { m_speedVar = speed; }
    float getSpeedVar() const { return m_speedVar; }
    /// Acceleration away from the emitter (negative: towards it) and its variance, in points per second squared.
    void setRadialAccel(float accel) { m_radialAccel = accel; }
    float getRadialAccel() const { return m_radialAccel; }
    void setRadialAccelVar(float accel) { m_radialAccelVar = accel; }
    float getRadialAccelVar() const { return m_radialAccelVar; }
    /// Acceleration at right angles to the radial one (counter-clockwise) and its variance, points per second squared.
    void setTangentialAccel(float accel) { m_tangentialAccel = accel; }
    float getTangentialAccel() const { return m_tangentialAccel; }
    void setTangentialAccelVar(float accel) { m_tangentialAccelVar = accel; }
    float getTangentialAccelVar() const { return m_tangentialAccelVar; }
    /// Turns each particle to face its direction of travel.
    void setRotationIsDir(bool isDir) { m_rotationIsDir = isDir; }
    bool getRotationIsDir() const { return m_rotationIsDir; }

    // ---- radius mode -------------------------------------------------------------------------------------------
    /// Points from the emitter at birth and at death.
    void setStartRadius(float radius) { m_startRadius = radius; }
    float getStartRadius() const { return m_startRadius; }
    /// Variances of the start and end radius, and the end radius (or `kStartRadiusEqualToEndRadius`).
    void setStartRadiusVar(float radius) { m_startRadiusVar = radius; }
    float getStartRadiusVar() const { return m_startRadiusVar; }
    void setEndRadius(float radius) { m_endRadius = radius; }
    float getEndRadius() const { return m_endRadius; }
    void setEndRadiusVar(float radius) { m_endRadiusVar = radius; }
    float getEndRadiusVar() const { return m_endRadiusVar; }
    /// Degrees per second around the emitter.
    void setRotatePerSecond(float degrees) { m_rotatePerSecond = degrees; }
    float getRotatePerSecond() const { return m_rotatePerSecond; }
    /// Variance of the turning speed, in degrees per second.
    void setRotatePerSecondVar(float degrees) { m_rotatePerSecondVar = degrees; }
    float getRotatePerSecondVar() const { return m_rotatePerSecondVar; }

    // ---- looks -------------------------------------------------------------------------------------------------
    /// Sizes in points (a particle is a square of that side).
    void setStartSize(float size) { m_startSize = size; }
    float getStartSize() const { return m_startSize; }
    /// Size variances, and the end size (or `kStartSizeEqualToEndSize`), in points.
    void setStartSizeVar(float size) { m_startSizeVar = size; }
    float getStartSizeVar() const { return m_startSizeVar; }
    void setEndSize(float size) { m_endSize = size; }
    float getEndSize() const { return m_endSize; }
    void setEndSizeVar(float size) { m_endSizeVar = size; }
    float getEndSizeVar() const { return m_endSizeVar; }
    /// Colours at birth and at death with their variances, 0..1 per channel (results are clamped to 0..1).
    void setStartColor(const Color4F& color) { m_startColor = color; }
    const Color4F& getStartColor() const { return m_startColor; }
    void setStartColorVar(const Color4F& color) { m_startColorVar = color; }
    const Color4F& getStartColorVar() const { return m_startColorVar; }
    void setEndColor(const Color4F& color) { m_endColor = color; }
    const Color4F& getEndColor() const { return m_endColor; }
    void setEndColorVar(const Color4F& color) { m_endColorVar = color; }
    const Color4F& getEndColorVar() const { return m_endColorVar; }
    /// Spin in degrees, clockwise.
    void setStartSpin(float degrees) { m_startSpin = degrees; }
    float getStartSpin() const { return m_startSpin; }
    /// Spin variances and the end spin, in degrees.
    void setStartSpinVar(float degrees) { m_startSpinVar = degrees; }
    float getStartSpinVar() const { return m_startSpinVar; }
    void setEndSpin(float degrees) { m_endSpin = degrees; }
    float getEndSpin() const { return m_endSpin; }
    void setEndSpinVar(float degrees) { m_endSpinVar = degrees; }
    float getEndSpinVar() const { return m_endSpinVar; }
    /// The particle picture (retained); null draws coloured squares.
    void setTexture(Texture2D* texture) { m_texture = texture; }
    Texture2D* getTexture() const { return m_texture.get(); }
    /// How particles blend with what is under them; `setBlendAdditive` is a shortcut for additive or normal.
    void setBlendMode(BlendMode mode) { m_blendMode = mode; }
    BlendMode getBlendMode() const { return m_blendMode; }
    void setBlendAdditive(bool additive) { m_blendMode = additive ? BlendMode::Additive : BlendMode::Normal; }
    bool isBlendAdditive() const { return m_blendMode == BlendMode::Additive; }

    /// A live particle as drawn (for tests and tools).
    struct Particle {
        Vec2 pos;          // relative to where it was born
        Vec2 startPos;     // emitter place at birth: world (free), parent space (relative), unused (grouped)
        Color4F color;
        Color4F deltaColor;
        float size = 0.f;
        float deltaSize = 0.f;
        float rotation = 0.f;
        float deltaRotation = 0.f;
        float timeToLive = 0.f;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0.f;
        float tangentialAccel = 0.f;
        // radius mode
        float angle = 0.f;
        float degreesPerSecond = 0.f;
        float radius = 0.f;
        float deltaRadius = 0.f;
    };
    /// The live particles, in no particular order.
    const std::vector<Particle>& getParticles() const { return m_particles; }
    /// The quad of particle `index` under `nodeToWorld`; false for a bad index.
    bool computeQuad(std::size_t index, const AffineTransform& nodeToWorld, Vertex out[4]) const;

    /// Starts the per-frame update: the system emits only while in the running scene.
    void onEnter() override;
    /// Leaves the running scene; emission and particles freeze until the system enters again.
    void onExit() override;
    /// Draws every live particle as a quad. Must not change the tree.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem();
    ~ParticleSystem() override;

    /// Adds one particle; false when full.
    bool addParticle();
    /// The quad of `particle`, its colour times `tint` and `opacity`; `worldToNode` places free particles.
    void computeQuad(const Particle& particle, const AffineTransform& nodeToWorld, const AffineTransform& worldToNode,
                     const Color3B& tint, std::uint8_t opacity, Vertex out[4]) const;
    void initParticle(Particle& particle);
    /// A random number in -1..1.
    float random11();

    std::vector<Particle> m_particles;
    unsigned m_totalParticles = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    float m_elapsed = 0.f;
    float m_emitCounter = 0.f;
    float m_duration = kDurationInfinity;
    float m_emissionRate = 0.f;
    Mode m_mode = Mode::Gravity;
    PositionType m_positionType = PositionType::Free;
    Vec2 m_sourcePosition;
    Vec2 m_posVar;
    float m_life = 1.f, m_lifeVar = 0.f;
    float m_angle = 0.f, m_angleVar = 0.f;
    Vec2 m_gravity;
    float m_speed = 0.f, m_speedVar = 0.f;
    float m_radialAccel = 0.f, m_radialAccelVar = 0.f;
    float m_tangentialAccel = 0.f, m_tangentialAccelVar = 0.f;
    bool m_rotationIsDir = false;
    float m_startRadius = 0.f, m_startRadiusVar = 0.f;
    float m_endRadius = 0.f, m_endRadiusVar = 0.f;
    float m_rotatePerSecond = 0.f, m_rotatePerSecondVar = 0.f;
    float m_startSize = 0.f, m_startSizeVar = 0.f;
    float m_endSize = 0.f, m_endSizeVar = 0.f;
    Color4F m_startColor, m_startColorVar = Color4F(0.f, 0.f, 0.f, 0.f);
    Color4F m_endColor, m_endColorVar = Color4F(0.f, 0.f, 0.f, 0.f);
    float m_startSpin = 0.f, m_startSpinVar = 0.f;
    float m_endSpin = 0.f, m_endSpinVar = 0.f;
    RefPtr<Texture2D> m_texture;
    BlendMode m_blendMode = BlendMode::Normal;
    std::mt19937 m_random;
};

/// The particle system drawn as textured quads: the one to create in game code.
class ParticleSystemQuad : public ParticleSystem {
public:
    /// See `ParticleSystem::create`.
    static ParticleSystemQuad* create(const std::string& plistFile);
    /// See `ParticleSystem::createWithTotalParticles`.
    static ParticleSystemQuad* createWithTotalParticles(unsigned count);

protected:
    ParticleSystemQuad() = default;
};

/// A built-in preset of slowly rising, spreading grey puffs that never stops, with a soft round picture made in
/// memory; needs no file.
class ParticleSmoke : public ParticleSystemQuad {
public:
    /// The preset for 200 particles, autoreleased.
    static ParticleSmoke* create();
    /// The preset for `count` particles.
    static ParticleSmoke* createWithTotalParticles(unsigned count);
    /// Sets the preset's values for `count` particles.
    bool initWithTotalParticles(unsigned count) override;

    /// The soft round white picture (32 x 32, alpha falling off to the edge), shared through the texture cache.
    static Texture2D* softDotTexture();

protected:
    ParticleSmoke() = default;
};

} // namespace engine
