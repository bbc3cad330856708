#pragma once

#include "engine/RefPtr.h"

#include <vector>

namespace engine {
class Node;
}

namespace shell {

/// The desktop's stand-in for the phone's payment service and exit. Installed as the game's platform hooks, it
/// answers each purchase on the main thread at the scheduler's next tick (never inside the purchase call: a tap
/// gets its answer later in the same frame, a purchase started by a timer or an action in the next one), through
/// the same path as the phone shell's reports, and ends the director on exit. Purchases are logged with their
/// pack id only.
class PaymentSandbox {
public:
    /// How the sandbox answers purchases.
    enum class Answer {
        Approve, ///< every purchase succeeds (the default)
        Decline, ///< every purchase fails
    };

    /// Main thread only; the director must exist when purchases start.
    PaymentSandbox();
    /// Removes the hooks it installed (when they are still its own) and drops unanswered purchases.
    ~PaymentSandbox();
    PaymentSandbox(const PaymentSandbox&) = delete;
    PaymentSandbox& operator=(const PaymentSandbox&) = delete;

    /// Makes this sandbox the game's platform hooks. Called once by the shell before the launch.
    void install();
    void setAnswer(Answer answer) { m_answer = answer; }
    Answer getAnswer() const { return m_answer; }
    /// Purchases asked for and not yet answered.
    std::size_t pendingCount() const { return m_pending.size(); }

private:
    void requestPurchase(int id);
    void answerPending();

    Answer m_answer = Answer::Approve;
    std::vector<int> m_pending;
    /// Carries the answer timer: the scheduler runs timers of nodes only.
    engine::RefPtr<engine::Node> m_timerNode;
    bool m_installed = false;
};

} // namespace shell
