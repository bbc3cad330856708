#pragma once

#include "engine/Layer.h"
#include "engine/Menu.h"

namespace engine {
class Node;
}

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
// What an overlay leaves behind as it closes: ahead of every screen and overlay that can still be open.
constexpr int kClosedGuard = engine::kMenuTouchPriority - 8;
} // namespace overlay

// The part of a full-screen overlay that keeps the screen below out of reach: while it is in the running scene it
// takes every touch at its priority (taps, drags, any finger) and hides it from everything asked later. It draws
// nothing; the overlay's own controls ask ahead of it.
//
// Every overlay and dialog closes through `closeOverlay`: a finger does not lift cleanly off a button that makes
// its dialog go, and a quick double tap's second tap would otherwise land on whatever the dialog covered (a shot
// fired from the pause dialog's Play, the unlock box opened again by a second tap on its Cancel).
class TouchGuard : public engine::Layer {
public:
    // How long what was under a closed overlay stays out of reach: longer than the gap between the two taps of a
    // quick double tap.
    static constexpr float kAfterCloseSeconds = 0.3f;

    static TouchGuard* create(int priority);

    // Closes `overlay` (a child of a screen): its buttons stop, it leaves its parent, and in its place a guard on
    // the parent takes every touch that begins within kAfterCloseSeconds, and the rest of each of them, ahead of
    // everything else. Nothing when `overlay` has no parent.
    static void closeOverlay(engine::Node* overlay);
    // Stops every menu in `overlay`'s tree from taking touches: it is on its way out and none of its buttons may
    // act again.
    static void stopButtons(engine::Node* overlay);

    // Takes every touch (a guard left by a closed overlay: those that begin before it lapses).
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

protected:
    TouchGuard() = default;

private:
    // A guard left by a closed overlay: it takes no new touch from now on and goes once it holds none.
    void lapse();
    // One touch it took has ended or been cancelled.
    void touchEnded();

    bool m_bLapsed = false;
    int m_dHeld = 0; // touches taken and not ended yet
};
