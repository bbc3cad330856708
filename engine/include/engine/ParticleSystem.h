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

/// How particles move: from the emitter under gravity and their accelerations, or circling it.
enum class ParticleMode { Gravity, Radius };
/// Where live particles stay when the emitter moves.
enum class ParticlePositionType {
    Free,     ///< particles stay where they were emitted in the world (trails)
    Relative, ///< particles follow the emitter's parent but not the emitter's own moves
    Grouped,  ///< particles move with the emitter
};

/// What a particle system is set up with, apart from its live particles: what a description file says, or what
/// code sets through the system's setters (their comments give the units). Read once, one record makes any number
/// of systems (`ParticleSystemQuad::createWithSettings`), so an effect shown again and again is parsed once.
struct ParticleSettings {
    /// Duration that never ends.
    static constexpr float kDurationInfinity = -1.f;
    /// End size (or end radius) meaning "same as the start".
    static constexpr float kStartSizeEqualToEndSize = -1.f;
    static constexpr float kStartRadiusEqualToEndRadius = -1.f;
    /// The most particles a description file may ask for: far above any effect of the game (a few hundred), far
    /// below what would exhaust memory.
    static constexpr int kMaxFileParticles = 10000;

    /// Reads the description file `plistFile` (through `FileUtils`); false (logged) when it cannot be read or holds
    /// no particles.
    bool readFile(const std::string& plistFile);
    /// Reads a description; `textureFolder` is where "textureFileName" is looked for first. False (logged) when the
    /// description holds no particles.
    bool read(const ValueMap& dictionary, const std::string& textureFolder);

    unsigned totalParticles = 0;
    bool autoRemoveOnFinish = false;
    float duration = kDurationInfinity;
    float emissionRate = 0.f;
    ParticleMode mode = ParticleMode::Gravity;
    ParticlePositionType positionType = ParticlePositionType::Free;
    /// Where the emitter node stands (a description file's source position).
    Vec2 position;
    Vec2 sourcePosition;
    Vec2 posVar;
    float life = 1.f, lifeVar = 0.f;
    float angle = 0.f, angleVar = 0.f;
    Vec2 gravity;
    float speed = 0.f, speedVar = 0.f;
    float radialAccel = 0.f, radialAccelVar = 0.f;
    float tangentialAccel = 0.f, tangentialAccelVar = 0.f;
    bool rotationIsDir = false;
    float startRadius = 0.f, startRadiusVar = 0.f;
    float endRadius = 0.f, endRadiusVar = 0.f;
    float rotatePerSecond = 0.f, rotatePerSecondVar = 0.f;
    float startSize = 0.f, startSizeVar = 0.f;
    float endSize = 0.f, endSizeVar = 0.f;
    Color4F startColor, startColorVar = Color4F(0.f, 0.f, 0.f, 0.f);
    Color4F endColor, endColorVar = Color4F(0.f, 0.f, 0.f, 0.f);
    float startSpin = 0.f, startSpinVar = 0.f;
    float endSpin = 0.f, endSpinVar = 0.f;
    RefPtr<Texture2D> texture;
    BlendMode blendMode = BlendMode::Normal;
};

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
    using Mode = ParticleMode;
    using PositionType = ParticlePositionType;

    /// Duration that never ends.
    static constexpr float kDurationInfinity = ParticleSettings::kDurationInfinity;
    /// End size (or end radius) meaning "same as the start".
    static constexpr float kStartSizeEqualToEndSize = ParticleSettings::kStartSizeEqualToEndSize;
    static constexpr float kStartRadiusEqualToEndRadius = ParticleSettings::kStartRadiusEqualToEndRadius;
    /// The most particles a description file may ask for (see `ParticleSettings::kMaxFileParticles`).
    static constexpr int kMaxFileParticles = ParticleSettings::kMaxFileParticles;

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
    /// Takes every setting of `settings` and stands where they say; false when they hold no particles.
    bool initWithSettings(const ParticleSettings& settings);
    /// Everything this system is set up with.
    const ParticleSettings& getSettings() const { return m_settings; }

    // ---- running -----------------------------------------------------------------------------------------------
    /// Kills every particle and starts emitting again from time 0.
    void resetSystem();
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// True while emitting.
    bool isActive() const { return m_active; }
    /// True when as many particles live as `getTotalParticles` allows; and how many live now.
    bool isFull() const { return m_particles.size() >= m_settings.totalParticles; }
    std::size_t getParticleCount() const { return m_particles.size(); }
    /// Seconds since the emission started.
    float getElapsed() const { return m_elapsed; }
    /// When true the system removes itself from its parent once it stopped and its last particle died.
    void setAutoRemoveOnFinish(bool autoRemove) { m_settings.autoRemoveOnFinish = autoRemove; }
    bool isAutoRemoveOnFinish() const { return m_settings.autoRemoveOnFinish; }
    /// Reseeds the generator (tests); the same seed gives the same particles.
    void setRandomSeed(std::uint32_t seed) { m_random.seed(seed); }
    /// Advances the system by `dt` seconds (called every frame by the scheduler).
    void update(float dt) override;

    // ---- emission ----------------------------------------------------------------------------------------------
    /// Most particles alive at once; fewer cuts the live ones.
    void setTotalParticles(unsigned count);
    unsigned getTotalParticles() const { return m_settings.totalParticles; }
    /// Seconds of emission after a reset, or `kDurationInfinity`.
    void setDuration(float seconds) { m_settings.duration = seconds; }
    float getDuration() const { return m_settings.duration; }
    /// Particles born per second while active.
    void setEmissionRate(float perSecond) { m_settings.emissionRate = perSecond; }
    float getEmissionRate() const { return m_settings.emissionRate; }
    /// Gravity or radius motion (see the class comment); choose before particles are born.
    void setEmitterMode(Mode mode) { m_settings.mode = mode; }
    Mode getEmitterMode() const { return m_settings.mode; }
    /// How live particles follow a moving emitter (see `PositionType`).
    void setPositionType(PositionType type) { m_settings.positionType = type; }
    PositionType getPositionType() const { return m_settings.positionType; }
    /// Where particles are born, relative to the node's origin.
    void setSourcePosition(const Vec2& position) { m_settings.sourcePosition = position; }
    const Vec2& getSourcePosition() const { return m_settings.sourcePosition; }
    /// Birth-place variance in points, per axis.
    void setPosVar(const Vec2& variance) { m_settings.posVar = variance; }
    const Vec2& getPosVar() const { return m_settings.posVar; }

    // ---- life, direction ---------------------------------------------------------------------------------------
    /// Seconds each particle lives.
    void setLife(float seconds) { m_settings.life = seconds; }
    float getLife() const { return m_settings.life; }
    /// Life variance in seconds.
    void setLifeVar(float seconds) { m_settings.lifeVar = seconds; }
    float getLifeVar() const { return m_settings.lifeVar; }
    /// Direction of emission and its variance, in degrees counter-clockwise from +x.
    void setAngle(float degrees) { m_settings.angle = degrees; }
    float getAngle() const { return m_settings.angle; }
    void setAngleVar(float degrees) { m_settings.angleVar = degrees; }
    float getAngleVar() const { return m_settings.angleVar; }

    // ---- gravity mode ------------------------------------------------------------------------------------------
    /// Points per second squared.
    void setGravity(const Vec2& gravity) { m_settings.gravity = gravity; }
    const Vec2& getGravity() const { return m_settings.gravity; }
    /// Speed at birth and its variance, in points per second.
    void setSpeed(float speed) { m_settings.speed = speed; }
    float getSpeed() const { return m_settings.speed; }
    void setSpeedVar(float speed) { m_settings.speedVar = speed; }
    float getSpeedVar() const { return m_settings.speedVar; }
    /// Acceleration away from the emitter (negative: towards it) and its variance, in points per second squared.
    void setRadialAccel(float accel) { m_settings.radialAccel = accel; }
    float getRadialAccel() const { return m_settings.radialAccel; }
    void setRadialAccelVar(float accel) { m_settings.radialAccelVar = accel; }
    float getRadialAccelVar() const { return m_settings.radialAccelVar; }
    /// Acceleration at right angles to the radial one (counter-clockwise) and its variance, points per second squared.
    void setTangentialAccel(float accel) { m_settings.tangentialAccel = accel; }
    float getTangentialAccel() const { return m_settings.tangentialAccel; }
    void setTangentialAccelVar(float accel) { m_settings.tangentialAccelVar = accel; }
    float getTangentialAccelVar() const { return m_settings.tangentialAccelVar; }
    /// Turns each particle to face its direction of travel.
    void setRotationIsDir(bool isDir) { m_settings.rotationIsDir = isDir; }
    bool getRotationIsDir() const { return m_settings.rotationIsDir; }

    // ---- radius mode -------------------------------------------------------------------------------------------
    /// Points from the emitter at birth and at death.
    void setStartRadius(float radius) { m_settings.startRadius = radius; }
    float getStartRadius() const { return m_settings.startRadius; }
    /// Variances of the start and end radius, and the end radius (or `kStartRadiusEqualToEndRadius`).
    void setStartRadiusVar(float radius) { m_settings.startRadiusVar = radius; }
    float getStartRadiusVar() const { return m_settings.startRadiusVar; }
    void setEndRadius(float radius) { m_settings.endRadius = radius; }
    float getEndRadius() const { return m_settings.endRadius; }
    void setEndRadiusVar(float radius) { m_settings.endRadiusVar = radius; }
    float getEndRadiusVar() const { return m_settings.endRadiusVar; }
    /// Degrees per second around the emitter.
    void setRotatePerSecond(float degrees) { m_settings.rotatePerSecond = degrees; }
    float getRotatePerSecond() const { return m_settings.rotatePerSecond; }
    /// Variance of the turning speed, in degrees per second.
    void setRotatePerSecondVar(float degrees) { m_settings.rotatePerSecondVar = degrees; }
    float getRotatePerSecondVar() const { return m_settings.rotatePerSecondVar; }

    // ---- looks -------------------------------------------------------------------------------------------------
    /// Sizes in points (a particle is a square of that side).
    void setStartSize(float size) { m_settings.startSize = size; }
    float getStartSize() const { return m_settings.startSize; }
    /// Size variances, and the end size (or `kStartSizeEqualToEndSize`), in points.
    void setStartSizeVar(float size) { m_settings.startSizeVar = size; }
    float getStartSizeVar() const { return m_settings.startSizeVar; }
    void setEndSize(float size) { m_settings.endSize = size; }
    float getEndSize() const { return m_settings.endSize; }
    void setEndSizeVar(float size) { m_settings.endSizeVar = size; }
    float getEndSizeVar() const { return m_settings.endSizeVar; }
    /// Colours at birth and at death with their variances, 0..1 per channel (results are clamped to 0..1).
    void setStartColor(const Color4F& color) { m_settings.startColor = color; }
    const Color4F& getStartColor() const { return m_settings.startColor; }
    void setStartColorVar(const Color4F& color) { m_settings.startColorVar = color; }
    const Color4F& getStartColorVar() const { return m_settings.startColorVar; }
    void setEndColor(const Color4F& color) { m_settings.endColor = color; }
    const Color4F& getEndColor() const { return m_settings.endColor; }
    void setEndColorVar(const Color4F& color) { m_settings.endColorVar = color; }
    const Color4F& getEndColorVar() const { return m_settings.endColorVar; }
    /// Spin in degrees, clockwise.
    void setStartSpin(float degrees) { m_settings.startSpin = degrees; }
    float getStartSpin() const { return m_settings.startSpin; }
    /// Spin variances and the end spin, in degrees.
    void setStartSpinVar(float degrees) { m_settings.startSpinVar = degrees; }
    float getStartSpinVar() const { return m_settings.startSpinVar; }
    void setEndSpin(float degrees) { m_settings.endSpin = degrees; }
    float getEndSpin() const { return m_settings.endSpin; }
    void setEndSpinVar(float degrees) { m_settings.endSpinVar = degrees; }
    float getEndSpinVar() const { return m_settings.endSpinVar; }
    /// The particle picture (retained); null draws coloured squares.
    void setTexture(Texture2D* texture) { m_settings.texture = texture; }
    Texture2D* getTexture() const { return m_settings.texture.get(); }
    /// How particles blend with what is under them; `setBlendAdditive` is a shortcut for additive or normal.
    void setBlendMode(BlendMode mode) { m_settings.blendMode = mode; }
    BlendMode getBlendMode() const { return m_settings.blendMode; }
    void setBlendAdditive(bool additive) { m_settings.blendMode = additive ? BlendMode::Additive : BlendMode::Normal; }
    bool isBlendAdditive() const { return m_settings.blendMode == BlendMode::Additive; }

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
    ParticleSettings m_settings;
    bool m_active = true;
    float m_elapsed = 0.f;
    float m_emitCounter = 0.f;
    std::mt19937 m_random;
};

/// The particle system drawn as textured quads: the one to create in game code.
class ParticleSystemQuad : public ParticleSystem {
public:
    /// See `ParticleSystem::create`.
    static ParticleSystemQuad* create(const std::string& plistFile);
    /// See `ParticleSystem::createWithTotalParticles`.
    static ParticleSystemQuad* createWithTotalParticles(unsigned count);
    /// A system of `settings` (see `ParticleSettings`), autoreleased; null when they hold no particles.
    static ParticleSystemQuad* createWithSettings(const ParticleSettings& settings);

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
