#pragma once

#include "BubbleDefine.h"

class GameLayer;

// The rows of a level's board far above the screen, left out of the physics world until the screen or a shot
// comes near them, so that each step pays only for bubbles something can meet. Every board body is its own awake
// island to Box2D, and a tall board holds many more of them above the screen than on it.
//
// A sleeping row's bodies are disabled and its sprites hidden. While they sleep, the row is carried down the way
// Box2D carries an awake kinematic body, the same sums in the same order, so a row that wakes stands exactly where
// stepping it all along would have put it, turned as far: shots then meet the same bubbles at the same places.
// Rows sleep only once, when the board is built; a row that woke stays awake.
class SleepingRows {
public:
    explicit SleepingRows(GameLayer& layer);

    // Puts every row from the first one centred at or above `line` (points) up to the ceiling row to sleep, all
    // but the scroll's reference body. Nothing sleeps without that body.
    void sleepFrom(float line);
    // Wakes, lowest first, every sleeping row centred below `line` (points).
    void wakeBelow(float line);
    // Wakes `row` and every sleeping row below it: a body is about to be made there.
    void wakeUpTo(int row);
    // Carries the sleeping rows through one world step of `dt` seconds at the board's velocity. Called right
    // before the world steps.
    void step(float dt);

    // The lowest sleeping row: every row below it is awake. MAX_ROW when none sleeps.
    int firstSleepingRow() const { return m_dFirstRow; }

private:
    void wake(int row);

    GameLayer& m_layer;
    int m_dFirstRow;
    int m_dCeilingRow;
    // Where the bodies of each sleeping row stand by now (metres; a row's bodies share their height), and how far
    // each sleeping body is turned (radians; only swirls turn).
    float m_arrY[MAX_ROW];
    float m_arrAngle[MAX_ROW][MAX_COL];
};
