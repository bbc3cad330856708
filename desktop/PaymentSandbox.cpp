/*
 * Answers the game's purchase requests without a real payment service. A request arrives through
 * the pay hook, waits in a list and is reported back by a one-shot scheduler timer. The hooks are
 * global to the game, so a static pointer to the latest installer lets a destructor see whether
 * they are still its own.
 */
#include "PaymentSandbox.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

#if CRITTERPOP_HAVE_GAME
#include "Pay.h"
#endif

namespace shell {

namespace {
const char* const kAnswerKey = "payment-sandbox";
PaymentSandbox* s_installed = nullptr;
} // namespace

PaymentSandbox::PaymentSandbox() : m_timerNode(engine::Node::create()) {}

PaymentSandbox::~PaymentSandbox()
{
    // The timer's callback captures this object, so it must be gone before the members are
    // destroyed.
    if (engine::Director::hasInstance())
        engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(m_timerNode.get());
#if CRITTERPOP_HAVE_GAME
    if (m_installed && s_installed == this) {
        setPlatformHooks(PlatformHooks());
        s_installed = nullptr;
    }
#endif
}

void PaymentSandbox::install()
{
#if CRITTERPOP_HAVE_GAME
    PlatformHooks hooks;
    hooks.pay = [this](int id) { requestPurchase(id); };
    hooks.exitGame = []() {
        engine::log("sandbox: exit requested");
        engine::Director::getInstance()->end();
    };
    setPlatformHooks(hooks);
    s_installed = this;
    m_installed = true;
#endif
}

void PaymentSandbox::requestPurchase(int id)
{
    engine::log("sandbox: purchase of coin pack %d requested", id);
    m_pending.push_back(id);
    // The caller is still inside its own work (a menu callback): answer at the scheduler's next tick.
    engine::Director::getInstance()->getScheduler()->schedule([this](float) { answerPending(); },
                                                              m_timerNode.get(), kAnswerKey, 0.f, 0, 0.f, false);
}

void PaymentSandbox::answerPending()
{
    std::vector<int> answered;
    // Reporting a result may lead the game to buy again; that request lands in the emptied member
    // list and leaves this loop's iterators valid.
    answered.swap(m_pending);
    for (int id : answered) {
#if CRITTERPOP_HAVE_GAME
        // The answer is read here, so a change made after the request still applies.
        if (m_answer == Answer::Approve) {
            engine::log("sandbox: purchase of coin pack %d approved", id);
            Pay::platformPayOK(id);
        } else {
            engine::log("sandbox: purchase of coin pack %d declined", id);
            Pay::platformPayFail(id);
        }
#else
        (void)id;
#endif
    }
}

} // namespace shell
