#pragma once

#include <box2d/b2_world_callbacks.h>

#include <cstdint>

// Fixture groups (the filter's group index) of the level's bodies.
enum BodyGroup : int16_t {
    GROUP_WALL = 0,
    GROUP_BOARD = 1,       // a board bubble made from two or more flags
    GROUP_BOARD_LONE = 2,  // a board bubble made from fewer than two flags (lone special, ceiling)
    GROUP_FALLING = 3,
    GROUP_SHOT = 4,
    GROUP_SHOT_PULLED = 5, // the shot while a swirl pulls it
};

// Decides by group alone which fixtures touch; category and mask bits are not looked at.
class GameContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;

    // The table behind `ShouldCollide`, by group numbers.
    static bool groupsCollide(int a, int b);
};
