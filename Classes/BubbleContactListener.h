#pragma once

#include <box2d/b2_world_callbacks.h>

#include <vector>

class b2Fixture;
class b2Contact;
class b2Joint;
struct b2Manifold;
struct b2ContactImpulse;

// One touch that began during a world step, fixtures in the order the world reported them.
struct BubbleContact {
    b2Fixture* fixtureA;
    b2Fixture* fixtureB;

    bool operator==(const BubbleContact& other) const
    {
        return fixtureA == other.fixtureA && fixtureB == other.fixtureB;
    }
};

// Records the touches of a world step; the landing step reads and empties the list in the next frame update.
// A touch that ends is dropped again, except one that began in the same step (see beginStep). Install it as the
// world's destruction listener too: a record must not outlive the fixtures it names.
class BubbleContactListener : public b2ContactListener, public b2DestructionListener {
public:
    ~BubbleContactListener() override;
    // Call right before each world step. From the first call on, a touch that begins and ends within one step
    // keeps its record, so a shot that bounced off a bubble in mid-step still lands; without it every ended
    // touch is dropped.
    void beginStep();
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
    void SayGoodbye(b2Joint* joint) override;
    // Drops every record that names `fixture`, which its body's destruction is about to free.
    void SayGoodbye(b2Fixture* fixture) override;
    // True once after a step in which a shot met a side wall (the level's bounce sound).
    bool takeWallBounce();

    std::vector<BubbleContact> m_vecContacts;

private:
    // Touches begun since the last beginStep.
    std::vector<BubbleContact> m_vecStepTouches;
    bool m_bStepsMarked = false;
    bool m_bWallBounce = false;
};
