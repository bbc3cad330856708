// The window loop every windowed shell runs, on SDL's dummy video driver.
#include "engine/sdl/WindowLoop.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The second argument of press() says whether the mouse is holding id 0 at that moment. It matters
// for new fingers only: 1001 gets 1 while the mouse is down, 1002 then gets 0, and 1003 gets 2
// because 0 and 1 are taken. Lifting 1002 frees 0, which 1004 picks up.
TEST(FingerIds, FingersTakeTheLowestFreeIdAndKeepIt) {
    engine::FingerIds ids;
    EXPECT_EQ(ids.press(1001, true), 1) << "the mouse holds 0";
    EXPECT_EQ(ids.press(1002, false), 0);
    EXPECT_EQ(ids.press(1003, false), 2);
    EXPECT_EQ(ids.press(1001, false), 1) << "a finger already down keeps its id";
    EXPECT_EQ(ids.lift(1002), 0);
    EXPECT_EQ(ids.find(1002), -1);
    EXPECT_EQ(ids.lift(1002), -1);
    EXPECT_FALSE(ids.holds(0));
    EXPECT_EQ(ids.press(1004, false), 0) << "a lifted id is free again";
    EXPECT_TRUE(ids.holds(0)) << "the mouse must wait";
    EXPECT_EQ(ids.find(1003), 2);
}

/// Writes down every lifecycle call, touch and key the loop hands the game.
class RecordingApp : public engine::Application, public engine::StandardTouchDelegate, public engine::KeypadDelegate {
public:
    // The order counts, since the tests compare the whole list.
    std::vector<std::string> calls;
    // Copies rather than the pointers the dispatcher passes, so they can still be read after the
    // director is gone.
    std::vector<engine::Touch> touches;
    std::vector<engine::InputEvent> inputs;

    // Hands raw pointers to this object to the dispatcher and the director, so both must be told
    // to drop it before the app is freed; the shutdown step in runLoop() does that.
    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        director->runWithScene(engine::Scene::create());
        director->getTouchDispatcher()->addStandardDelegate(this, 0);
        director->addKeypadDelegate(this);
        return true;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void onTouchesBegan(const std::vector<engine::Touch*>& began) override {
        for (const engine::Touch* touch : began) touches.push_back(*touch);
    }
    void onKeyBack() override { calls.push_back("back"); }
    void onKeyMenu() override { calls.push_back("menu"); }
    // The back and menu keys arrive through onKeyBack() and onKeyMenu() instead, so the three keys
    // and one pad button of runLoop() leave two entries here.
    bool onInput(const engine::InputEvent& event) override {
        inputs.push_back(event);
        return true;
    }
};

void push(const SDL_Event& event) {
    // SDL_PushEvent() takes a non-const pointer and stamps the time into the event, hence the
    // copy.
    SDL_Event copy = event;
    // SDL returns 1 when the event is queued, 0 when a filter drops it and a negative number on
    // error. A failed assertion leaves push() alone; the caller carries on.
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

void pushType(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    push(event);
}

// SDL gives finger positions as fractions of the window from 0 to 1, with y growing downwards.
void pushFinger(SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = SDL_FINGERDOWN;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    push(event);
}

void pushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    push(event);
}

// Sets the keycode and modifiers and leaves the scancode at 0, so the loop has to go by the
// keycode.
void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    push(event);
}

void pushPadButton(Uint8 button) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.button = button;
    event.cbutton.state = SDL_PRESSED;
    push(event);
}

/// What the game saw of one run of the loop.
struct Seen {
    std::vector<std::string> calls;
    std::vector<engine::Touch> touches;
    std::vector<engine::InputEvent> inputs;
};

/// Runs the loop with two fingers, the two device keys, Shift+Left and a gamepad's Start in the first frame;
/// after that frame `away` queues its events, then SDL asks to quit.
Seen runLoop(const std::vector<std::function<void()>>& away) {
    std::unique_ptr<RecordingApp> app;
    engine::RefPtr<engine::Node> timer;
    Seen seen;
    engine::WindowLoopSettings settings;
    settings.title = "window loop test";
    // The lambdas capture locals by reference, which works because runWindowLoop() returns before
    // those locals go away.
    settings.launch = [&](std::string&) {
        app = std::make_unique<RecordingApp>();
        app->applicationDidFinishLaunching();
        // Neither finger is ever lifted, so both are down together and need different ids.
        pushFinger(11, 0.5f, 0.5f);
        pushFinger(22, 0.25f, 0.75f);
        pushKey(SDLK_AC_BACK);
        pushKey(SDLK_MENU);
        pushKey(SDLK_LEFT, KMOD_LSHIFT);
        pushPadButton(SDL_CONTROLLER_BUTTON_START);
        // The node is never added to a scene. It gives the timer a target, and the RefPtr keeps it
        // alive until shutdown.
        timer = engine::Node::create();
        engine::Director::getInstance()->getScheduler()->schedule(
            [&away](float) {
                for (const auto& step : away) step();
                // Queued last: SDL hands events out in order, so the loop meets the steps of
                // `away` before the request to quit.
                pushType(SDL_QUIT);
            },
            timer.get(), "away", 0.f, 0, 0.f, false);
        return true;
    };
    // The delegates go first, while the app they point at still exists. The records are copied
    // just before app.reset() destroys them, so the "background" call made on quitting has to come
    // before this step.
    settings.shutdown = [&]() {
        engine::Director::getInstance()->getTouchDispatcher()->removeAllDelegates();
        engine::Director::getInstance()->removeKeypadDelegate(app.get());
        timer.reset();
        engine::Director::destroyInstance();
        engine::AudioEngine::destroyInstance();
        seen.calls = app->calls;
        seen.touches = app->touches;
        seen.inputs = app->inputs;
        app.reset();
    };
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(engine::runWindowLoop(settings, error), 0) << error;
    // Also empties SDL's event queue, so nothing is left over for the next run.
    SDL_Quit();
    return seen;
}

TEST(WindowLoop, EveryFingerKeyAndPadButtonReachesTheGame) {
    Seen seen = runLoop({});
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"back", "menu", "background"})) << "quitting saves";
    ASSERT_EQ(seen.inputs.size(), 2u);
    EXPECT_EQ(seen.inputs[0].type, engine::InputEvent::Type::KeyDown);
    EXPECT_EQ(seen.inputs[0].key, engine::KeyCode::Left);
    EXPECT_EQ(seen.inputs[0].modifiers, unsigned(engine::kModifierShift));
    EXPECT_EQ(seen.inputs[1].type, engine::InputEvent::Type::PadDown);
    EXPECT_EQ(seen.inputs[1].button, engine::PadButton::Start);
    ASSERT_EQ(seen.touches.size(), 2u);
    // Ids follow the order of pressing, not SDL's own numbers 11 and 22.
    EXPECT_EQ(seen.touches[0].getId(), 0);
    EXPECT_EQ(seen.touches[1].getId(), 1);
    // The window has the design's shape, so fractions of the window are fractions of the design.
    EXPECT_NEAR(seen.touches[0].getLocation().x, 270.f, 2.f);
    EXPECT_NEAR(seen.touches[0].getLocation().y, 480.f, 2.f);
    EXPECT_NEAR(seen.touches[1].getLocation().x, 135.f, 2.f);
    // The engine's y grows upwards: 0.75 down the window is 0.25 up a 960-point design, which is
    // 240. The first finger, at half height, could not show the flip.
    EXPECT_NEAR(seen.touches[1].getLocation().y, 240.f, 2.f);
}

// A phone sends the app away and back with app events, some platforms with window events as well, the desktop
// with window events only: each way is one trip to the background and one back.
TEST(WindowLoop, EachWayOfGoingAwayAndBackIsOneTrip) {
    const std::function<void()> willHide = [] { pushType(SDL_APP_WILLENTERBACKGROUND); };
    const std::function<void()> hidden = [] { pushType(SDL_APP_DIDENTERBACKGROUND); };
    const std::function<void()> willShow = [] { pushType(SDL_APP_WILLENTERFOREGROUND); };
    const std::function<void()> shown = [] { pushType(SDL_APP_DIDENTERFOREGROUND); };
    const std::function<void()> minimised = [] { pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); };
    const std::function<void()> restored = [] { pushWindowEvent(SDL_WINDOWEVENT_RESTORED); };
    // In the second case three events announce one departure and three announce one return, so the
    // loop must ignore a signal for a state it is already in.
    const struct {
        const char* name;
        std::vector<std::function<void()>> away;
    } cases[] = {
        {"app events", {willHide, hidden, willShow, shown}},
        {"app and window events", {minimised, willHide, hidden, willShow, shown, restored}},
        {"window events", {minimised, restored}},
    };
    for (const auto& c : cases) {
        Seen seen = runLoop(c.away);
        // "back" and "menu" come from the keys queued at launch; the last "background" comes from
        // quitting after the return.
        EXPECT_EQ(seen.calls, (std::vector<std::string>{"back", "menu", "background", "foreground", "background"}))
            << c.name << ": away, back, and quitting saves once more";
    }
}

} // namespace
