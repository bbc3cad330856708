#pragma once

#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Touch.h"

namespace engine {

/// Sees every queued touch and key at step 1 of a frame, right before it is dispatched: a replay recorder writes
/// them down, a robot player notices a person taking over. Register with `Director::addInputObserver`.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    /// A queued touch (design points, y up) about to be dispatched. May queue more input, which waits for the
    /// next frame; must not add or remove observers.
    virtual void onTouchEvent(TouchPhase phase, int id, const Vec2& location) = 0;
    /// A queued key about to be dispatched. Same rules as `onTouchEvent`.
    virtual void onKeyEvent(KeyCode key) = 0;
};

} // namespace engine
