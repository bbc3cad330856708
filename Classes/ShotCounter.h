#pragma once

#include "engine/Node.h"

class Number;

namespace engine {
class Sprite;
}

// The shots a level still has, beside the shooter: a bubble, the power-ups' count pill and the count in the
// game's digits. With few shots left it turns red and beats, so the end is seen coming from the board.
class ShotCounter : public engine::Node {
public:
    // At this many shots left and fewer the counter warns.
    static constexpr int kWarningShots = 5;

    static ShotCounter* create();
    bool init() override;

    // Shows `shots` (0 or more); the warning comes and goes with it.
    void setShots(int shots);
    int getShots() const { return m_dShots; }
    bool isWarning() const { return m_bWarning; }

private:
    engine::Sprite* m_pPill = nullptr;
    engine::Sprite* m_pBubble = nullptr;
    Number* m_pCount = nullptr;
    int m_dShots = -1;
    bool m_bWarning = false;
};
