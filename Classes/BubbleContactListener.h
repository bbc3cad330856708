#pragma once

#include <box2d/b2_world_callbacks.h>

#include <vector>

class b2Fixture;
class b2Contact;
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
class BubbleContactListener : public b2ContactListener {
public:
    ~BubbleContactListener() override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    std::vector<BubbleContact> m_vecContacts;
};
