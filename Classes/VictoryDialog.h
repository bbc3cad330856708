#pragma once

#include "BaseDialog.h"

class Number;

// The dialog of a won level: the stars earned, the score counting up, and the buttons back, next level and
// again. The stars are shown while the dialog grows and once more when it has grown.
class VictoryDialog : public BaseDialog {
public:
    static VictoryDialog* create(short mode, int stars);

    ~VictoryDialog() override;
    // Builds the background, the buttons and the rest of the content; false only when the node cannot be used.
    bool init() override;
    void onEnter() override;

    // Adds the sprites of m_dStarsNum stars (0..3; anything else shows none) and lets them land one by one.
    void setStars();
    // One star has landed: it settles and sparkles. `index` points to its number, 1 to 3.
    void actionFinishedCallBack(engine::Node* star, void* index);
    // Shows `score` as the current score (the count-up after a win calls it every 0.01 s).
    void setCurScore(int score);
    // The second number under the score: the level's best score, with the "New best!" mark when this win set it.
    // Called once the win has been recorded; a second call replaces what the first showed.
    void setHistoryScore(int best, bool newBest);

    // Button handlers; they do not use the dialog, so the pause dialog shares them.
    static void returnRoomClicked(engine::Ref* sender);
    static void againClicked(engine::Ref* sender);
    static void nextLevelClicked(engine::Ref* sender);

    int m_dStarsNum;
    // Score reached by the count-up so far.
    int m_dShownScore;
    // The current score label (tag 2000), a child from init on.
    Number* m_pScoreNumber;
    // The next-level button; hidden after the last level of the last story, where there is no next level, and
    // after a win without a star when the next level is still locked.
    engine::MenuItemSprite* m_pNextLevelItem;
    // The best score label and the "New best!" mark, children from setHistoryScore on.
    Number* m_pBestNumber;
    engine::Node* m_pNewBestMark;

protected:
    VictoryDialog(short mode, int stars);

    // The growth has ended: the stars are shown again, counted from now.
    void popUpFinished() override;
};
