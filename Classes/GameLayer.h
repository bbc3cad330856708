#pragma once

#include "BubbleBoard.h"

#include "engine/Layer.h"

#include <box2d/b2_math.h>

#include <string>
#include <vector>

namespace engine {
class Json;
class LabelAtlas;
class Menu;
class Renderer;
class Ref;
class Scene;
class Sprite;
}

class b2Body;
class b2World;
class BaseDialog;
class BubbleContactListener;
class BubbleSprite;
class GameContactFilter;
class GameProgress;
class GLESDebugDraw;
class Number;
class PowerUpBar;
class ShotCounter;
class SleepingRows;

// The layer of one level: the board, its physics world and every sprite of the level. After a short intro it
// drives the whole game from one per-frame update until the level is won or lost; leaving or retrying builds a
// new layer.
class GameLayer : public engine::Layer, public BubbleBoard {
public:
    // A new scene holding a new layer for the level that XmlManager names.
    static engine::Scene* scene();
    static GameLayer* create();
    // A play-test of the decoded level file at `levelFile` (the level editor's board): it plays like any level,
    // but records no stars, and the dialogs' ways out lead back to the scene under it.
    static engine::Scene* playTestScene(const std::string& levelFile);
    // The level file of a play-test; empty for a level of the stories.
    const std::string& getTestFile() const { return m_strTestFile; }

    bool init() override;

    // The intro.
    void ready();
    void go();
    void readyCallBack();
    void goCallBack();
    void prepareDate();

    // The frame update and its steps, in the order they run.
    void update(float dt) override;
    void emiteShootSprite();
    void collisionDetection(float dt);
    void detectSpriteMoveSpeed(float dt);
    void updateAllSpritePosition(float dt);
    void updateDynamicBubblePosition();
    void updateHighLine();
    void judgeIsVictory();
    void judgeIsFailure();
    // The danger margin of the bubbles that stay: those a landing cut away fall at the start of the next frame
    // and can no longer lose the level.
    float liveDangerMargin() const { return dangerMargin(m_vecVacantBubble); }

    // Physics.
    void initPhysics();
    b2Body* createKinematicBodys(const engine::Vec2& position, int row, int col);

    // Shooting: a release within 30 to 150 degrees fires the loaded bubble toward it.
    void calcRadians(const engine::Vec2& target);
    // The direction (radians) and launch velocity (points per second) a release at `target` gives a shot, the
    // way `calcRadians` computes them; and whether a release at that angle fires.
    static tagAim aimAt(const engine::Vec2& target);
    static bool firesAt(float angle);
    // The shooter queue; also fills the shooter once while the layer is built.
    void creatNextBubbleSprite();
    void createShootBubbleSprite(BubbleSprite* sprite);
    void getActtractedPosition();
    // Where a shot fired now would be pulled: the free cell beside an open swirl nearest the shooter, or
    // (-1, -1) when there is none.
    tagRowCol attractedCell() const;

    // Landing and the rules that react to a new bubble, in the order they run.
    void collision(int row, int col);
    void poisonBallDetect(int row, int col);
    void bombDetect();
    void cobWebDetect();
    void frozenDetect();
    // The special bubbles' own effects, started by the detectors above. The node arguments are the layer or the
    // sprite the action ran on and are not used; `frozenEffect` and `cobWebEffect` ignore both arguments.
    void frozenEffect(engine::Node* node, void* data);
    void bombEffect(engine::Node* node, const tagRowCol& pair);
    void bombEffectCallBack(engine::Node* node, BubbleSprite* sprite);
    // One tick of a poisoned cell: a loss label and the points taken off.
    void poisionEffect(engine::Node* node, const tagPoisonHit* hit);
    void poisionEffectCallBack(engine::Node* node, engine::LabelAtlas* label);
    void cobWebEffect(engine::Node* node, void* data);
    // The spider's meal, 3 s after it set out, and its way home right after.
    void cobWebEffectCallBack1(engine::Node* node, const tagRowCol& victim);
    void cobWebEffectCallBack2(engine::Node* node, const tagRowCol& cobweb);
    void setSameBubble(int colour, int row, int col);
    void frozenAfterSameDetect();
    void collisionExtraAtion(int row, int col);
    void getVacantBubble();
    void playEliminateAchievementAction();
    void createFallSpriteAnimal();
    void swirlDetect(int row, int col);
    // True when a swirl with a free neighbour is on the visible screen.
    bool judgeExistNoFullSwirlInCurScreen() const;

    // Removal of one matched or hanging bubble, in two steps run back to back on the next frame.
    void callBackRemoveBubble(engine::Node* node, const tagBubble& bubble);
    void callBackCreateParticleAndbody(engine::Node* node, const tagBubble& bubble);
    // The falling animal of a removed bubble.
    b2Body* createSpriteBody(int row, int col, std::vector<int> flags);

    // Scoring and the small rewards of a landing.
    void calcSpriteScore(const engine::Vec2& pos, int unused);
    void playScoreAction(const engine::Vec2& pos, int points);
    void scoreActionFinishedCallBack(engine::Node* node, Number* number);
    void extraAtionFinishRemoveLabel();
    void extraAtionFinishRemoveCombo();
    void eliminateAchievementActionFinishedCallBack();
    void playGoldAction(const engine::Vec2& pos);
    void goldActionFinishCallBack(engine::Node* coin);
    // The victory dialog's score count-up, every 0.01 s after a win.
    void updateDlgScoreNum(float dt);
    // Marks the swirls that are already surrounded when the level starts.
    void swirlInit();
    // Star scores from the initial board.
    void calcLevelScore();
    // The pause button, the pause dialog's continue button and the back key; nothing once the level is over.
    void pauseCallBack(engine::Ref* sender);
    // The app leaves the foreground: a level neither paused nor over pauses, so the player comes back to the
    // pause dialog and resumes when ready (during the intro, the intro then waits as for any pause).
    void pauseForBackground();
    // Pauses; in a play-test it goes back to the scene under the level.
    void onKeyBack() override;
    // The level has been won or lost.
    bool isOver() const;

    // Aiming: the layer takes single touches once the intro is over.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    // The finger's two steps, also taken by the keys and the gamepad (AimControl): the sight line follows the
    // aim point, and a release asks for a shot toward it on the next frame.
    void moveAim(const engine::Vec2& point);
    void releaseAim(const engine::Vec2& point);
    // P and the gamepad's Start work the pause button as the back key does.
    bool onInput(const engine::InputEvent& event) override;

    // The sight line, drawn over the background and under every other picture of the layer.
    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

    // The board's velocity now, in metres per second: m_fSpeed, or 0 while the ice power-up holds it.
    float boardVelocity() const;

    // Adds this level's state to a state dump (headless runs).
    void fillState(engine::Json& level) const;

    // Board sprites, null where a cell shows nothing.
    BubbleSprite* m_arrSprite[MAX_ROW][MAX_COL];
    // Board bodies, null where a cell has none; each carries its cell's sprite.
    b2Body* m_arrBody[MAX_ROW][MAX_COL];

    bool m_bStart;
    float m_fSpeed;
    b2Body* m_pTopBody;
    float m_fTopBodyX;
    float m_fTopBodyY;
    engine::Sprite* m_pHighLine;
    GameProgress* m_pProgress;
    engine::LabelAtlas* m_pComboLabel;
    int m_bVictory;
    int m_bFailure;
    int m_dRemainBubble;

    b2World* m_pWorld;
    BubbleContactListener* m_pContactListener;
    GameContactFilter* m_pContactFilter;
    GLESDebugDraw* m_pDebugDraw;
    b2Body* m_pShootBody;

    // Shooter.
    engine::Vec2 m_ptTouch;
    engine::Vec2 m_ptRelease;
    bool m_bTouchEnded;
    bool m_bCanShoot;
    BubbleSprite* m_pCurSprite;
    BubbleSprite* m_pNextSprite;
    BubbleSprite* m_pShootSprite;
    int m_dColors[4];
    float m_fAngle;
    float m_fVelX;
    float m_fVelY;
    engine::Vec2 m_ptAttract;
    float m_fAttractForce;
    // The cell the shot is pulled to; the pull lasts while a swirl is beside it.
    int m_dAttractRow;
    int m_dAttractCol;

    // Matching and score.
    std::vector<tagBubble> m_vecSameBubble;
    std::vector<tagBubble> m_vecVacantBubble;
    int m_dScore;
    int m_dCombo;
    int m_dScoreL1;
    int m_dScoreL2;
    int m_dScoreL3;
    bool m_bPause;
    // The intro has handed over to play (the board may still wait for a resume).
    bool m_bIntroOver;
    // The pause button's menu; gone once the level is over.
    engine::Menu* m_pPauseMenu;

    // Every infection of the level, newest first; freed with the layer.
    tagPoisonHit* m_pPoisonList;
    // The row of power-ups (a child); its ice holds the board still.
    PowerUpBar* m_pPowerUpBar;
    // The rows far above the screen that the world leaves out until something comes near; owned.
    SleepingRows* m_pSleepingRows;
    // The shots left beside the shooter (a child); gone once the level is over.
    ShotCounter* m_pShotCounter = nullptr;

    // Shots that joined the board so far, and the cell the last one landed in ((-1, -1) before the first).
    int m_dLandings;
    int m_dLastLandRow;
    int m_dLastLandCol;
    // The play-test's level file; empty for a level of the stories.
    std::string m_strTestFile;

protected:
    // `testFile` empty: the level XmlManager names; else a play-test of that file.
    explicit GameLayer(const std::string& testFile);
    ~GameLayer() override;

private:
    // Single touches at priority 1, not swallowed: after the intro and again after a pause.
    void registerTouches();
    // Every board body gets the vertical velocity `vy` (metres per second).
    void setBoardVelocity(float vy);
    // Starts a dialog's growth from half size and centres it on the window; the caller adds it.
    void popUpCentred(BaseDialog* dialog);
    // The occupied neighbours of (row, col) in landing order, each in the slot of its number, (-1, -1) elsewhere;
    // the ceiling row is left out. Slots already holding a cell keep it when their neighbour is missing.
    void collectOccupiedNeighbours(int row, int col, tagRowCol slots[6]) const;
    // Poisons cell (row, col): its loss grows by 10 and it ticks from the next action step on.
    void infectCell(int row, int col);
    // The cell holds a swirl.
    bool isSwirlAt(int row, int col) const;
    // The shot flies on a swirl's pull.
    bool isPulled(const b2Body* shot) const;
    // One frame of the pull on the shot, or its release once the swirl has gone.
    void pullShot(b2Body* shot);
    // Height of the ceiling row's centres, in points.
    float ceilingY() const;
    // The shot in flight leaves play without landing, and the next one may be fired.
    void spendShot();
    // The board body follows the board's velocity `vy` and its sprite follows the body.
    void followBoard(b2Body* body, float vy);
    // Destroys the body of cell (row, col), if it has one.
    void destroyCellBody(int row, int col);
    // The end of play under a result dialog (`won` or lost): no more pause, the power-ups settled, and nothing
    // left flying, falling or showing over it.
    void closePlay(bool won);
    // Takes the pause dialog off the layer, if it is up.
    void closePauseDialog();
};
