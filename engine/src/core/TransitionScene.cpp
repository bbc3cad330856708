/*
 * Carries out a timed change of scenes by being the running scene itself until the change is over.
 * Entering starts the incoming scene, turns touch dispatch off and schedules a tick; ticks advance
 * m_elapsed and report progress until finish hands the incoming scene to the director. Leaving
 * turns touches on again, ends the outgoing scene and either tells the incoming one that it has
 * arrived or takes it down if the change was cut short. Subclasses shape the look through
 * onProgress and drawScenes; the fade hides a hard cut under a coloured quad.
 */
#include "engine/TransitionScene.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <new>

namespace engine {

namespace {

const char* const kTickKey = "transition.tick";
// Frame times are floats: sixty dts of 1/60 may add up to a hair under one second.
constexpr float kEndSlack = 1e-4f;

} // namespace

TransitionScene::TransitionScene() = default;
TransitionScene::~TransitionScene() = default;

TransitionScene* TransitionScene::create(float duration, Scene* scene)
{
    TransitionScene* transition = new (std::nothrow) TransitionScene();
    if (transition && transition->initWithDuration(duration, scene)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* scene)
{
    if (!scene) {
        log("TransitionScene: no scene to change to");
        return false;
    }
    if (!Scene::init()) {
        return false;
    }
    // Negative and NaN durations become 0, which makes onEnter finish the change immediately.
    m_duration = duration > 0.f ? duration : 0.f;
    m_inScene = scene;
    // The director sets the real old scene when the change is applied; this is only a best guess until then.
    m_outScene = Director::getInstance()->getRunningScene();
    return true;
}

float TransitionScene::getProgress() const
{
    // Avoids a division by zero; a change without duration counts as complete.
    if (m_duration <= 0.f) {
        return 1.f;
    }
    return std::min(1.f, m_elapsed / m_duration);
}

void TransitionScene::onEnter()
{
    Scene::onEnter();
    // Taps during a change of screens would act on a scene that is leaving or not yet shown.
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    if (m_outScene) {
        m_outScene->onExitTransitionDidStart();
    }
    // Keeps a scene that is already running from being entered twice.
    if (!m_inScene->isRunning()) {
        m_inScene->onEnter();
    }
    // Reports the starting progress before any tick, so a subclass has its state ready for the
    // first draw.
    onProgress(getProgress());
    if (m_duration <= 0.f) {
        finish();
        return;
    }
    // An interval of 0 gives a tick on each scheduler frame.
    schedule([this](float dt) { tick(dt); }, kTickKey, 0.f);
}

void TransitionScene::tick(float dt)
{
    if (m_finished) {
        return;
    }
    m_elapsed += dt;
    if (m_elapsed + kEndSlack >= m_duration) {
        // Snapping to the full duration makes the last reported progress exactly 1. For a
        // one-second change, 0.99995 is already close enough.
        m_elapsed = m_duration;
    }
    onProgress(getProgress());
    if (m_elapsed >= m_duration) {
        finish();
    }
}

void TransitionScene::finish()
{
    if (m_finished) {
        return;
    }
    // Set before the director is called, because onExit and cleanup read it to tell a completed
    // change from an interrupted one.
    m_finished = true;
    unschedule(kTickKey);
    Director::getInstance()->replaceScene(m_inScene.get());
}

void TransitionScene::onExit()
{
    Scene::onExit();
    // Skips the touch dispatcher when there is no director left to ask.
    if (Director::hasInstance()) {
        Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    }
    // Moved into a local that keeps the scene alive through the calls below, while the emptied
    // member prevents a second exit from ending it again.
    RefPtr<Scene> out = std::move(m_outScene);
    m_outScene = nullptr;
    if (out) {
        if (out->isRunning()) {
            out->onExit();
        }
        if (m_cleanupOutScene) {
            out->cleanup();
        }
    }
    if (m_finished) {
        m_inScene->onEnterTransitionDidFinish();
    } else if (m_inScene->isRunning() && !m_inSceneExited) {
        // Ended before its time (the director shut down): the new scene never got to the screen.
        m_inSceneExited = true;
        m_inScene->onExit();
    }
}

// After a completed change the incoming scene lives on as the running scene, so it is cleaned up
// here only if the change was interrupted.
void TransitionScene::cleanup()
{
    Scene::cleanup();
    if (!m_finished && m_inScene) {
        m_inScene->cleanup();
    }
}

// Replaces the usual node drawing: what appears is whatever drawScenes draws.
void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld)
{
    if (!m_visible) {
        return;
    }
    drawScenes(renderer, parentToWorld);
}

void TransitionScene::onProgress(float progress)
{
    (void)progress;
}

void TransitionScene::drawScenes(Renderer& renderer, const AffineTransform& parentToWorld)
{
    m_inScene->visit(renderer, parentToWorld);
}

// ---- fade ------------------------------------------------------------------------------------------------------

TransitionFade::TransitionFade() = default;
TransitionFade::~TransitionFade() = default;

TransitionFade* TransitionFade::create(float duration, Scene* scene)
{
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color)
{
    TransitionFade* transition = new (std::nothrow) TransitionFade();
    if (transition && transition->initWithDuration(duration, scene, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color)
{
    if (!TransitionScene::initWithDuration(duration, scene)) {
        return false;
    }
    m_color = color;
    return true;
}

void TransitionFade::onProgress(float progress)
{
    // Up to full cover over the first half, back down over the second.
    const float cover = progress < 0.5f ? progress * 2.f : (1.f - progress) * 2.f;
    // Adding 0.5 rounds to the nearest step: progress 0.25 or 0.75 gives a cover of 0.5 and an
    // opacity of 128, and progress 0.5 gives 255.
    m_coverOpacity = static_cast<std::uint8_t>(std::clamp(cover, 0.f, 1.f) * 255.f + 0.5f);
}

void TransitionFade::drawScenes(Renderer& renderer, const AffineTransform& parentToWorld)
{
    // The scenes swap at half time, when the cover is opaque, so the cut is not seen. Without an
    // outgoing scene the first half shows only the cover.
    Scene* shown = getProgress() < 0.5f ? m_outScene.get() : m_inScene.get();
    if (shown) {
        shown->visit(renderer, parentToWorld);
    }
    const Size win = Director::getInstance()->getWinSize();
    const Color4B color(m_color, m_coverOpacity);
    Vertex quad[4];
    quad[0].position = parentToWorld.apply(Vec2(0.f, 0.f));
    quad[1].position = parentToWorld.apply(Vec2(win.width, 0.f));
    quad[2].position = parentToWorld.apply(Vec2(win.width, win.height));
    quad[3].position = parentToWorld.apply(Vec2(0.f, win.height));
    for (Vertex& v : quad) {
        v.color = color;
    }
    // Drawn after the scene so that it lies on top.
    renderer.drawQuad(nullptr, quad, BlendMode::Normal);
}

} // namespace engine
