#pragma once

#include "BubbleBoard.h"

#include <vector>

// Where a shot comes to rest, worked out from the board instead of flown: a straight shot keeps its launch speed
// and bounces off the side walls, a pulled shot is drawn frame by frame toward a swirl's free cell, and the board
// sinks meanwhile. The first bubble the shot touches decides the cell by the board's own landing rule; a shot
// that reaches the ceiling untouched takes the nearest free cell of the top row. It is a guess made quickly for
// many aims; only the physics world says where a shot really lands.
class ShotPredictor {
public:
    // `board` as it stands on the frame the shot is fired (its scroll that of that frame), sinking at
    // `sinkSpeed` points per second (negative downward). `attract` is where a swirl pulls the shot, (-1, -1)
    // for a straight shot. `dt` is the frame time in seconds.
    ShotPredictor(const BubbleBoard& board, float sinkSpeed, const engine::Vec2& attract, float dt);

    // The cell a shot launched with `aim` lands in; false when it would leave the screen or touch nothing it can
    // land by.
    bool landing(const tagAim& aim, int& outRow, int& outCol) const;

    // True when the shot is pulled by a swirl.
    bool pulled() const { return m_bPulled; }

private:
    // A bubble the shot can touch: its cell and its centre with the board unscrolled.
    struct Target {
        int row;
        int col;
        engine::Vec2 centre;
    };
    // The first touch found: the bubble, the frame step in which the game records it, and when it happens.
    struct Touch {
        int target = -1;
        int step = 0;
        float time = 0.0f;
    };

    // Looks for a touch while the shot moves from `from` at `velocity` (points per second) for `length`
    // seconds starting at `start`; keeps it in `best` when it comes before what `best` holds.
    void findTouch(const engine::Vec2& from, const engine::Vec2& velocity, float start, float length,
                   Touch& best) const;
    bool landOn(const Touch& touch, const engine::Vec2& snapPoint, int& outRow, int& outCol) const;
    // The landing of a shot that passed the ceiling's line in frame step `step`, from where it stood before.
    bool ceilingLanding(const engine::Vec2& from, int step, int& outRow, int& outCol) const;
    bool straightLanding(const engine::Vec2& velocity, int& outRow, int& outCol) const;
    bool pulledLanding(const engine::Vec2& velocity, int& outRow, int& outCol) const;

    BubbleBoard m_board;
    float m_fFireOffset;
    float m_fSinkSpeed;
    engine::Vec2 m_ptAttract;
    float m_fDt;
    bool m_bPulled;
    // Height of the ceiling row's centres on the frame of firing.
    float m_fCeiling;
    std::vector<Target> m_vecTargets;
};
