/*
 * Connects a node to touch and keypad input for as long as it is on stage. The enabled flags hold
 * what the owner asked for, and the registered flags hold what has been handed to the director.
 * Setters called while the layer is not running only record the wish; onEnter acts on it and
 * onExit withdraws it, so the settings survive leaving and coming back. Mode, priority and
 * swallowing are passed on at registration, so changing one of them on a running layer means
 * registering again.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

#include <new>

namespace engine {

Layer::Layer()
{
    // Position places the bottom-left corner, while the centred anchor remains the pivot for
    // scaling and rotation.
    m_ignoreAnchorPointForPosition = true;
    m_anchorPoint = Vec2(0.5f, 0.5f);
}

Layer::~Layer()
{
    // A layer freed while still registered must not stay in the dispatchers; subclasses sometimes register
    // with the dispatcher directly, so do not trust the flags here.
    if (Director::hasInstance()) {
        Director* director = Director::getInstance();
        // A layer is both kinds of delegate; the casts say which base is meant, and both are
        // removed because either may have been registered.
        director->getTouchDispatcher()->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
        director->getTouchDispatcher()->removeDelegate(static_cast<StandardTouchDelegate*>(this));
        director->removeKeypadDelegate(this);
    }
}

Layer* Layer::create()
{
    Layer* layer = new (std::nothrow) Layer();
    if (layer && layer->init()) {
        layer->autorelease();
        return layer;
    }
    // Reached when allocation or init failed; deleting a null pointer does nothing.
    delete layer;
    return nullptr;
}

bool Layer::init()
{
    if (!Node::init()) {
        return false;
    }
    // Starts out at the window size; a subclass that wants another size must set it after this
    // call.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::refreshTouchRegistration()
{
    // Off stage there is nothing to redo, since onEnter registers with the values current at that
    // time.
    if (!m_running) {
        return;
    }
    // The old entry must go first: it was added with the previous mode, priority or swallow
    // setting.
    if (m_touchRegistered) {
        unregisterWithTouchDispatcher();
    }
    if (m_touchEnabled) {
        registerWithTouchDispatcher();
        m_touchRegistered = true;
    }
}

void Layer::setTouchEnabled(bool enabled)
{
    if (m_touchEnabled == enabled) {
        return;
    }
    m_touchEnabled = enabled;
    if (!m_running) {
        return;
    }
    if (enabled) {
        registerWithTouchDispatcher();
        // Set here as well because an overridden registerWithTouchDispatcher might not set the
        // flag, and refreshTouchRegistration depends on it.
        m_touchRegistered = true;
    } else {
        unregisterWithTouchDispatcher();
    }
}

void Layer::setTouchMode(TouchMode mode)
{
    if (m_touchMode != mode) {
        m_touchMode = mode;
        refreshTouchRegistration();
    }
}

void Layer::setTouchPriority(int priority)
{
    if (m_touchPriority != priority) {
        m_touchPriority = priority;
        refreshTouchRegistration();
    }
}

void Layer::setSwallowsTouches(bool swallows)
{
    if (m_swallowsTouches != swallows) {
        m_swallowsTouches = swallows;
        refreshTouchRegistration();
    }
}

void Layer::setKeypadEnabled(bool enabled)
{
    if (m_keypadEnabled == enabled) {
        return;
    }
    m_keypadEnabled = enabled;
    // As with touches, onEnter registers later if the layer is not running yet.
    if (!m_running) {
        return;
    }
    if (enabled) {
        Director::getInstance()->addKeypadDelegate(this);
        m_keypadRegistered = true;
    } else {
        Director::getInstance()->removeKeypadDelegate(this);
        m_keypadRegistered = false;
    }
}

void Layer::registerWithTouchDispatcher()
{
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    // Only targeted delegates carry the swallow flag; in AllAtOnce mode m_swallowsTouches has no
    // effect.
    if (m_touchMode == TouchMode::AllAtOnce) {
        dispatcher->addStandardDelegate(this, m_touchPriority);
    } else {
        dispatcher->addTargetedDelegate(this, m_touchPriority, m_swallowsTouches);
    }
    m_touchRegistered = true;
}

void Layer::unregisterWithTouchDispatcher()
{
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    // Removes both kinds because m_touchMode may already hold the new mode while the old kind is
    // still registered: setTouchMode changes the field before refreshing.
    dispatcher->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    dispatcher->removeDelegate(static_cast<StandardTouchDelegate*>(this));
    m_touchRegistered = false;
}

void Layer::onEnter()
{
    if (m_touchEnabled) {
        registerWithTouchDispatcher();
        m_touchRegistered = true; // also when an override registered in its own way
    }
    if (m_keypadEnabled) {
        Director::getInstance()->addKeypadDelegate(this);
        m_keypadRegistered = true;
    }
    // Sets m_running and then enters the children, so this layer registers before any layer
    // beneath it does.
    Node::onEnter();
}

void Layer::onExit()
{
    // Unconditional: a layer that registered with the dispatcher by itself must not get touches off screen either.
    unregisterWithTouchDispatcher();
    if (m_keypadRegistered) {
        Director::getInstance()->removeKeypadDelegate(this);
        m_keypadRegistered = false;
    }
    // Runs last, so input to this layer is cut off before its children leave the stage.
    Node::onExit();
}

// The touch and key hooks from here on are do-nothing defaults, so a subclass overrides just those
// it needs. This one must give an answer, and the default is false.
bool Layer::onTouchBegan(Touch* touch)
{
    (void)touch;
    return false;
}

void Layer::onTouchMoved(Touch* touch)
{
    (void)touch;
}

void Layer::onTouchEnded(Touch* touch)
{
    (void)touch;
}

void Layer::onTouchCancelled(Touch* touch)
{
    (void)touch;
}

void Layer::onTouchesBegan(const std::vector<Touch*>& touches)
{
    (void)touches;
}

void Layer::onTouchesMoved(const std::vector<Touch*>& touches)
{
    (void)touches;
}

void Layer::onTouchesEnded(const std::vector<Touch*>& touches)
{
    (void)touches;
}

void Layer::onTouchesCancelled(const std::vector<Touch*>& touches)
{
    (void)touches;
}

void Layer::onKeyBack() {}

void Layer::onKeyMenu() {}

} // namespace engine
