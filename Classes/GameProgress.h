#pragma once

#include "engine/Node.h"

namespace engine {
class ProgressTimer;
class Sprite;
}

// The score bar at the top of a level: a fill that follows the points, three marks at the star scores and a
// golden star that jumps onto each mark the first time the score reaches it. It also keeps the number of stars
// earned, which the level reads when it is won.
class GameProgress : public engine::Node {
public:
    // Scores for one, two and three stars.
    static GameProgress* create(int l1, int l2, int l3);

    // Builds the background, the fill and the marks; false only when the node cannot be used.
    bool init() override;
    // Nothing moves by itself (the bar only changes through setProgress), so it is never scheduled.
    void update(float dt) override;
    // Only the node's own handling.
    void onEnter() override;

    // `score` is the new total, `gained` the change that produced it (negative for poison). The fill moves by
    // `gained` relative to the three-star score; stars are lit from `score`.
    void setProgress(int score, int gained);
    // Stars earned so far: the highest mark the total has reached; it never drops when the total falls below
    // the first mark.
    int getStarLevel() const { return m_dStarLevel; }

    // Each lights its golden star once; later calls do nothing.
    void LightsStar1();
    void LightsStar2();
    void LightsStar3();
    // A lit star stays lit: these deliberately change nothing.
    void ExtinguishStar1();
    void ExtinguishStar2();
    void ExtinguishStar3();

    engine::ProgressTimer* m_pBar;
    int m_dScoreL1;
    int m_dScoreL2;
    int m_dScoreL3;
    engine::Sprite* m_pStar1;
    engine::Sprite* m_pStar2;
    engine::Sprite* m_pStar3;
    float m_fStarX1;
    float m_fStarX2;
    float m_fStarX3;
    int m_dStarLevel;

protected:
    GameProgress(int l1, int l2, int l3);
    ~GameProgress() override;

    // Makes the golden star of one mark, starting at `from`, and sends it onto the mark at `markX`.
    engine::Sprite* lightStar(const engine::Vec2& from, float markX);
};
