#pragma once

#include "engine/MenuItem.h"
#include "engine/Node.h"

#include <cstdint>

namespace engine {
class Menu;
class Ref;
class Scene;
}

// Common base of the dialogs that cover a level (pause, victory, failure): the pop-up growth from half size and
// the ways out of the level that their buttons share. A dialog is centred on the window; its pictures and its
// menu are placed around its own origin.
class BaseDialog : public engine::Node {
public:
    ~BaseDialog() override;
    // Only the node's own set-up; the dialogs build their content after it and fail only when it fails.
    bool init() override;
    // Only the node's own handling; must not remove the dialog from its parent.
    void onEnter() override;

    // Sets the scale to 0.5 and grows the dialog to full size over 2 s in the style of m_dPopMode: 3 back-ease
    // in, 4 back-ease out, 5 back-ease in and out followed by popUpFinished(); any other style stays at 0.5.
    // Called once, right after create and before the dialog is added to the layer.
    void popUp();

    // Ways out of a level, shared by every dialog's buttons. Each replaces the running scene through a 1 s
    // fade; none of them touches the dialog, which goes with the old scene. In a play-test (GameLayer::
    // playTestScene) back and next return at once to the scene under the level, and again plays the test again.
    // Back: the menu music, looping, then the level selection.
    static void leaveToLevelSelection();
    // The same level from its file again.
    static void restartLevel();
    // The level after the current one, or the first level of the next story (opened on the way). After the
    // last level of the last story there is nowhere to go, and the same level starts again.
    static void startNextLevel();
    // True when the current level is the last level of the last story.
    static bool isLastLevelOfGame();
    // True when the level after the current one is open in the progress files, read afresh; after the last
    // level of a story, the first level of the next one counts as open, since going on opens that story.
    static bool isNextLevelOpen();

    int16_t m_dPopMode;

protected:
    BaseDialog();

    // Runs when a style-5 growth has ended. The default does nothing; it may add children but must not remove
    // the dialog.
    virtual void popUpFinished();

    // A picture button with the frames `normal` and `selected` at `position` (in the dialog's space) added to
    // `menu`; null (logged) when a frame is missing.
    static engine::MenuItemSprite* addButton(engine::Menu* menu, const char* normal, const char* selected,
                                   const engine::Vec2& position, float scale, const engine::MenuCallback& handler);
    // The frame `name` at (0, 0), below everything else of the dialog.
    void addBackground(const char* name);
    // Replaces the running scene with `scene` through a 1 s fade; logs and stays when there is none.
    static void fadeTo(engine::Scene* scene);
};
