#pragma once

#include <cstdint>
#include <vector>

// Board dimensions: 60 rows of 8 cells, row 0 nearest the shooter. The level's top row is MaxCol and the ceiling
// row right above it, so a level may use rows 0 to 58.
constexpr int MAX_ROW = 60;
constexpr int MAX_COL = 8;
constexpr int MAX_LEVEL_ROW = MAX_ROW - 2;

// Scene points per physics metre.
constexpr float PTM_RATIO = 32.0f;

// A bubble's radius in points, and the line its lower edge must stay at or above (the level is lost below it).
constexpr float BUBBLE_RADIUS = 27.5f;
constexpr float DANGER_LINE = 250.0f;

// The shooter, in scene points: every shot, the sight line and the aim angle start here.
constexpr float SHOOTER_X = 250.0f;
constexpr float SHOOTER_Y = 170.0f;
// A shot's density (kg per square metre over its circle), and the swirl's pull on it: newtons at the start,
// and what the pull grows by every frame.
constexpr float SHOT_DENSITY = 1.0f;
constexpr float ATTRACT_FORCE_START = 4000.0f;
constexpr float ATTRACT_FORCE_STEP = 100.0f;
// Falling animals score and leave once their centre is below this height.
constexpr float CATCH_LINE = 30.0f;

// Flag values of a cell.
enum BubbleFlag {
    BUBBLE_BIRD = 0,
    BUBBLE_DOLPHIN = 1,
    BUBBLE_DUCK = 2,
    BUBBLE_CROCODILE = 3,
    BUBBLE_RABBIT = 4,
    BUBBLE_PIG = 5,
    BUBBLE_POISON = 6,
    BUBBLE_BOMB = 7,
    BUBBLE_SWIRL = 8,
    BUBBLE_SHELL = 9,
    BUBBLE_FROZEN_THORN = 10,
    BUBBLE_COBWEB = 11,
    BUBBLE_FROZEN_BALL = 12,
    BUBBLE_FROZEN_RUPTURE = 13,
    BUBBLE_CEILING = 18,
};

inline bool isColorFlag(int flag) { return flag >= BUBBLE_BIRD && flag <= BUBBLE_PIG; }

// One cell of the board. On the board itself row and col stay -1; copies kept in lists carry them.
struct tagBubble {
    int32_t row = -1;
    int32_t col = -1;
    std::vector<int32_t> flags;
    int16_t poisoned = 0;
    uint8_t poisonCount = 0;
    uint8_t frozen = 0;

    bool isOccupied() const { return !flags.empty(); }
};

struct tagPoisonBall {
    int32_t row = -1;
    int32_t col = -1;
    uint8_t triggered = 0;
    int32_t triggerCount = 0;
};

struct tagBomb {
    int32_t row = -1;
    int32_t col = -1;
    uint8_t armed = 0;
    int32_t countdown = 9;
};

struct tagSwirl {
    int32_t row = -1;
    int32_t col = -1;
    int32_t reserved = 0;
    uint8_t full = 0;
};

struct tagFrozen {
    int32_t row = -1;
    int32_t col = -1;
    uint8_t triggered = 0;
    int16_t active = 1;
};

struct tagCobWeb {
    int32_t row = -1;
    int32_t col = -1;
    uint8_t triggered = 0;
    uint8_t busy = 0;
};

// One loss of points from a poisoned cell; the layer keeps them in a list, newest first, until it goes.
struct tagPoisonHit {
    int32_t row = -1;
    int32_t col = -1;
    int32_t damage = 0;
    tagPoisonHit* next = nullptr;
};

// A cell handed to a delayed rule (a blast, a spider's meal).
struct tagRowCol {
    int32_t row = -1;
    int32_t col = -1;
};

// How a release point aims a shot: the angle from the rightward horizontal (radians, 0 to pi) and the launch
// velocity in points per second.
struct tagAim {
    float angle = 0.0f;
    float velX = 0.0f;
    float velY = 0.0f;
};
