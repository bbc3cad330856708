#pragma once

#include <cstdint>
#include <map>
#include <memory>

namespace engine {
class ParticleSystem;
}

typedef int32_t ParticleType;
enum : int32_t {
    PARTICLE_NONE = 0,
    PARTICLE_BUBBLE = 1,
    PARTICLE_BUBBLE_BURST = 2,
    PARTICLE_STARS = 3,
    PARTICLE_ICE_BREAK = 4,
    PARTICLE_ENTER_GAME = 5,
    PARTICLE_EXPLODING_RING = 6,
    PARTICLE_STARLINE = 7,
    PARTICLE_POISON_GAS = 8,
};

// Makes the game's particle effects by type; each call builds a new system. A landing can burst hundreds of
// bubbles in one frame, so each description file is read once, the first time its effect is asked for, and every
// later system is a copy of what it said.
class ParticleManager {
public:
    static ParticleManager* shareParticleManager();
    virtual ~ParticleManager();

    // A new autoreleased system ready to be placed and added to a parent in this frame; null for a type without
    // an effect or when its description file cannot be loaded.
    engine::ParticleSystem* particleWithType(ParticleType type);

protected:
    ParticleManager() = default;

private:
    struct Effect;
    // The effect of a file-described type, read on first use; null for other types and unreadable files.
    const Effect* effectOf(ParticleType type);

    std::map<ParticleType, std::unique_ptr<Effect>> m_effects;
};

inline ParticleManager* shareParticleManager() { return ParticleManager::shareParticleManager(); }
