/*
 * Runs the frame loop and owns what a frame needs: the scheduler, the input queue, the running
 * scene and the stack of scenes below it. Input and scene changes are only recorded when asked
 * for; mainLoop delivers them at fixed points, so a handler never has its scene replaced under it.
 * A frame runs posted tasks, input, the scheduler, pending scene changes, drawing, changes asked
 * for while drawing, and at last the autorelease pool. Other threads hand work over through
 * runOnMainThread, the one entry here that takes a lock.
 */
#include "engine/Director.h"

#include "engine/ActionManager.h"
#include "engine/AudioEngine.h"
#include "engine/AutoreleasePool.h"
#include "engine/FocusNavigator.h"
#include "engine/Input.h"
#include "engine/InputObserver.h"
#include "engine/Log.h"
#include "engine/NullRenderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/TouchDispatcher.h"
#include "engine/TransitionScene.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

namespace {

Director* s_instance = nullptr;

// The thread that runs the frames, and the work other threads handed to it.
std::atomic<std::thread::id> s_frameThread;
std::mutex s_postedMutex;
std::vector<std::function<void()>> s_posted;

void runPostedTasks()
{
    std::vector<std::function<void()>> tasks;
    {
        // The lock covers only the swap. Tasks then run unlocked, so other threads can go on
        // posting meanwhile; what they add waits for the next call.
        std::lock_guard<std::mutex> lock(s_postedMutex);
        tasks.swap(s_posted);
    }
    for (std::function<void()>& task : tasks) task();
}

// Objects released while draining may autorelease others; a handful of rounds empties any real chain.
void drainCompletely()
{
    AutoreleasePool& pool = AutoreleasePool::current();
    for (int round = 0; round < 64 && pool.size() > 0; ++round) {
        pool.drain();
    }
}

} // namespace

Director* Director::getInstance()
{
    if (!s_instance) {
        s_instance = new Director();
    }
    return s_instance;
}

bool Director::hasInstance()
{
    return s_instance != nullptr;
}

void Director::destroyInstance()
{
    if (!s_instance) {
        return;
    }
    // Work already handed over still runs while the scenes and the director exist.
    runPostedTasks();
    Director* director = s_instance;
    // Done while s_instance is still set, so exit and cleanup handlers that call getInstance get
    // this director and not a new one.
    director->shutdownScenes();
    // Anything released while the members go away must not call back into a half-destroyed director.
    s_instance = nullptr;
    delete director;
}

// On the frame thread the task runs before this returns; from another thread it waits for the next
// frame, or for destroyInstance. An empty function is dropped here because calling one would
// throw.
void Director::runOnMainThread(std::function<void()> task)
{
    if (!task) {
        return;
    }
    if (s_frameThread.load() == std::this_thread::get_id()) {
        task();
        return;
    }
    std::lock_guard<std::mutex> lock(s_postedMutex);
    s_posted.push_back(std::move(task));
}

Director::Director()
    : m_actionManager(std::make_unique<ActionManager>()),
      m_scheduler(std::make_unique<Scheduler>()),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()),
      m_focusNavigator(std::make_unique<FocusNavigator>()),
      m_nullRenderer(std::make_unique<NullRenderer>())
{
    // The constructing thread counts as the frame thread until mainLoop, which sets this again on
    // each frame, is called from another.
    s_frameThread = std::this_thread::get_id();
    m_scheduler->setActionManager(m_actionManager.get());
    m_renderer = m_nullRenderer.get();
    updateViewport();
}

Director::~Director() = default;

void Director::shutdownScenes()
{
    // The local reference keeps the scene alive through its exit calls, while getRunningScene
    // already returns null to anything they call.
    RefPtr<Scene> running = std::move(m_runningScene);
    m_runningScene = nullptr;
    m_nextScene = nullptr;
    if (running) {
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
    }
    running = nullptr;
    // No exit calls here: a plain push has already exited the scene in applyNextScene, so only
    // cleanup is left.
    for (RefPtr<Scene>& scene : m_sceneStack) {
        scene->cleanup();
    }
    m_sceneStack.clear();
    m_actionManager->removeAllActions();
    m_inputQueue.clear();
    m_keypadDelegates.clear();
    m_touchDispatcher->removeAllDelegates();
    m_focusNavigator->reset();
    // Comes last, to release what the cleanup calls above left in the pool.
    drainCompletely();
}

// ---- screen ----------------------------------------------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy)
{
    // Written as a negation so that NaN is refused along with zero and negative sizes;
    // updateViewport divides by both.
    if (!(width > 0.f) || !(height > 0.f)) {
        log("Director::setDesignResolutionSize: invalid size %gx%g ignored", static_cast<double>(width),
            static_cast<double>(height));
        return;
    }
    m_designSize = Size(width, height);
    m_policy = policy;
    m_nullRenderer->setSurface(Rect(0.f, 0.f, width, height));
    updateViewport();
}

void Director::setFrameSize(float width, float height)
{
    if (!(width > 0.f) || !(height > 0.f)) {
        // A minimised window reports 0 x 0; keep the last good frame so conversions stay finite.
        return;
    }
    m_frameSize = Size(width, height);
    updateViewport();
}

void Director::updateViewport()
{
    switch (m_policy) {
    case ResolutionPolicy::ShowAll:
    default: {
        // The smaller ratio makes the whole design area fit, and the rest becomes equal bars. A
        // 480x320 design in a 1920x1080 frame has ratios 4 and 3.375, so the scale is 3.375, the
        // viewport is 1620x1080 and each side bar is 150 pixels wide.
        const float scale = std::min(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
        m_scale = scale;
        const float w = m_designSize.width * scale;
        const float h = m_designSize.height * scale;
        m_viewport = Rect((m_frameSize.width - w) * 0.5f, (m_frameSize.height - h) * 0.5f, w, h);
        break;
    }
    }
}

Size Director::getVisibleSize() const
{
    return m_designSize;
}

Vec2 Director::getVisibleOrigin() const
{
    return Vec2::ZERO;
}

// Frame pixels count y downwards and design points count it upwards, hence the flip. With the
// 480x320 design at scale 3.375 and 150 pixel bars, pixel (960, 540) becomes (240, 160). Pixels on
// the bars give points outside the design area; nothing is clamped.
Vec2 Director::convertToDesign(const Vec2& framePixel) const
{
    const float x = (framePixel.x - m_viewport.origin.x) / m_scale;
    const float yDown = (framePixel.y - m_viewport.origin.y) / m_scale;
    return Vec2(x, m_designSize.height - yDown);
}

// The inverse of convertToDesign; a change to the scale, the offset or the flip in one must be
// made in the other.
Vec2 Director::convertToFrame(const Vec2& designPoint) const
{
    return Vec2(m_viewport.origin.x + designPoint.x * m_scale,
                m_viewport.origin.y + (m_designSize.height - designPoint.y) * m_scale);
}

// ---- time ------------------------------------------------------------------------------------------------------

void Director::setAnimationInterval(double seconds)
{
    if (!(seconds > 0.0)) {
        log("Director::setAnimationInterval: invalid interval %g ignored", seconds);
        return;
    }
    m_animationInterval = seconds;
}

// ---- scenes ----------------------------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        log("Director::runWithScene: null scene");
        return;
    }
    // With a scene on screen or a frame under way the switch has to wait. Otherwise it happens at
    // once, and the scene has been entered when this returns.
    if (m_runningScene || m_inFrame) {
        replaceScene(scene);
        return;
    }
    // Lets a director that has already ended start again.
    m_ended = false;
    m_endRequested = false;
    m_nextScene = scene;
    m_nextIsPush = false;
    applyNextScene();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        log("Director::replaceScene: null scene");
        return;
    }
    // The exact opposite of the test in runWithScene, so the two cannot hand a call back and forth
    // endlessly.
    if (!m_runningScene && !m_inFrame) {
        runWithScene(scene);
        return;
    }
    // Only a request, carried out by applyPendingScenes; a later request made before then takes
    // its place.
    m_nextScene = scene;
    m_nextIsPush = false;
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        log("Director::pushScene: null scene");
        return;
    }
    // With nothing running there is no scene to keep on the stack, so a push is an ordinary start.
    if (!m_runningScene && !m_inFrame) {
        runWithScene(scene);
        return;
    }
    m_nextScene = scene;
    m_nextIsPush = true;
}

void Director::popScene()
{
    // Popping the last scene ends the run, as there is nothing to go back to.
    if (m_sceneStack.empty()) {
        end();
        return;
    }
    m_nextScene = m_sceneStack.back();
    m_sceneStack.pop_back();
    // Not a push, so the scene being left is cleaned up instead of stacked.
    m_nextIsPush = false;
}

Scene* Director::getRunningScene() const
{
    return m_runningScene.get();
}

Scene* Director::getNextScene() const
{
    return m_nextScene.get();
}

// The limit on rounds keeps scenes that ask for one another on entering from holding up the frame
// for good; a request still left waits for the next call.
void Director::applyPendingScenes()
{
    // A zero-length transition asks for its new scene while being applied; take that at once too.
    for (int round = 0; round < 4 && m_nextScene; ++round) {
        applyNextScene();
    }
}

void Director::applyNextScene()
{
    // The request is emptied before any scene code runs, so a new one made by an enter or exit
    // handler is kept and not overwritten.
    RefPtr<Scene> next = std::move(m_nextScene);
    m_nextScene = nullptr;
    const bool push = m_nextIsPush;
    m_nextIsPush = false;
    if (!next) {
        return;
    }
    RefPtr<Scene> old = m_runningScene;

    // A transition on screen is snapped to its end first: its old scene exits and its new scene becomes the
    // running one. When that new scene is what was asked for, this is simply the transition finishing.
    if (auto* transition = dynamic_cast<TransitionScene*>(old.get())) {
        // Held here because the transition may drop its own reference while it exits and cleans
        // up.
        RefPtr<Scene> in = transition->getInScene();
        transition->m_finished = true;
        transition->onExit();
        transition->cleanup();
        m_runningScene = in;
        // From here on the new scene counts as the old one. If C is asked for while A fades into
        // B, the fade ends, B is the scene exited below, and C enters.
        old = in;
        if (next == in) {
            return;
        }
    }

    if (auto* transition = dynamic_cast<TransitionScene*>(next.get())) {
        if (transition->getInScene() == old.get()) {
            log("Director::replaceScene: a transition to the running scene is ignored");
            return;
        }
        // The transition now has charge of the old scene, so no exit calls are made here. After a
        // push the old scene must not be cleaned up, because popScene will bring it back.
        transition->m_outScene = old;
        transition->m_cleanupOutScene = !push;
        if (push && old) {
            m_sceneStack.push_back(old);
        }
        m_runningScene = next;
        next->onEnter();
        return;
    }

    // A scene asked to replace itself is neither exited nor cleaned up.
    if (old && old != next) {
        if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        // A pushed-over scene has exited but keeps its state for its return; a replaced one is
        // cleaned up for good.
        if (push) {
            m_sceneStack.push_back(old);
        } else {
            old->cleanup();
        }
    }
    m_runningScene = next;
    // A scene that is already running must not be entered a second time.
    if (!next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::pause()
{
    m_paused = true;
}

void Director::resume()
{
    m_paused = false;
}

// Only sets a flag; mainLoop takes the scenes down near the end of the frame, so this can be
// called from a handler.
void Director::end()
{
    m_endRequested = true;
}

void Director::mainLoop(float dt)
{
    if (m_inFrame) {
        log("Director::mainLoop: called from inside a frame; ignored");
        return;
    }
    // Turns a negative or NaN step into zero, so time never runs backwards.
    if (!(dt >= 0.f)) {
        dt = 0.f;
    }
    // While this is set, scene requests are queued even when no scene is running.
    m_inFrame = true;
    m_deltaTime = dt;

    s_frameThread = std::this_thread::get_id();
    runPostedTasks();
    dispatchInput();
    // Pausing stops the scheduler alone; input, scene changes, the focus and drawing go on, so a
    // paused game can still be resumed from the screen.
    if (!m_paused) {
        m_scheduler->update(dt);
    }
    // A scene asked for by the input or the tick is the one this frame shows, not the next.
    applyPendingScenes();
    m_focusNavigator->update(dt);
    if (m_renderer) {
        m_renderer->beginFrame();
        if (m_runningScene) {
            m_runningScene->visit(*m_renderer, AffineTransform::IDENTITY);
        }
        m_focusNavigator->draw(*m_renderer);
        m_renderer->endFrame();
        // One waiting picture per frame, after the frame is shown: the first frame comes at once, and the
        // decoding of the sheets a loading screen asked for is spread over the frames it shows. The sounds
        // asked for come after the pictures, in the same way.
        if (Texture2D* waiting = TextureCache::getInstance()->takeNextToPrepare()) {
            m_renderer->prepareTexture(waiting);
        } else {
            AudioEngine::getInstance()->preloadNextEffect();
        }
    }
    // One asked for while drawing waits for the frame's end.
    applyPendingScenes();
    // m_ended makes this happen once, until runWithScene starts a new run.
    if (m_endRequested && !m_ended) {
        RefPtr<Scene> running = std::move(m_runningScene);
        m_runningScene = nullptr;
        if (running) {
            if (running->isRunning()) {
                running->onExitTransitionDidStart();
                running->onExit();
            }
            running->cleanup();
        }
        for (RefPtr<Scene>& scene : m_sceneStack) {
            scene->cleanup();
        }
        m_sceneStack.clear();
        m_ended = true;
    }
    // Drained only now, so objects autoreleased during the frame last through its drawing and
    // scene changes.
    AutoreleasePool::current().drain();
    ++m_totalFrames;
    m_inFrame = false;
}

// ---- services --------------------------------------------------------------------------------------------------

void Director::setRenderer(Renderer* renderer)
{
    // Null brings back the built-in null renderer. The director does not own a renderer passed in,
    // so it must outlive its use here.
    m_renderer = renderer ? renderer : m_nullRenderer.get();
}

// ---- input -----------------------------------------------------------------------------------------------------

void Director::pushTouchEvent(TouchPhase phase, int id, const Vec2& designPoint)
{
    QueuedEvent event;
    event.phase = phase;
    event.id = id;
    event.location = designPoint;
    m_inputQueue.push_back(event);
}

void Director::pushKeyEvent(KeyCode key, bool fromKeyboard)
{
    QueuedEvent event;
    event.kind = QueuedEvent::Kind::DeviceKey;
    event.key = key;
    event.fromKeyboard = fromKeyboard;
    m_inputQueue.push_back(event);
}

void Director::pushInputEvent(const InputEvent& input)
{
    QueuedEvent event;
    event.kind = QueuedEvent::Kind::Input;
    event.input = input;
    m_inputQueue.push_back(event);
}

void Director::dispatchInput()
{
    if (m_inputQueue.empty()) {
        return;
    }
    // Handlers may queue more input (tests do); that waits for the next frame.
    std::vector<QueuedEvent> events;
    events.swap(m_inputQueue);
    std::vector<TouchDispatcher::TouchPoint> batch;
    TouchPhase batchPhase = TouchPhase::Began;
    // A screen that asks to be replaced takes no more input: a second tap of the same frame would press its
    // button again (a second "next level"). What follows waits for the next frame and the screens it shows.
    const bool changePending = m_nextScene || m_endRequested;
    auto leaving = [&] { return !changePending && (m_nextScene || m_endRequested); };
    // Touching hides the focus ring, and the focus targets are invalidated afterwards because a
    // handler may have changed what is on screen.
    auto flush = [&] {
        if (!batch.empty()) {
            m_focusNavigator->touched();
            m_touchDispatcher->handleTouches(batchPhase, batch);
            m_focusNavigator->invalidate();
            batch.clear();
        }
    };
    std::size_t next = 0;
    for (; next < events.size(); ++next) {
        const QueuedEvent& event = events[next];
        // A batch holds one phase and each finger once. Began 1, Began 2, Moved 1, Moved 1 goes
        // out as three batches: both Began together, then each Moved by itself, so no step of a
        // finger is lost.
        const bool sameId = std::any_of(batch.begin(), batch.end(),
                                        [&](const TouchDispatcher::TouchPoint& p) { return p.id == event.id; });
        // Waiting touches go out before a key or other input, so events reach the handlers in the
        // order they arrived.
        if (event.kind != QueuedEvent::Kind::Touch || (!batch.empty() && (event.phase != batchPhase || sameId))) {
            flush();
        }
        // Checked after the flush, which may itself have asked for a new scene, and before the
        // observers, so an event put back is not reported to them twice.
        if (leaving()) {
            break;
        }
        if (event.kind == QueuedEvent::Kind::Touch) {
            // Observers see an event before any handler does. They must not be added or removed
            // from inside these calls, since the loop runs over the list itself.
            for (InputObserver* observer : m_inputObservers) {
                observer->onTouchEvent(event.phase, event.id, event.location);
            }
            batchPhase = event.phase;
            batch.push_back({event.id, event.location});
            continue;
        }
        if (event.kind == QueuedEvent::Kind::DeviceKey) {
            for (InputObserver* observer : m_inputObservers) {
                observer->onKeyEvent(event.key, event.fromKeyboard);
            }
            // Only keys from a keyboard bring up the focus ring; other device keys leave it as it
            // was.
            if (event.fromKeyboard) {
                m_focusNavigator->beginInput();
            }
            dispatchKey(event.key);
        } else {
            for (InputObserver* observer : m_inputObservers) {
                observer->onInputEvent(event.input);
            }
            dispatchInputEvent(event.input);
        }
        m_focusNavigator->invalidate();
    }
    // Delivers the batch still open when the events ran out.
    flush();
    // Undelivered events go ahead of those the handlers queued, which keeps the order of arrival.
    // If the loop stopped at index 2 of 5 events, events 2, 3 and 4 go to the front; if it reached
    // the end, nothing is inserted.
    m_inputQueue.insert(m_inputQueue.begin(), events.begin() + static_cast<std::ptrdiff_t>(next), events.end());
}

void Director::dispatchInputEvent(InputEvent event)
{
    // Fills in event.move before the delegates see the event. It must run once per event, because
    // it also tracks whether a stick has been let go since its last push.
    m_focusNavigator->interpret(event);
    // Comes before the delegates and handle, as it notes whether the ring was already visible;
    // handle needs that to tell a first key, which only shows the focus, from one that acts.
    m_focusNavigator->beginInput();
    ++m_dispatchingKeys;
    // Newest first: a dialog or screen added last knows best what a key means to it. Delegates added by a
    // handler wait for the next event.
    bool taken = false;
    // Goes by index because a handler may add a delegate and make the vector move its entries.
    // With three entries it visits 2, 1, 0 and stops at the first that takes the event.
    for (std::size_t i = m_keypadDelegates.size(); i-- > 0 && !taken;) {
        if (!m_keypadDelegates[i].removed) {
            taken = m_keypadDelegates[i].delegate->onInput(event);
        }
    }
    --m_dispatchingKeys;
    tidyKeypadDelegates();
    // The focus gets only what no delegate wanted.
    if (!taken) {
        m_focusNavigator->handle(event);
    }
}

void Director::addInputObserver(InputObserver* observer)
{
    // Null and repeated observers are ignored, so each one hears of an event once.
    if (observer && std::find(m_inputObservers.begin(), m_inputObservers.end(), observer) == m_inputObservers.end()) {
        m_inputObservers.push_back(observer);
    }
}

void Director::removeInputObserver(InputObserver* observer)
{
    m_inputObservers.erase(std::remove(m_inputObservers.begin(), m_inputObservers.end(), observer),
                           m_inputObservers.end());
}

void Director::addKeypadDelegate(KeypadDelegate* delegate)
{
    // An entry marked as removed does not count as present, so a delegate removed and added again
    // within one handler gets a new entry.
    if (!delegate || isKeypadDelegate(delegate)) {
        return;
    }
    m_keypadDelegates.push_back({delegate, false});
}

void Director::removeKeypadDelegate(KeypadDelegate* delegate)
{
    for (KeypadEntry& entry : m_keypadDelegates) {
        if (entry.delegate == delegate) {
            // Marked first and erased by tidyKeypadDelegates, so the indexes of a dispatch under
            // way stay valid and the delegate gets no further call from it.
            entry.removed = true;
        }
    }
    tidyKeypadDelegates();
}

void Director::tidyKeypadDelegates()
{
    // A handler can start another dispatch, so this is a count and not a flag: entries are erased
    // only when the outermost one is done.
    if (m_dispatchingKeys == 0) {
        m_keypadDelegates.erase(std::remove_if(m_keypadDelegates.begin(), m_keypadDelegates.end(),
                                               [](const KeypadEntry& e) { return e.removed; }),
                                m_keypadDelegates.end());
    }
}

bool Director::isKeypadDelegate(const KeypadDelegate* delegate) const
{
    return std::any_of(m_keypadDelegates.begin(), m_keypadDelegates.end(),
                       [&](const KeypadEntry& e) { return e.delegate == delegate && !e.removed; });
}

// Unlike dispatchInputEvent, this asks the delegates oldest first and none of them can keep the
// key from the rest. Any key other than Back is passed on as the menu key.
void Director::dispatchKey(KeyCode key)
{
    ++m_dispatchingKeys;
    // Delegates added by a handler wait for the next key: only the ones present now are asked.
    const std::size_t count = m_keypadDelegates.size();
    // The count stays valid during the loop, as removal only marks entries while m_dispatchingKeys
    // is above zero.
    for (std::size_t i = 0; i < count; ++i) {
        if (m_keypadDelegates[i].removed) {
            continue;
        }
        // The pointer is copied out first, since the handler may add a delegate and so move the
        // entries.
        KeypadDelegate* delegate = m_keypadDelegates[i].delegate;
        if (key == KeyCode::Back) {
            delegate->onKeyBack();
        } else {
            delegate->onKeyMenu();
        }
    }
    --m_dispatchingKeys;
    tidyKeypadDelegates();
}

} // namespace engine
