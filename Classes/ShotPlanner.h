#pragma once

#include "BubbleBoard.h"

class GameLayer;

// A shot chosen by the robot: where to lift the finger, and the cell it expects the shot to land in ((-1, -1)
// when it found no aim that lands).
struct tagShotPlan {
    engine::Vec2 release;
    int row = -1;
    int col = -1;
};

// Chooses the next shot on a live level. Every aim from 30 to 150 degrees is flown in the shot predictor; the
// aims fall into runs that land in the same cell, and each cell is scored by what a bubble of the shooter's
// colour would do there: the group it bursts, what falls, the top row it opens, the specials it wakes, how near
// it brings the board to the danger line. The release is the middle of the widest run into the best cell, so a
// small error in the guess still lands where it was meant to.
class ShotPlanner {
public:
    // Reads the layer as it stands; the shot will be fired `framesUntilFire` frames of `dt` seconds later.
    ShotPlanner(const GameLayer& layer, int framesUntilFire, float dt);

    tagShotPlan choose() const;

private:
    // What landing the shooter's bubble in (row, col) is worth.
    float value(int row, int col) const;

    BubbleBoard m_board;
    float m_fSinkSpeed;
    engine::Vec2 m_ptAttract;
    float m_fDt;
    int m_dColour;
    int m_dNextColour;
};
