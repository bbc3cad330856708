/*
 * Animates a node over time and combines such animations. A leaf action that needs start values
 * reads them from the target in startWithTarget(); update(t) then writes a value computed from
 * progress t, where 0 is the start and 1 the end. Sequence, Spawn, Repeat and ReverseTime
 * translate their own progress into progress for their children and start and stop them, while
 * RepeatForever steps its child by time. A child can run user code that stops its parent, so the
 * looping parents compare m_runId before and after such calls.
 */
#include "engine/ActionInterval.h"

#include "ActionTiming.h"

#include "engine/Log.h"
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Clamps before the cast, because overshooting progress and large tint deltas can push a value
// past the byte range. Rounds to the nearest whole number, halves upwards: 127.5 becomes 128.
std::uint8_t toChannel(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.f, 255.f)));
}

// delta is the full signed change, a float so that it can exceed a byte. From 200 with delta 100,
// t = 0.5 gives 250, and t = 0.75 gives 275, which is written as 255.
std::uint8_t lerpChannel(std::uint8_t from, float delta, float t)
{
    return toChannel(static_cast<float>(from) + delta * t);
}

/// Drops null entries: a trailing one is the old end-of-list habit and stays quiet, any other is a failed create.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& actions, const char* owner)
{
    std::vector<FiniteTimeAction*> list;
    list.reserve(actions.size());
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // In {a, null, b, null} the null at position 1 is logged and the one at position 3 is not.
        if (actions[i])
            list.push_back(actions[i]);
        else if (i + 1 != actions.size())
            log("%s: skipped a null action at position %zu", owner, i);
    }
    return list;
}

// Common path of the Sequence and Spawn factories and of their clone() and reverse(). clone()
// passes on an empty list when a child could not be copied, so the check below also turns a failed
// clone into null.
template <typename T>
T* createFromList(const std::vector<FiniteTimeAction*>& actions, const char* owner)
{
    std::vector<FiniteTimeAction*> list = withoutNulls(actions, owner);
    if (list.empty()) {
        log("%s: created without any action", owner);
        return nullptr;
    }
    auto* action = new T();
    return autoreleasedOrNull(action, action->initWithActions(list));
}

/// Clones or reverses every action of a list; an empty result means one of them had no reverse.
template <typename F>
std::vector<FiniteTimeAction*> mapActions(const std::vector<RefPtr<FiniteTimeAction>>& actions, F f)
{
    std::vector<FiniteTimeAction*> list;
    list.reserve(actions.size());
    for (const auto& action : actions) {
        FiniteTimeAction* mapped = f(action.get());
        // Gives up as a whole, since a list short of one action would change what the parent plays
        // and how long it takes.
        if (!mapped)
            return {};
        list.push_back(mapped);
    }
    return list;
}

FiniteTimeAction* cloneOf(const FiniteTimeAction* action) { return action->clone(); }
FiniteTimeAction* reverseOf(const FiniteTimeAction* action) { return action->reverse(); }

Vec2 bezierAt(const BezierConfig& c, float t)
{
    const float u = 1.f - t;
    // The curve starts at the origin, so the first term vanishes.
    return c.controlPoint1 * (3.f * t * u * u) + c.controlPoint2 * (3.f * t * t * u) + c.endPosition * (t * t * t);
}

} // namespace

// ---- MoveBy / MoveTo --------------------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta)
{
    auto* action = new MoveBy();
    return autoreleasedOrNull(action, action->initWithDuration(duration, delta));
}

bool MoveBy::initWithDuration(float duration, const Vec2& delta)
{
    m_delta = delta;
    return ActionInterval::initWithDuration(duration);
}

// The start is read here and not on creation, so inside a Sequence the move begins wherever the
// previous action left the node.
void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
    m_finalPosition = m_startPosition + m_delta;
}

// Computed from the start each time, so errors do not add up over the frames. From x = 10 with a
// delta of 100, t = 0.25 gives 35 and an overshooting t = 1.1 gives 120. At exactly 1 the stored
// end is used.
void MoveBy::update(float t)
{
    if (m_target)
        m_target->setPosition(t == 1.f ? m_finalPosition : m_startPosition + m_delta * t);
}

MoveBy* MoveBy::clone() const { return MoveBy::create(m_duration, m_delta); }
// Undoes the distance, not the position: the reverse moves back by the delta from wherever it is
// started.
MoveBy* MoveBy::reverse() const { return MoveBy::create(m_duration, -m_delta); }

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    auto* action = new MoveTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position)
{
    m_endPosition = position;
    return ActionInterval::initWithDuration(duration);
}

// The base call must come first because it reads m_startPosition. The final position it derives
// uses an outdated delta, so both are replaced. The end is stored as asked, since start + (end -
// start) can be off by a rounding error.
void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    m_delta = m_endPosition - m_startPosition;
    m_finalPosition = m_endPosition;
}

MoveTo* MoveTo::clone() const { return MoveTo::create(m_duration, m_endPosition); }

// An action given by its end alone knows no way back. It returns null, and a Sequence or Spawn
// that contains it cannot be reversed either.
MoveTo* MoveTo::reverse() const
{
    log("MoveTo: has no reverse");
    return nullptr;
}

// ---- ScaleTo / ScaleBy ------------------------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY)
{
    auto* action = new ScaleTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, scaleX, scaleY));
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY)
{
    m_endScaleX = scaleX;
    m_endScaleY = scaleY;
    return ActionInterval::initWithDuration(duration);
}

// Each axis has its own start and delta, so an unevenly scaled node reaches both end scales at the
// same moment.
void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startScaleX = target->getScaleX();
    m_startScaleY = target->getScaleY();
    m_deltaX = m_endScaleX - m_startScaleX;
    m_deltaY = m_endScaleY - m_startScaleY;
    m_finalScaleX = m_endScaleX;
    m_finalScaleY = m_endScaleY;
}

void ScaleTo::update(float t)
{
    if (!m_target)
        return;
    m_target->setScaleX(t == 1.f ? m_finalScaleX : m_startScaleX + m_deltaX * t);
    m_target->setScaleY(t == 1.f ? m_finalScaleY : m_startScaleY + m_deltaY * t);
}

ScaleTo* ScaleTo::clone() const { return ScaleTo::create(m_duration, m_endScaleX, m_endScaleY); }

ScaleTo* ScaleTo::reverse() const
{
    log("ScaleTo: has no reverse");
    return nullptr;
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY)
{
    auto* action = new ScaleBy();
    return autoreleasedOrNull(action, action->initWithDuration(duration, factorX, factorY));
}

// Takes the start scales from ScaleTo, then replaces what it derived from the end values. From
// scale 2 with factor 3 the final scale is 6 and the delta 4. The factors stay untouched, so a
// repeated run multiplies again, from 6 to 18.
void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    // The end values hold the factors here.
    m_finalScaleX = m_startScaleX * m_endScaleX;
    m_finalScaleY = m_startScaleY * m_endScaleY;
    m_deltaX = m_finalScaleX - m_startScaleX;
    m_deltaY = m_finalScaleY - m_startScaleY;
}

ScaleBy* ScaleBy::clone() const { return ScaleBy::create(m_duration, m_endScaleX, m_endScaleY); }

ScaleBy* ScaleBy::reverse() const
{
    // The reverse uses 1 / factor, so 4 becomes 0.25, while 0 would mean a division by zero.
    if (m_endScaleX == 0.f || m_endScaleY == 0.f) {
        log("ScaleBy: a factor of 0 has no reverse");
        return nullptr;
    }
    return ScaleBy::create(m_duration, 1.f / m_endScaleX, 1.f / m_endScaleY);
}

// ---- RotateTo / RotateBy ----------------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float degrees)
{
    auto* action = new RotateTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, degrees));
}

bool RotateTo::initWithDuration(float duration, float degrees)
{
    m_endAngle = degrees;
    return ActionInterval::initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startAngle = target->getRotation();
    // Picks the shorter way round. fmod keeps the sign and leaves less than a full turn, which is
    // then folded into -180 to 180: from 350 to 10 the difference of -340 becomes 20, and from 10
    // to 350 it becomes -20.
    float diff = std::fmod(m_endAngle - m_startAngle, 360.f);
    if (diff > 180.f)
        diff -= 360.f;
    else if (diff < -180.f)
        diff += 360.f;
    m_diffAngle = diff;
}

void RotateTo::update(float t)
{
    if (!m_target)
        return;
    // The short way may end a whole turn away from the asked angle; land on the asked value itself.
    m_target->setRotation(t == 1.f ? m_endAngle : m_startAngle + m_diffAngle * t);
}

RotateTo* RotateTo::clone() const { return RotateTo::create(m_duration, m_endAngle); }

RotateTo* RotateTo::reverse() const
{
    log("RotateTo: has no reverse");
    return nullptr;
}

RotateBy* RotateBy::create(float duration, float degrees)
{
    auto* action = new RotateBy();
    return autoreleasedOrNull(action, action->initWithDuration(duration, degrees));
}

bool RotateBy::initWithDuration(float duration, float degrees)
{
    m_angle = degrees;
    return ActionInterval::initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startAngle = target->getRotation();
}

// The angle is not folded as in RotateTo, so 720 degrees makes two full turns.
void RotateBy::update(float t)
{
    if (m_target)
        m_target->setRotation(m_startAngle + m_angle * t);
}

RotateBy* RotateBy::clone() const { return RotateBy::create(m_duration, m_angle); }
RotateBy* RotateBy::reverse() const { return RotateBy::create(m_duration, -m_angle); }

// ---- fades ------------------------------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity)
{
    auto* action = new FadeTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, std::uint8_t opacity)
{
    m_toOpacity = opacity;
    return ActionInterval::initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_fromOpacity = target->getOpacity();
}

// From 200 to 50, t = 0.5 writes 200 - 75 = 125.
void FadeTo::update(float t)
{
    if (m_target)
        m_target->setOpacity(
            lerpChannel(m_fromOpacity, static_cast<float>(m_toOpacity) - static_cast<float>(m_fromOpacity), t));
}

FadeTo* FadeTo::clone() const { return FadeTo::create(m_duration, m_toOpacity); }

FadeTo* FadeTo::reverse() const
{
    log("FadeTo: has no reverse");
    return nullptr;
}

FadeIn* FadeIn::create(float duration)
{
    auto* action = new FadeIn();
    return autoreleasedOrNull(action, action->initWithDuration(duration));
}

// Starts from 0 whatever opacity the node has, so a half visible node turns invisible on the first
// update. FadeTo is the one that begins at the current opacity.
void FadeIn::update(float t)
{
    if (m_target)
        m_target->setOpacity(toChannel(255.f * t));
}

FadeIn* FadeIn::clone() const { return FadeIn::create(m_duration); }
ActionInterval* FadeIn::reverse() const { return FadeOut::create(m_duration); }

FadeOut* FadeOut::create(float duration)
{
    auto* action = new FadeOut();
    return autoreleasedOrNull(action, action->initWithDuration(duration));
}

// Starts from full opacity, again whatever the node shows. t = 0.25 gives 191.25, written as 191.
void FadeOut::update(float t)
{
    if (m_target)
        m_target->setOpacity(toChannel(255.f * (1.f - t)));
}

FadeOut* FadeOut::clone() const { return FadeOut::create(m_duration); }
ActionInterval* FadeOut::reverse() const { return FadeIn::create(m_duration); }

// ---- tints ------------------------------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color)
{
    auto* action = new TintTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, color));
}

bool TintTo::initWithDuration(float duration, const Color3B& color)
{
    m_to = color;
    return ActionInterval::initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

void TintTo::update(float t)
{
    if (!m_target)
        return;
    // Each channel covers its own difference over the same t, so all three arrive together.
    auto channel = [t](std::uint8_t from, std::uint8_t to) {
        return lerpChannel(from, static_cast<float>(to) - static_cast<float>(from), t);
    };
    m_target->setColor(Color3B(channel(m_from.r, m_to.r), channel(m_from.g, m_to.g), channel(m_from.b, m_to.b)));
}

TintTo* TintTo::clone() const { return TintTo::create(m_duration, m_to); }

TintTo* TintTo::reverse() const
{
    log("TintTo: has no reverse");
    return nullptr;
}

TintBy* TintBy::create(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue)
{
    auto* action = new TintBy();
    return autoreleasedOrNull(action, action->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, std::int16_t deltaRed, std::int16_t deltaGreen, std::int16_t deltaBlue)
{
    m_deltaR = deltaRed;
    m_deltaG = deltaGreen;
    m_deltaB = deltaBlue;
    return ActionInterval::initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_from = target->getColor();
}

// The limit applies to the written value, not to the delta. A red of 200 with delta 100 stops at
// 255, so running the reverse afterwards ends at 155 and not at 200.
void TintBy::update(float t)
{
    if (!m_target)
        return;
    m_target->setColor(Color3B(lerpChannel(m_from.r, m_deltaR, t), lerpChannel(m_from.g, m_deltaG, t),
                               lerpChannel(m_from.b, m_deltaB, t)));
}

TintBy* TintBy::clone() const { return TintBy::create(m_duration, m_deltaR, m_deltaG, m_deltaB); }

TintBy* TintBy::reverse() const
{
    // Negating a 16-bit value yields an int, hence the casts back to the parameter type.
    return TintBy::create(m_duration, static_cast<std::int16_t>(-m_deltaR), static_cast<std::int16_t>(-m_deltaG),
                          static_cast<std::int16_t>(-m_deltaB));
}

// ---- jumps ------------------------------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps)
{
    auto* action = new JumpBy();
    return autoreleasedOrNull(action, action->initWithDuration(duration, delta, height, jumps));
}

bool JumpBy::initWithDuration(float duration, const Vec2& delta, float height, int jumps)
{
    // A count below 1 makes the init fail, so update() can rely on at least one hop.
    if (jumps < 1) {
        log("JumpBy: %d jumps is not a jump", jumps);
        return false;
    }
    m_delta = delta;
    m_height = height;
    m_jumps = jumps;
    return ActionInterval::initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
    m_finalPosition = m_startPosition + m_delta;
}

void JumpBy::update(float t)
{
    if (!m_target)
        return;
    // Lands on the stored end, free of the rounding in the formulas below.
    if (t == 1.f) {
        m_target->setPosition(m_finalPosition);
        return;
    }
    // frac is the progress within the current hop, and 4 * frac * (1 - frac) is a parabola that is
    // 0 at both ends and 1 in the middle. With 2 jumps of height 40, t = 0.125 gives frac 0.25 and
    // a hop of 30, t = 0.25 the full 40, and t = 0.5 touches down.
    const float frac = std::fmod(t * static_cast<float>(m_jumps), 1.f);
    const float hop = m_height * 4.f * frac * (1.f - frac);
    m_target->setPosition(Vec2(m_startPosition.x + m_delta.x * t, m_startPosition.y + m_delta.y * t + hop));
}

JumpBy* JumpBy::clone() const { return JumpBy::create(m_duration, m_delta, m_height, m_jumps); }
// The height keeps its sign, so the way back hops in the same vertical direction.
JumpBy* JumpBy::reverse() const { return JumpBy::create(m_duration, -m_delta, m_height, m_jumps); }

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps)
{
    auto* action = new JumpTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, position, height, jumps));
}

bool JumpTo::initWithDuration(float duration, const Vec2& position, float height, int jumps)
{
    m_endPosition = position;
    // The delta is a placeholder: the real one depends on the start position and is set in
    // startWithTarget().
    return JumpBy::initWithDuration(duration, Vec2(), height, jumps);
}

// As in MoveTo, the base call has to read the start position before the delta can be worked out.
void JumpTo::startWithTarget(Node* target)
{
    JumpBy::startWithTarget(target);
    m_delta = m_endPosition - m_startPosition;
    m_finalPosition = m_endPosition;
}

JumpTo* JumpTo::clone() const { return JumpTo::create(m_duration, m_endPosition, m_height, m_jumps); }

JumpTo* JumpTo::reverse() const
{
    log("JumpTo: has no reverse");
    return nullptr;
}

// ---- Bezier curves ----------------------------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config)
{
    auto* action = new BezierBy();
    return autoreleasedOrNull(action, action->initWithDuration(duration, config));
}

bool BezierBy::initWithDuration(float duration, const BezierConfig& config)
{
    m_config = config;
    return ActionInterval::initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_startPosition = target->getPosition();
    m_finalPosition = m_startPosition + m_config.endPosition;
}

void BezierBy::update(float t)
{
    if (m_target)
        m_target->setPosition(t == 1.f ? m_finalPosition : m_startPosition + bezierAt(m_config, t));
}

BezierBy* BezierBy::clone() const { return BezierBy::create(m_duration, m_config); }

BezierBy* BezierBy::reverse() const
{
    // The same curve walked from its end: seen from the end point, the control points swap.
    BezierConfig r;
    // With end (100, 0) and control points (20, 50) and (80, 50), the reverse has end (-100, 0)
    // and control points (-20, 50) and (-80, 50).
    r.endPosition = -m_config.endPosition;
    r.controlPoint1 = m_config.controlPoint2 - m_config.endPosition;
    r.controlPoint2 = m_config.controlPoint1 - m_config.endPosition;
    return BezierBy::create(m_duration, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config)
{
    auto* action = new BezierTo();
    return autoreleasedOrNull(action, action->initWithDuration(duration, config));
}

bool BezierTo::initWithDuration(float duration, const BezierConfig& config)
{
    // m_toConfig keeps the absolute points as they were asked for; m_config is overwritten with
    // offsets on every start.
    m_toConfig = config;
    return BezierBy::initWithDuration(duration, config);
}

// Turns absolute points into the offsets BezierBy works with: started at (50, 0), an end of (150,
// 0) becomes (100, 0). Converting from m_toConfig keeps a second start right; converting m_config
// in place would subtract a start position twice.
void BezierTo::startWithTarget(Node* target)
{
    BezierBy::startWithTarget(target);
    m_config.controlPoint1 = m_toConfig.controlPoint1 - m_startPosition;
    m_config.controlPoint2 = m_toConfig.controlPoint2 - m_startPosition;
    m_config.endPosition = m_toConfig.endPosition - m_startPosition;
    m_finalPosition = m_toConfig.endPosition;
}

BezierTo* BezierTo::clone() const { return BezierTo::create(m_duration, m_toConfig); }

BezierTo* BezierTo::reverse() const
{
    log("BezierTo: has no reverse");
    return nullptr;
}

// ---- DelayTime ----------------------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration)
{
    auto* action = new DelayTime();
    return autoreleasedOrNull(action, action->initWithDuration(duration));
}

// Nothing to write: the base class counts the time, and a Sequence waits until the duration has
// passed.
void DelayTime::update(float)
{
}

DelayTime* DelayTime::clone() const { return DelayTime::create(m_duration); }
DelayTime* DelayTime::reverse() const { return DelayTime::create(m_duration); }

// ---- Sequence ---------------------------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return createFromList<Sequence>(std::vector<FiniteTimeAction*>(actions), "Sequence");
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    return createFromList<Sequence>(actions, "Sequence");
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return createFromList<Sequence>({first, second}, "Sequence");
}

// Lays the actions end to end: durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3.
// m_actions and m_starts must stay equally long, so a null is skipped for both. Negative durations
// count as 0, as they do in update().
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions)
{
    m_actions.clear();
    m_starts.clear();
    float start = 0.f;
    for (FiniteTimeAction* action : actions) {
        if (!action)
            continue;
        m_actions.emplace_back(action);
        m_starts.push_back(start);
        start += std::max(action->getDuration(), 0.f);
    }
    if (m_actions.empty())
        return false;
    return ActionInterval::initWithDuration(start);
}

// No child starts here. update() starts each one when its turn comes, so that it reads the state
// left by the one before.
void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_index = 0;
    m_running = false;
}

void Sequence::stop()
{
    // At most one child is running; the earlier ones were stopped when they finished. The flag is
    // cleared before the call so that a nested stop() does not stop the child again.
    if (m_running && m_index < m_actions.size()) {
        m_running = false;
        m_actions[m_index]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    if (!m_target)
        return;
    // startWithTarget() and stop() both raise m_runId. A different value after a child's call
    // means that this run is over and that m_index and m_running may already belong to a new one.
    const unsigned run = m_runId;
    const float now = t * m_duration;
    const std::size_t count = m_actions.size();
    // One update may pass several children. With durations 1, 0 and 2 and now = 1.5, the first
    // child is finished, the second is started, run and stopped, and the third starts with local =
    // (1.5 - 1) / 2 = 0.25.
    while (m_index < count) {
        FiniteTimeAction* action = m_actions[m_index].get();
        const float duration = std::max(action->getDuration(), 0.f);
        const bool last = m_index + 1 == count;
        if (!m_running) {
            action->startWithTarget(m_target);
            m_running = true;
        }
        // The tolerance lets a child finish on a frame that falls a rounding error short of its
        // end. At t >= 1 the earlier children finish whatever the sums say.
        const float end = m_starts[m_index] + duration;
        const bool reached = t >= 1.f || now + static_cast<float>(detail::timeTolerance(m_duration)) >= end;
        // The last interval keeps running to the sequence's own end, so eases that overshoot reach it.
        if (reached && (!last || duration <= 0.f)) {
            action->update(1.f);
            if (run != m_runId)
                return; // a call-back stopped this sequence
            m_running = false;
            action->stop();
            ++m_index;
            continue;
        }
        // Progress can go past 1: with two children of 1 second each, t = 1.1 gives now = 2.2 and
        // local = 1.2 for the second.
        float local = duration > 0.f ? (now - m_starts[m_index]) / duration : 1.f;
        if (t == 1.f)
            local = 1.f; // exactly: the last action must land on its end values
        action->update(local);
        return;
    }
}

Sequence* Sequence::clone() const
{
    return createFromList<Sequence>(mapActions(m_actions, cloneOf), "Sequence");
}

Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> list = mapActions(m_actions, reverseOf);
    if (list.empty()) {
        log("Sequence: an action has no reverse");
        return nullptr;
    }
    // The last step has to be undone first, so A then B becomes reversed B then reversed A.
    std::reverse(list.begin(), list.end());
    return createFromList<Sequence>(list, "Sequence");
}

// ---- Spawn --------------------------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return createFromList<Spawn>(std::vector<FiniteTimeAction*>(actions), "Spawn");
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    return createFromList<Spawn>(actions, "Spawn");
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return createFromList<Spawn>({first, second}, "Spawn");
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions)
{
    m_actions.clear();
    float longest = 0.f;
    for (FiniteTimeAction* action : actions) {
        if (!action)
            continue;
        m_actions.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    // All true until the first start, so that stop() on a spawn that was never started leaves the
    // children alone.
    m_finished.assign(m_actions.size(), true);
    if (m_actions.empty())
        return false;
    return ActionInterval::initWithDuration(longest);
}

// The children start together from the same state of the node. Two MoveBy actions side by side
// therefore do not add up: both write start + delta * t, and the later one in the list wins.
void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_finished.assign(m_actions.size(), false);
    for (auto& action : m_actions)
        action->startWithTarget(target);
}

void Spawn::stop()
{
    // Children that ended early were already stopped in update(), and the flag keeps them from
    // being stopped twice.
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (!m_finished[i]) {
            m_finished[i] = true;
            m_actions[i]->stop();
        }
    }
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    if (!m_target)
        return;
    const unsigned run = m_runId;
    const float now = t * m_duration;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_finished[i])
            continue;
        FiniteTimeAction* action = m_actions[i].get();
        const float duration = std::max(action->getDuration(), 0.f);
        // Children as long as the spawn are not finished in this loop but run on until stop(), so
        // overshooting progress reaches them. A duration of 0 never counts as longest, so instants
        // run once and end even when the whole spawn has no length.
        const bool longest = duration > 0.f && duration >= m_duration;
        if (!longest && (t >= 1.f || now + static_cast<float>(detail::timeTolerance(m_duration)) >= duration)) {
            // A shorter action ends at its own time and then waits for the others.
            action->update(1.f);
            if (run != m_runId)
                return;
            m_finished[i] = true;
            action->stop();
            continue;
        }
        // With durations 1 and 2, now = 1 finishes the first child and gives the second 0.5.
        float local = duration > 0.f ? now / duration : 1.f;
        if (t == 1.f)
            local = 1.f; // exactly: the last action must land on its end values
        action->update(local);
        // Going on after a stop would update children that have already been stopped.
        if (run != m_runId)
            return;
    }
}

Spawn* Spawn::clone() const
{
    return createFromList<Spawn>(mapActions(m_actions, cloneOf), "Spawn");
}

Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> list = mapActions(m_actions, reverseOf);
    if (list.empty()) {
        log("Spawn: an action has no reverse");
        return nullptr;
    }
    // The order stays as it is, because the children run side by side.
    return createFromList<Spawn>(list, "Spawn");
}

// ---- Repeat -------------------------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times)
{
    auto* repeat = new Repeat();
    return autoreleasedOrNull(repeat, repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times)
{
    if (!action) {
        log("Repeat: created without an action");
        return false;
    }
    m_inner = action;
    // A count of 0 is accepted: the duration becomes 0, and m_running stays false after the start,
    // so the inner action is not touched.
    m_times = times;
    return ActionInterval::initWithDuration(std::max(action->getDuration(), 0.f) * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    m_running = m_times > 0;
    if (m_running)
        m_inner->startWithTarget(target);
}

void Repeat::stop()
{
    if (m_running) {
        m_running = false;
        m_inner->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    if (!m_target)
        return;
    const unsigned run = m_runId;
    // Computed in double, because (m_completed + 1) * once grows with the count and a float would
    // lose the small steps between frames.
    const double once = std::max(m_inner->getDuration(), 0.f);
    const double now = static_cast<double>(t) * m_duration;
    // A long frame may finish several runs. With 3 runs of 0.5 seconds and now = 1.2, the runs
    // ending at 0.5 and 1.0 are finished and the third gets local = (1.2 - 1.0) / 0.5 = 0.4.
    while (m_running) {
        const bool last = m_completed + 1 >= m_times;
        const bool reached = t >= 1.f || once <= 0.0
            || now + detail::timeTolerance(m_duration) >= (m_completed + 1) * once;
        // The last run of an action with a length is left running so that it meets t = 1 and
        // overshooting progress; stop() ends it. Without a length the runs all happen in this
        // loop, so 5 repeats of an instant take a single update.
        if (reached && (!last || once <= 0.0)) {
            m_inner->update(1.f);
            if (run != m_runId)
                return;
            // Stopping and starting again makes the inner action read its start values anew, so
            // three runs of a MoveBy by 10 move the node by 30.
            m_inner->stop();
            if (++m_completed < m_times)
                m_inner->startWithTarget(m_target);
            else
                m_running = false;
            continue;
        }
        // once is above 0 here, as runs without a length have gone through the branch above.
        double local = (now - m_completed * once) / once;
        if (t == 1.f)
            local = 1.0;
        m_inner->update(static_cast<float>(local));
        return;
    }
}

Repeat* Repeat::clone() const
{
    FiniteTimeAction* inner = m_inner->clone();
    return inner ? Repeat::create(inner, m_times) : nullptr;
}

Repeat* Repeat::reverse() const
{
    FiniteTimeAction* inner = m_inner->reverse();
    if (!inner) {
        log("Repeat: the repeated action has no reverse");
        return nullptr;
    }
    return Repeat::create(inner, m_times);
}

// ---- RepeatForever ----------------------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    auto* repeat = new RepeatForever();
    return autoreleasedOrNull(repeat, repeat->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action)
{
    if (!action) {
        log("RepeatForever: created without an action");
        return false;
    }
    // No duration is set, since the action has no end. The parameter is an ActionInterval because
    // step() relies on its clock and its elapsed time.
    m_inner = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop()
{
    if (m_inner->getTarget())
        m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt)
{
    if (!m_target)
        return;
    const unsigned run = m_runId;
    // Unlike Repeat, which feeds progress to update(), this drives the inner action's own clock.
    m_inner->step(dt);
    if (run != m_runId)
        return;
    if (m_inner->getDuration() <= 0.f) {
        // Nothing to carry: run it once per frame, starting afresh each time.
        if (m_inner->isDone()) {
            m_inner->stop();
            m_inner->startWithTarget(m_target);
        }
        return;
    }
    // A frame longer than the action may finish several runs; a bound keeps a huge dt from spinning.
    for (int runs = 0; m_inner->isDone() && runs < 10000; ++runs) {
        // Read before the restart, which sets the elapsed time back to 0. With a length of 1 and
        // 3.5 elapsed, over is 2.5, then 1.5, then 0.5, and the run after that goes on from 0.5.
        const float over = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        m_inner->step(0.f); // the first step of a run shows its start
        // A run that ended a hair early (within the tolerance) carries a tiny negative time, so the loop keeps
        // its period over thousands of runs.
        if (run != m_runId || over == 0.f)
            return;
        // A second step is needed because the first one of a run ignores its dt. It may complete
        // the run again, and then the loop goes round once more.
        m_inner->step(over);
        if (run != m_runId)
            return;
    }
}

// The action ends through stop() alone. It has no final state to reach, so it does not suit a
// place where something waits for its end.
bool RepeatForever::isDone() const
{
    return false;
}

RepeatForever* RepeatForever::clone() const
{
    ActionInterval* inner = m_inner->clone();
    return inner ? RepeatForever::create(inner) : nullptr;
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* inner = m_inner->reverse();
    if (!inner) {
        log("RepeatForever: the repeated action has no reverse");
        return nullptr;
    }
    return RepeatForever::create(inner);
}

// ---- ReverseTime ------------------------------------------------------------------------------------------------

ReverseTime* ReverseTime::create(ActionInterval* action)
{
    auto* reverse = new ReverseTime();
    return autoreleasedOrNull(reverse, reverse->initWithAction(action));
}

bool ReverseTime::initWithAction(ActionInterval* action)
{
    if (!action) {
        log("ReverseTime: created without an action");
        return false;
    }
    m_inner = action;
    // Taking over the inner duration makes 1 - t cover the inner action exactly once.
    return ActionInterval::initWithDuration(action->getDuration());
}

void ReverseTime::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ReverseTime::stop()
{
    if (m_inner->getTarget())
        m_inner->stop();
    ActionInterval::stop();
}

// The inner action starts normally and is then fed progress from 1 down to 0. A MoveBy of 100
// started at x = 10 is therefore put at 110 on the first update and ends at 10.
void ReverseTime::update(float t)
{
    if (m_target)
        m_inner->update(1.f - t);
}

ReverseTime* ReverseTime::clone() const
{
    ActionInterval* inner = m_inner->clone();
    return inner ? ReverseTime::create(inner) : nullptr;
}

// Turning time round twice gives the plain action, so this is a copy of the inner one without a
// wrapper.
ActionInterval* ReverseTime::reverse() const
{
    return m_inner->clone();
}

} // namespace engine
