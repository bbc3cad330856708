#pragma once

namespace engine {

/// The device keys the game reacts to. Shells map their own keys onto these (Escape/Backspace to Back, F10 to Menu).
enum class KeyCode {
    Back,
    Menu,
};

/// Receives the back and menu keys. Register with `Director::addKeypadDelegate`; every registered delegate gets
/// each key, in order of registration.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    /// The back key went down. Called at the start of a frame; may change scenes or remove nodes (even the
    /// delegate itself, which then gets no further keys).
    virtual void onKeyBack() {}
    /// The menu key went down. Same rules as `onKeyBack`.
    virtual void onKeyMenu() {}
};

} // namespace engine
