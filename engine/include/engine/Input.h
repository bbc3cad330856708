#pragma once

namespace engine {

/// Keys the engine knows. `Back` and `Menu` are the device keys (the shells map Escape, Backspace and the
/// gamepad's B to Back, F10 to Menu); they reach `KeypadDelegate::onKeyBack`/`onKeyMenu`. Every other key
/// arrives as an `InputEvent`.
enum class KeyCode {
    Back,
    Menu,
    Left,
    Right,
    Up,
    Down,
    Space,
    Enter,
    Tab,
    Delete,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
};

/// Modifier keys held with a key, as bits of `InputEvent::modifiers`.
enum KeyModifier : unsigned {
    kModifierShift = 1u << 0,
    kModifierCtrl = 1u << 1,
    kModifierAlt = 1u << 2,
};

/// Buttons of a gamepad, laid out like the common console pad (A at the bottom of the four face buttons).
enum class PadButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
};

/// Axes of a gamepad. Sticks go from -1 to 1 (x right, y down, as the pads report them); triggers 0 to 1.
enum class PadAxis {
    LeftX,
    LeftY,
    RightX,
    RightY,
    TriggerLeft,
    TriggerRight,
};

/// What a key or pad event means to the focus ring, filled in by the director before anyone sees the event:
/// arrows, the d-pad and a stick pushed past half way move the focus; Tab and Shift+Tab step through it in
/// reading order; Enter, Space and the pad's A press the focused button.
enum class FocusMove {
    None,
    Left,
    Right,
    Up,
    Down,
    Next,
    Previous,
    Activate,
};

/// One keyboard or gamepad event, in the order the shell saw it.
struct InputEvent {
    enum class Type {
        KeyDown, ///< `key` went down (again with `repeat` while the system repeats it)
        KeyUp,
        PadDown, ///< `button` of pad `pad` went down
        PadUp,
        PadAxis, ///< `axis` of pad `pad` moved to `value`
    };
    Type type = Type::KeyDown;
    KeyCode key = KeyCode::Space;
    unsigned modifiers = 0; ///< `KeyModifier` bits held with the key
    bool repeat = false;    ///< a key-down the system repeats while the key is held
    PadButton button = PadButton::A;
    PadAxis axis = PadAxis::LeftX;
    float value = 0.f;
    int pad = 0; ///< which pad, as the shell numbers them
    FocusMove move = FocusMove::None;

    /// True for a first key-down of `k` (not a repeat) with no modifier but those in `allowed`.
    bool isPress(KeyCode k, unsigned allowed = 0) const
    {
        return type == Type::KeyDown && !repeat && key == k && (modifiers & ~allowed) == 0;
    }
    /// True for `b` going down.
    bool isPadPress(PadButton b) const { return type == Type::PadDown && button == b; }
};

/// Receives the device keys and every key and pad event. Register with `Director::addKeypadDelegate`.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    /// The back key went down; every registered delegate gets it, in order of registration. Called at the
    /// start of a frame; may change scenes or remove nodes (even the delegate itself, which then gets no
    /// further keys).
    virtual void onKeyBack() {}
    /// The menu key went down. Same rules as `onKeyBack`.
    virtual void onKeyMenu() {}
    /// A key or pad event. Delegates are asked newest first until one returns true; an event nobody takes goes
    /// to the focus ring. Same rules as `onKeyBack`.
    virtual bool onInput(const InputEvent& event)
    {
        (void)event;
        return false;
    }
};

} // namespace engine
