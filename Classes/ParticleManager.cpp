#include "ParticleManager.h"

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

const FileEffect kFileEffects[] = {
    {PARTICLE_BUBBLE_BURST, "ParticleEffects/bubble_burst.plist", "ParticleEffects/bubble_burst.png", 0.05f, 0.5f},
    {PARTICLE_STARS, "ParticleEffects/stars.plist", "ParticleEffects/stars.png", 0.5f, 1.0f},
    {PARTICLE_ICE_BREAK, "ParticleEffects/ice_break.plist", "ParticleEffects/ice_break.png", 0.5f, 1.0f},
    {PARTICLE_ENTER_GAME, "ParticleEffects/enter_game.plist", "ParticleEffects/enter_game.png", 0.5f, 1.0f},
    {PARTICLE_EXPLODING_RING, "ParticleEffects/ExplodingRing.plist", "ParticleEffects/fire.png", -1.0f, -1.0f},
    {PARTICLE_STARLINE, "ParticleEffects/starline.plist", "ParticleEffects/starline.png", -1.0f, -1.0f},
    {PARTICLE_POISON_GAS, "ParticleEffects/poisongas.plist", "ParticleEffects/poisongas.png", -1.0f, -1.0f},
};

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

ParticleManager* ParticleManager::shareParticleManager()
{
    static ParticleManager* s_instance = new ParticleManager();
    return s_instance;
}

engine::ParticleSystem* ParticleManager::particleWithType(ParticleType type)
{
    if (type == PARTICLE_BUBBLE) return risingBubbles();
    for (const FileEffect& effect : kFileEffects) {
        if (effect.type != type) continue;
        engine::ParticleSystem* system = engine::ParticleSystemQuad::create(effect.plist);
        if (!system) return nullptr;
        // The picture named inside the description is not used: each effect has its own.
        system->setTexture(engine::TextureCache::getInstance()->addImage(effect.texture));
        system->setBlendAdditive(true);
        if (effect.duration >= 0.0f) system->setDuration(effect.duration);
        if (effect.life >= 0.0f) system->setLife(effect.life);
        system->setAutoRemoveOnFinish(true);
        return system;
    }
    return nullptr;
}
