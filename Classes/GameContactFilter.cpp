#include "GameContactFilter.h"

#include <box2d/b2_fixture.h>

bool GameContactFilter::groupsCollide(int a, int b)
{
    switch (a) {
    case GROUP_WALL:
        return true;
    case GROUP_BOARD:
        return b != GROUP_FALLING && b != GROUP_SHOT_PULLED;
    case GROUP_BOARD_LONE:
        return b != GROUP_FALLING;
    case GROUP_FALLING:
        // Falling animals only bounce off the side walls.
        return b == GROUP_WALL || b < 0 || b > GROUP_SHOT_PULLED;
    case GROUP_SHOT:
        return b != GROUP_FALLING;
    case GROUP_SHOT_PULLED:
        // A pulled shot slips through ordinary bubbles toward the swirl.
        return b != GROUP_BOARD && b != GROUP_FALLING;
    default:
        return true;
    }
}

bool GameContactFilter::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    return groupsCollide(fixtureA->GetFilterData().groupIndex, fixtureB->GetFilterData().groupIndex);
}
