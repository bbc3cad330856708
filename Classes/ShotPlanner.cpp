#include "ShotPlanner.h"

#include "BubbleSprite.h"
#include "GameLayer.h"
#include "ShotPredictor.h"
#include "VisibleRect.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// Aims are tried every quarter of a degree; a pulled shot costs a frame-by-frame flight, and the pull evens out
// the aim anyway, so it is tried every degree.
constexpr float kStepDegrees = 0.25f;
constexpr float kPulledStepDegrees = 1.0f;
constexpr float kFirstDegrees = 30.0f;
constexpr float kLastDegrees = 150.0f;
// The finger goes down along the aim as far as the screen allows, so the sight line reaches out to the board the
// way a player's would; never higher than this, where the pause button is.
constexpr float kReleaseMargin = 5.0f;
constexpr float kHighestRelease = 850.0f;
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
// Below this margin (points above the danger line) every bubble added under the board counts against a shot.
constexpr float kTightMargin = 150.0f;

// The weights of a landing, tuned on the shipped levels.
constexpr float kPerBurst = 10.0f;
constexpr float kPerDrop = 12.0f;
constexpr float kPerTopCell = 6.0f;
constexpr float kPerSameNeighbour = 6.0f;
constexpr float kPerNextNeighbour = 1.0f;
constexpr float kPerOtherNeighbour = -1.5f;
constexpr float kBelowTheBoard = -3.0f;
constexpr float kArmsBomb = 4.0f;
constexpr float kWakesSpider = 1.0f;
constexpr float kPoisoned = -2.0f;
constexpr float kClosesSwirl = 5.0f;
constexpr float kPerMarginLost = -0.2f;
constexpr float kAboveTheTopRow = -100.0f;
constexpr float kPerRow = 0.3f;
// A wide run of aims into a cell forgives a small error in the guess.
constexpr float kPerRunAim = 0.5f;
constexpr int kRunAimsThatCount = 8;

// One run of neighbouring aims that land in the same cell.
struct Run {
    int row;
    int col;
    int first;
    int count;
};

// A point on the aim at `radians` from the shooter, inside the screen and below the pause button.
engine::Vec2 releaseAlong(float radians)
{
    const float dx = std::cos(radians);
    const float dy = std::sin(radians);
    float reach = (kHighestRelease - SHOOTER_Y) / dy;
    if (dx > 0.0f) reach = std::min(reach, (VisibleRect::rightBottom().x - kReleaseMargin - SHOOTER_X) / dx);
    if (dx < 0.0f) reach = std::min(reach, (VisibleRect::leftBottom().x + kReleaseMargin - SHOOTER_X) / dx);
    return engine::Vec2(SHOOTER_X + reach * dx, SHOOTER_Y + reach * dy);
}

template <class Record>
const Record* recordAt(const std::vector<Record>& records, int row, int col)
{
    for (const Record& rec : records)
        if (rec.row == row && rec.col == col) return &rec;
    return nullptr;
}

} // namespace

ShotPlanner::ShotPlanner(const GameLayer& layer, int framesUntilFire, float dt)
    : m_board(layer), m_fSinkSpeed(layer.boardVelocity() * PTM_RATIO), m_ptAttract(-1.0f, -1.0f), m_fDt(dt),
      m_dColour(layer.m_pCurSprite ? layer.m_pCurSprite->getSpriteFlag() : -1),
      m_dNextColour(layer.m_pNextSprite ? layer.m_pNextSprite->getSpriteFlag() : -1)
{
    // The board goes on sinking until the shot leaves the shooter.
    m_board.m_fOffsetY += m_fSinkSpeed * static_cast<float>(framesUntilFire) * dt;
    if (layer.judgeExistNoFullSwirlInCurScreen()) {
        const tagRowCol pull = layer.attractedCell();
        if (pull.row >= 0) m_ptAttract = m_board.calcCircleCenter(pull.row, pull.col);
    }
}

tagShotPlan ShotPlanner::choose() const
{
    tagShotPlan plan;
    if (m_dColour < 0) return plan;
    const ShotPredictor predictor(m_board, m_fSinkSpeed, m_ptAttract, m_fDt);
    const float step = predictor.pulled() ? kPulledStepDegrees : kStepDegrees;
    const int aims = static_cast<int>(std::lround((kLastDegrees - kFirstDegrees) / step)) + 1;

    std::vector<engine::Vec2> releases;
    std::vector<Run> runs;
    for (int i = 0; i < aims; ++i) {
        const float radians = (kFirstDegrees + step * static_cast<float>(i)) * kRadiansPerDegree;
        const engine::Vec2 release = releaseAlong(radians);
        releases.push_back(release);
        const tagAim aim = GameLayer::aimAt(release);
        int row = -1, col = -1;
        if (!GameLayer::firesAt(aim.angle) || !predictor.landing(aim, row, col)) row = col = -1;
        if (!runs.empty() && runs.back().row == row && runs.back().col == col) {
            ++runs.back().count;
        } else {
            runs.push_back({row, col, i, 1});
        }
    }

    // The widest run into each cell, then the best cell.
    std::map<std::pair<int, int>, Run> widest;
    for (const Run& run : runs) {
        if (run.row < 0) continue;
        auto found = widest.find({run.row, run.col});
        if (found == widest.end() || run.count > found->second.count) widest[{run.row, run.col}] = run;
    }
    float best = 0.0f;
    const Run* chosen = nullptr;
    for (const auto& entry : widest) {
        const Run& run = entry.second;
        const float score =
            value(run.row, run.col) + kPerRunAim * static_cast<float>(std::min(run.count, kRunAimsThatCount));
        if (!chosen || score > best) {
            best = score;
            chosen = &run;
        }
    }
    if (!chosen) {
        // Nothing lands anywhere: fire straight up and let the game decide.
        plan.release = releases[releases.size() / 2];
        return plan;
    }
    plan.release = releases[static_cast<std::size_t>(chosen->first + chosen->count / 2)];
    plan.row = chosen->row;
    plan.col = chosen->col;
    return plan;
}

float ShotPlanner::value(int row, int col) const
{
    BubbleBoard trial = m_board;
    tagBubble& cell = trial.m_arrBubble[row][col];
    cell.flags = {m_dColour, BUBBLE_SHELL};
    cell.frozen = 0;

    float worth = 0.0f;
    int same = 0, next = 0, others = 0;
    for (int slot = 0; slot < 6; ++slot) {
        int r, c;
        if (!BubbleBoard::getNeighbour(row, col, slot, BubbleBoard::NEIGHBOUR_LANDING, r, c)) continue;
        const tagBubble& near = m_board.m_arrBubble[r][c];
        if (!near.isOccupied()) continue;
        const int first = near.flags.front();
        if (isColorFlag(first)) {
            ++(first == m_dColour ? same : others);
            if (first == m_dNextColour) ++next;
        }
        // A frozen ball that goes off freezes the new bubble before the match: it bursts nothing this time.
        const tagFrozen* ball = recordAt(m_board.m_vecFrozen, r, c);
        if (ball && ball->active == 1 && near.flags.back() == BUBBLE_FROZEN_BALL) cell.frozen = 1;
        const tagBomb* bomb = recordAt(m_board.m_vecBomb, r, c);
        if (bomb && bomb->armed == 0 && first == BUBBLE_BOMB) worth += kArmsBomb;
        if (first == BUBBLE_COBWEB) worth += kWakesSpider;
        if (first == BUBBLE_POISON) worth += kPoisoned;
    }

    const std::vector<tagBubble> group = trial.sameGroup(m_dColour, row, col);
    for (const tagBubble& b : group) trial.m_arrBubble[b.row][b.col].flags.clear();
    const std::vector<tagBubble> hanging = trial.hangingCells();
    for (const tagBubble& b : hanging) trial.m_arrBubble[b.row][b.col].flags.clear();
    worth += kPerBurst * static_cast<float>(group.size()) + kPerDrop * static_cast<float>(hanging.size());

    // Nothing but a match takes a bubble out of the top row, and the top row sinks with the rest.
    const int top = m_board.m_dMaxCol;
    if (BubbleBoard::isInGrid(top, 0))
        for (int k = 0; k < MAX_COL; ++k)
            if (m_board.m_arrBubble[top][k].isOccupied() && !trial.m_arrBubble[top][k].isOccupied())
                worth += kPerTopCell;

    if (group.empty()) {
        // No burst: keep the bubble with its colour for the next one, and cover few bubbles of other colours.
        worth += kPerSameNeighbour * static_cast<float>(same) + kPerNextNeighbour * static_cast<float>(next) +
                 kPerOtherNeighbour * static_cast<float>(others);
        int lowRow = 0, lowCol = 0;
        if (m_board.lowestOccupiedCell(top, lowRow, lowCol) && row < lowRow) worth += kBelowTheBoard;
    }

    for (const tagSwirl& swirl : m_board.m_vecSwirl)
        if (swirl.full == 0 && trial.isSwirlSurrounded(swirl)) worth += kClosesSwirl;

    const float margin = trial.dangerMargin();
    if (margin < kTightMargin && margin < m_board.dangerMargin()) worth += kPerMarginLost * (kTightMargin - margin);
    if (row > top) worth += kAboveTheTopRow;
    return worth + kPerRow * static_cast<float>(row);
}
