#pragma once

#include "engine/ActionManager.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <gtest/gtest.h>

namespace actiontest {

constexpr float kFrame = 1.f / 60.f;

/// Runs actions on the director's manager and steps it directly: no scene, no drawing, fixed frame times.
class ActionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        manager().removeAllActions();
        engine::AutoreleasePool::current().drain();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::current().drain();
    }

    static engine::ActionManager& manager() { return *engine::Director::getInstance()->getActionManager(); }

    static engine::RefPtr<engine::Node> makeNode() { return engine::RefPtr<engine::Node>(engine::Node::create()); }

    /// Starts `action` on `node` as a running node would.
    static void run(engine::Node* node, engine::Action* action) { manager().addAction(action, node, false); }

    static void step(int frames = 1, float dt = kFrame)
    {
        for (int i = 0; i < frames; ++i)
            manager().update(dt);
    }
};

} // namespace actiontest
