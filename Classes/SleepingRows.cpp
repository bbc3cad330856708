#include "SleepingRows.h"

#include "BubbleSprite.h"
#include "GameLayer.h"

#include <box2d/box2d.h>

SleepingRows::SleepingRows(GameLayer& layer) : m_layer(layer), m_dFirstRow(MAX_ROW), m_dCeilingRow(-1)
{
    for (float& y : m_arrY) y = 0.0f;
    for (auto& row : m_arrAngle)
        for (float& angle : row) angle = 0.0f;
}

void SleepingRows::sleepFrom(float line)
{
    b2Body* top = m_layer.m_pTopBody;
    const int ceiling = m_layer.m_dMaxCol + 1;
    if (!top || ceiling < 0 || ceiling >= MAX_ROW) return;
    m_dCeilingRow = ceiling;
    int first = 0;
    while (first <= ceiling && m_layer.calcCircleCenter(first, 0).y < line) ++first;
    if (first > ceiling) return;
    m_dFirstRow = first;
    for (int row = first; row <= ceiling; ++row) {
        for (int col = 0; col < MAX_COL; ++col) {
            b2Body* body = m_layer.m_arrBody[row][col];
            if (!body || body == top) continue;
            // Every body of a row is made at the same height.
            m_arrY[row] = body->GetPosition().y;
            m_arrAngle[row][col] = body->GetAngle();
            body->SetEnabled(false);
            if (BubbleSprite* sprite = m_layer.m_arrSprite[row][col]) sprite->setVisible(false);
        }
    }
}

void SleepingRows::wakeBelow(float line)
{
    while (m_dFirstRow <= m_dCeilingRow && m_layer.calcCircleCenter(m_dFirstRow, 0).y < line) wake(m_dFirstRow++);
    if (m_dFirstRow > m_dCeilingRow) m_dFirstRow = MAX_ROW;
}

void SleepingRows::wakeUpTo(int row)
{
    while (m_dFirstRow <= m_dCeilingRow && m_dFirstRow <= row) wake(m_dFirstRow++);
    if (m_dFirstRow > m_dCeilingRow) m_dFirstRow = MAX_ROW;
}

void SleepingRows::wake(int row)
{
    const b2Body* top = m_layer.m_pTopBody;
    for (int col = 0; col < MAX_COL; ++col) {
        b2Body* body = m_layer.m_arrBody[row][col];
        if (!body || body == top) continue;
        body->SetTransform(b2Vec2(body->GetPosition().x, m_arrY[row]), m_arrAngle[row][col]);
        // The velocity the whole board was given meanwhile; the frame update places the sprite from here on.
        body->SetLinearVelocity(top->GetLinearVelocity());
        body->SetEnabled(true);
        if (BubbleSprite* sprite = m_layer.m_arrSprite[row][col]) sprite->setVisible(true);
    }
}

void SleepingRows::step(float dt)
{
    // A world step of no time solves nothing.
    if (m_dFirstRow > m_dCeilingRow || !(dt > 0.0f)) return;
    // Box2D moves an awake kinematic body by c += h * v each step. A board's speed covers far less than the
    // 2 m Box2D allows a body in one step, so its cap on the distance never applies.
    const float vy = m_layer.m_pTopBody->GetLinearVelocity().y;
    for (int row = m_dFirstRow; row <= m_dCeilingRow; ++row) m_arrY[row] += dt * vy;
    // Swirls spin. Box2D caps the turn of one step at a quarter and keeps the capped speed: so does a sleeper.
    for (const tagSwirl& swirl : m_layer.m_vecSwirl) {
        if (swirl.row < m_dFirstRow || swirl.row > m_dCeilingRow || swirl.col < 0 || swirl.col >= MAX_COL) continue;
        b2Body* body = m_layer.m_arrBody[swirl.row][swirl.col];
        if (!body) continue;
        float w = body->GetAngularVelocity();
        const float turn = dt * w;
        if (turn * turn > b2_maxRotationSquared) {
            w *= b2_maxRotation / b2Abs(turn);
            body->SetAngularVelocity(w);
        }
        m_arrAngle[swirl.row][swirl.col] += dt * w;
    }
}
