#pragma once

#include <box2d/b2_math.h>
#include <box2d/b2_world_callbacks.h>

// Keeps the closest fixture a ray meets. Every fixture counts, whatever its body: returning the fraction clips
// the ray there, so the last report is the nearest hit.
class RayCastClosestCallback : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture*, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        m_bHit = true;
        m_point = point;
        m_normal = normal;
        return fraction;
    }

    bool m_bHit = false;
    b2Vec2 m_point{0.0f, 0.0f};
    b2Vec2 m_normal{0.0f, 0.0f};
};
