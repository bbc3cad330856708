/*
 * Translates SDL keyboard and controller events into the engine's input events and hands them to
 * the Director. An event enters through handle, which opens and closes controllers itself and
 * passes everything else to queueInput, where the FromSdl tables turn SDL codes into engine codes.
 * The reverse lookups search those same tables. m_pads keeps one open controller per joystick
 * instance id, filled by device events and emptied by stopGamepads. A false result means the event
 * was not used here.
 */
#include "engine/sdl/SdlInput.h"

#include "engine/Director.h"
#include "engine/Log.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Each KMOD mask covers the left and the right key, so either one sets the bit: left Ctrl with
// right Shift gives kModifierShift | kModifierCtrl. Num Lock, Caps Lock and the GUI keys are
// dropped.
unsigned modifiersOf(Uint16 mod)
{
    unsigned bits = 0;
    if (mod & KMOD_SHIFT) bits |= kModifierShift;
    if (mod & KMOD_CTRL) bits |= kModifierCtrl;
    if (mod & KMOD_ALT) bits |= kModifierAlt;
    return bits;
}

} // namespace

SdlInput::~SdlInput() { stopGamepads(); }

void SdlInput::startGamepads()
{
    // SDL counts subsystem starts, so a repeated call must not add one that the single quit in
    // stopGamepads would leave behind. After a failed start m_started stays false and a later call
    // tries again.
    if (m_started) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log("input: no gamepads (%s)", SDL_GetError());
        return;
    }
    m_started = true;
}

void SdlInput::stopGamepads()
{
    // Controllers are closed while their subsystem still runs. Emptying the map and resetting
    // m_started lets the destructor call this again after an explicit stop without closing or
    // quitting twice.
    for (auto& entry : m_pads) SDL_GameControllerClose(entry.second);
    m_pads.clear();
    if (m_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_started = false;
}

// Leaves `key` unwritten when it returns false. Several SDL keys may share one KeyCode, so the
// mapping cannot simply be inverted.
bool SdlInput::keyFromSdl(int sdlKey, KeyCode& key)
{
    // SDL's letter codes are consecutive, and this needs KeyCode's letters to be consecutive in
    // the same order: SDLK_c lies 2 past SDLK_a and becomes KeyCode::A + 2. The digits below work
    // the same way from Num0.
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) {
        key = KeyCode(int(KeyCode::A) + (sdlKey - SDLK_a));
        return true;
    }
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) {
        key = KeyCode(int(KeyCode::Num0) + (sdlKey - SDLK_0));
        return true;
    }
    switch (sdlKey) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: key = KeyCode::Back; return true;
    case SDLK_F10:
    case SDLK_MENU:
    case SDLK_APPLICATION: key = KeyCode::Menu; return true;
    case SDLK_LEFT: key = KeyCode::Left; return true;
    case SDLK_RIGHT: key = KeyCode::Right; return true;
    case SDLK_UP: key = KeyCode::Up; return true;
    case SDLK_DOWN: key = KeyCode::Down; return true;
    case SDLK_SPACE: key = KeyCode::Space; return true;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: key = KeyCode::Enter; return true;
    case SDLK_TAB: key = KeyCode::Tab; return true;
    case SDLK_DELETE: key = KeyCode::Delete; return true;
    default: return false;
    }
}

bool SdlInput::padButtonFromSdl(int sdlButton, PadButton& button)
{
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: button = PadButton::A; return true;
    case SDL_CONTROLLER_BUTTON_B: button = PadButton::B; return true;
    case SDL_CONTROLLER_BUTTON_X: button = PadButton::X; return true;
    case SDL_CONTROLLER_BUTTON_Y: button = PadButton::Y; return true;
    case SDL_CONTROLLER_BUTTON_BACK: button = PadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_GUIDE: button = PadButton::Guide; return true;
    case SDL_CONTROLLER_BUTTON_START: button = PadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: button = PadButton::LeftStick; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: button = PadButton::RightStick; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: button = PadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: button = PadButton::RightShoulder; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: button = PadButton::DpadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: button = PadButton::DpadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: button = PadButton::DpadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: button = PadButton::DpadRight; return true;
    default: return false;
    }
}

bool SdlInput::padAxisFromSdl(int sdlAxis, PadAxis& axis)
{
    switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX: axis = PadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: axis = PadAxis::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: axis = PadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: axis = PadAxis::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: axis = PadAxis::TriggerLeft; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: axis = PadAxis::TriggerRight; return true;
    default: return false;
    }
}

// The first match wins, so Enter gives SDLK_RETURN rather than the keypad key. Back and Menu are
// not among the codes tried and give SDLK_UNKNOWN; a key added to keyFromSdl's switch must be
// listed here as well to be found.
int SdlInput::sdlKeyOf(KeyCode key)
{
    // keyFromSdl is the one mapping; this only looks through the codes it knows.
    std::vector<int> codes = {SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_SPACE, SDLK_RETURN, SDLK_TAB, SDLK_DELETE};
    for (int sdl = SDLK_a; sdl <= SDLK_z; ++sdl) codes.push_back(sdl);
    for (int sdl = SDLK_0; sdl <= SDLK_9; ++sdl) codes.push_back(sdl);
    for (int sdl : codes) {
        KeyCode known;
        // `known` has no value until keyFromSdl succeeds, so the comparison has to come second.
        if (keyFromSdl(sdl, known) && known == key) return sdl;
    }
    return SDLK_UNKNOWN;
}

int SdlInput::sdlButtonOf(PadButton button)
{
    // Walks SDL's whole button range; buttons that padButtonFromSdl rejects are passed over.
    for (int sdl = 0; sdl < SDL_CONTROLLER_BUTTON_MAX; ++sdl) {
        PadButton known;
        if (padButtonFromSdl(sdl, known) && known == button) return sdl;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

int SdlInput::sdlAxisOf(PadAxis axis)
{
    for (int sdl = 0; sdl < SDL_CONTROLLER_AXIS_MAX; ++sdl) {
        PadAxis known;
        if (padAxisFromSdl(sdl, known) && known == axis) return sdl;
    }
    return SDL_CONTROLLER_AXIS_INVALID;
}

bool SdlInput::handle(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // For an added device `which` is a device index, which can shift as pads come and go. The
        // map therefore uses the instance id, which stays the same while the pad is connected.
        SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
        if (!controller) {
            log("input: gamepad %d cannot be opened (%s)", int(e.cdevice.which), SDL_GetError());
            return true;
        }
        const int instance = int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)));
        if (m_pads.count(instance)) {
            // Already open: this open only added a reference.
            SDL_GameControllerClose(controller);
            return true;
        }
        m_pads[instance] = controller;
        const char* name = SDL_GameControllerName(controller);
        log("input: gamepad %d connected (%s)", instance, name ? name : "unnamed");
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        // For a removed device `which` is already the instance id, so it matches the map's key
        // directly. A pad that was never opened is not found, and the event still counts as
        // handled.
        auto it = m_pads.find(int(e.cdevice.which));
        if (it == m_pads.end()) return true;
        SDL_GameControllerClose(it->second);
        log("input: gamepad %d disconnected", it->first);
        m_pads.erase(it);
        return true;
    }
    default: return queueInput(e);
    }
}

bool SdlInput::queueInput(const SDL_Event& e)
{
    Director* director = Director::getInstance();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        KeyCode key;
        if (!keyFromSdl(e.key.keysym.sym, key)) return false;
        // Back and Menu act once per press: repeats and the release are consumed without reaching
        // the Director, so holding Escape sends one event.
        if (key == KeyCode::Back || key == KeyCode::Menu) {
            // The phone's own back button is no sign of a keyboard: the focus ring stays hidden for it.
            if (e.type == SDL_KEYDOWN && !e.key.repeat) director->pushKeyEvent(key, e.key.keysym.sym != SDLK_AC_BACK);
            return true;
        }
        InputEvent event;
        event.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        event.key = key;
        event.modifiers = modifiersOf(e.key.keysym.mod);
        event.repeat = e.key.repeat != 0;
        director->pushInputEvent(event);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        PadButton button;
        if (!padButtonFromSdl(e.cbutton.button, button)) return false;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        // B doubles as the Back key, so it never arrives as a PadDown or PadUp; its release is
        // swallowed.
        if (button == PadButton::B) {
            if (down) director->pushKeyEvent(KeyCode::Back, true);
            return true;
        }
        InputEvent event;
        event.type = down ? InputEvent::Type::PadDown : InputEvent::Type::PadUp;
        event.button = button;
        // The same instance id that keys m_pads.
        event.pad = int(e.cbutton.which);
        director->pushInputEvent(event);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        PadAxis axis;
        if (!padAxisFromSdl(e.caxis.axis, axis)) return false;
        InputEvent event;
        event.type = InputEvent::Type::PadAxis;
        event.axis = axis;
        // SDL's axis values run from -32768 to 32767, so the lowest would give about -1.00003
        // without the clamp. 16384 becomes about 0.5.
        event.value = std::clamp(float(e.caxis.value) / 32767.f, -1.f, 1.f);
        event.pad = int(e.caxis.which);
        director->pushInputEvent(event);
        return true;
    }
    default: return false;
    }
}

} // namespace engine
