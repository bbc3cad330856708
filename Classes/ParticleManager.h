#pragma once

#include <cstdint>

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

// Makes the game's particle effects by type. It keeps nothing: each call builds a new system.
class ParticleManager {
public:
    static ParticleManager* shareParticleManager();
    virtual ~ParticleManager() = default;

    // A new autoreleased system ready to be placed and added to a parent in this frame; null for a type without
    // an effect or when its description file cannot be loaded.
    engine::ParticleSystem* particleWithType(ParticleType type);

protected:
    ParticleManager() = default;
};

inline ParticleManager* shareParticleManager() { return ParticleManager::shareParticleManager(); }
