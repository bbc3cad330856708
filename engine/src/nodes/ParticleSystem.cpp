/*
 * Turns a particle description into short-lived coloured squares, from parsing through emission
 * and motion to drawing. ParticleSettings is filled from a dictionary or file, then copied into a
 * system, which keeps it beside its list of live particles. From then on update() adds particles
 * at the emission rate, ages and moves them, and drops the dead ones, while draw() turns the
 * survivors into textured quads without changing them. Updates are scheduled when the node enters
 * the scene, so a system outside it stands still unless update() is called directly. The smoke
 * variant fills in its settings in code and supplies the soft dot used when no picture is found.
 */
#include "engine/ParticleSystem.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PlistReader.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {

// Blend factors of the description files (graphics-library constants).
constexpr int kGlOne = 1;
constexpr int kGlSrcAlpha = 770;

// Every system gets its own deterministic stream; the counter keeps two bursts made in one frame apart.
std::uint32_t g_systemsMade = 0;

// A missing key and a null value are treated alike. With the default fallback of 0, a variance
// left out of the description means no random spread.
float number(const ValueMap& dict, const char* key, float fallback = 0.f) {
    auto it = dict.find(key);
    return it == dict.end() || it->second.isNull() ? fallback : it->second.asFloat();
}

int integer(const ValueMap& dict, const char* key, int fallback = 0) {
    auto it = dict.find(key);
    return it == dict.end() || it->second.isNull() ? fallback : it->second.asInt();
}

// The channel names are built from the prefix, so "startColor" reads startColorRed,
// startColorGreen and so on. A missing channel is 0, alpha included, so a colour given without
// alpha is fully transparent.
Color4F colour(const ValueMap& dict, const char* prefix) {
    const std::string p(prefix);
    return Color4F(number(dict, (p + "Red").c_str()), number(dict, (p + "Green").c_str()),
                   number(dict, (p + "Blue").c_str()), number(dict, (p + "Alpha").c_str()));
}

// Needed because a base colour plus its variance can leave the valid range: 0.9 with a variance of
// 0.2 can reach 1.1, which becomes 1.
float clamp01(float v) {
    return std::min(1.f, std::max(0.f, v));
}


} // namespace

ParticleSystem::ParticleSystem() {
    // The first system of a run is seeded with 0x5eed1234, the next with 7919 more, and so on.
    // Creating systems in the same order therefore repeats the same effects from run to run.
    m_random.seed(0x5eed1234u + 7919u * g_systemsMade++);
}

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned count) {
    auto* system = new ParticleSystem();
    return autoreleasedOrNull(system, system->initWithTotalParticles(count));
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    return autoreleasedOrNull(system, system->initWithFile(plistFile));
}

bool ParticleSystem::initWithTotalParticles(unsigned count) {
    if (!Node::init()) {
        return false;
    }
    m_particles.clear();
    setTotalParticles(count);
    m_active = true;
    m_elapsed = 0.f;
    m_emitCounter = 0.f;
    return true;
}

// Resolves the name, parses the file and accepts nothing but a dictionary at the root. The folder
// of the resolved path is handed on so that read() can look for the texture beside the
// description.
bool ParticleSettings::readFile(const std::string& plistFile) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (fullPath.empty()) {
        log("ParticleSystem: cannot find \"%s\"", plistFile.c_str());
        return false;
    }
    const Value root = PlistReader::readFile(fullPath);
    if (root.getType() != Value::Type::Dict) {
        log("ParticleSystem: \"%s\" is no particle description", plistFile.c_str());
        return false;
    }
    return read(root.asValueMap(), FileUtils::directoryOf(fullPath));
}

// Fills these settings from a parsed description. A missing or non-positive maxParticles is
// refused before any field is written, so the settings are unchanged when this returns false.
bool ParticleSettings::read(const ValueMap& dict, const std::string& textureFolder) {
    int maxParticles = integer(dict, "maxParticles");
    if (maxParticles <= 0) {
        log("ParticleSystem: description without particles (maxParticles %d)", maxParticles);
        return false;
    }
    // The whole count is reserved in memory by setTotalParticles(), so the cap bounds what one
    // description can claim.
    if (maxParticles > kMaxFileParticles) {
        log("ParticleSystem: maxParticles %d is more than %d, using %d", maxParticles, kMaxFileParticles,
            kMaxFileParticles);
        maxParticles = kMaxFileParticles;
    }
    totalParticles = unsigned(maxParticles);
    angle = number(dict, "angle");
    angleVar = number(dict, "angleVariance");
    // Without a duration the system keeps emitting until stopSystem() is called.
    duration = number(dict, "duration", kDurationInfinity);
    const int blendSource = integer(dict, "blendFuncSource", kGlSrcAlpha);
    const int blendDestination = integer(dict, "blendFuncDestination", 771);
    // Additive needs a destination of kGlOne together with a source of kGlSrcAlpha or kGlOne.
    // Every other pair, including the defaults for missing keys, becomes Normal.
    blendMode = (blendDestination == kGlOne && (blendSource == kGlSrcAlpha || blendSource == kGlOne))
                    ? BlendMode::Additive
                    : BlendMode::Normal;
    startColor = colour(dict, "startColor");
    startColorVar = colour(dict, "startColorVariance");
    endColor = colour(dict, "finishColor");
    endColorVar = colour(dict, "finishColorVariance");
    startSize = number(dict, "startParticleSize");
    startSizeVar = number(dict, "startParticleSizeVariance");
    endSize = number(dict, "finishParticleSize");
    endSizeVar = number(dict, "finishParticleSizeVariance");
    // This becomes the node's own position in initWithSettings(). It is separate from
    // sourcePosition, the point in node space around which particles are born.
    position = Vec2(number(dict, "sourcePositionx"), number(dict, "sourcePositiony"));
    posVar = Vec2(number(dict, "sourcePositionVariancex"), number(dict, "sourcePositionVariancey"));
    startSpin = number(dict, "rotationStart");
    startSpinVar = number(dict, "rotationStartVariance");
    endSpin = number(dict, "rotationEnd");
    endSpinVar = number(dict, "rotationEndVariance");
    // Any emitterType other than 1 means gravity mode. The fields of both modes are read
    // regardless, and initParticle() picks the set that applies.
    mode = integer(dict, "emitterType") == 1 ? ParticleMode::Radius : ParticleMode::Gravity;
    // gravity mode
    gravity = Vec2(number(dict, "gravityx"), number(dict, "gravityy"));
    speed = number(dict, "speed");
    speedVar = number(dict, "speedVariance");
    radialAccel = number(dict, "radialAcceleration");
    radialAccelVar = number(dict, "radialAccelVariance");
    tangentialAccel = number(dict, "tangentialAcceleration");
    tangentialAccelVar = number(dict, "tangentialAccelVariance");
    {
        auto it = dict.find("rotationIsDir");
        rotationIsDir = it != dict.end() && it->second.asBool();
    }
    // radius mode
    startRadius = number(dict, "maxRadius");
    startRadiusVar = number(dict, "maxRadiusVariance");
    // The path starts at maxRadius and ends at minRadius, so with a larger maximum the particles
    // spiral inwards.
    endRadius = number(dict, "minRadius");
    endRadiusVar = number(dict, "minRadiusVariance");
    rotatePerSecond = number(dict, "rotatePerSecond");
    rotatePerSecondVar = number(dict, "rotatePerSecondVariance");
    life = number(dict, "particleLifespan");
    lifeVar = number(dict, "particleLifespanVariance");
    // The fallback keeps the system about full: 100 particles living 2 seconds give 50 per second.
    // It uses totalParticles and life, so both must be read before this line. With a life of 0 the
    // rate is 0 and update() emits nothing.
    emissionRate = number(dict, "emissionRate", life > 0.f ? float(totalParticles) / life : 0.f);
    switch (integer(dict, "positionType", 0)) {
    case 1: positionType = ParticlePositionType::Relative; break;
    case 2: positionType = ParticlePositionType::Grouped; break;
    default: positionType = ParticlePositionType::Free; break;
    }

    // Texture: by name beside the description, then as a package name.
    Texture2D* picture = nullptr;
    auto nameIt = dict.find("textureFileName");
    const std::string textureName = nameIt != dict.end() ? nameIt->second.asString() : std::string();
    if (!textureName.empty()) {
        FileUtils* files = FileUtils::getInstance();
        const std::string beside = textureFolder + textureName;
        // Folder and name are joined without a separator, so textureFolder must bring its own
        // trailing slash.
        if (!textureFolder.empty() && files->isFileExist(beside)) {
            picture = TextureCache::getInstance()->addImage(beside);
        } else if (files->isFileExist(textureName)) {
            picture = TextureCache::getInstance()->addImage(textureName);
        }
    }
    if (!picture) {
        // Effects are made by the dozen (one per burst bubble): say so once per texture name, not every time.
        static std::set<std::string> s_reported;
        // The insertion reports true just for a name not seen before. Descriptions without a
        // texture name share the empty entry, and so share one message between them.
        const bool firstTime = s_reported.insert(textureName).second;
        auto dataIt = dict.find("textureImageData");
        if (dataIt != dict.end() && !dataIt->second.asString().empty()) {
            // Embedded pictures are gzip'd PNG; the engine carries no decompressor, so use the built-in dot.
            if (firstTime) {
                log("ParticleSystem: embedded texture data is not supported; using a soft dot");
            }
        } else if (!textureName.empty() && firstTime) {
            log("ParticleSystem: texture \"%s\" not found; using a soft dot", textureName.c_str());
        }
        picture = ParticleSmoke::softDotTexture();
    }
    texture = picture;
    return true;
}

// The description is parsed into a local object first, so a file that fails to read leaves the
// system's current settings alone.
bool ParticleSystem::initWithFile(const std::string& plistFile) {
    ParticleSettings settings;
    return settings.readFile(plistFile) && initWithSettings(settings);
}

bool ParticleSystem::initWithDictionary(const ValueMap& dict, const std::string& textureFolder) {
    ParticleSettings settings;
    return settings.read(dict, textureFolder) && initWithSettings(settings);
}

// Common end of the file, dictionary and ready-made settings routes. The full copy comes after
// initWithTotalParticles() so that it replaces whatever that call left in m_settings.
bool ParticleSystem::initWithSettings(const ParticleSettings& settings) {
    if (settings.totalParticles == 0) {
        log("ParticleSystem: settings without particles");
        return false;
    }
    if (!initWithTotalParticles(settings.totalParticles)) {
        return false;
    }
    m_settings = settings;
    setPosition(settings.position);
    return true;
}

// Lowering the count drops live particles from the end of the list at once. Reserving up front
// lets particles be added up to the count without moving the list in memory.
void ParticleSystem::setTotalParticles(unsigned count) {
    m_settings.totalParticles = count;
    if (m_particles.size() > count) {
        m_particles.resize(count);
    }
    m_particles.reserve(count);
}

// Restarts emission from an empty list. The random generator is not reseeded, so the new run
// continues the stream and looks different from the previous one.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0.f;
    m_emitCounter = 0.f;
    m_particles.clear();
}

// Ends emission but leaves living particles in the list; update() goes on moving them until their
// time runs out.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_settings.duration;
    m_emitCounter = 0.f;
}

// Gives a value from -1 to 1, both ends included: a raw 0 maps to -1 and 0xffffffff to 1. Callers
// multiply it by a variance, so a variance is the largest distance to either side of the base
// value.
float ParticleSystem::random11() {
    // From the raw generator output, so the sequence does not depend on the library's distributions.
    return float(double(m_random()) / double(0xffffffffu)) * 2.f - 1.f;
}

bool ParticleSystem::addParticle() {
    if (isFull()) {
        return false;
    }
    m_particles.emplace_back();
    initParticle(m_particles.back());
    return true;
}

// Draws the random properties of a newborn particle, as base plus variance times a draw: a life of
// 2 with variance 0.5 gives 1.5 to 2.5 seconds. Adding, removing or reordering draws shifts the
// stream and changes how existing effects look.
void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::max(0.f, m_settings.life + m_settings.lifeVar * random11());
    const float ttl = p.timeToLive;
    // Turns a total change over the lifetime into a change per second: red going from 1 to 0 in 4
    // seconds gives -0.25. A lifetime of 0 gives 0 instead of a division by zero, and the next
    // update() removes such a particle.
    const float invLife = ttl > 0.f ? 1.f / ttl : 0.f;

    const ParticleSettings& s = m_settings;
    p.pos = Vec2(s.sourcePosition.x + s.posVar.x * random11(), s.sourcePosition.y + s.posVar.y * random11());
    // Remembers where the node was at birth, in the space the position type needs: world space for
    // Free, the parent's space for Relative, nothing for Grouped. computeQuad() must undo it with
    // the same choice.
    switch (m_settings.positionType) {
    case PositionType::Free: p.startPos = getNodeToWorldTransform().apply(Vec2()); break;
    case PositionType::Relative: p.startPos = m_position; break;
    case PositionType::Grouped: p.startPos = Vec2(); break;
    }

    const Color4F start(clamp01(m_settings.startColor.r + m_settings.startColorVar.r * random11()),
                        clamp01(m_settings.startColor.g + m_settings.startColorVar.g * random11()),
                        clamp01(m_settings.startColor.b + m_settings.startColorVar.b * random11()),
                        clamp01(m_settings.startColor.a + m_settings.startColorVar.a * random11()));
    const Color4F end(clamp01(m_settings.endColor.r + m_settings.endColorVar.r * random11()),
                      clamp01(m_settings.endColor.g + m_settings.endColorVar.g * random11()),
                      clamp01(m_settings.endColor.b + m_settings.endColorVar.b * random11()),
                      clamp01(m_settings.endColor.a + m_settings.endColorVar.a * random11()));
    p.color = start;
    // Both colours are clamped before the difference is taken, so the fade runs between two valid
    // colours and reaches the end colour as the life ends.
    p.deltaColor = Color4F((end.r - start.r) * invLife, (end.g - start.g) * invLife, (end.b - start.b) * invLife,
                           (end.a - start.a) * invLife);

    const float startSize = std::max(0.f, m_settings.startSize + m_settings.startSizeVar * random11());
    p.size = startSize;
    // A marker value, not a size: the particle keeps its randomly drawn start size, and no end
    // size is drawn.
    if (m_settings.endSize == kStartSizeEqualToEndSize) {
        p.deltaSize = 0.f;
    } else {
        const float endSize = std::max(0.f, m_settings.endSize + m_settings.endSizeVar * random11());
        p.deltaSize = (endSize - startSize) * invLife;
    }

    const float startSpin = m_settings.startSpin + m_settings.startSpinVar * random11();
    const float endSpin = m_settings.endSpin + m_settings.endSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * invLife;

    const float angle = degreesToRadians(m_settings.angle + m_settings.angleVar * random11());
    if (m_settings.mode == Mode::Gravity) {
        const float speed = m_settings.speed + m_settings.speedVar * random11();
        // The direction is a velocity in units per second: an angle of 90 degrees and a speed of
        // 25 give about (0, 25), straight up.
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = m_settings.radialAccel + m_settings.radialAccelVar * random11();
        p.tangentialAccel = m_settings.tangentialAccel + m_settings.tangentialAccelVar * random11();
        if (m_settings.rotationIsDir) {
            // Negated because direction angles run counter-clockwise while particle rotation is
            // drawn clockwise. A particle flying straight up gets -90, which turns a picture
            // facing right to face up. This is done once at birth, so the rotation does not follow
            // a path that bends later.
            p.rotation = -radiansToDegrees(p.dir.angle());
        }
    } else {
        const float startRadius = m_settings.startRadius + m_settings.startRadiusVar * random11();
        // The marker value keeps the circle's radius constant by reusing the start radius already
        // drawn.
        const float endRadius =
            m_settings.endRadius == kStartRadiusEqualToEndRadius ? startRadius
                                                                : m_settings.endRadius + m_settings.endRadiusVar * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * invLife;
        p.angle = angle;
        // Holds radians per second in spite of its name, since update() adds it straight to the
        // angle, which is in radians.
        p.degreesPerSecond = degreesToRadians(m_settings.rotatePerSecond + m_settings.rotatePerSecondVar * random11());
    }
}

// Emits first and moves afterwards, so a particle born in this call is already aged and moved by
// the same dt before it is drawn.
void ParticleSystem::update(float dt) {
    if (m_active) {
        if (m_settings.emissionRate > 0.f) {
            // Seconds between two births. With 50 per second this is 0.02, so a dt of 0.05 on an
            // empty counter emits two particles and carries 0.01 over to the next frame.
            const float rate = 1.f / m_settings.emissionRate;
            // Time is not saved up while the system is full; otherwise a burst would follow as
            // soon as places came free.
            if (!isFull()) {
                m_emitCounter += dt;
            }
            while (!isFull() && m_emitCounter > rate) {
                addParticle();
                m_emitCounter -= rate;
            }
        }
        m_elapsed += dt;
        if (m_settings.duration != kDurationInfinity && m_settings.duration < m_elapsed) {
            stopSystem();
        }
    }

    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // The last particle fills the gap, which makes removal cheap but does not keep the
            // list in birth order. The index stays put so that the moved particle also gets its
            // step in this pass.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        if (m_settings.mode == Mode::Gravity) {
            // Radial and tangential pull are measured from the node's origin, not from
            // sourcePosition. At (3, 4) the outward direction is (0.6, 0.8) and the tangential one
            // (-0.8, 0.6), a quarter turn counter-clockwise.
            Vec2 radial = p.pos.normalized();
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            radial *= p.radialAccel;
            // The velocity is changed before it is used for the move, so an acceleration takes
            // effect within the same step.
            p.dir += (radial + tangential + m_settings.gravity) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is computed afresh from angle and radius, which discards the spawn
            // point drawn at birth. Both terms are negative, so an angle of 0 lies to the left of
            // the source.
            p.pos = m_settings.sourcePosition + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // The size is held at 0 because a negative one would turn the quad inside out.
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Waits until emission has stopped and the last particle is gone. A system that is still
    // active is not removed merely because its list is empty for a moment.
    if (!m_active && m_particles.empty() && m_settings.autoRemoveOnFinish && m_parent) {
        unscheduleUpdate();
        // The parent may hold the only reference; keep this system alive until the frame ends.
        retain();
        autorelease();
        removeFromParentAndCleanup(true);
    }
}

// Quad of a single particle by index, using the system's displayed colour and opacity. An index
// past the end returns false and leaves out untouched. The inverse transform is computed on each
// call, whereas draw() computes it once for all particles.
bool ParticleSystem::computeQuad(std::size_t index, const AffineTransform& nodeToWorld, Vertex out[4]) const {
    if (index >= m_particles.size()) {
        return false;
    }
    computeQuad(m_particles[index], nodeToWorld, nodeToWorld.inverse(), getDisplayedColor(), getDisplayedOpacity(), out);
    return true;
}

void ParticleSystem::computeQuad(const Particle& p, const AffineTransform& nodeToWorld,
                                 const AffineTransform& worldToNode, const Color3B& tint, std::uint8_t opacity,
                                 Vertex out[4]) const {
    Vec2 centre = p.pos;
    switch (m_settings.positionType) {
    // Maps the birth place back into the node's present space, so the particle stays put in the
    // world as the node moves on. If an unrotated, unscaled node went from x 100 to x 130, the
    // offset is -30.
    case PositionType::Free: centre += worldToNode.apply(p.startPos); break;
    // Cancels the node's own movement since the birth, while movement of its parent still carries
    // the particle along.
    case PositionType::Relative: centre += p.startPos - m_position; break;
    case PositionType::Grouped: break;
    }
    const float half = p.size * 0.5f;
    const float radians = degreesToRadians(p.rotation);
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    const Vec2 corners[4] = {Vec2(-half, -half), Vec2(half, -half), Vec2(half, half), Vec2(-half, half)};
    const float u[4] = {0.f, 1.f, 1.f, 0.f};
    // The lower corners get v = 1 and the upper ones v = 0, as the picture's first row is at the
    // top.
    const float v[4] = {1.f, 1.f, 0.f, 0.f};
    Color4B color = p.color.toColor4B();
    // The product is formed in unsigned so that it does not overflow a byte before the division:
    // 200 tinted by 128 gives 25600 / 255, cut down to 100.
    color.r = std::uint8_t(unsigned(color.r) * tint.r / 255u);
    color.g = std::uint8_t(unsigned(color.g) * tint.g / 255u);
    color.b = std::uint8_t(unsigned(color.b) * tint.b / 255u);
    color.a = std::uint8_t(unsigned(color.a) * opacity / 255u);
    for (int i = 0; i < 4; ++i) {
        // Clockwise spin, as node rotation.
        const Vec2 turned(corners[i].x * cs + corners[i].y * sn, -corners[i].x * sn + corners[i].y * cs);
        out[i].position = nodeToWorld.apply(centre + turned);
        out[i].u = u[i];
        out[i].v = v[i];
        out[i].color = color;
    }
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Starts the calls to update(); without it nothing would be emitted or moved.
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    Node::onExit();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_particles.empty()) {
        return;
    }
    const AffineTransform worldToNode = nodeToWorld.inverse();
    Vertex quad[4];
    for (const Particle& particle : m_particles) {
        if (particle.size <= 0.f) {
            continue;
        }
        computeQuad(particle, nodeToWorld, worldToNode, m_displayedColor, m_displayedOpacity, quad);
        // All four corners share one colour, so testing the first is enough to skip an invisible
        // particle.
        if (quad[0].color.a > 0) {
            renderer.drawQuad(m_settings.texture.get(), quad, m_settings.blendMode);
        }
    }
}

// ---- ParticleSystemQuad --------------------------------------------------------------------------------------------

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new ParticleSystemQuad();
    return autoreleasedOrNull(system, system->initWithFile(plistFile));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(unsigned count) {
    auto* system = new ParticleSystemQuad();
    return autoreleasedOrNull(system, system->initWithTotalParticles(count));
}

// Takes settings that are already parsed, so many systems can be made from one read of a
// description.
ParticleSystemQuad* ParticleSystemQuad::createWithSettings(const ParticleSettings& settings) {
    auto* system = new ParticleSystemQuad();
    return autoreleasedOrNull(system, system->initWithSettings(settings));
}

// ---- ParticleSmoke -------------------------------------------------------------------------------------------------

ParticleSmoke* ParticleSmoke::create() {
    return createWithTotalParticles(200);
}

ParticleSmoke* ParticleSmoke::createWithTotalParticles(unsigned count) {
    auto* system = new ParticleSmoke();
    return autoreleasedOrNull(system, system->initWithTotalParticles(count));
}

// The base set-up must come first because it stores totalParticles, from which the emission rate
// below is derived.
bool ParticleSmoke::initWithTotalParticles(unsigned count) {
    if (!ParticleSystemQuad::initWithTotalParticles(count)) {
        return false;
    }
    m_settings.duration = kDurationInfinity;
    m_settings.mode = Mode::Gravity;
    m_settings.gravity = Vec2();
    m_settings.angle = 90.f;
    m_settings.angleVar = 10.f;
    m_settings.speed = 25.f;
    m_settings.speedVar = 10.f;
    m_settings.posVar = Vec2(20.f, 0.f);
    m_settings.life = 4.f;
    m_settings.lifeVar = 1.f;
    m_settings.startSize = 60.f;
    m_settings.startSizeVar = 10.f;
    m_settings.endSize = kStartSizeEqualToEndSize;
    // With the default 200 particles and a life of 4 seconds this is 50 births per second.
    m_settings.emissionRate = float(m_settings.totalParticles) / m_settings.life;
    m_settings.startColor = Color4F(0.8f, 0.8f, 0.8f, 1.f);
    m_settings.startColorVar = Color4F(0.02f, 0.02f, 0.02f, 0.f);
    // Alpha is 1 at both ends with no variance, so the smoke darkens from grey to black without
    // becoming transparent.
    m_settings.endColor = Color4F(0.f, 0.f, 0.f, 1.f);
    m_settings.endColorVar = Color4F(0.f, 0.f, 0.f, 0.f);
    m_settings.blendMode = BlendMode::Normal;
    m_settings.texture = softDotTexture();
    return true;
}

// Returns a white 32 by 32 dot with soft edges. It is built on the first request and then found in
// the texture cache under a fixed key, so all systems that need it share one texture.
Texture2D* ParticleSmoke::softDotTexture() {
    static const char* const kKey = "particle:soft-dot";
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* cached = cache->getTextureForKey(kKey)) {
        return cached;
    }
    constexpr int kSide = 32;
    std::vector<std::uint8_t> pixels(std::size_t(kSide) * kSide * 4u);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Measured from the pixel's centre and scaled so that the picture's edge is at 1:
            // column 0 gives about -0.97 and column 15 about -0.03. The half-pixel offset keeps
            // the dot symmetrical.
            const float dx = (float(x) + 0.5f - kSide * 0.5f) / (kSide * 0.5f);
            const float dy = (float(y) + 0.5f - kSide * 0.5f) / (kSide * 0.5f);
            const float fall = std::max(0.f, 1.f - std::sqrt(dx * dx + dy * dy));
            std::uint8_t* px = &pixels[(std::size_t(y) * kSide + std::size_t(x)) * 4u];
            px[0] = px[1] = px[2] = 255;
            // Squaring makes the edge softer: halfway out the falloff is 0.5, which gives an alpha
            // of 64 rather than 128. Beyond the inscribed circle it is 0. The colour stays white
            // so that the particle's colour decides the tint.
            px[3] = std::uint8_t(std::lround(255.f * fall * fall));
        }
    }
    Texture2D* texture = Texture2D::createWithPixels(kKey, kSide, kSide, std::move(pixels));
    cache->addTexture(kKey, texture);
    return texture;
}

} // namespace engine
