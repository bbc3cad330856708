#include "BubbleContactListener.h"

#include "GameContactFilter.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include <algorithm>

namespace {

void eraseFirst(std::vector<BubbleContact>& list, const BubbleContact& rec)
{
    auto it = std::find(list.begin(), list.end(), rec);
    if (it != list.end()) list.erase(it);
}

bool isShot(const b2Fixture* fixture)
{
    const int group = fixture->GetFilterData().groupIndex;
    return group == GROUP_SHOT || group == GROUP_SHOT_PULLED;
}

bool isWall(const b2Fixture* fixture) { return fixture->GetFilterData().groupIndex == GROUP_WALL; }

void eraseNaming(std::vector<BubbleContact>& list, const b2Fixture* fixture)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [fixture](const BubbleContact& c) {
                                  return c.fixtureA == fixture || c.fixtureB == fixture;
                              }),
               list.end());
}

} // namespace

BubbleContactListener::~BubbleContactListener() = default;

void BubbleContactListener::beginStep()
{
    m_bStepsMarked = true;
    m_vecStepTouches.clear();
}

void BubbleContactListener::BeginContact(b2Contact* contact)
{
    const BubbleContact rec{contact->GetFixtureA(), contact->GetFixtureB()};
    m_vecContacts.push_back(rec);
    if (m_bStepsMarked) m_vecStepTouches.push_back(rec);
    if ((isShot(rec.fixtureA) && isWall(rec.fixtureB)) || (isWall(rec.fixtureA) && isShot(rec.fixtureB)))
        m_bWallBounce = true;
}

bool BubbleContactListener::takeWallBounce()
{
    const bool bounced = m_bWallBounce;
    m_bWallBounce = false;
    return bounced;
}

void BubbleContactListener::EndContact(b2Contact* contact)
{
    const BubbleContact rec{contact->GetFixtureA(), contact->GetFixtureB()};
    // A shot that meets a wall and a bubble at almost the same moment is handled by several continuous-collision
    // sub-steps inside one world step: its touch with the bubble begins and ends there, the shot bounces off
    // both, and without the record the landing step would never see the touch and the shot would fly back down
    // past the shooter. A pair that came apart in the step it met in therefore keeps its record until the
    // landing step reads it. A pair torn down while still touching (one of its bodies is being destroyed) never
    // keeps it: its fixtures do not outlive the callback.
    const bool sameStep = std::find(m_vecStepTouches.begin(), m_vecStepTouches.end(), rec) != m_vecStepTouches.end();
    eraseFirst(m_vecStepTouches, rec);
    if (sameStep && !contact->IsTouching()) return;
    eraseFirst(m_vecContacts, rec);
}

void BubbleContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void BubbleContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}

void BubbleContactListener::SayGoodbye(b2Joint*) {}

void BubbleContactListener::SayGoodbye(b2Fixture* fixture)
{
    eraseNaming(m_vecContacts, fixture);
    eraseNaming(m_vecStepTouches, fixture);
}
