#include "BubbleContactListener.h"

#include <box2d/b2_contact.h>

#include <algorithm>

BubbleContactListener::~BubbleContactListener() = default;

void BubbleContactListener::BeginContact(b2Contact* contact)
{
    m_vecContacts.push_back(BubbleContact{contact->GetFixtureA(), contact->GetFixtureB()});
}

void BubbleContactListener::EndContact(b2Contact* contact)
{
    const BubbleContact rec{contact->GetFixtureA(), contact->GetFixtureB()};
    auto it = std::find(m_vecContacts.begin(), m_vecContacts.end(), rec);
    if (it != m_vecContacts.end()) m_vecContacts.erase(it);
}

void BubbleContactListener::PreSolve(b2Contact*, const b2Manifold*) {}

void BubbleContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}
