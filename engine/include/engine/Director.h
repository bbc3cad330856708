#pragma once

#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/RefPtr.h"
#include "engine/Touch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class ActionManager;
class FocusNavigator;
class InputObserver;
class KeypadDelegate;
class NullRenderer;
class Renderer;
class Scene;
class Scheduler;
class TouchDispatcher;

/// How the design surface is fitted to the frame (window or device screen).
enum class ResolutionPolicy {
    /// The whole design area is shown, scaled uniformly as large as fits and centred; the rest is letter-boxed.
    ShowAll,
};

/// The one director: owns the scheduler, the action manager, the touch dispatcher and the running scene, and
/// runs frames. Created on first use; `destroyInstance()` exists for tests.
///
/// A frame (`mainLoop(dt)`) does, in order: (1) run the tasks other threads handed over (`runOnMainThread`) and
/// dispatch the queued touch, key and pad events, (2) tick the scheduler (actions first, then per-frame updates,
/// then timers), unless paused, apply a scene change asked for so far, and let the focus ring follow the screen,
/// (3) draw the running scene and the focus ring between the renderer's beginFrame/endFrame, then hand the
/// renderer one texture waiting to be prepared (see `TextureCache::prepareSoon`), or with none waiting load one
/// waiting sound effect (see `AudioEngine::preloadEffectSoon`), (4) apply a scene change asked for while drawing
/// and drain the autorelease pool.
/// Once an event of step 1 asks for a scene change (or the end), the events queued after it wait for the next
/// frame: the screen that is leaving takes no more input.
class Director {
public:
    /// The director, created on first call. Main thread only.
    static Director* getInstance();
    /// True when the director exists (does not create it).
    static bool hasInstance();
    /// Ends the running scene, stops every action and timer, drains the autorelease pool and deletes the
    /// director. For tests and shell shutdown; the game never calls it.
    static void destroyInstance();
    /// Runs `task` on the thread that runs the frames (the one that created the director or ran the last frame):
    /// at once when called there, otherwise at the start of the next frame, before its events, even while
    /// paused. Safe from any thread; tasks from other threads run in the order they came. Tasks still waiting
    /// when the director is destroyed run then.
    static void runOnMainThread(std::function<void()> task);

    // ---- screen ----------------------------------------------------------------------------------------------
    /// The logical surface the game lays out on (540 x 960 by default) and how it is fitted to the frame.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy = ResolutionPolicy::ShowAll);
    /// The design size in points, as last set.
    const Size& getDesignResolutionSize() const { return m_designSize; }
    /// The frame in pixels (the window's drawable size); the shell calls this on start and on every resize.
    void setFrameSize(float width, float height);
    /// The frame size in pixels, as last set by the shell.
    const Size& getFrameSize() const { return m_frameSize; }
    /// The design size in points (what scenes and layers cover).
    const Size& getWinSize() const { return m_designSize; }
    /// The part of the design surface that can be seen, in design points (all of it under show-all).
    Size getVisibleSize() const;
    /// The bottom-left of the visible part, in design points; always (0, 0), as the design area is never cropped.
    Vec2 getVisibleOrigin() const;
    /// Frame pixels per design point.
    float getFrameScale() const { return m_scale; }
    /// Where the design area lies in the frame, in frame pixels with the origin at the top left (y down); the
    /// letter-box bars are outside it.
    const Rect& getViewport() const { return m_viewport; }
    /// A frame pixel (y down from the top left) to a design point (y up). Points in the bars map outside the
    /// design area.
    Vec2 convertToDesign(const Vec2& framePixel) const;
    /// A design point (y up) to a frame pixel (y down from the top left).
    Vec2 convertToFrame(const Vec2& designPoint) const;

    // ---- time ------------------------------------------------------------------------------------------------
    /// Seconds per frame the shell should aim for (default 1/60).
    void setAnimationInterval(double seconds);
    /// Seconds per frame, as last set.
    double getAnimationInterval() const { return m_animationInterval; }
    /// The dt of the frame being run (or the last one), in seconds.
    float getDeltaTime() const { return m_deltaTime; }
    /// Frames run by `mainLoop` so far.
    std::uint64_t getTotalFrames() const { return m_totalFrames; }

    // ---- scenes ----------------------------------------------------------------------------------------------
    /// Shows the first scene; it enters at once (onEnter, onEnterTransitionDidFinish). Later calls act like
    /// `replaceScene`. The director retains the scene.
    void runWithScene(Scene* scene);
    /// Replaces the running scene before the current frame draws (step 2; at its end, step 4, when asked for
    /// while drawing), so the frame that asks already shows the new scene. A `TransitionScene` shows the
    /// change; a plain scene replaces at once (the old one exits and is cleaned up, the new one enters and its
    /// transition-finished hook fires straight away). Null is ignored with a log line.
    void replaceScene(Scene* scene);
    /// Puts `scene` on top of the running one, which stays alive but leaves the screen.
    void pushScene(Scene* scene);
    /// Goes back to the scene under the running one; with none left, ends the director.
    void popScene();
    /// The scene on screen (a transition while one runs), or null.
    Scene* getRunningScene() const;
    /// The scene waiting for step 2 or 4 of this frame, or null.
    Scene* getNextScene() const;

    /// Stops the scheduler (no actions, updates or timers); frames still draw and input still arrives.
    void pause();
    /// Lets the scheduler tick again from the next frame.
    void resume();
    /// True between `pause` and `resume`.
    bool isPaused() const { return m_paused; }

    /// Runs one frame of `dt` seconds (see the class comment). Called by the shell; never from inside a frame.
    void mainLoop(float dt);
    /// Ends the running scene at the end of this frame; `isEnded()` then tells the shell to quit.
    void end();
    /// True once `end` took effect (at the end of its frame); the shell then quits.
    bool isEnded() const { return m_ended; }

    // ---- services --------------------------------------------------------------------------------------------
    /// The frame's scheduler, action manager and touch dispatcher; owned by the director, never null.
    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }
    /// The focus ring of keys and gamepads; owned by the director, never null.
    FocusNavigator* getFocusNavigator() const { return m_focusNavigator.get(); }
    /// The renderer frames draw with (not owned; null restores the built-in null renderer). Set by the shell.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return m_renderer; }

    // ---- input -----------------------------------------------------------------------------------------------
    /// Queues a touch event in design points (y up); it is dispatched at step 1 of the next frame. Consecutive
    /// events of the same phase for different ids are delivered together.
    void pushTouchEvent(TouchPhase phase, int id, const Vec2& designPoint);
    /// Queues a press of the device key `key` (Back or Menu), dispatched at step 1 of the next frame after the
    /// events queued before it. `fromKeyboard` says it came from a keyboard or a gamepad (Escape, B) rather than
    /// a phone's own button: then the focus ring shows, as for any other key.
    void pushKeyEvent(KeyCode key, bool fromKeyboard = false);
    /// Queues a key or pad event, dispatched at step 1 of the next frame in order with the others: the focus
    /// navigator fills in its move, the keypad delegates are asked newest first, and what nobody takes goes to
    /// the focus ring.
    void pushInputEvent(const InputEvent& event);
    /// Registers `delegate` (not owned) for the back/menu keys; it must remove itself before it is destroyed.
    void addKeypadDelegate(KeypadDelegate* delegate);
    /// Safe while keys are being dispatched: a removed delegate gets no further keys.
    void removeKeypadDelegate(KeypadDelegate* delegate);
    /// True when `delegate` is registered for keys (and not removed).
    bool isKeypadDelegate(const KeypadDelegate* delegate) const;
    /// Delivers a device key to the delegates right now (the queue calls this at step 1).
    void dispatchKey(KeyCode key);
    /// Delivers a key or pad event right now, as `pushInputEvent` describes (the queue calls this at step 1).
    void dispatchInputEvent(InputEvent event);
    /// Shows `observer` (not owned) every queued touch and key from the next dispatch on, in order of
    /// registration; it must remove itself before it is destroyed. Not from inside an observer's call.
    void addInputObserver(InputObserver* observer);
    /// Stops showing input to `observer`; unknown observers are ignored. Not from inside an observer's call.
    void removeInputObserver(InputObserver* observer);

private:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    struct QueuedEvent {
        enum class Kind { Touch, DeviceKey, Input };
        Kind kind = Kind::Touch;
        KeyCode key = KeyCode::Back;
        bool fromKeyboard = false;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 location;
        InputEvent input;
    };

    void updateViewport();
    /// Forgets removed keypad delegates unless keys are being handed out.
    void tidyKeypadDelegates();
    void dispatchInput();
    void applyPendingScenes();
    void applyNextScene();
    void shutdownScenes();

    Size m_designSize{540.f, 960.f};
    Size m_frameSize{540.f, 960.f};
    ResolutionPolicy m_policy = ResolutionPolicy::ShowAll;
    float m_scale = 1.f;
    Rect m_viewport{0.f, 0.f, 540.f, 960.f};
    double m_animationInterval = 1.0 / 60.0;
    float m_deltaTime = 0.f;
    std::uint64_t m_totalFrames = 0;
    bool m_paused = false;
    bool m_ended = false;
    bool m_endRequested = false;
    bool m_inFrame = false;

    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<FocusNavigator> m_focusNavigator;
    std::unique_ptr<NullRenderer> m_nullRenderer;
    Renderer* m_renderer = nullptr;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    std::vector<RefPtr<Scene>> m_sceneStack; // scenes under the running one (pushScene)
    bool m_nextIsPush = false;

    std::vector<QueuedEvent> m_inputQueue;
    std::vector<InputObserver*> m_inputObservers;
    struct KeypadEntry {
        KeypadDelegate* delegate;
        bool removed;
    };
    std::vector<KeypadEntry> m_keypadDelegates;
    int m_dispatchingKeys = 0;
};

} // namespace engine
