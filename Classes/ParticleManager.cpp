/*
 * Builds particle systems on request from two sources: one effect is set up entirely in code, and
 * the others come from a table that pairs a type with a description file, a picture and optional
 * timing overrides. A request for a table type goes through a per-type cache, which reads and
 * adjusts the description on first use. Later requests copy the cached settings into a new system
 * and give it its picture. Failed reads are cached too, so they keep giving null.
 */
#include "ParticleManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"

namespace {

struct FileEffect {
    ParticleType type;
    const char* plist;
    const char* texture;
    float duration; // negative: as in the file
    float life;     // negative: as in the file
};

// The lookup takes the first row whose type matches, so a type needs one row only. A type without
// a row gives null, unless it is built in code as PARTICLE_BUBBLE is.
const FileEffect kFileEffects[] = {
    {PARTICLE_BUBBLE_BURST, "ParticleEffects/bubble_burst.plist", "ParticleEffects/bubble_burst.png", 0.05f, 0.5f},
    {PARTICLE_STARS, "ParticleEffects/stars.plist", "ParticleEffects/stars.png", 0.5f, 1.0f},
    {PARTICLE_ICE_BREAK, "ParticleEffects/ice_break.plist", "ParticleEffects/ice_break.png", 0.5f, 1.0f},
    {PARTICLE_ENTER_GAME, "ParticleEffects/enter_game.plist", "ParticleEffects/enter_game.png", 0.5f, 1.0f},
    {PARTICLE_EXPLODING_RING, "ParticleEffects/ExplodingRing.plist", "ParticleEffects/fire.png", -1.0f, -1.0f},
    {PARTICLE_STARLINE, "ParticleEffects/starline.plist", "ParticleEffects/starline.png", -1.0f, -1.0f},
    {PARTICLE_POISON_GAS, "ParticleEffects/poisongas.plist", "ParticleEffects/poisongas.png", -1.0f, -1.0f},
};

// Uses no description file and bypasses the cache, so every setting is applied again on each call.
engine::ParticleSystem* risingBubbles()
{
    engine::ParticleSystem* system = engine::ParticleSmoke::create();
    if (!system) return nullptr;
    system->setTexture(engine::TextureCache::getInstance()->addImage("ParticleEffects/bubble.png"));
    system->setTotalParticles(5);
    system->setStartSize(75.0f);
    system->setLife(15.0f);
    system->setLifeVar(10.0f);
    system->setStartSizeVar(50.0f);
    system->setAngle(90.0f);
    system->setAngleVar(360.0f);
    system->setDuration(-1.0f);
    system->setGravity(engine::Vec2(0.0f, 10.0f));
    system->setStartColor(engine::Color4F(1.0f, 1.0f, 1.0f, 1.0f));
    system->setEndColor(engine::Color4F(1.0f, 1.0f, 1.0f, 1.0f));
    system->setStartColorVar(engine::Color4F(0.3f, 0.3f, 0.3f, 0.0f));
    system->setEndColorVar(engine::Color4F(0.3f, 0.3f, 0.3f, 0.0f));
    return system;
}

} // namespace

// An effect as its description file says, with the game's own settings on top; `texture` names its picture.
struct ParticleManager::Effect {
    engine::ParticleSettings settings;
    std::string texture;
    // Stays false after a failed read; the entry is kept, so the file is not tried again.
    bool readable = false;
};

ParticleManager::~ParticleManager() = default;

ParticleManager* ParticleManager::shareParticleManager()
{
    static ParticleManager* s_instance = new ParticleManager();
    return s_instance;
}

// The pointer stays owned by m_effects, whose entries are neither replaced nor erased here.
const ParticleManager::Effect* ParticleManager::effectOf(ParticleType type)
{
    for (const FileEffect& file : kFileEffects) {
        if (file.type != type) continue;
        auto known = m_effects.find(type);
        if (known != m_effects.end()) return known->second->readable ? known->second.get() : nullptr;
        // Stored before the read, so that a failure is remembered as well.
        Effect& effect = *(m_effects[type] = std::make_unique<Effect>());
        effect.readable = effect.settings.readFile(file.plist);
        if (!effect.readable) return nullptr;
        engine::ParticleSettings& settings = effect.settings;
        settings.blendMode = engine::BlendMode::Additive;
        // Zero would count as an override; only negative values keep the file's own.
        // PARTICLE_BUBBLE_BURST gets 0.05 here, while PARTICLE_STARLINE, with -1, keeps what its
        // file says.
        if (file.duration >= 0.0f) settings.duration = file.duration;
        if (file.life >= 0.0f) settings.life = file.life;
        settings.autoRemoveOnFinish = true;
        // The picture named inside the description is not used: each effect has its own. Its full path finds it in
        // the texture cache without asking the file system again.
        const std::string path = engine::FileUtils::getInstance()->fullPathForFilename(file.texture);
        effect.texture = path.empty() ? file.texture : path;
        return &effect;
    }
    return nullptr;
}

engine::ParticleSystem* ParticleManager::particleWithType(ParticleType type)
{
    // Must come before the lookup: this type has no table row, so effectOf would return null for
    // it.
    if (type == PARTICLE_BUBBLE) return risingBubbles();
    const Effect* effect = effectOf(type);
    if (!effect) return nullptr;
    engine::ParticleSystem* system = engine::ParticleSystemQuad::createWithSettings(effect->settings);
    if (system) system->setTexture(engine::TextureCache::getInstance()->addImage(effect->texture));
    return system;
}
