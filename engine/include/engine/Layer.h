#pragma once

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

#include <vector>

namespace engine {

/// How a touch-enabled layer registers with the touch dispatcher.
enum class TouchMode {
    AllAtOnce, ///< a standard handler: `onTouchesBegan` ... with sets of touches
    OneByOne,  ///< a targeted handler: `onTouchBegan` claims single touches
};

/// A full-screen node that can take touches and the back/menu keys.
///
/// With touch enabled, the layer registers itself when it enters a running scene and unregisters when it leaves:
/// one by one (the default) as a targeted handler with the touch priority (0) and swallowing (true), or all at
/// once as a standard handler with the touch priority. With keypad enabled it gets `onKeyBack`/`onKeyMenu` while
/// running.
class Layer : public Node, public TargetedTouchDelegate, public StandardTouchDelegate, public KeypadDelegate {
public:
    /// A new autoreleased layer covering the design screen, or null.
    static Layer* create();
    /// Sizes the layer to the design screen. Subclasses call the base first.
    bool init() override;

    /// Turns touch handling on or off; takes effect at once when the layer is running.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    /// Chooses targeted (one by one) or standard (all at once) registration. Re-registers when needed.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return m_touchMode; }
    /// Priority used for registration (lower is asked first). Re-registers when needed.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return m_touchPriority; }
    /// Whether a claimed touch is hidden from lower handlers (one-by-one mode). Re-registers when needed.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return m_swallowsTouches; }
    /// Turns the back/menu keys on or off.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return m_keypadEnabled; }

    /// Registers with the director's touch dispatcher according to the mode, priority and swallowing. Called
    /// on enter while touch is enabled; override to register differently (then also override
    /// `unregisterWithTouchDispatcher` if needed). Must not change the tree.
    virtual void registerWithTouchDispatcher();
    /// Removes this layer from the touch dispatcher (both kinds).
    virtual void unregisterWithTouchDispatcher();

    /// Registers for touches and keys as enabled, then enters the children. Overrides call the base first.
    void onEnter() override;
    /// Unregisters from touches and keys, then exits the children. Overrides call the base.
    void onExit() override;

    /// Targeted hooks. Called during step 1 of a frame. The default `onTouchBegan` claims nothing.
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    /// All-touches hooks. Called during step 1 of a frame. Defaults do nothing.
    void onTouchesBegan(const std::vector<Touch*>& touches) override;
    void onTouchesMoved(const std::vector<Touch*>& touches) override;
    void onTouchesEnded(const std::vector<Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<Touch*>& touches) override;
    /// Key hooks, only while keypad is enabled and the layer is running. Defaults do nothing.
    void onKeyBack() override;
    void onKeyMenu() override;

protected:
    Layer();
    ~Layer() override;

private:
    bool m_touchEnabled = false;
    bool m_keypadEnabled = false;
    bool m_swallowsTouches = true;
    bool m_touchRegistered = false;
    bool m_keypadRegistered = false;
    TouchMode m_touchMode = TouchMode::OneByOne;
    int m_touchPriority = 0;
    void refreshTouchRegistration();
};

} // namespace engine
