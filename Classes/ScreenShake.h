#pragma once

#include "engine/Action.h"

namespace engine {
class Node;
}

// Jerks its target to random spots around where it stood when the action began, wider and wider as the action
// runs, and puts it back when the action ends or is stopped. A bomb's blast runs it on the whole level layer.
class ScreenShake : public engine::ActionInterval {
public:
    // A shake of `duration` seconds reaching at most `strengthX` / `strengthY` points at its end; null when the
    // action cannot be made.
    static ScreenShake* createWithStrength(float duration, float strengthX, float strengthY);

    bool initWithDuration(float duration, float strengthX, float strengthY);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    ScreenShake* clone() const override;

    float m_fInitialX;
    float m_fInitialY;
    float m_fStrengthX;
    float m_fStrengthY;

protected:
    ScreenShake();
};
