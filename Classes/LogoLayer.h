#pragma once

#include "engine/Layer.h"

namespace engine {
class Scene;
class Sprite;
}

// The first scene of every run: loads every sprite sheet and the player's inventory while it is built, plays the
// studio logo and moves on without a transition.
class LogoLayer : public engine::Layer {
public:
    static engine::Scene* scene();
    static LogoLayer* create();

    bool init() override;
    void onEnter() override;

    // Loads the game's sheets; also used when a run starts straight in a level. Always true.
    static bool LoadResource();
    // Reads the inventory from the database, setting it up on the first run.
    static bool initUserData();
    // End of the logo: on to the next screen.
    void actionFinished();

    engine::Sprite* m_pLogoSprite;

protected:
    LogoLayer();
    ~LogoLayer() override;
};
