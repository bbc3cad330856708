/*
 * Opens an SDL window, turns its events into engine input and runs the main loop until the player
 * quits or the Director ends. runWindowLoop keeps its state in a LoopState; each turn drains the
 * event queue through handle, measures the time passed and runs the frames due. Mouse and fingers
 * become touch events with small ids, placed in design points, while keys and gamepads go to
 * SdlInput. Mouse and fingers share id 0, so each side checks the other before taking it. Setup
 * and teardown mirror each other, since the engine renderer depends on the SDL renderer and that
 * on the window.
 */
#include "engine/sdl/WindowLoop.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/sdl/SdlAudioBackend.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <set>

namespace engine {

// Gives a finger the smallest free id and keeps it until lift. With ids 0 and 2 taken, a new
// finger gets 1. Pressing a finger already known returns the id it has.
int FingerIds::press(long long finger, bool mouseHoldsZero) {
    int existing = find(finger);
    if (existing >= 0) return existing;
    std::set<int> used;
    for (const auto& entry : m_ids) used.insert(entry.second);
    // The mouse reports as touch 0, so while its button is down the first finger gets 1.
    if (mouseHoldsZero) used.insert(0);
    int id = 0;
    while (used.count(id)) ++id;
    m_ids[finger] = id;
    return id;
}

int FingerIds::find(long long finger) const {
    auto it = m_ids.find(finger);
    return it == m_ids.end() ? -1 : it->second;
}

// Forgets the finger, which frees its id for the next press, and returns that id so the caller can
// still report the end of the touch. An unknown finger gives -1.
int FingerIds::lift(long long finger) {
    auto it = m_ids.find(finger);
    if (it == m_ids.end()) return -1;
    int id = it->second;
    m_ids.erase(it);
    return id;
}

// The map is keyed by finger, so looking for an id means walking its values.
bool FingerIds::holds(int id) const {
    for (const auto& entry : m_ids)
        if (entry.second == id) return true;
    return false;
}

namespace {

/// The window, its renderer and the engine renderer over it, freed in the right order.
struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;

    ~Window() { close(); }
    void close() {
        // The engine renderer goes first because it draws through the SDL renderer, which in turn
        // belongs to the window. Clearing the pointers lets the destructor call this again after
        // an explicit close.
        renderer.reset();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (window) SDL_DestroyWindow(window);
        sdlRenderer = nullptr;
        window = nullptr;
    }
};

struct LoopState {
    // Held by reference, so the settings must outlive the loop.
    const WindowLoopSettings& settings;
    Window win;
    FingerIds fingers;
    SdlInput input{};
    // True while the left button is held as touch 0; moves and releases count only then.
    bool mouseDown = false;
    bool inBackground = false;
    bool quit = false;
};

void syncFrameSize(LoopState& h) {
    int w = 0, ht = 0;
    // The frame size is in output pixels, which can exceed the window's own units on a
    // high-density display.
    SDL_GetRendererOutputSize(h.win.sdlRenderer, &w, &ht);
    Director* director = Director::getInstance();
    director->setFrameSize(float(w), float(ht));
    h.win.renderer->setDesignSize(director->getDesignResolutionSize());
}

/// Window coordinates (what mouse events carry) to design points through the letter-box.
Vec2 windowToDesign(LoopState& h, float x, float y) {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(h.win.window, &ww, &wh);
    SDL_GetRendererOutputSize(h.win.sdlRenderer, &pw, &ph);
    // A 540 wide window with 1080 output pixels gives a scale of 2, so x = 100 becomes pixel 200.
    // A zero window size falls back to 1 to avoid dividing by zero.
    float sx = ww > 0 ? float(pw) / float(ww) : 1.f;
    float sy = wh > 0 ? float(ph) / float(wh) : 1.f;
    return Director::getInstance()->convertToDesign(Vec2(x * sx, y * sy));
}

void enterBackground(LoopState& h) {
    // Losing focus and being minimized often come together; the flag makes the pair count as one
    // trip.
    if (h.inBackground) return;
    h.inBackground = true;
    // The release may never reach a window that is away, so the held touch is cancelled here. With
    // mouseDown cleared, a late button-up is ignored.
    if (h.mouseDown) {
        h.mouseDown = false;
        Director::getInstance()->pushTouchEvent(TouchPhase::Cancelled, 0, Vec2());
    }
    if (h.settings.lifecycle) h.settings.lifecycle(true);
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void enterForeground(LoopState& h) {
    // Runs only after enterBackground, so a focus event at startup reports no return.
    if (!h.inBackground) return;
    h.inBackground = false;
    if (h.settings.lifecycle) h.settings.lifecycle(false);
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

void playerActs(LoopState& h) {
    if (h.settings.playerInput) h.settings.playerInput();
}

void handle(LoopState& h, const SDL_Event& e) {
    Director* director = Director::getInstance();
    switch (e.type) {
    case SDL_QUIT:
        h.quit = true;
        break;
    // The phone sends the app away and back with these; the window events that may come with them find the
    // trip already made.
    case SDL_APP_DIDENTERBACKGROUND: enterBackground(h); break;
    case SDL_APP_WILLENTERFOREGROUND: enterForeground(h); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: syncFrameSize(h); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST: enterBackground(h); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED: enterForeground(h); break;
        default: break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_CONTROLLERBUTTONDOWN:
        // A held key the system repeats is no news of the player.
        if (e.type == SDL_CONTROLLERBUTTONDOWN || !e.key.repeat) playerActs(h);
        h.input.handle(e);
        break;
    // Touch screens also send emulated mouse events; those are skipped so each finger counts once.
    case SDL_MOUSEBUTTONDOWN:
        // A press is refused while a finger holds id 0, as two touches would otherwise share it.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || h.mouseDown ||
            h.fingers.holds(0))
            break;
        h.mouseDown = true;
        playerActs(h);
        director->pushTouchEvent(TouchPhase::Began, 0, windowToDesign(h, float(e.button.x), float(e.button.y)));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || !h.mouseDown) break;
        director->pushTouchEvent(TouchPhase::Moved, 0, windowToDesign(h, float(e.motion.x), float(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release counts only if its press was accepted, so each Ended has its Began.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !h.mouseDown) break;
        h.mouseDown = false;
        director->pushTouchEvent(TouchPhase::Ended, 0, windowToDesign(h, float(e.button.x), float(e.button.y)));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(h.win.window, &ww, &wh);
        // Finger positions come as fractions of the window, so they are first scaled to window
        // units: 0.5 across a 540 wide window is 270.
        Vec2 point = windowToDesign(h, e.tfinger.x * float(ww), e.tfinger.y * float(wh));
        long long finger = (long long)e.tfinger.fingerId;
        if (e.type == SDL_FINGERDOWN) {
            playerActs(h);
            director->pushTouchEvent(TouchPhase::Began, h.fingers.press(finger, h.mouseDown), point);
        } else if (e.type == SDL_FINGERMOTION) {
            // A finger whose press was not seen has no id, and its motion is dropped.
            int id = h.fingers.find(finger);
            if (id >= 0) director->pushTouchEvent(TouchPhase::Moved, id, point);
        } else {
            int id = h.fingers.lift(finger);
            if (id >= 0) director->pushTouchEvent(TouchPhase::Ended, id, point);
        }
        break;
    }
    default:
        // The rest of the keys and gamepads.
        h.input.handle(e);
        break;
    }
}

/// The largest window of the design's shape that fits the display's usable area (never larger than 1:1).
void windowSize(int& width, int& height) {
    width = 540;
    height = 960;
    SDL_Rect usable;
    // Without usable bounds the 540 by 960 default stands.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    // Leave room for the window frame.
    float scale = std::min({1.f, float(usable.w) * 0.95f / 540.f, float(usable.h) * 0.92f / 960.f});
    // The smaller ratio wins, keeping the shape. A usable area of 1366 by 728 gives a scale of
    // about 0.698 from its height, so the window is 376 by 669.
    width = std::max(1, int(540.f * scale));
    height = std::max(1, int(960.f * scale));
}

} // namespace

int runWindowLoop(const WindowLoopSettings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return 1;
    }
    // SDL reads this hint when a texture is created, so it has to be set before any texture
    // exists.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Window can be neither copied nor moved here, so it must be built in place from the
    // temporary.
    LoopState h{settings, Window(), FingerIds()};
    int width = 540, height = 960;
    windowSize(width, height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    h.win.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!h.win.window) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    h.win.sdlRenderer = SDL_CreateRenderer(h.win.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Software drawing is the fallback when no accelerated renderer with vsync can be made; the
    // delay at the end of each turn then does the pacing.
    if (!h.win.sdlRenderer) h.win.sdlRenderer = SDL_CreateRenderer(h.win.window, -1, SDL_RENDERER_SOFTWARE);
    if (!h.win.sdlRenderer) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        // Closed by hand because the destructor would run only after the video system has shut
        // down.
        h.win.close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(h.win.sdlRenderer, &info) == 0) log("window: drawing with SDL renderer %s", info.name);
    h.win.renderer = std::make_unique<SdlRenderer>(h.win.sdlRenderer, true);
    AudioEngine::getInstance()->setBackend(SdlAudioBackend::create());

    Director* director = Director::getInstance();
    // Needs the engine renderer to exist, and comes before launch so that the Director already
    // knows the frame size there.
    syncFrameSize(h);
    director->setRenderer(h.win.renderer.get());
    h.input.startGamepads();

    int status = 0;
    // A failed launch does not return early: quit skips the loop, and the common teardown below
    // still runs. Unlike the optional callbacks, launch and shutdown are called without a test, so
    // both must be set.
    if (!settings.launch(error)) {
        status = 1;
        h.quit = true;
    }
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    bool first = true;
    double gameTime = 0.0;
    double owed = 0.0;
    // gameTime sums the steps handed to the Director, not wall time, and beforeFrame sees its
    // value from before the step.
    auto frame = [&](double dt) {
        if (settings.beforeFrame) settings.beforeFrame(gameTime);
        director->mainLoop(float(dt));
        gameTime += dt;
    };
    while (!h.quit && !director->isEnded()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(h, e);
        if (h.quit) break;
        Uint64 now = SDL_GetPerformanceCounter();
        double interval = director->getAnimationInterval();
        // The first turn has no previous frame to measure from, so it uses the nominal interval
        // instead.
        double dt = first ? interval : double(now - last) / double(frequency);
        first = false;
        last = now;
        // A long stall (dragging the window, a debugger) must not become one huge step.
        dt = std::clamp(dt, 0.0, 0.25);
        syncFrameSize(h);
        if (settings.fixedFrame > 0.0) {
            // Real time is paid out in equal steps and the rest is carried over: with steps of
            // 0.02 s, a turn of 0.05 s runs two frames and leaves about 0.01 s owed. The Director
            // may end between steps, so that is checked each time.
            for (owed += dt; owed >= settings.fixedFrame && !director->isEnded(); owed -= settings.fixedFrame)
                frame(settings.fixedFrame);
        } else {
            frame(dt);
        }
        // Without vsync, or while hidden, wait out the rest of the frame interval.
        double spent = double(SDL_GetPerformanceCounter() - now) / double(frequency);
        // In the background a turn lasts at least 0.05 s, so about 20 a second at most.
        double wait = (h.inBackground ? std::max(interval, 0.05) : interval) - spent;
        // SDL_Delay takes whole milliseconds: at 60 frames a second with 4 ms spent, about 12.7 ms
        // remain and 12 are slept. Waits of 2 ms or less are skipped.
        if (wait > 0.002 && (h.inBackground || !(info.flags & SDL_RENDERER_PRESENTVSYNC))) SDL_Delay(Uint32(wait * 1000.0));
    }
    if (status == 0 && settings.lastFrame) settings.lastFrame(gameTime);
    // Quitting saves like going to the background does.
    if (status == 0) enterBackground(h);
    // The Director holds a plain pointer to the renderer, so it must let go before close frees it.
    director->setRenderer(nullptr);
    settings.shutdown(); // scenes and textures go while the SDL renderer still exists
    h.input.stopGamepads();
    // The window has to go before the video system quits; the destructor of h then finds nothing
    // left to free.
    h.win.close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return status;
}

} // namespace engine
