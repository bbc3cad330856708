// The contact record the landing step reads, driven by a real physics world at the game's frame step.
#include "BubbleContactListener.h"
#include "GameContactFilter.h"

#include <box2d/box2d.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks that a contact record exists for as long as the landing step may need it, and no longer.
// The fixture builds a small Box2D world with two side walls and gives it the listener and filter.
// Tests place balls, advance the world one frame at a time and search the listener's list for a
// given pair. That list is the shared state: stepping fills it, while later steps, destroyed
// bodies or the test itself empty it.
constexpr float kRadius = 0.859375f;
constexpr float kStep = 1.0f / 60.0f;

class ContactWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<b2World>(b2Vec2(0.0f, -40.0f));
        world->SetContinuousPhysics(true);
        world->SetContactListener(&listener);
        // The same object serves in both roles. Box2D reports the end of a touch when a body in a
        // touching pair is destroyed, but a pair already apart gets no such call, only the goodbye
        // for each destroyed fixture.
        world->SetDestructionListener(&listener);
        world->SetContactFilter(&filter);
        b2BodyDef wallsDef;
        b2Body* walls = world->CreateBody(&wallsDef);
        b2EdgeShape edge;
        b2FixtureDef wall;
        wall.shape = &edge;
        wall.filter.groupIndex = GROUP_WALL;
        edge.SetTwoSided(b2Vec2(0.0f, 30.0f), b2Vec2(0.0f, 0.0f));
        walls->CreateFixture(&wall);
        // CreateFixture clones the shape, so the one edge can be reset for the right wall without
        // moving the left.
        edge.SetTwoSided(b2Vec2(16.875f, 0.0f), b2Vec2(16.875f, 30.0f));
        walls->CreateFixture(&wall);
    }
    void TearDown() override { world.reset(); }

    void step()
    {
        // Has to come before Step, so the listener can tell touches begun in this step from older
        // ones.
        listener.beginStep();
        world->Step(kStep, 8, 1);
    }

    b2Body* ball(b2BodyType type, b2Vec2 at, b2Vec2 velocity, float restitution, int16_t group)
    {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        // Cancels the world's gravity of -40, so a shot flies straight and the distances in the
        // tests hold.
        def.gravityScale = 0.0f;
        b2Body* body = world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.friction = 0.2f;
        // Box2D uses the larger restitution of a pair, so a shot with 1 bounces fully even off a
        // bubble with 0.
        fixture.restitution = restitution;
        fixture.density = type == b2_dynamicBody ? 1.0f : 0.1f;
        fixture.filter.groupIndex = group;
        body->CreateFixture(&fixture);
        body->SetLinearVelocity(velocity);
        return body;
    }
    bool recorded(const b2Body* a, const b2Body* b) const
    {
        for (const BubbleContact& c : listener.m_vecContacts) {
            const b2Body* x = c.fixtureA->GetBody();
            const b2Body* y = c.fixtureB->GetBody();
            // Box2D may put either body first in a pair, so both orders count.
            if ((x == a && y == b) || (x == b && y == a)) return true;
        }
        return false;
    }

    // The world keeps raw pointers to the listener and filter, so both must outlive it.
    BubbleContactListener listener;
    GameContactFilter filter;
    std::unique_ptr<b2World> world;
};

TEST_F(ContactWorld, ShotMeetingWallAndBubbleInOneStepKeepsItsTouchWithTheBubble)
{
    // Taken from a real shot up the left wall into a bubble hanging beside it: continuous collision resolves
    // both hits inside one step, so the touch with the bubble begins and ends there. Losing it let the shot
    // fly back down unlanded.
    b2Body* bubble = ball(b2_kinematicBody, b2Vec2(1.859375f, 24.7011f), b2Vec2(0.0f, -0.2f), 0.0f, GROUP_BOARD);
    // The speed is about 56.25, or 0.94 per step. The wall is only 0.07 away and the bubble 0.44,
    // so both are within reach of one step.
    b2Body* shot = ball(b2_dynamicBody, b2Vec2(0.92690f, 22.75243f), b2Vec2(-20.65678f, 52.31979f), 1.0f,
                        GROUP_SHOT);
    step();
    // Guards the setup: without a bounce downward, the record check below would prove nothing
    // about the double hit.
    EXPECT_LT(shot->GetLinearVelocity().y, 0.0f) << "the geometry no longer reproduces the double hit";
    EXPECT_TRUE(recorded(shot, bubble));
}

TEST_F(ContactWorld, ATouchThatEndsInALaterStepStillLosesItsRecord)
{
    b2Body* bubble = ball(b2_kinematicBody, b2Vec2(8.0f, 20.0f), b2Vec2(0.0f, 0.0f), 0.0f, GROUP_BOARD);
    b2Body* shot = ball(b2_dynamicBody, b2Vec2(8.0f, 16.0f), b2Vec2(0.0f, 20.0f), 1.0f, GROUP_SHOT);
    int touchedAt = -1;
    // The gap is 4 - 2 * 0.859375 = 2.28 and a step covers 0.33, so the touch comes after about
    // seven steps, well inside the limit.
    for (int i = 0; i < 60 && touchedAt < 0; ++i) {
        step();
        if (recorded(shot, bubble)) touchedAt = i;
    }
    ASSERT_GE(touchedAt, 0);
    for (int i = 0; i < 60; ++i) step();
    EXPECT_LT(shot->GetLinearVelocity().y, 0.0f);
    EXPECT_TRUE(listener.m_vecContacts.empty());
}

TEST_F(ContactWorld, RecordsGoWithTheBodiesTheyName)
{
    // A shot resting against a bubble, and a second one that touched a bubble and bounced clear in the same
    // step: destroying any of the bodies must leave no record naming its fixtures behind.
    b2Body* bubble = ball(b2_kinematicBody, b2Vec2(8.0f, 20.0f), b2Vec2(0.0f, 0.0f), 0.0f, GROUP_BOARD);
    // The centres start 0.01 closer than two radii, so the pair already overlaps and touches in
    // the first step.
    b2Body* shot = ball(b2_dynamicBody, b2Vec2(8.0f, 20.0f - 2.0f * kRadius + 0.01f), b2Vec2(0.0f, 0.0f), 1.0f,
                        GROUP_SHOT);
    step();
    ASSERT_TRUE(recorded(shot, bubble));
    world->DestroyBody(shot);
    EXPECT_TRUE(listener.m_vecContacts.empty()) << "a touching pair torn down with its body";

    b2Body* corner = ball(b2_kinematicBody, b2Vec2(1.859375f, 24.7011f), b2Vec2(0.0f, -0.2f), 0.0f, GROUP_BOARD);
    b2Body* bounced = ball(b2_dynamicBody, b2Vec2(0.92690f, 22.75243f), b2Vec2(-20.65678f, 52.31979f), 1.0f,
                           GROUP_SHOT);
    step();
    ASSERT_TRUE(recorded(bounced, corner));
    world->DestroyBody(corner);
    // Only the address of the destroyed body is compared here. The other ball is still alive, so
    // the list need not be empty yet.
    EXPECT_FALSE(recorded(bounced, corner));
    for (const BubbleContact& c : listener.m_vecContacts)
        EXPECT_TRUE(c.fixtureA->GetBody() != corner && c.fixtureB->GetBody() != corner);
    world->DestroyBody(bounced);
    world->DestroyBody(bubble);
    EXPECT_TRUE(listener.m_vecContacts.empty());
}

TEST_F(ContactWorld, EndOfAConsumedPairLeavesTheListAlone)
{
    b2Body* bubble = ball(b2_kinematicBody, b2Vec2(8.0f, 20.0f), b2Vec2(0.0f, 0.0f), 0.0f, GROUP_BOARD);
    b2Body* shot = ball(b2_dynamicBody, b2Vec2(8.0f, 20.0f - 2.0f * kRadius + 0.01f), b2Vec2(0.0f, 0.0f), 1.0f,
                        GROUP_SHOT);
    step();
    ASSERT_TRUE(recorded(shot, bubble));
    // Stands in for a reader that has used up the records while the bodies still touch in Box2D.
    listener.m_vecContacts.clear();
    b2Body* other = ball(b2_kinematicBody, b2Vec2(3.0f, 10.0f), b2Vec2(0.0f, 0.0f), 0.0f, GROUP_BOARD);
    b2Body* faller = ball(b2_dynamicBody, b2Vec2(3.0f, 10.0f - 2.0f * kRadius + 0.01f), b2Vec2(0.0f, 0.0f), 1.0f,
                          GROUP_SHOT);
    step();
    ASSERT_TRUE(recorded(faller, other));
    // Ends a touch that no longer has a record; the unrelated pair's record must not be removed in
    // its place.
    world->DestroyBody(shot);
    EXPECT_TRUE(recorded(faller, other));
    EXPECT_EQ(listener.m_vecContacts.size(), 1u);
}

} // namespace
