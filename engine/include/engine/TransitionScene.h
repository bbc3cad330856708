#pragma once

#include "engine/Color.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"

namespace engine {

/// A scene that shows the change from the running scene to `inScene` over `duration` seconds, then hands over
/// to `inScene`. Pass it to `Director::replaceScene`.
///
/// Hooks: when the transition starts, the old scene gets `onExitTransitionDidStart` and the new one `onEnter`;
/// when it ends, the old scene gets `onExit` (and cleanup) and the new one `onEnterTransitionDidFinish`.
class TransitionScene : public Scene {
public:
    /// A new autoreleased transition to `scene` (which must not be null), or null.
    static TransitionScene* create(float duration, Scene* scene);
    /// Returns false when `scene` is null.
    bool initWithDuration(float duration, Scene* scene);

    /// The scene shown when the transition ends.
    Scene* getInScene() const { return m_inScene.get(); }
    /// The scene that was running when the transition started (null once it ended).
    Scene* getOutScene() const { return m_outScene.get(); }
    /// Seconds the transition lasts.
    float getDuration() const { return m_duration; }
    /// Seconds run so far.
    float getElapsed() const { return m_elapsed; }
    /// Seconds run so far divided by the duration, 0..1 (1 for a zero duration).
    float getProgress() const;
    /// True once the time is up and the director was asked to show the new scene.
    bool isFinished() const { return m_finished; }

    /// Called by the director when the change starts: holds back touches, tells the old scene it is leaving,
    /// enters the new one and starts the clock.
    void onEnter() override;
    /// Called by the director when the change is over (or cut short): the old scene exits and is cleaned up, the
    /// new one gets `onEnterTransitionDidFinish` (or exits too when the transition was cut short by shutdown).
    void onExit() override;
    /// Stops the clock; also cleans up the new scene when it never got to the screen.
    void cleanup() override;
    /// Draws the scenes of the current moment instead of children.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;

protected:
    TransitionScene();
    ~TransitionScene() override;

    /// Progress 0..1 after the time advanced; subclasses update their look here. Default does nothing.
    virtual void onProgress(float progress);
    /// Draws the scenes for the current progress; default draws the new scene.
    virtual void drawScenes(Renderer& renderer, const AffineTransform& parentToWorld);
    /// Ends the transition: asks the director to show the new scene at the end of this frame.
    void finish();

    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
    float m_duration = 0.f;
    float m_elapsed = 0.f;
    bool m_finished = false;
    bool m_inSceneExited = false;

private:
    friend class Director;
    void tick(float dt);
    // False when the old scene was pushed and stays alive underneath: it then exits without cleanup.
    bool m_cleanupOutScene = true;
};

/// The old scene fades to a colour (black by default) over the first half, then the new one fades in from it.
class TransitionFade : public TransitionScene {
public:
    /// A new autoreleased fade through black to `scene`, or null when `scene` is null.
    static TransitionFade* create(float duration, Scene* scene);
    /// As above through `color`.
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    /// Returns false when `scene` is null.
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    /// Opacity (0..255) of the full-screen cover in the current frame.
    std::uint8_t getCoverOpacity() const { return m_coverOpacity; }

protected:
    TransitionFade();
    ~TransitionFade() override;
    void onProgress(float progress) override;
    void drawScenes(Renderer& renderer, const AffineTransform& parentToWorld) override;

private:
    Color3B m_color = Color3B::BLACK;
    std::uint8_t m_coverOpacity = 0;
};

} // namespace engine
