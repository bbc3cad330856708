// Ownership: autoreleased objects live to the end of the frame, parents and holders keep them alive, and
// nothing outlives the director (the sanitizer build checks for leaks).
#include "CoreFixture.h"

#include "engine/RefPtr.h"

#include <gtest/gtest.h>

using namespace engine;
using coretest::DirectorTest;

namespace {

int g_alive = 0;

class Counted : public Node {
public:
    static Counted* create()
    {
        auto* node = new Counted();
        node->init();
        node->autorelease();
        return node;
    }
    Counted() { ++g_alive; }
    ~Counted() override { --g_alive; }
};

class RefTest : public DirectorTest {
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        g_alive = 0;
    }
};

} // namespace

TEST_F(RefTest, AutoreleasedObjectLivesUntilTheFrameEnds)
{
    Counted* node = Counted::create();
    EXPECT_TRUE(AutoreleasePool::current().contains(node));
    EXPECT_EQ(node->getReferenceCount(), 1u);
    EXPECT_EQ(g_alive, 1);
    director()->mainLoop(coretest::kDt);
    EXPECT_EQ(g_alive, 0);
}

TEST_F(RefTest, ParentsAndHoldersKeepObjectsPastTheFrame)
{
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    Counted* child = Counted::create();
    scene->addChild(child);
    RefPtr<Counted> held(Counted::create());
    frames(2);
    EXPECT_EQ(g_alive, 2);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(held->getReferenceCount(), 1u);

    // Removing releases at once (the pool already let go), and resetting the holder frees the other.
    scene->removeChild(child);
    EXPECT_EQ(g_alive, 1);
    held = nullptr;
    EXPECT_EQ(g_alive, 0);
}

TEST_F(RefTest, RemovedChildSurvivesWhenSomeoneStillHoldsIt)
{
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    RefPtr<Counted> keep(Counted::create());
    scene->addChild(keep);
    frames(1);
    keep->removeFromParent();
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(keep->getParent(), nullptr);
    // It can be added again, to another parent.
    Node* other = Node::create();
    scene->addChild(other);
    other->addChild(keep);
    EXPECT_TRUE(keep->isRunning());
}

TEST_F(RefTest, RefPtrResetToSameObjectIsSafe)
{
    RefPtr<Counted> a(Counted::create());
    a.reset(a.get());
    RefPtr<Counted> b = a;
    EXPECT_EQ(a->getReferenceCount(), 3u); // pool + two holders
    b = std::move(a);
    EXPECT_FALSE(a);
    AutoreleasePool::current().drain();
    EXPECT_EQ(b->getReferenceCount(), 1u);
    b.reset();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(RefTest, NestedPoolReleasesItsObjectsWhenItEnds)
{
    Counted* outer = Counted::create();
    {
        AutoreleasePool::PoolScope scope;
        Counted::create();
        EXPECT_FALSE(AutoreleasePool::current().contains(outer));
    }
    EXPECT_EQ(g_alive, 1);
    EXPECT_TRUE(AutoreleasePool::current().contains(outer));
}

TEST_F(RefTest, DestroyingTheDirectorEndsTheSceneAndFreesEverything)
{
    Scene* scene = Scene::create();
    Counted* child = Counted::create();
    scene->addChild(child);
    child->schedule([](float) {}, "tick", 0.1f);
    director()->runWithScene(scene);
    frames(3);
    EXPECT_EQ(g_alive, 1);
    Director::destroyInstance();
    EXPECT_EQ(g_alive, 0);
    EXPECT_FALSE(Director::hasInstance());
}

TEST_F(RefTest, DestroyedNodeLeavesNoTimerBehind)
{
    // A node freed while its timer is scheduled (never entered, removed without cleanup) must not be called.
    int calls = 0;
    {
        RefPtr<Counted> node(Counted::create());
        node->schedule([&](float) { ++calls; }, "tick", 0.f);
        node->resume();
        frames(1);
        EXPECT_EQ(calls, 1);
    }
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(g_alive, 0);
}
