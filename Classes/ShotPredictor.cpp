#include "ShotPredictor.h"

#include "VisibleRect.h"

#include <box2d/box2d.h>

#include <cmath>
#include <limits>

namespace {

// Two bubbles touch at the sum of their radii; the physics world's time of impact stops them three linear slops
// (0.015 m) short of that, and that is where a touch inside a step is recorded.
constexpr float kTouch = 2.0f * BUBBLE_RADIUS;
constexpr float kTouchInStep = kTouch - 0.015f * PTM_RATIO;
// The shot's centre turns back this far from a side wall: its radius.
constexpr float kWallReach = BUBBLE_RADIUS;
// Enough wall bounces and pulled frames for any shot that can still land.
constexpr int kMaxSegments = 32;
constexpr int kMaxPulledSteps = 600;
constexpr float kNever = std::numeric_limits<float>::infinity();

// The earliest time, from 0 to `length`, at which a point moving from `d` at `v` comes within `reach` of the
// origin, and the last time it is still within; false when it never comes that close during the interval.
bool within(const engine::Vec2& d, const engine::Vec2& v, float reach, float length, float& enter, float& leave)
{
    const float a = v.x * v.x + v.y * v.y;
    const float b = 2.0f * (d.x * v.x + d.y * v.y);
    const float c = d.x * d.x + d.y * d.y - reach * reach;
    if (a <= 0.0f) {
        if (c > 0.0f) return false;
        enter = 0.0f;
        leave = length;
        return true;
    }
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f) return false;
    const float root = std::sqrt(disc);
    const float first = (-b - root) / (2.0f * a);
    const float last = (-b + root) / (2.0f * a);
    if (last < 0.0f || first > length) return false;
    enter = std::max(first, 0.0f);
    leave = std::min(last, length);
    return true;
}

} // namespace

ShotPredictor::ShotPredictor(const BubbleBoard& board, float sinkSpeed, const engine::Vec2& attract, float dt)
    : m_board(board), m_fFireOffset(board.m_fOffsetY), m_fSinkSpeed(sinkSpeed), m_ptAttract(attract), m_fDt(dt),
      m_bPulled(attract.x != -1.0f || attract.y != -1.0f),
      m_fCeiling(board.calcCircleCenter(board.m_dMaxCol + 1, 0).y)
{
    // Only bubbles beside a free cell can be reached; a pulled shot passes through every bubble with an overlay
    // and stops only at lone specials and the ceiling.
    m_board.m_fOffsetY = 0.0f;
    for (int row = 0; row < MAX_ROW; ++row) {
        for (int col = 0; col < MAX_COL; ++col) {
            const tagBubble& cell = m_board.m_arrBubble[row][col];
            if (!cell.isOccupied() || (m_bPulled && cell.flags.size() >= 2)) continue;
            bool open = false;
            for (int slot = 0; slot < 6 && !open; ++slot) {
                int r, c;
                open = BubbleBoard::getNeighbour(row, col, slot, BubbleBoard::NEIGHBOUR_LANDING, r, c) &&
                       !m_board.m_arrBubble[r][c].isOccupied();
            }
            if (open) m_vecTargets.push_back({row, col, m_board.calcCircleCenter(row, col)});
        }
    }
}

bool ShotPredictor::landing(const tagAim& aim, int& outRow, int& outCol) const
{
    const engine::Vec2 velocity(aim.velX, aim.velY);
    return m_bPulled ? pulledLanding(velocity, outRow, outCol) : straightLanding(velocity, outRow, outCol);
}

void ShotPredictor::findTouch(const engine::Vec2& from, const engine::Vec2& velocity, float start, float length,
                              Touch& best) const
{
    // Seen from the board, which sinks, the shot moves a little faster upward.
    const engine::Vec2 relative(velocity.x, velocity.y - m_fSinkSpeed);
    const float boardAtStart = m_fFireOffset + m_fSinkSpeed * start;
    for (std::size_t i = 0; i < m_vecTargets.size(); ++i) {
        const Target& target = m_vecTargets[i];
        const engine::Vec2 d(from.x - target.centre.x, from.y - (target.centre.y + boardAtStart));
        float enter, leave;
        if (!within(d, relative, kTouch, length, enter, leave)) continue;
        float deep, unused;
        const bool impact = within(d, relative, kTouchInStep, length, deep, unused);
        // A step that ends with the two just touching records the touch at the start of the next step; a step
        // in which the shot would pass deeper stops at the time of impact and records it there.
        const float until = start + (impact ? deep : leave);
        const int boundary = static_cast<int>(std::ceil((start + enter) / m_fDt - 1e-4f));
        Touch touch;
        touch.target = static_cast<int>(i);
        if (static_cast<float>(boundary) * m_fDt <= until) {
            touch.step = boundary;
            touch.time = static_cast<float>(boundary) * m_fDt;
        } else if (impact) {
            touch.step = static_cast<int>(std::floor((start + deep) / m_fDt));
            touch.time = start + deep;
        } else {
            continue;
        }
        if (best.target < 0 || touch.step < best.step || (touch.step == best.step && touch.time < best.time))
            best = touch;
    }
}

bool ShotPredictor::landOn(const Touch& touch, const engine::Vec2& snapPoint, int& outRow, int& outCol) const
{
    // The landing step looks from where the shot was before the step that recorded the touch, with the board
    // where it stood then; the unscrolled board seen from the shot moved by the scroll is the same picture.
    const float scroll = m_fFireOffset + m_fSinkSpeed * static_cast<float>(touch.step) * m_fDt;
    const Target& target = m_vecTargets[static_cast<std::size_t>(touch.target)];
    return m_board.nearestVacantNeighbour(target.row, target.col, engine::Vec2(snapPoint.x, snapPoint.y - scroll),
                                          outRow, outCol);
}

bool ShotPredictor::ceilingLanding(const engine::Vec2& from, int step, int& outRow, int& outCol) const
{
    const float scroll = m_fFireOffset + m_fSinkSpeed * static_cast<float>(step) * m_fDt;
    return m_board.nearestFreeTopCell(engine::Vec2(from.x, from.y - scroll), outRow, outCol);
}

bool ShotPredictor::straightLanding(const engine::Vec2& launch, int& outRow, int& outCol) const
{
    if (launch.y <= 0.0f) return false;
    const float wallLeft = VisibleRect::leftBottom().x + kWallReach;
    const float wallRight = VisibleRect::rightBottom().x - kWallReach;
    // The shot climbs steadily and the ceiling comes down. The flight ends in the step that takes the shot past
    // the ceiling's line as it stood when the step began: untouched by then, the shot takes the top row.
    const float climb = (launch.y - m_fSinkSpeed) * m_fDt;
    const int crossing = std::max(0, static_cast<int>(std::ceil((m_fCeiling - SHOOTER_Y - launch.y * m_fDt) / climb)));
    const float end = static_cast<float>(crossing + 1) * m_fDt;

    // The path as straight pieces between wall bounces, to find where the shot stood at any frame.
    struct Piece {
        float start;
        engine::Vec2 from;
        engine::Vec2 velocity;
    };
    Piece pieces[kMaxSegments];
    int count = 0;
    engine::Vec2 from(SHOOTER_X, SHOOTER_Y);
    engine::Vec2 velocity = launch;
    float start = 0.0f;
    Touch touch;
    while (start < end) {
        if (count == kMaxSegments) return false;
        pieces[count++] = {start, from, velocity};
        float toWall = kNever;
        if (velocity.x > 0.0f) toWall = (wallRight - from.x) / velocity.x;
        if (velocity.x < 0.0f) toWall = (wallLeft - from.x) / velocity.x;
        toWall = std::max(toWall, 0.0f);
        findTouch(from, velocity, start, std::min(toWall, end - start), touch);
        if (touch.target >= 0) break;
        from = from + velocity * toWall;
        start += toWall;
        velocity.x = -velocity.x;
    }
    auto at = [&](int step) {
        const float time = static_cast<float>(step) * m_fDt;
        int piece = 0;
        while (piece + 1 < count && pieces[piece + 1].start <= time) ++piece;
        return pieces[piece].from + pieces[piece].velocity * (time - pieces[piece].start);
    };
    // A touch is looked at before the ceiling in the frame that follows its step.
    if (touch.target >= 0 && touch.step <= crossing) return landOn(touch, at(touch.step), outRow, outCol);
    return ceilingLanding(at(crossing), crossing, outRow, outCol);
}

bool ShotPredictor::pulledLanding(const engine::Vec2& launch, int& outRow, int& outCol) const
{
    // Stepped like the physics world steps a body: the pull first changes the velocity, then the body moves.
    // Metres and seconds, as the world counts them.
    const float mass = SHOT_DENSITY * b2_pi * (BUBBLE_RADIUS / PTM_RATIO) * (BUBBLE_RADIUS / PTM_RATIO);
    const b2Vec2 attract(m_ptAttract.x / PTM_RATIO, m_ptAttract.y / PTM_RATIO);
    const float wallLeft = (VisibleRect::leftBottom().x + kWallReach) / PTM_RATIO;
    const float wallRight = (VisibleRect::rightBottom().x - kWallReach) / PTM_RATIO;
    const float screenTop = VisibleRect::leftTop().y + BUBBLE_RADIUS;
    b2Vec2 position(SHOOTER_X / PTM_RATIO, SHOOTER_Y / PTM_RATIO);
    b2Vec2 velocity(launch.x / PTM_RATIO, launch.y / PTM_RATIO);
    float force = ATTRACT_FORCE_START;
    for (int frame = 0; frame < kMaxPulledSteps; ++frame) {
        const engine::Vec2 at(position.x * PTM_RATIO, position.y * PTM_RATIO);
        const float ceiling = m_fCeiling + m_fSinkSpeed * static_cast<float>(frame) * m_fDt;
        // Below the catch line it leaves unlanded; off the screen above the ceiling it is spent.
        if (at.y < CATCH_LINE || (at.y > screenTop && at.y > ceiling)) return false;
        b2Vec2 towards = position - attract;
        const float length = towards.Length();
        if (length >= b2_epsilon) towards *= 1.0f / length;
        force += ATTRACT_FORCE_STEP;
        velocity += (m_fDt / mass) * (-force * towards);
        // The world never moves a body further than this in one step: the growing pull meets a speed limit.
        const b2Vec2 step = m_fDt * velocity;
        if (b2Dot(step, step) > b2_maxTranslation * b2_maxTranslation) velocity *= b2_maxTranslation / step.Length();
        b2Vec2 next = position + m_fDt * velocity;
        if (next.x < wallLeft || next.x > wallRight) {
            const float wall = next.x < wallLeft ? wallLeft : wallRight;
            next.x = 2.0f * wall - next.x;
            velocity.x = -velocity.x;
        }
        const engine::Vec2 after(next.x * PTM_RATIO, next.y * PTM_RATIO);
        const engine::Vec2 moved((after.x - at.x) / m_fDt, (after.y - at.y) / m_fDt);
        Touch touch;
        findTouch(at, moved, static_cast<float>(frame) * m_fDt, m_fDt, touch);
        if (touch.target >= 0) return landOn(touch, touch.step == frame ? at : after, outRow, outCol);
        if (at.y < ceiling && after.y >= ceiling) return ceilingLanding(at, frame, outRow, outCol);
        position = next;
    }
    return false;
}
