// Keys and gamepads through SDL's own event queue, on the dummy video driver: what the engine hears of each.
#include "engine/sdl/SdlInput.h"

#include "engine/Director.h"
#include "engine/Input.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

/// Writes down everything the director hands out.
class Recorder : public engine::KeypadDelegate {
public:
    // One line of text for each callback, in the order of delivery, so a test can compare whole
    // sequences.
    std::vector<std::string> seen;

    // Back and menu arrive through callbacks of their own, so they are recorded as words and not
    // as key numbers.
    void onKeyBack() override { seen.push_back("back"); }
    void onKeyMenu() override { seen.push_back("menu"); }
    bool onInput(const engine::InputEvent& e) override
    {
        using Type = engine::InputEvent::Type;
        std::string text;
        switch (e.type) {
        case Type::KeyDown:
        case Type::KeyUp:
            text = std::string(e.type == Type::KeyDown ? "down " : "up ") + std::to_string(int(e.key));
            // Modifiers and repeat are added only when set, so a plain press stays "down" and the
            // key's number.
            if (e.modifiers) text += " mods " + std::to_string(e.modifiers);
            if (e.repeat) text += " repeat";
            break;
        case Type::PadDown:
        case Type::PadUp:
            text = std::string(e.type == Type::PadDown ? "pad down " : "pad up ") + std::to_string(int(e.button));
            break;
        case Type::PadAxis: {
            char value[16];
            // Two decimals give a fixed text to compare with, such as "-1.00" for a full lean.
            std::snprintf(value, sizeof value, "%.2f", double(e.value));
            text = "axis " + std::to_string(int(e.axis)) + " " + value;
            break;
        }
        }
        seen.push_back(text);
        return true;
    }
};

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        engine::Director::getInstance()->addKeypadDelegate(&recorder);
    }
    void TearDown() override
    {
        // The pads are closed while SDL is still running, and the director goes before the
        // recorder it was given, which is a member of this fixture.
        input.stopGamepads();
        engine::Director::destroyInstance();
        SDL_Quit();
    }
    // Hands every event SDL has queued to the input, then runs one frame so the director delivers them.
    std::vector<std::string> deliver()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e)) input.handle(e);
        // Cleared after the events are handed over and before the frame, so the result holds just
        // what this frame delivered.
        recorder.seen.clear();
        engine::Director::getInstance()->mainLoop(1.f / 60.f);
        return recorder.seen;
    }
    static void pushKey(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
        // negative number on error. A failed ASSERT leaves this helper, not the calling test.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static std::string down(engine::KeyCode key) { return "down " + std::to_string(int(key)); }

    engine::SdlInput input;
    Recorder recorder;
};

TEST_F(SdlInputTest, KeysBecomeInputEventsWithTheirModifiersAndTheDeviceKeysStayKeys)
{
    using engine::KeyCode;
    // Fourteen events go in and eleven lines come out: the release of Escape, the repeated
    // Backspace and F5 leave no trace.
    pushKey(SDL_KEYDOWN, SDLK_LEFT);
    pushKey(SDL_KEYDOWN, SDLK_LEFT, KMOD_LSHIFT, 1);
    pushKey(SDL_KEYUP, SDLK_LEFT);
    // The modifiers arrive as the engine's own small numbers, 1 for shift and 2 for control, not
    // as SDL's masks.
    pushKey(SDL_KEYDOWN, SDLK_s, KMOD_RCTRL);
    pushKey(SDL_KEYDOWN, SDLK_KP_ENTER);
    pushKey(SDL_KEYDOWN, SDLK_p);
    pushKey(SDL_KEYDOWN, SDLK_7);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
    pushKey(SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_NONE, 1);
    pushKey(SDL_KEYDOWN, SDLK_AC_BACK);
    pushKey(SDL_KEYDOWN, SDLK_F10);
    pushKey(SDL_KEYDOWN, SDLK_F5);
    EXPECT_EQ(deliver(), (std::vector<std::string>{
                             down(KeyCode::Left), down(KeyCode::Left) + " mods 1 repeat",
                             "up " + std::to_string(int(KeyCode::Left)), down(KeyCode::S) + " mods 2",
                             down(KeyCode::Enter), down(KeyCode::P), down(KeyCode::Num7),
                             // Escape, Backspace and the system's back key are the back key, once per press.
                             "back", "back", "back", "menu"}))
        << "F5 means nothing to the game";
}

TEST_F(SdlInputTest, APlugInPadIsOpenedItsButtonsAndStickArriveAndPullingItOutLetsGo)
{
    // Must come before the pad is attached, so that the input is listening when SDL reports it.
    input.startGamepads();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Declares as many axes and buttons as SDL's controller layout has, so the button and axis
    // constants used below are valid indexes.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Attaching only queues the news; the input opens the pad when it handles that event here.
    deliver();
    EXPECT_EQ(input.getPadCount(), 1u) << "opened when SDL said it was added";

    // The test's own handle on the pad, to move its buttons and stick.
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
    // Setting a virtual button or axis only stores the value; SDL turns the changes into events
    // when the joysticks are updated, which pumping does.
    SDL_PumpEvents();
    const std::vector<std::string> pressed = deliver();
    const std::string a = std::to_string(int(engine::PadButton::A));
    const std::string leftX = std::to_string(int(engine::PadAxis::LeftX));
    // Searched for instead of comparing the whole list, so other pad events and their order do not
    // matter.
    EXPECT_NE(std::find(pressed.begin(), pressed.end(), "pad down " + a), pressed.end());
    EXPECT_NE(std::find(pressed.begin(), pressed.end(), "axis " + leftX + " -1.00"), pressed.end())
        << "the full lean left is -1";
    EXPECT_NE(std::find(pressed.begin(), pressed.end(), "back"), pressed.end()) << "B is the back key";

    // Pulled out with A held and the stick leaning: A comes up and the stick back to the centre, so nothing
    // stays held by a pad that is gone.
    SDL_JoystickClose(pad);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
    SDL_PumpEvents();
    const std::vector<std::string> pulled = deliver();
    EXPECT_NE(std::find(pulled.begin(), pulled.end(), "pad up " + a), pulled.end());
    // No centring was sent by the test, so this event has to be made up from the state remembered
    // for the pad.
    EXPECT_NE(std::find(pulled.begin(), pulled.end(), "axis " + leftX + " 0.00"), pulled.end());
    EXPECT_EQ(input.getPadCount(), 0u);
}

} // namespace
