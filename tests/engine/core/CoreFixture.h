#pragma once

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace coretest {

constexpr float kDt = 1.f / 60.f;

/// A journal of what happened, shared by the recording nodes of a test.
using Journal = std::vector<std::string>;

/// Every test starts with a fresh director and leaves nothing behind (the leak sanitizer checks that).
class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::destroyInstance(); }
    void TearDown() override
    {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::current().drain();
    }
    engine::Director* director() { return engine::Director::getInstance(); }
    // A member, not a local: scenes still running at the end write their exit hooks during TearDown.
    Journal journal;
    void frames(int count, float dt = kDt)
    {
        for (int i = 0; i < count; ++i) {
            director()->mainLoop(dt);
        }
    }
};

/// A node that writes its hooks, updates and draws into a journal.
class RecordingNode : public engine::Node {
public:
    static RecordingNode* create(const std::string& name, Journal* journal)
    {
        auto* node = new RecordingNode();
        node->init();
        node->setName(name);
        node->m_journal = journal;
        node->autorelease();
        return node;
    }
    void onEnter() override { engine::Node::onEnter(); note("enter"); }
    void onEnterTransitionDidFinish() override { engine::Node::onEnterTransitionDidFinish(); note("finish"); }
    void onExit() override { engine::Node::onExit(); note("exit"); }
    void onExitTransitionDidStart() override { engine::Node::onExitTransitionDidStart(); note("exitStart"); }
    void update(float) override { note("update"); }
    void draw(engine::Renderer&, const engine::AffineTransform&) override { note("draw"); }

    void note(const std::string& what)
    {
        if (m_journal) {
            m_journal->push_back(getName() + "." + what);
        }
    }

private:
    Journal* m_journal = nullptr;
};

/// A scene that records its hooks.
class RecordingScene : public engine::Scene {
public:
    static RecordingScene* create(const std::string& name, Journal* journal)
    {
        auto* scene = new RecordingScene();
        scene->init();
        scene->setName(name);
        scene->m_journal = journal;
        scene->autorelease();
        return scene;
    }
    void onEnter() override { engine::Scene::onEnter(); note("enter"); }
    void onEnterTransitionDidFinish() override { engine::Scene::onEnterTransitionDidFinish(); note("finish"); }
    void onExit() override { engine::Scene::onExit(); note("exit"); }
    void onExitTransitionDidStart() override { engine::Scene::onExitTransitionDidStart(); note("exitStart"); }
    void cleanup() override { engine::Scene::cleanup(); note("cleanup"); }
    void draw(engine::Renderer&, const engine::AffineTransform&) override { note("draw"); }

    void note(const std::string& what) { m_journal->push_back(getName() + "." + what); }

private:
    Journal* m_journal = nullptr;
};

} // namespace coretest
