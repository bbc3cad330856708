#pragma once

#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Touch.h"

namespace engine {

/// Sees every queued touch, key and pad event at step 1 of a frame, right before it is dispatched: a replay
/// recorder writes them down, a robot player notices a person taking over. Register with
/// `Director::addInputObserver`.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    /// A queued touch (design points, y up) about to be dispatched. May queue more input, which waits for the
    /// next frame; must not add or remove observers.
    virtual void onTouchEvent(TouchPhase phase, int id, const Vec2& location) = 0;
    /// A queued device key (Back or Menu) about to be dispatched; `fromKeyboard` as `Director::pushKeyEvent`
    /// says. Same rules as `onTouchEvent`.
    virtual void onKeyEvent(KeyCode key, bool fromKeyboard) = 0;
    /// A queued key or pad event about to be dispatched (before the director fills in its focus move). Same
    /// rules as `onTouchEvent`.
    virtual void onInputEvent(const InputEvent& event) = 0;
};

} // namespace engine
