/*
 * Checks which collision groups may touch and how touches between bodies are recorded, first as a
 * plain table and then in a real Box2D world. The fixture installs the contact filter and listener
 * before any body exists, so every contact the tests create passes through both. Each world test
 * places circles, gives one a velocity and steps until the listener holds a record; a result of -1
 * therefore means the filter let the bodies pass through each other.
 */
#include "BubbleContactListener.h"
#include "GameContactFilter.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

TEST(ContactFilter, GroupTable)
{
    // Rows a, columns b, groups 0..5.
    const bool expected[6][6] = {
        {1, 1, 1, 1, 1, 1}, // walls
        {1, 1, 1, 0, 1, 0}, // board bubble with overlay
        {1, 1, 1, 0, 1, 1}, // lone board bubble, ceiling
        {1, 0, 0, 0, 0, 0}, // falling
        {1, 1, 1, 0, 1, 1}, // shot
        {1, 0, 1, 0, 1, 1}, // pulled shot
    };
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b) {
            EXPECT_EQ(GameContactFilter::groupsCollide(a, b), expected[a][b]) << a << " vs " << b;
            // The engine may hand over a pair in either order, so the answer must not depend on
            // it.
            EXPECT_EQ(GameContactFilter::groupsCollide(a, b), GameContactFilter::groupsCollide(b, a));
        }
    for (int other : {-1, 6, 40})
        for (int b = 0; b < 6; ++b) EXPECT_TRUE(GameContactFilter::groupsCollide(other, b)) << other;
    // The unknown group now comes second, against the row that refuses everything but walls: being
    // unknown outweighs even that row.
    EXPECT_TRUE(GameContactFilter::groupsCollide(3, 6));
}

namespace {

// A still board bubble at the origin and a shot below it flying straight up into it.
struct TwoBodies : ::testing::Test {
    // Without gravity a body keeps its speed until it hits something, so distances follow from the
    // frame count: 20 m/s is a third of a metre per step.
    TwoBodies() : world(b2Vec2(0.0f, 0.0f))
    {
        world.SetContactListener(&listener);
        // Box2D's default filter would let all these groups collide, since it gives group numbers
        // another meaning.
        world.SetContactFilter(&filter);
    }
    b2Body* circle(b2BodyType type, b2Vec2 at, float radius, int16 group)
    {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        b2Body* body = world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = radius;
        b2FixtureDef fix;
        fix.shape = &shape;
        fix.density = 1.0f;
        // Box2D uses the larger restitution of a pair, so a shot rebounds at full speed from a
        // still bubble and the touch ends.
        fix.restitution = type == b2_dynamicBody ? 1.0f : 0.0f;
        fix.filter.groupIndex = group;
        body->CreateFixture(&fix);
        return body;
    }
    // Steps 1/60 s up to `frames` times; returns the frame of the first recorded touch, or -1.
    int stepUntilTouch(int frames)
    {
        // A record left from an earlier touch would end this after one step, so the list must be
        // empty on entry.
        for (int i = 0; i < frames; ++i) {
            world.Step(1.0f / 60.0f, 8, 1);
            if (!listener.m_vecContacts.empty()) return i;
        }
        return -1;
    }
    b2World world;
    BubbleContactListener listener;
    GameContactFilter filter;
};

} // namespace

TEST_F(TwoBodies, ShotTouchingABoardBubbleIsRecordedOnce)
{
    b2Body* board = circle(b2_kinematicBody, b2Vec2(0, 0), 0.859375f, GROUP_BOARD);
    b2Body* shot = circle(b2_dynamicBody, b2Vec2(0, -4), 0.859375f, GROUP_SHOT);
    shot->SetLinearVelocity(b2Vec2(0, 20));
    ASSERT_GE(stepUntilTouch(60), 0);
    ASSERT_EQ(listener.m_vecContacts.size(), 1u);
    const BubbleContact rec = listener.m_vecContacts[0];
    const b2Body* a = rec.fixtureA->GetBody();
    const b2Body* b = rec.fixtureB->GetBody();
    // Which fixture comes first is Box2D's choice.
    EXPECT_TRUE((a == board && b == shot) || (a == shot && b == board));

    // The landing step consumes the record; the end of that touch then finds nothing to remove.
    listener.m_vecContacts.clear();
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f, 8, 1);
    EXPECT_LT(shot->GetLinearVelocity().y, 0.0f); // bounced off
    EXPECT_TRUE(listener.m_vecContacts.empty());
}

TEST_F(TwoBodies, EndContactRemovesAnUnconsumedRecord)
{
    circle(b2_kinematicBody, b2Vec2(0, 0), 0.859375f, GROUP_BOARD);
    b2Body* shot = circle(b2_dynamicBody, b2Vec2(0, -4), 0.859375f, GROUP_SHOT);
    shot->SetLinearVelocity(b2Vec2(0, 20));
    ASSERT_GE(stepUntilTouch(60), 0);
    // Nothing clears the record here, so only the end of the touch, as the shot rebounds, can
    // empty the list.
    for (int i = 0; i < 60; ++i) world.Step(1.0f / 60.0f, 8, 1);
    EXPECT_TRUE(listener.m_vecContacts.empty());
}

TEST_F(TwoBodies, PulledShotPassesOrdinaryBubblesButStopsAtLoneOnes)
{
    circle(b2_kinematicBody, b2Vec2(0, 0), 0.859375f, GROUP_BOARD);
    b2Body* shot = circle(b2_dynamicBody, b2Vec2(0, -4), 0.859375f, GROUP_SHOT_PULLED);
    shot->SetLinearVelocity(b2Vec2(0, 20));
    // 30 steps carry the shot 10 m, from -4 to about 6, clear through the bubble at the origin.
    EXPECT_EQ(stepUntilTouch(30), -1);
    EXPECT_GT(shot->GetPosition().y, 3.0f);

    circle(b2_kinematicBody, b2Vec2(0, 8), 0.859375f, GROUP_BOARD_LONE);
    EXPECT_GE(stepUntilTouch(60), 0);
}

TEST_F(TwoBodies, FallingBubblesPassEverythingButWalls)
{
    circle(b2_kinematicBody, b2Vec2(0, 0), 0.859375f, GROUP_BOARD);
    circle(b2_kinematicBody, b2Vec2(0, 2), 0.859375f, GROUP_BOARD_LONE);
    // Shots do collide with lone bubbles, so this one rests about 2 m away, beyond the 1.72 m at
    // which the two would touch and spoil the count.
    circle(b2_dynamicBody, b2Vec2(0.2f, 4), 0.859375f, GROUP_SHOT);
    b2Body* falling = circle(b2_dynamicBody, b2Vec2(0, 6), 0.75f, GROUP_FALLING);
    falling->SetLinearVelocity(b2Vec2(0, -20));
    EXPECT_EQ(stepUntilTouch(60), -1);
    // Unhindered, one second takes it from 6 to about -14.
    EXPECT_LT(falling->GetPosition().y, -10.0f);
}
