#pragma once

#include "engine/Layer.h"
#include "engine/Menu.h"

// Touch priorities of the overlays, from the lowest overlay up: each asks ahead of everything under it, and the
// controls of an overlay ahead of its guard. The screens' own buttons ask at engine::kMenuTouchPriority.
namespace overlay {
constexpr int kUnlockBoxGuard = engine::kMenuTouchPriority - 1;
constexpr int kUnlockBoxButtons = engine::kMenuTouchPriority - 2;
constexpr int kStoreGuard = engine::kMenuTouchPriority - 3;
constexpr int kStoreList = engine::kMenuTouchPriority - 4;
constexpr int kStoreButtons = engine::kMenuTouchPriority - 5;
constexpr int kNoCoinCover = engine::kMenuTouchPriority - 6;
constexpr int kNoCoinButtons = engine::kMenuTouchPriority - 7;
} // namespace overlay

// The part of a full-screen overlay that keeps the screen below out of reach: while it is in the running scene it
// takes every touch at its priority (taps, drags, any finger) and hides it from everything asked later. It draws
// nothing; the overlay's own controls ask ahead of it.
class TouchGuard : public engine::Layer {
public:
    static TouchGuard* create(int priority);
    // Takes every touch.
    bool onTouchBegan(engine::Touch* touch) override;

protected:
    TouchGuard() = default;
};
