#include "GameLayer.h"

#include "AimControl.h"
#include "BaseDialog.h"
#include "BestScores.h"
#include "BubbleContactListener.h"
#include "BubbleSprite.h"
#include "FailureDialog.h"
#include "GLES-Render.h"
#include "GameContactFilter.h"
#include "GameGlobals.h"
#include "GameProgress.h"
#include "GameSound.h"
#include "Number.h"
#include "ParticleManager.h"
#include "PauseDialog.h"
#include "PowerUpBar.h"
#include "RayCastClosestCallback.h"
#include "ScreenShake.h"
#include "ShotCounter.h"
#include "SleepingRows.h"
#include "TouchGuard.h"
#include "VictoryDialog.h"
#include "VisibleRect.h"
#include "XmlManager.h"

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Json.h"
#include "engine/LabelAtlas.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h" // SpriteBatchNode.h needs it complete
#include "engine/SpriteBatchNode.h"
#include "engine/Touch.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {

constexpr float kBubbleRadius = 0.859375f; // 27.5 points
constexpr float kSlowSpeed = -0.2f;
constexpr float kFastSpeed = -1.8f;
constexpr float kDegreesPerRadian = 57.29578f;

enum LayerTag {
    kTagBlocks = 1,
    kTagVictoryDialog = 2,
    kTagReady = 3,
    kTagGo = 4,
    kTagPauseDialog = 5,
    kTagProgress = 7,
    kTagComboLabel = 10,
    kTagComboPicture = 11,
    kTagPraise = 12,
};

const engine::Vec2 kShooter(SHOOTER_X, SHOOTER_Y);
const engine::Vec2 kNextBubble(50.0f, 50.0f);
const engine::Vec2 kShotCounter(150.0f, 120.0f);
constexpr float kShotSpeed = 1800.0f; // points per second
// 30 and 150 degrees, measured with pi taken as 3.1415926, so that a release exactly on a limit fires.
constexpr double kMinAngle = 0.5235987666666667;
constexpr double kMaxAngle = 2.6179938333333332;
constexpr float kFallingRadius = 0.75f; // 24 points
constexpr float kComboTop = 880.0f;      // the score bar's star marks reach down to y 884
constexpr float kFriction = 0.2f;
constexpr int kCeilingBodies = MAX_COL;
// Rows sleep while they are centred this far above everything that could meet them in the next step: the screen's
// top (a bubble's pictures reach less than 60 points from its centre), the sight line's end (it stops at the first
// bubble 27.5 points from its ray) and the shot in flight (Box2D moves a body at most 2 m, 64 points, in a step,
// and a shot meets a bubble 55 points from its centre).
constexpr float kWakeAboveScreen = 100.0f;
constexpr float kWakeAboveAim = 100.0f;
constexpr float kWakeAboveShot = 200.0f;
const char* const kBoardTimer = "updateAllSpritePosition";
const char* const kCountUpTimer = "updateDlgScoreNum";
// Actions: a poisoned bubble's loss tick on its sprite, the bomb's shake on the layer.
constexpr int kPoisonTickTag = 1;
constexpr int kShakeActionTag = 83;

struct CatchSlot {
    float from;
    float to;
};
constexpr CatchSlot kCatchSlots[] = {{14, 96}, {124, 192}, {213, 268}, {289, 357}, {385, 467}};

bool inCatchSlot(float x)
{
    for (const CatchSlot& slot : kCatchSlots)
        if (x >= slot.from && x <= slot.to) return true;
    return false;
}

bool sameCell(const tagBubble& a, const tagBubble& b) { return a.row == b.row && a.col == b.col; }

BubbleSprite* spriteOfBody(b2Body* body)
{
    return reinterpret_cast<BubbleSprite*>(body->GetUserData().pointer);
}

// The one circle fixture of a bubble body (metres, kg/m^2). Which fixtures touch is decided by `group` alone.
void addBubbleFixture(b2Body* body, float radius, float friction, float restitution, float density, int16_t group)
{
    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = friction;
    fixture.restitution = restitution;
    fixture.density = density;
    fixture.filter.categoryBits = 1;
    fixture.filter.maskBits = 0xFFFF;
    fixture.filter.groupIndex = group;
    body->CreateFixture(&fixture);
}

// The small rewards of a landing (combo, praise) grow from half size at `position` and then call `done`.
void popIn(engine::Node* node, const engine::Vec2& position, std::function<void()> done)
{
    node->setScale(0.5f);
    node->setPosition(position);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->runAction(engine::Sequence::create(engine::EaseBackInOut::create(engine::ScaleTo::create(1.0f, 1.0f)),
                                             engine::CallFunc::create(std::move(done))));
}

// The special-bubble records of a state dump: row and column of each, then what `fields` adds.
template <class Record, class Fields>
engine::Json recordsToJson(const std::vector<Record>& records, Fields fields)
{
    engine::Json list = engine::Json::array();
    for (const Record& rec : records) {
        engine::Json e = engine::Json::object();
        e["row"] = rec.row;
        e["col"] = rec.col;
        fields(e, rec);
        list.push_back(e);
    }
    return list;
}

} // namespace

engine::Scene* GameLayer::scene()
{
    return engine::Scene::createWith(GameLayer::create());
}

GameLayer* GameLayer::create()
{
    GameLayer* layer = new GameLayer(std::string());
    return engine::autoreleasedOrNull(layer, layer->init());
}

engine::Scene* GameLayer::playTestScene(const std::string& levelFile)
{
    GameLayer* layer = new GameLayer(levelFile);
    return engine::Scene::createWith(engine::autoreleasedOrNull(layer, layer->init()));
}

GameLayer::GameLayer(const std::string& testFile)
    : m_bStart(false), m_fSpeed(kSlowSpeed), m_pTopBody(nullptr), m_fTopBodyX(0.0f), m_fTopBodyY(0.0f),
      m_pHighLine(nullptr), m_pProgress(nullptr), m_pComboLabel(nullptr), m_bVictory(0), m_bFailure(0),
      m_dRemainBubble(60), m_pWorld(nullptr), m_pContactListener(nullptr), m_pContactFilter(nullptr),
      m_pDebugDraw(nullptr), m_pShootBody(nullptr), m_ptTouch(0.0f, 0.0f), m_ptRelease(0.0f, 0.0f), m_bTouchEnded(false),
      m_bCanShoot(true), m_pCurSprite(nullptr), m_pNextSprite(nullptr), m_pShootSprite(nullptr), m_fAngle(0.0f),
      m_fVelX(0.0f), m_fVelY(0.0f), m_ptAttract(-1.0f, -1.0f), m_fAttractForce(ATTRACT_FORCE_START),
      m_dAttractRow(-1), m_dAttractCol(-1), m_dScore(0), m_dCombo(0),
      m_dScoreL1(0), m_dScoreL2(0), m_dScoreL3(0), m_bPause(false), m_bIntroOver(false), m_pPauseMenu(nullptr),
      m_pPoisonList(nullptr), m_pPowerUpBar(nullptr), m_pSleepingRows(new SleepingRows(*this)), m_dLandings(0),
      m_dLastLandRow(-1), m_dLastLandCol(-1), m_strTestFile(testFile)
{
    for (auto& row : m_arrSprite)
        for (BubbleSprite*& sprite : row) sprite = nullptr;
    for (auto& row : m_arrBody)
        for (b2Body*& body : row) body = nullptr;
    for (int& colour : m_dColors) colour = -1;

    if (m_strTestFile.empty()) {
        XmlManager* xml = shareXmlManager();
        loadLevel(xml->m_dCurStory, xml->m_dCurLevel);
    } else {
        loadLevelFile(m_strTestFile);
    }
    srand48(static_cast<long>(engine::Clock::now()));
    calcLevelScore();
}

GameLayer::~GameLayer()
{
    // Bodies only point at sprites; the sprites go with the layer's children.
    delete m_pSleepingRows;
    delete m_pWorld;
    delete m_pContactListener;
    delete m_pContactFilter;
    delete m_pDebugDraw;
    // The ticks that point at these records die with the sprites, which never outlive the layer's children.
    while (m_pPoisonList) {
        tagPoisonHit* next = m_pPoisonList->next;
        delete m_pPoisonList;
        m_pPoisonList = next;
    }
}

bool GameLayer::init()
{
    if (!engine::Layer::init()) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float w = win.width;

    initPhysics();

    if (engine::SpriteBatchNode* blocks = engine::SpriteBatchNode::create("blocks.png", 100))
        addChild(blocks, 0, kTagBlocks);

    scheduleUpdate();

    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("gamebg.png")) {
        background->setPosition(engine::Vec2(w / 2, win.height / 2));
        addChild(background, -1);
    }

    engine::AudioEngine::getInstance()->playBackgroundMusic("music/Game_Back.ogg", true);
    if (!g_bAllowedMusic) engine::AudioEngine::getInstance()->pauseBackgroundMusic();

    swirlInit();

    for (int row = 0; row < MAX_ROW; ++row) {
        for (int col = 0; col < MAX_COL; ++col) {
            const tagBubble& cell = m_arrBubble[row][col];
            if (!cell.isOccupied() || cell.flags[0] == BUBBLE_CEILING) continue;
            BubbleSprite* sprite = BubbleSprite::create(std::vector<int>(cell.flags.begin(), cell.flags.end()));
            if (!sprite) continue;
            m_arrSprite[row][col] = sprite;
            sprite->setPosition(calcCircleCenter(row, col));
            addChild(sprite, 0);
            createKinematicBodys(sprite->getPosition(), row, col);
        }
    }

    // The ceiling row: invisible sprites whose bodies hold the board's top and carry the scroll.
    const int ceiling = m_dMaxCol + 1;
    for (int col = 0; col < MAX_COL; ++col) {
        if (m_arrSprite[ceiling][col]) {
            engine::log("ceiling cell (%d, %d) is taken by a bubble", ceiling, col);
            continue;
        }
        BubbleSprite* sprite = BubbleSprite::create(std::vector<int>());
        if (!sprite) continue;
        m_arrSprite[ceiling][col] = sprite;
        sprite->setPosition(calcCircleCenter(ceiling, col));
        addChild(sprite, 0);
        b2Body* body = createKinematicBodys(sprite->getPosition(), ceiling, col);
        if (col == 0) {
            m_pTopBody = body;
            m_fTopBodyX = body->GetPosition().x;
            m_fTopBodyY = body->GetPosition().y;
        }
    }
    m_pSleepingRows->sleepFrom(VisibleRect::leftTop().y + kWakeAboveScreen);

    if (engine::Sprite* cloud = engine::Sprite::createWithSpriteFrameName("upper_cloud.png")) {
        cloud->setPosition(engine::Vec2(w / 2, 913));
        addChild(cloud, 1);
    }
    if (engine::Sprite* meadow = engine::Sprite::createWithSpriteFrameName("meadow.png")) {
        meadow->setPosition(engine::Vec2(w / 2, 50));
        addChild(meadow);
    }
    if (engine::Sprite* bracket = engine::Sprite::createWithSpriteFrameName("bottom_bracket.png")) {
        bracket->setPosition(engine::Vec2(w / 2, 20));
        addChild(bracket);
    }

    engine::Sprite* pauseNormal = engine::Sprite::createWithSpriteFrameName("pause_normal.png");
    engine::Sprite* pauseSelect = engine::Sprite::createWithSpriteFrameName("pause_select.png");
    if (engine::MenuItemSprite* pauseItem = engine::MenuItemSprite::create(
            pauseNormal, pauseSelect, [this](engine::Ref* sender) { pauseCallBack(sender); })) {
        pauseItem->setPosition(engine::Vec2(50, 920));
        pauseItem->setLocalZOrder(2);
        m_pPauseMenu = engine::Menu::create({pauseItem});
        if (m_pPauseMenu) {
            m_pPauseMenu->setPosition(engine::Vec2(0, 0));
            addChild(m_pPauseMenu, 2);
        }
    }

    m_pPowerUpBar = PowerUpBar::create(this);
    if (m_pPowerUpBar) addChild(m_pPowerUpBar, 2);

    // The hint says the props boost this level's points, which only the two sheep do; the power-ups show their
    // own counts beside the shooter.
    if (g_iProp_WSheet != 0 || g_iProp_YSheet != 0) {
        if (engine::Sprite* hint = engine::Sprite::create("1.png")) {
            hint->setPosition(engine::Vec2(250, 400));
            addChild(hint, 2);
            hint->runAction(engine::FadeOut::create(3.0f));
        }
    }

    // Left of the sunflower, clear of the shooter, the next bubble and every aim.
    m_pShotCounter = ShotCounter::create();
    if (m_pShotCounter) {
        m_pShotCounter->setPosition(kShotCounter);
        addChild(m_pShotCounter, 2);
    }
    creatNextBubbleSprite();

    m_pProgress = GameProgress::create(m_dScoreL1, m_dScoreL2, m_dScoreL3);
    if (m_pProgress) {
        m_pProgress->setPosition(engine::Vec2(400, 920));
        addChild(m_pProgress, 2, kTagProgress);
    }

    if (m_dMaxCol > 0) {
        m_pHighLine = engine::Sprite::createWithSpriteFrameName("high_line.png");
        if (m_pHighLine) {
            m_pHighLine->setPosition(engine::Vec2(w / 2, calcCircleCenter(m_dMaxCol, 0).y + 27.5f));
            addChild(m_pHighLine);
        }
    }

    m_pComboLabel = engine::LabelAtlas::create("", "fonts/digital.png", 50, 58, '-');
    if (m_pComboLabel) {
        m_pComboLabel->setPosition(engine::Vec2(200, 200));
        addChild(m_pComboLabel, 100, kTagComboLabel);
    }

    if (engine::Sprite* emitter = engine::Sprite::createWithSpriteFrameName("emit_sprite.png")) {
        emitter->setPosition(engine::Vec2(w / 2, 120));
        addChild(emitter, 2);
    }
    if (AimControl* aim = AimControl::create(this)) {
        aim->setFocusDefault(true);
        addChild(aim, 2);
    }

    setKeypadEnabled(true);

    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1f), engine::CallFunc::create([this] { ready(); }),
        engine::DelayTime::create(1.7f), engine::CallFunc::create([this] { go(); }),
        engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { prepareDate(); })));
    return true;
}

// ---- intro ---------------------------------------------------------------------------------------------------

void GameLayer::ready()
{
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("ready.png");
    if (!sprite) return;
    sprite->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    sprite->setScale(0.2f);
    addChild(sprite, 3, kTagReady);
    sprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::EaseBackInOut::create(engine::ScaleTo::create(1.0f, 1.0f)),
        engine::CallFunc::create([this] { readyCallBack(); })));
}

void GameLayer::readyCallBack() { removeChildByTag(kTagReady); }

void GameLayer::go()
{
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("go.png");
    if (!sprite) return;
    sprite->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    sprite->setScale(0.2f);
    addChild(sprite, 3, kTagGo);
    sprite->runAction(engine::Sequence::create(engine::EaseBackInOut::create(engine::ScaleTo::create(1.0f, 1.0f)),
                                               engine::CallFunc::create([this] { goCallBack(); })));
}

void GameLayer::goCallBack() { removeChildByTag(kTagGo); }

void GameLayer::prepareDate()
{
    m_bIntroOver = true;
    // Paused during the intro: the board waits for the resume, which starts it and takes touches.
    const float speed = m_bPause ? 0.0f : kSlowSpeed;
    for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_kinematicBody) continue;
        body->SetLinearVelocity(b2Vec2(0.0f, speed));
        body->SetAngularVelocity(0.0f);
        const BubbleSprite* sprite = spriteOfBody(body);
        if (!sprite) continue;
        for (const tagSwirl& swirl : m_vecSwirl) {
            if (isInGrid(swirl.row, swirl.col) && m_arrSprite[swirl.row][swirl.col] == sprite) {
                body->SetAwake(true);
                body->SetAngularVelocity(-10.0f);
                break;
            }
        }
    }
    if (m_bPause) return;
    registerTouches();
    m_bStart = true;
    engine::log("level: intro over, the shooter takes aim");
}

void GameLayer::registerTouches()
{
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(1);
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

void GameLayer::setBoardVelocity(float vy)
{
    for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext())
        if (body->GetType() == b2_kinematicBody) body->SetLinearVelocity(b2Vec2(0.0f, vy));
}

float GameLayer::boardVelocity() const
{
    return m_pPowerUpBar && m_pPowerUpBar->isHoldingBoard() ? 0.0f : m_fSpeed;
}

void GameLayer::popUpCentred(BaseDialog* dialog)
{
    dialog->popUp();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    dialog->setPosition(engine::Vec2(win.width / 2, win.height / 2));
}

// ---- frame update --------------------------------------------------------------------------------------------

void GameLayer::update(float dt)
{
    if (m_bVictory != 0 || m_bFailure != 0) return;
    emiteShootSprite();
    collisionDetection(dt);
    detectSpriteMoveSpeed(dt);
    updateAllSpritePosition(dt);
    updateDynamicBubblePosition();
    updateHighLine();
    judgeIsVictory();
    judgeIsFailure();
    float wakeLine = std::max(VisibleRect::leftTop().y + kWakeAboveScreen, m_ptTouch.y + kWakeAboveAim);
    if (m_pShootBody) wakeLine = std::max(wakeLine, m_pShootBody->GetPosition().y * PTM_RATIO + kWakeAboveShot);
    m_pSleepingRows->wakeBelow(wakeLine);
    m_pSleepingRows->step(dt);
    m_pContactListener->beginStep();
    m_pWorld->Step(dt, 8, 1);
    if (m_pContactListener->takeWallBounce()) GameSound::playEffect("bounce");
}

void GameLayer::detectSpriteMoveSpeed(float)
{
    if (!m_bStart) return;
    int row = 0, col = 0;
    // The ceiling row counts here: an emptied board comes down fast until its top reaches the play area.
    const float y = lowestOccupiedCell(MAX_ROW, row, col) ? calcCircleCenter(row, col).y : 0.0f;
    if (y > 860.0f) {
        m_fSpeed = kFastSpeed;
    } else if (y < 660.0f && m_fSpeed == kFastSpeed) {
        m_fSpeed = kSlowSpeed;
    }
}

void GameLayer::updateAllSpritePosition(float)
{
    if (!m_bStart || m_bFailure != 0) return;
    const float vy = boardVelocity();
    // Sleeping rows stand still in the world until they wake.
    const int awake = m_pSleepingRows->firstSleepingRow();
    for (int row = 0; row < awake && row < MAX_ROW; ++row)
        for (int col = 0; col < MAX_COL; ++col)
            if (b2Body* body = m_arrBody[row][col]) followBoard(body, vy);
    if (m_pTopBody && m_dMaxCol + 1 >= awake) followBoard(m_pTopBody, vy);
    if (m_pTopBody) m_fOffsetY = (m_pTopBody->GetPosition().y - m_fTopBodyY) * PTM_RATIO;
}

void GameLayer::followBoard(b2Body* body, float vy)
{
    body->SetLinearVelocity(b2Vec2(0.0f, vy));
    BubbleSprite* sprite = spriteOfBody(body);
    if (!sprite) return;
    const b2Vec2 p = body->GetPosition();
    sprite->setPosition(engine::Vec2(p.x * PTM_RATIO, p.y * PTM_RATIO));
    // Reordering re-sorts the layer's children; only do it when something actually changed the z.
    if (sprite->getLocalZOrder() != 0) sprite->setLocalZOrder(0);
    sprite->setRotation(-1.0f * body->GetAngle() * kDegreesPerRadian);
}

void GameLayer::updateHighLine()
{
    if (!m_pHighLine) return;
    const float w = engine::Director::getInstance()->getWinSize().width;
    m_pHighLine->setPosition(engine::Vec2(w / 2, calcCircleCenter(m_dMaxCol, 0).y + 27.5f + 5.0f));
}

void GameLayer::calcLevelScore()
{
    if (m_dMaxCol < 0) {
        m_dScoreL1 = m_dScoreL2 = m_dScoreL3 = 0;
        return;
    }
    int n = 0;
    for (int row = 0; row <= m_dMaxCol; ++row)
        for (int col = 0; col < MAX_COL; ++col)
            if (m_arrBubble[row][col].isOccupied() && isColorFlag(m_arrBubble[row][col].flags[0])) ++n;
    m_dScoreL1 = static_cast<int>(static_cast<double>(n * 100) * 0.6);
    m_dScoreL2 = static_cast<int>(static_cast<double>(n * 200) * 0.6);
    m_dScoreL3 = static_cast<int>(static_cast<double>(n * 300) * 0.6);
}

// ---- touches -------------------------------------------------------------------------------------------------

bool GameLayer::onTouchBegan(engine::Touch* touch)
{
    if (m_bCanShoot) m_ptTouch = touch->getLocation();
    return true;
}

void GameLayer::onTouchMoved(engine::Touch* touch) { moveAim(touch->getLocation()); }

void GameLayer::onTouchEnded(engine::Touch* touch) { releaseAim(touch->getLocation()); }

void GameLayer::moveAim(const engine::Vec2& point) { m_ptTouch = point; }

void GameLayer::releaseAim(const engine::Vec2& point)
{
    m_ptRelease = point;
    m_bTouchEnded = true;
}

bool GameLayer::onInput(const engine::InputEvent& event)
{
    if (!event.isPress(engine::KeyCode::P) && !event.isPadPress(engine::PadButton::Start)) return false;
    pauseCallBack(nullptr);
    return true;
}

// ---- physics -------------------------------------------------------------------------------------------------

void GameLayer::initPhysics()
{
    m_pWorld = new b2World(b2Vec2(0.0f, -40.0f));
    m_pWorld->SetAllowSleeping(true);
    m_pWorld->SetContinuousPhysics(true);
    m_pContactListener = new BubbleContactListener();
    m_pContactFilter = new GameContactFilter();
    m_pWorld->SetContactListener(m_pContactListener);
    m_pWorld->SetDestructionListener(m_pContactListener);
    m_pWorld->SetContactFilter(m_pContactFilter);
    m_pDebugDraw = new GLESDebugDraw(PTM_RATIO);

    b2BodyDef wallsDef;
    wallsDef.position.Set(0.0f, 0.0f);
    b2Body* walls = m_pWorld->CreateBody(&wallsDef);
    // The walls go on above the screen as high as the grid reaches: the top rows of a level can start out
    // there, and a shot on its way up to them must not slip out sideways past the last bubble of a row.
    const float top = std::max(VisibleRect::leftTop().y, calcCircleCenter(MAX_ROW - 1, 0).y + BUBBLE_RADIUS);
    const engine::Vec2 lt = engine::Vec2(VisibleRect::leftTop().x, top) / PTM_RATIO;
    const engine::Vec2 lb = VisibleRect::leftBottom() / PTM_RATIO;
    const engine::Vec2 rb = VisibleRect::rightBottom() / PTM_RATIO;
    const engine::Vec2 rt = engine::Vec2(VisibleRect::rightTop().x, top) / PTM_RATIO;
    b2EdgeShape edge;
    b2FixtureDef wallFixture;
    wallFixture.shape = &edge;
    wallFixture.density = 0.0f;
    wallFixture.filter.categoryBits = 1;
    wallFixture.filter.maskBits = 0xFFFF;
    wallFixture.filter.groupIndex = GROUP_WALL;
    edge.SetTwoSided(b2Vec2(lt.x, lt.y), b2Vec2(lb.x, lb.y));
    walls->CreateFixture(&wallFixture);
    edge.SetTwoSided(b2Vec2(rb.x, rb.y), b2Vec2(rt.x, rt.y));
    walls->CreateFixture(&wallFixture);
}

b2Body* GameLayer::createKinematicBodys(const engine::Vec2& position, int row, int col)
{
    b2BodyDef def;
    def.position.Set(position.x / PTM_RATIO, position.y / PTM_RATIO);
    def.angle = 0.0f;
    def.awake = true;
    def.allowSleep = true;
    def.gravityScale = 1.0f;
    b2Body* body = m_pWorld->CreateBody(&def);

    const bool manyFlags = isInGrid(row, col) && m_arrBubble[row][col].flags.size() >= 2;
    addBubbleFixture(body, kBubbleRadius, kFriction, 0.0f, 0.1f, manyFlags ? GROUP_BOARD : GROUP_BOARD_LONE);

    body->SetType(b2_kinematicBody);
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    body->SetAngularVelocity(0.0f);
    if (row != -1 && col != -1 && isInGrid(row, col)) {
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(m_arrSprite[row][col]);
        m_arrBody[row][col] = body;
    }
    return body;
}

void GameLayer::destroyCellBody(int row, int col)
{
    if (!m_arrBody[row][col]) return;
    m_pWorld->DestroyBody(m_arrBody[row][col]);
    m_arrBody[row][col] = nullptr;
}

// ---- state dump ----------------------------------------------------------------------------------------------

void GameLayer::fillState(engine::Json& level) const
{
    const XmlManager* xml = shareXmlManager();
    level["story"] = xml->m_dCurStory;
    level["level"] = xml->m_dCurLevel;
    level["minCol"] = m_dMinCol;
    level["maxCol"] = m_dMaxCol;
    level["start"] = m_bStart;
    level["pause"] = m_bPause;
    level["victory"] = m_bVictory;
    level["failure"] = m_bFailure;
    level["offsetY"] = m_fOffsetY;
    level["speed"] = m_fSpeed;
    level["score"] = m_dScore;
    level["best"] = BestScores::bestOf(xml->m_dCurStory, xml->m_dCurLevel);
    level["combo"] = m_dCombo;
    level["remainBubble"] = m_dRemainBubble;
    level["scoreL1"] = m_dScoreL1;
    level["scoreL2"] = m_dScoreL2;
    level["scoreL3"] = m_dScoreL3;
    level["starLevel"] = m_pProgress ? m_pProgress->getStarLevel() : 0;
    level["canShoot"] = m_bCanShoot;
    level["touchEnded"] = m_bTouchEnded;
    level["current"] = m_pCurSprite ? m_pCurSprite->getSpriteFlag() : -1;
    level["next"] = m_pNextSprite ? m_pNextSprite->getSpriteFlag() : -1;
    level["shotInFlight"] = m_pShootSprite != nullptr;

    engine::Json board = engine::Json::array();
    for (int row = 0; row < MAX_ROW; ++row) {
        for (int col = 0; col < MAX_COL; ++col) {
            const tagBubble& cell = m_arrBubble[row][col];
            if (!cell.isOccupied()) continue;
            engine::Json entry = engine::Json::object();
            entry["row"] = row;
            entry["col"] = col;
            engine::Json flags = engine::Json::array();
            for (int32_t flag : cell.flags) flags.push_back(static_cast<int>(flag));
            entry["flags"] = flags;
            entry["frozen"] = static_cast<int>(cell.frozen);
            entry["poisoned"] = static_cast<int>(cell.poisoned);
            entry["poisonCount"] = static_cast<int>(cell.poisonCount);
            const engine::Vec2 centre = calcCircleCenter(row, col);
            entry["x"] = centre.x;
            entry["y"] = centre.y;
            board.push_back(entry);
        }
    }
    level["board"] = board;

    int statics = 0, kinematics = 0, dynamics = 0;
    for (const b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext()) {
        switch (body->GetType()) {
        case b2_staticBody: ++statics; break;
        case b2_kinematicBody: ++kinematics; break;
        case b2_dynamicBody: ++dynamics; break;
        }
    }
    engine::Json bodies = engine::Json::object();
    bodies["static"] = statics;
    bodies["kinematic"] = kinematics;
    bodies["dynamic"] = dynamics;
    level["bodies"] = bodies;

    level["bombs"] = recordsToJson(m_vecBomb, [](engine::Json& e, const tagBomb& b) {
        e["armed"] = static_cast<int>(b.armed);
        e["countdown"] = b.countdown;
    });
    level["swirls"] = recordsToJson(m_vecSwirl, [](engine::Json& e, const tagSwirl& s) {
        e["reserved"] = s.reserved;
        e["full"] = static_cast<int>(s.full);
    });
    level["cobwebs"] = recordsToJson(m_vecComWeb, [](engine::Json& e, const tagCobWeb& c) {
        e["triggered"] = static_cast<int>(c.triggered);
        e["busy"] = static_cast<int>(c.busy);
    });
    level["frozen"] = recordsToJson(m_vecFrozen, [](engine::Json& e, const tagFrozen& f) {
        e["triggered"] = static_cast<int>(f.triggered);
        e["active"] = static_cast<int>(f.active);
    });
    engine::Json hits = engine::Json::array();
    for (const tagPoisonHit* hit = m_pPoisonList; hit; hit = hit->next) {
        engine::Json e = engine::Json::object();
        e["row"] = hit->row;
        e["col"] = hit->col;
        e["damage"] = hit->damage;
        hits.push_back(e);
    }
    level["poisonHits"] = hits;
    level["poison"] = recordsToJson(m_vecPoison, [](engine::Json& e, const tagPoisonBall& p) {
        e["triggered"] = static_cast<int>(p.triggered);
        e["triggerCount"] = p.triggerCount;
    });
}

// ---- aiming --------------------------------------------------------------------------------------------------

void GameLayer::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld)
{
    // No aiming under a dialog.
    if (!m_pWorld || !m_pDebugDraw || m_bPause || isOver()) return;
    const b2Vec2 p1(kShooter.x / PTM_RATIO, kShooter.y / PTM_RATIO);
    const b2Vec2 p2(m_ptTouch.x / PTM_RATIO, m_ptTouch.y / PTM_RATIO);
    // Box2D refuses a ray of zero length; a finger right on the shooter has no direction to show.
    if ((p2 - p1).LengthSquared() <= 0.0f) return;

    m_pDebugDraw->setRenderer(&renderer);
    m_pDebugDraw->setTransform(nodeToWorld);
    RayCastClosestCallback callback;
    m_pWorld->RayCast(&callback, p1, p2);
    const b2Color grey(0.8f, 0.8f, 0.8f);
    if (!callback.m_bHit) {
        m_pDebugDraw->DrawSegment(p1, p2, grey);
    } else {
        m_pDebugDraw->DrawPoint(callback.m_point, 5.0f, b2Color(0.4f, 0.9f, 0.4f));
        m_pDebugDraw->DrawSegment(p1, callback.m_point, grey);
        m_pDebugDraw->DrawSegment(callback.m_point, callback.m_point + 0.5f * callback.m_normal,
                                  b2Color(0.9f, 0.9f, 0.4f));
    }
    m_pDebugDraw->setRenderer(nullptr);
}

// ---- shooting ------------------------------------------------------------------------------------------------

void GameLayer::emiteShootSprite()
{
    if (!m_bCanShoot || !m_bTouchEnded) return;
    // A cleared board takes no more shots: a release made while the winning shot flew would spend a bubble,
    // and the last one would lose the level that was just won.
    int row = 0, col = 0;
    if (!lowestOccupiedCell(m_dMaxCol + 1, row, col)) {
        m_bTouchEnded = false;
        return;
    }
    calcRadians(m_ptRelease);
    // A refused release stays pending and is tried again every frame until a new release replaces it.
    if (!firesAt(m_fAngle)) return;
    if (!m_pCurSprite) return;

    if (m_pShootSprite) {
        if (m_pShootBody) m_pWorld->DestroyBody(m_pShootBody);
        m_pShootBody = nullptr;
        removeChild(m_pShootSprite);
    }
    m_pShootSprite = m_pCurSprite;
    creatNextBubbleSprite();
    // The queue did not move on (no board to draw colours from): the shooter is empty now.
    if (m_pCurSprite == m_pShootSprite) m_pCurSprite = nullptr;
    GameSound::playEffect("shoot");
    createShootBubbleSprite(m_pShootSprite);
    m_bCanShoot = false;
    m_bTouchEnded = false;
}

void GameLayer::calcRadians(const engine::Vec2& target)
{
    const tagAim aim = aimAt(target);
    m_fAngle = aim.angle;
    m_fVelX = aim.velX;
    m_fVelY = aim.velY;
}

tagAim GameLayer::aimAt(const engine::Vec2& target)
{
    tagAim aim;
    const float dx = target.x - kShooter.x;
    const float d = std::trunc(static_cast<float>(std::hypot(dx, target.y - kShooter.y)));
    // No direction at all: an angle of 0 is outside the limits, so nothing fires.
    if (d <= 0.0f) return aim;
    // Truncating the distance can push the cosine past 1 for an almost level release; such a release lies far
    // outside the limits either way.
    const double cosine = std::clamp(static_cast<double>(dx) / d, -1.0, 1.0);
    aim.angle = static_cast<float>(std::acos(cosine));
    aim.velX = std::cos(aim.angle) * kShotSpeed;
    aim.velY = std::sin(aim.angle) * kShotSpeed;
    return aim;
}

bool GameLayer::firesAt(float angle)
{
    const double wide = angle;
    return wide >= kMinAngle && wide <= kMaxAngle;
}

void GameLayer::creatNextBubbleSprite()
{
    engine::log("m_dMaxCol = %d", m_dMaxCol);
    if (m_dMaxCol <= 0) return;

    for (int& colour : m_dColors) colour = -1;
    int count = 0;
    auto collect = [this, &count](int fromRow) {
        for (int row = std::max(fromRow, 0); row <= m_dMaxCol && row < MAX_ROW && count < 4; ++row) {
            for (int col = 0; col < MAX_COL && count < 4; ++col) {
                const tagBubble& cell = m_arrBubble[row][col];
                if (!cell.isOccupied() || !isColorFlag(cell.flags[0])) continue;
                if (std::find(m_dColors, m_dColors + count, cell.flags[0]) != m_dColors + count) continue;
                m_dColors[count++] = cell.flags[0];
            }
        }
    };
    collect(m_dMinCol);
    if (count == 0) {
        // Only special bubbles are left in the level's rows: offer what still hangs below them, and failing
        // that any animal, rather than drawing from an empty list.
        collect(0);
        if (count == 0) engine::log("no colour left on the board, offering any animal");
    }

    auto makeBubble = [this, count](const engine::Vec2& position) {
        const int colour = count > 0 ? m_dColors[lrand48() % count] : static_cast<int>(lrand48() % (BUBBLE_PIG + 1));
        BubbleSprite* sprite = BubbleSprite::create(colour);
        if (sprite) {
            sprite->setPosition(position);
            addChild(sprite, 3);
        }
        return sprite;
    };
    if (!m_pNextSprite) {
        m_pCurSprite = makeBubble(kShooter);
    } else {
        m_pCurSprite = m_pNextSprite;
        m_pCurSprite->setPosition(kShooter);
    }
    m_pNextSprite = makeBubble(kNextBubble);
    --m_dRemainBubble;
    // The level is lost as the last bubble leaves the shooter, so that one never counts as a shot.
    if (m_pShotCounter) m_pShotCounter->setShots(m_dRemainBubble - 1);
}

void GameLayer::createShootBubbleSprite(BubbleSprite* sprite)
{
    const bool pulled = judgeExistNoFullSwirlInCurScreen();
    m_fAttractForce = ATTRACT_FORCE_START;
    m_ptAttract = engine::Vec2(-1.0f, -1.0f);
    m_dAttractRow = m_dAttractCol = -1;
    if (pulled) {
        getActtractedPosition();
        GameSound::playEffect("swirl");
    }

    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(kShooter.x / PTM_RATIO, kShooter.y / PTM_RATIO);
    m_pShootBody = m_pWorld->CreateBody(&def);
    // Friction would turn part of the speed along a wall into spin at every bounce until a steep shot no longer
    // rises: the shot slides off the walls and keeps its speed.
    addBubbleFixture(m_pShootBody, kBubbleRadius, 0.0f, 1.0f, SHOT_DENSITY, pulled ? GROUP_SHOT_PULLED : GROUP_SHOT);
    m_pShootBody->SetLinearVelocity(b2Vec2(m_fVelX / PTM_RATIO, m_fVelY / PTM_RATIO));
    m_pShootBody->SetAngularVelocity(0.0f);
    m_pShootBody->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
    m_pShootBody->SetGravityScale(0.0f);
}

void GameLayer::getActtractedPosition()
{
    const tagRowCol cell = attractedCell();
    if (cell.row < 0) return;
    m_ptAttract = calcCircleCenter(cell.row, cell.col);
    m_dAttractRow = cell.row;
    m_dAttractCol = cell.col;
}

tagRowCol GameLayer::attractedCell() const
{
    // A slot keeps the free cell an earlier swirl wrote into it when this swirl has none there.
    tagRowCol slots[6];
    NearestCell target(kShooter, 10000);
    for (const tagSwirl& swirl : m_vecSwirl) {
        if (!swirl.full && isSwirlAt(swirl.row, swirl.col)) {
            for (int slot = 0; slot < 6; ++slot) {
                int r, c;
                if (getNeighbour(swirl.row, swirl.col, slot, NEIGHBOUR_LANDING, r, c) &&
                    !m_arrBubble[r][c].isOccupied())
                    slots[slot] = tagRowCol{r, c};
            }
        }
        for (const tagRowCol& slot : slots)
            if (slot.row >= 0) target.offer(slot.row, slot.col, calcCircleCenter(slot.row, slot.col));
    }
    return tagRowCol{target.row, target.col};
}

float GameLayer::ceilingY() const { return calcCircleCenter(m_dMaxCol + 1, 0).y; }

void GameLayer::spendShot()
{
    if (m_pShootBody) m_pWorld->DestroyBody(m_pShootBody);
    m_pShootBody = nullptr;
    if (m_pShootSprite) removeChild(m_pShootSprite);
    m_pShootSprite = nullptr;
    m_bCanShoot = true;
}

void GameLayer::updateDynamicBubblePosition()
{
    const float ceiling = ceilingY();
    b2Body* body = m_pWorld->GetBodyList();
    while (body) {
        b2Body* next = body->GetNext();
        BubbleSprite* sprite = body->GetType() == b2_dynamicBody ? spriteOfBody(body) : nullptr;
        if (!sprite) {
            body = next;
            continue;
        }
        const b2Vec2 p = body->GetPosition();
        sprite->setPosition(engine::Vec2(p.x * PTM_RATIO, p.y * PTM_RATIO));
        const float y = sprite->getPositionY();
        if (sprite != m_pShootSprite) {
            if (y < CATCH_LINE) {
                calcSpriteScore(sprite->getPosition(), 1);
                removeChild(sprite);
                m_pWorld->DestroyBody(body);
            }
        } else if (y < CATCH_LINE) {
            // A shot that strikes the lowest row from below, with no cell beside the bubble it hits, bounces back
            // down and leaves unlanded. It never was on the board, so it scores nothing; the shooter must not
            // wait for its landing for ever.
            spendShot();
        } else if (y - BUBBLE_RADIUS > VisibleRect::leftTop().y && y > ceiling) {
            // Nothing ever hangs above the ceiling, so nothing can catch a shot beyond it: one fired after the
            // ceiling sank below the shooter is spent once it has left the screen.
            engine::log("shot left the screen");
            spendShot();
        } else if (isPulled(body)) {
            pullShot(body);
        } else {
            // Box2D caps how far a body moves in one step and keeps the capped speed, so after a long frame the
            // shot would crawl on; a shot let go by a swirl has whatever speed the pull left it. A shot always
            // flies on at the speed it was fired with.
            const b2Vec2 v = body->GetLinearVelocity();
            const float speed = v.Length();
            body->SetLinearVelocity(speed > b2_epsilon ? (kShotSpeed / PTM_RATIO / speed) * v
                                                       : b2Vec2(0.0f, kShotSpeed / PTM_RATIO));
        }
        body = next;
    }
}

bool GameLayer::isPulled(const b2Body* shot) const
{
    if (m_ptAttract.x == -1.0f && m_ptAttract.y == -1.0f) return false;
    for (const b2Fixture* f = shot->GetFixtureList(); f; f = f->GetNext())
        if (f->GetFilterData().groupIndex == GROUP_SHOT_PULLED) return true;
    return false;
}

void GameLayer::pullShot(b2Body* shot)
{
    bool swirlBeside = false;
    for (int slot = 0; slot < 6; ++slot) {
        int r, c;
        if (getNeighbour(m_dAttractRow, m_dAttractCol, slot, NEIGHBOUR_LANDING, r, c) && isSwirlAt(r, c))
            swirlBeside = true;
    }
    if (!swirlBeside) {
        // The swirl was eaten or fell while the shot flew: nothing is left to catch it at the pull's end. It
        // flies on as a plain shot, at its full speed again from the next frame on.
        for (b2Fixture* f = shot->GetFixtureList(); f; f = f->GetNext()) {
            b2Filter filter = f->GetFilterData();
            filter.groupIndex = GROUP_SHOT;
            f->SetFilterData(filter);
        }
        m_ptAttract = engine::Vec2(-1.0f, -1.0f);
        return;
    }
    const b2Vec2 a(m_ptAttract.x / PTM_RATIO, m_ptAttract.y / PTM_RATIO);
    b2Vec2 v = shot->GetPosition() - a;
    const float length = v.Length();
    if (length >= b2_epsilon) v *= 1.0f / length;
    m_fAttractForce += ATTRACT_FORCE_STEP;
    shot->ApplyForce(-m_fAttractForce * v, a, true);
}

// ---- landing -------------------------------------------------------------------------------------------------

void GameLayer::collisionDetection(float)
{
    if (!m_pShootSprite) return;
    std::vector<BubbleContact>& contacts = m_pContactListener->m_vecContacts;
    // Landing destroys the shot's body, which ends its contacts and edits the list: only land once the walk
    // is over.
    const engine::Vec2 p = m_pShootSprite->getPosition();
    int landRow = -1, landCol = -1;
    for (const BubbleContact& contact : contacts) {
        b2Body* a = contact.fixtureA->GetBody();
        b2Body* b = contact.fixtureB->GetBody();
        b2Body* board = nullptr;
        if (a->GetType() == b2_dynamicBody && b->GetType() == b2_kinematicBody) board = b;
        if (a->GetType() == b2_kinematicBody && b->GetType() == b2_dynamicBody) board = a;
        if (!board) continue;
        const BubbleSprite* touched = spriteOfBody(board);
        if (!touched) continue;
        int row = -1, col = -1;
        for (int r = 0; r < MAX_ROW; ++r)
            for (int c = 0; c < MAX_COL; ++c)
                if (m_arrSprite[r][c] == touched) {
                    row = r;
                    col = c;
                }
        if (row < 0) continue;
        // A shot wedged between the wall and the board can touch a bubble with no free cell beside it (one in
        // the top row at the wall) together with the one below it; it lands beside the first touched bubble
        // that has room, rather than bouncing back down unlanded.
        if (nearestVacantNeighbour(row, col, p, landRow, landCol)) break;
    }
    // The ceiling leaves a gap at one wall, a little wider than a bubble, and a shot can rise through it
    // untouched. Having come up to the ceiling it takes the nearest free cell of the top row.
    if (landRow < 0 && m_pShootBody && m_dMaxCol >= 0) {
        const float ceiling = ceilingY();
        if (p.y < ceiling && m_pShootBody->GetPosition().y * PTM_RATIO >= ceiling)
            nearestFreeTopCell(p, landRow, landCol);
    }
    if (landRow >= 0) collision(landRow, landCol);
    contacts.clear();
}

void GameLayer::collision(int row, int col)
{
    if (!isInGrid(row, col) || m_arrBubble[row][col].isOccupied() || !m_pShootSprite) return;

    getAroundBubble(row, col);
    ++m_dLandings;
    m_dLastLandRow = row;
    m_dLastLandCol = col;
    const int colour = m_pShootSprite->getSpriteFlag();
    tagBubble& cell = m_arrBubble[row][col];
    cell.flags = {colour, BUBBLE_SHELL};
    cell.frozen = 0;

    BubbleSprite* sprite = BubbleSprite::create(std::vector<int>{colour, BUBBLE_SHELL});
    m_arrSprite[row][col] = sprite;
    if (sprite) {
        sprite->setPosition(calcCircleCenter(row, col));
        addChild(sprite);
    }
    m_pSleepingRows->wakeUpTo(row);
    b2Body* body = createKinematicBodys(calcCircleCenter(row, col), row, col);
    // While paused the board stands still and the frame update does not move it; a new bubble must not drift
    // away from its cell in the meantime.
    body->SetLinearVelocity(b2Vec2(0.0f, m_bPause ? 0.0f : kSlowSpeed));
    body->SetAngularVelocity(0.0f);

    if (m_pShootBody) m_pWorld->DestroyBody(m_pShootBody);
    m_pShootBody = nullptr;
    removeChild(m_pShootSprite);
    m_pShootSprite = nullptr;

    poisonBallDetect(row, col);
    bombDetect();
    cobWebDetect();
    frozenDetect();
    setSameBubble(colour, row, col);
    frozenAfterSameDetect();
    collisionExtraAtion(row, col);
    if (m_vecSameBubble.empty())
        GameSound::playEffect("land");
    else
        GameSound::playPop(m_dCombo);
    getVacantBubble();
    playEliminateAchievementAction();
    createFallSpriteAnimal();
    swirlDetect(row, col);
    m_bCanShoot = true;
}

// ---- special bubbles -----------------------------------------------------------------------------------------

void GameLayer::collectOccupiedNeighbours(int row, int col, tagRowCol slots[6]) const
{
    for (int slot = 0; slot < 6; ++slot) {
        int r, c;
        if (!getNeighbour(row, col, slot, NEIGHBOUR_LANDING, r, c)) continue;
        const tagBubble& cell = m_arrBubble[r][c];
        // The ceiling holds the board up and carries its scroll: no blast, frost or spider may take it.
        if (!cell.isOccupied() || cell.flags[0] == BUBBLE_CEILING) continue;
        slots[slot].row = r;
        slots[slot].col = c;
    }
}

// Poison.

void GameLayer::poisonBallDetect(int, int)
{
    for (const tagBubble& around : m_arrAroundBubble) {
        if (around.flags.size() != 1 || around.flags[0] != BUBBLE_POISON) continue;
        for (const tagPoisonBall& poison : m_vecPoison) {
            if (poison.row != around.row || poison.col != around.col) continue;
            for (int slot = 0; slot < 6; ++slot) {
                int r, c;
                // Only animals with an overlay take the poison: the overlay is what turns green.
                if (getNeighbour(poison.row, poison.col, slot, NEIGHBOUR_LANDING, r, c) &&
                    m_arrBubble[r][c].flags.size() == 2)
                    infectCell(r, c);
            }
        }
    }
}

void GameLayer::infectCell(int row, int col)
{
    tagBubble& cell = m_arrBubble[row][col];
    BubbleSprite* sprite = m_arrSprite[row][col];
    // A new outbreak replaces the old tick with a stronger one.
    if (cell.poisoned == 1 && sprite) sprite->stopActionByTag(kPoisonTickTag);
    GameSound::playEffect("poison");
    cell.poisoned = 1;
    if (cell.poisonCount < UINT8_MAX) ++cell.poisonCount;

    tagPoisonHit* hit = new tagPoisonHit();
    hit->row = row;
    hit->col = col;
    hit->damage = 10 * cell.poisonCount;
    hit->next = m_pPoisonList;
    m_pPoisonList = hit;

    if (!sprite) return;
    engine::Action* tick = engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create([this, hit] { poisionEffect(this, hit); }), engine::DelayTime::create(5.0f)));
    if (tick) {
        tick->setTag(kPoisonTickTag);
        sprite->runAction(tick);
    }
    sprite->playParticle(PARTICLE_POISON_GAS);
    if (engine::Sprite* overlay = sprite->getBufImage()) overlay->setColor(engine::Color3B(79, 215, 140));
    sprite->playElfAnimation(2, 0, 1.0f);
}

void GameLayer::poisionEffect(engine::Node*, const tagPoisonHit* hit)
{
    // Once the level is won or lost the board stands still behind its dialog, and so does the poison.
    if (!hit || isOver()) return;
    if (engine::LabelAtlas* label = engine::LabelAtlas::create("", "fonts/digital.png", 50, 58, '-')) {
        label->setPosition(calcCircleCenter(hit->row, hit->col));
        label->setScale(0.4f);
        addChild(label, 2);
        label->setString(std::to_string(-hit->damage));
        label->setColor(engine::Color3B(255, 0, 0));
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->runAction(engine::Sequence::create(
            engine::EaseBackInOut::create(engine::ScaleTo::create(1.5f, 0.3f)),
            engine::CallFunc::create([this, label] { poisionEffectCallBack(this, label); })));
    }
    if (!m_pProgress) return;
    // Poison can take the score below zero, but a score already at zero or less is left alone.
    if (m_dScore > 0) m_dScore -= hit->damage;
    m_pProgress->setProgress(m_dScore, -hit->damage);
}

void GameLayer::poisionEffectCallBack(engine::Node*, engine::LabelAtlas* label)
{
    if (label) removeChild(label);
}

// Bombs.

void GameLayer::bombDetect()
{
    for (const tagBubble& around : m_arrAroundBubble) {
        if (around.flags.empty() || around.flags[0] != BUBBLE_BOMB) continue;
        for (tagBomb& bomb : m_vecBomb) {
            if (bomb.row != around.row || bomb.col != around.col || bomb.armed != 0) continue;
            bomb.armed = 1;
            bomb.countdown = 6;
            if (BubbleSprite* sprite = m_arrSprite[bomb.row][bomb.col]) {
                sprite->removeBuf();
                sprite->playBuffAnimation(0, 0.0f);
            }
        }
    }

    // Every bomb armed when the count starts is counted once, even when a blast takes records out of the list
    // (the blasting bomb itself, or bombs it leaves hanging) while the count goes on.
    std::vector<tagRowCol> armed;
    for (const tagBomb& bomb : m_vecBomb)
        if (bomb.armed != 0) armed.push_back(tagRowCol{bomb.row, bomb.col});
    for (const tagRowCol& cell : armed) {
        auto it = std::find_if(m_vecBomb.begin(), m_vecBomb.end(), [&cell](const tagBomb& b) {
            return b.armed != 0 && b.row == cell.row && b.col == cell.col;
        });
        if (it == m_vecBomb.end()) continue;
        if (it->countdown <= 1) {
            m_vecBomb.erase(it);
            bombEffect(nullptr, cell);
        } else {
            --it->countdown;
        }
    }
}

void GameLayer::bombEffect(engine::Node*, const tagRowCol& pair)
{
    const int row = pair.row, col = pair.col;
    if (!isInGrid(row, col)) return;
    const engine::Vec2 centre = calcCircleCenter(row, col);
    GameSound::playEffect("bomb");
    if (engine::ParticleSystem* ring = shareParticleManager()->particleWithType(PARTICLE_EXPLODING_RING)) {
        ring->setPosition(centre);
        addChild(ring);
    }

    tagRowCol slots[6];
    collectOccupiedNeighbours(row, col, slots);

    if (BubbleSprite* sprite = m_arrSprite[row][col]) {
        if (m_arrBody[row][col]) {
            destroyCellBody(row, col);
            removeChild(sprite);
            m_arrSprite[row][col] = nullptr;
            m_arrBubble[row][col].flags.clear();
            // A shake still running would hand its displaced position to the new one as the place to return
            // to, and the layer would stay off its place: put it back first.
            stopActionByTag(kShakeActionTag);
            if (ScreenShake* shake = ScreenShake::createWithStrength(0.5f, 10.0f, 10.0f)) {
                shake->setTag(kShakeActionTag);
                runAction(shake);
            }
        }
    }

    for (const tagRowCol& slot : slots) {
        if (slot.row < 0) continue;
        if (m_arrSprite[slot.row][slot.col] && m_arrBody[slot.row][slot.col]) {
            destroyCellBody(slot.row, slot.col);
            m_arrBubble[slot.row][slot.col].flags.clear();
        }
    }

    getVacantBubble();

    for (const tagRowCol& slot : slots) {
        if (slot.row < 0) continue;
        BubbleSprite* sprite = m_arrSprite[slot.row][slot.col];
        if (!sprite) continue;
        const engine::Vec2 p = calcCircleCenter(slot.row, slot.col);
        const float d = std::hypot(p.x - centre.x, p.y - centre.y);
        // The arc cosine only gives 0 to pi: pieces fly left or right like their cell, but never down.
        const float a = std::acos(std::clamp((p.x - centre.x) / d, -1.0f, 1.0f));
        sprite->removeBuf();
        sprite->runAction(engine::Sequence::create(
            engine::MoveBy::create(0.2f, engine::Vec2(50.0f * std::cos(a), 50.0f * std::sin(a))),
            engine::DelayTime::create(1.0f),
            engine::CallFunc::create([this, sprite] { bombEffectCallBack(this, sprite); })));
        sprite->playElfBoom(0, 1.0f);
        m_arrSprite[slot.row][slot.col] = nullptr;
    }
}

void GameLayer::bombEffectCallBack(engine::Node*, BubbleSprite* sprite)
{
    if (sprite) removeChild(sprite);
}

// Cobwebs.

void GameLayer::cobWebDetect()
{
    for (const tagBubble& around : m_arrAroundBubble) {
        if (around.flags.empty() || around.flags[0] != BUBBLE_COBWEB) continue;
        for (tagCobWeb& web : m_vecComWeb)
            if (web.row == around.row && web.col == around.col && web.triggered == 0) web.triggered = 1;
    }
    cobWebEffect(nullptr, nullptr);
}

void GameLayer::cobWebEffect(engine::Node*, void*)
{
    tagRowCol slots[6];
    for (tagCobWeb& web : m_vecComWeb) {
        if (web.triggered != 0 && web.busy == 0) collectOccupiedNeighbours(web.row, web.col, slots);
        const tagRowCol* victim = nullptr;
        for (const tagRowCol& slot : slots) {
            if (slot.row >= 0) {
                victim = &slot;
                break;
            }
        }
        if (!victim) continue;

        // One spider per landing: the first awake web that has something to eat.
        web.busy = 1;
        const tagRowCol prey = *victim;
        const tagRowCol home{web.row, web.col};
        BubbleSprite* sprite = m_arrSprite[web.row][web.col];
        // The meal is timed on the web's own sprite, so a web that falls meanwhile never eats. A web without a
        // picture still eats, unseen.
        engine::Node* runner = sprite ? static_cast<engine::Node*>(sprite) : this;
        if (sprite) sprite->playSpiderAnimal(calcCircleCenter(prey.row, prey.col));
        runner->runAction(engine::Sequence::create(
            engine::DelayTime::create(3.0f),
            engine::CallFunc::create([this, prey] { cobWebEffectCallBack1(this, prey); }),
            engine::CallFunc::create([this, home] { cobWebEffectCallBack2(this, home); })));
        return;
    }
}

void GameLayer::cobWebEffectCallBack1(engine::Node*, const tagRowCol& victim)
{
    const int row = victim.row, col = victim.col;
    if (!isInGrid(row, col) || isOver()) return;
    m_arrBubble[row][col].flags.clear();
    BubbleSprite* sprite = m_arrSprite[row][col];
    if (sprite && m_arrBody[row][col]) {
        destroyCellBody(row, col);
        removeChild(sprite);
        m_arrSprite[row][col] = nullptr;
        GameSound::playEffect("bite");
    }
    getVacantBubble();
    createFallSpriteAnimal();
}

void GameLayer::cobWebEffectCallBack2(engine::Node*, const tagRowCol& cobweb)
{
    if (!isInGrid(cobweb.row, cobweb.col)) return;
    if (BubbleSprite* sprite = m_arrSprite[cobweb.row][cobweb.col]) sprite->removeAnimalAciton();
    for (tagCobWeb& web : m_vecComWeb) {
        if (web.row != cobweb.row || web.col != cobweb.col) continue;
        web.triggered = 0;
        web.busy = 0;
    }
}

// Frozen balls.

void GameLayer::frozenDetect()
{
    for (tagBubble& around : m_arrAroundBubble) {
        if (around.row < 0 || around.col < 0 || around.flags.empty()) continue;
        const int last = around.flags.back();
        if (last == BUBBLE_FROZEN_BALL) {
            for (tagFrozen& ball : m_vecFrozen)
                if (ball.row == around.row && ball.col == around.col && ball.triggered == 0) ball.triggered = 1;
            continue;
        }
        tagBubble& cell = m_arrBubble[around.row][around.col];
        // An earlier rule of this landing may have emptied the cell (a blast): nothing is left to crack.
        if (last != BUBBLE_FROZEN_THORN || cell.frozen == 0 || !cell.isOccupied()) continue;
        cell.flags.back() = BUBBLE_FROZEN_RUPTURE;
        around.flags.back() = BUBBLE_FROZEN_RUPTURE;
        if (BubbleSprite* sprite = m_arrSprite[around.row][around.col]) sprite->addRupture();
        GameSound::playEffect("ice");
    }
    frozenEffect(nullptr, nullptr);
}

void GameLayer::frozenEffect(engine::Node*, void*)
{
    tagRowCol slots[6];
    for (tagFrozen& ball : m_vecFrozen) {
        if (ball.triggered != 0 && ball.active == 1) {
            collectOccupiedNeighbours(ball.row, ball.col, slots);
            ball.active = 0;
        }
        for (const tagRowCol& slot : slots) {
            if (slot.row < 0) continue;
            tagBubble& cell = m_arrBubble[slot.row][slot.col];
            if (cell.frozen != 0 || !cell.isOccupied()) continue;
            cell.frozen = 1;
            cell.flags.back() = BUBBLE_FROZEN_THORN;
            if (BubbleSprite* sprite = m_arrSprite[slot.row][slot.col]) sprite->addFreeze();
            GameSound::playEffect("ice");
        }
    }
}

void GameLayer::frozenAfterSameDetect()
{
    for (const tagBubble& around : m_arrAroundBubble) {
        if (around.row < 0 || around.col < 0 || around.flags.empty()) continue;
        if (around.flags.back() != BUBBLE_FROZEN_RUPTURE) continue;
        tagBubble& cell = m_arrBubble[around.row][around.col];
        if (cell.frozen != 0) cell.frozen = 0;
    }
}

// Swirls.

bool GameLayer::isSwirlAt(int row, int col) const
{
    return isInGrid(row, col) && m_arrBubble[row][col].isOccupied() && m_arrBubble[row][col].flags[0] == BUBBLE_SWIRL;
}

void GameLayer::swirlInit()
{
    for (tagSwirl& swirl : m_vecSwirl)
        if (isSwirlSurrounded(swirl)) swirl.full = 1;
}

void GameLayer::swirlDetect(int, int)
{
    for (tagSwirl& swirl : m_vecSwirl) swirl.full = isSwirlSurrounded(swirl) ? 1 : 0;
}

bool GameLayer::judgeExistNoFullSwirlInCurScreen() const
{
    for (const tagSwirl& swirl : m_vecSwirl) {
        // A record outlives a swirl taken by a blast, a spider or the frost; only a swirl in its cell pulls.
        if (swirl.full != 0 || !isSwirlAt(swirl.row, swirl.col)) continue;
        const float y = calcCircleCenter(swirl.row, swirl.col).y;
        if (y > 250.0f && y < 960.0f) return true;
    }
    return false;
}

// ---- matching, dropping and removal --------------------------------------------------------------------------

void GameLayer::setSameBubble(int colour, int row, int col)
{
    m_vecSameBubble = sameGroup(colour, row, col);
    for (const tagBubble& b : m_vecSameBubble) m_arrBubble[b.row][b.col].flags.clear();
}

void GameLayer::getVacantBubble()
{
    m_vecVacantBubble = hangingCells();
    auto dropRecords = [this](auto& records) {
        for (const tagBubble& b : m_vecVacantBubble) {
            auto it = std::find_if(records.begin(), records.end(),
                                   [&b](const auto& rec) { return rec.row == b.row && rec.col == b.col; });
            if (it == records.end()) continue;
            records.erase(it);
            playGoldAction(calcCircleCenter(b.row, b.col));
        }
    };
    dropRecords(m_vecBomb);
    dropRecords(m_vecSwirl);
    dropRecords(m_vecComWeb);
    dropRecords(m_vecFrozen);
}

void GameLayer::createFallSpriteAnimal()
{
    auto queue = [this](const tagBubble& bubble) {
        runAction(engine::Sequence::create(
            engine::CallFunc::create([this, bubble] { callBackRemoveBubble(this, bubble); }),
            engine::CallFunc::create([this, bubble] { callBackCreateParticleAndbody(this, bubble); })));
    };
    for (const tagBubble& bubble : m_vecSameBubble) queue(bubble);
    for (const tagBubble& bubble : m_vecVacantBubble) queue(bubble);
}

void GameLayer::callBackRemoveBubble(engine::Node*, const tagBubble& bubble)
{
    // A level that ended in the landing's own frame keeps its board as it was, behind the dialog.
    if (bubble.flags.empty() || !isInGrid(bubble.row, bubble.col) || isOver()) return;
    const int row = bubble.row, col = bubble.col;
    const int last = bubble.flags.back();
    m_arrBubble[row][col].flags.clear();
    BubbleSprite* sprite = m_arrSprite[row][col];
    // Gone already: a spider's meal can queue a bubble again that an earlier landing queued in the same frame.
    if (!sprite) return;
    destroyCellBody(row, col);
    sprite->removeBuf();
    ParticleType type = PARTICLE_NONE;
    if (last == BUBBLE_SHELL) type = PARTICLE_BUBBLE_BURST;
    if (last == BUBBLE_FROZEN_RUPTURE) type = PARTICLE_ICE_BREAK;
    if (type == PARTICLE_NONE) return;
    if (engine::ParticleSystem* particle = shareParticleManager()->particleWithType(type)) {
        particle->setPosition(calcCircleCenter(row, col));
        addChild(particle);
    }
}

void GameLayer::callBackCreateParticleAndbody(engine::Node*, const tagBubble& bubble)
{
    if (bubble.flags.empty() || !isInGrid(bubble.row, bubble.col) || isOver()) return;
    const int row = bubble.row, col = bubble.col;
    // Its board body went in the first step, which always runs right before this one.
    // Only a bubble still on the board falls: one that went already (queued twice, or eaten) must not fall and
    // score a second time.
    if (BubbleSprite* sprite = m_arrSprite[row][col]) {
        removeChild(sprite);
        m_arrSprite[row][col] = nullptr;
        createSpriteBody(row, col, std::vector<int>(bubble.flags.begin(), bubble.flags.end()));
    }
    if (!m_vecSameBubble.empty() && sameCell(m_vecSameBubble.back(), bubble)) m_vecSameBubble.clear();
    if (!m_vecVacantBubble.empty() && sameCell(m_vecVacantBubble.back(), bubble)) m_vecVacantBubble.clear();
}

b2Body* GameLayer::createSpriteBody(int row, int col, std::vector<int> flags)
{
    const engine::Vec2 centre = calcCircleCenter(row, col);
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(centre.x / PTM_RATIO, centre.y / PTM_RATIO);
    b2Body* body = m_pWorld->CreateBody(&def);

    // The animal falls without its shell or overlay.
    if (!flags.empty()) flags.pop_back();
    if (BubbleSprite* sprite = BubbleSprite::create(flags)) {
        sprite->setPosition(centre);
        sprite->playElfAnimation(1, 0, 0.0f);
        addChild(sprite, 2);
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
    }

    addBubbleFixture(body, kFallingRadius, kFriction, 1.0f, 1.0f, GROUP_FALLING);

    const long first = lrand48();
    const long second = lrand48();
    const long third = lrand48();
    float vx = static_cast<float>(first % 5);
    if (third % 2 == 0) vx = -vx;
    const float vy = static_cast<float>(second % 8 + 10);
    const b2Vec2 change = b2Vec2(vx, vy) - body->GetLinearVelocity();
    body->ApplyLinearImpulse(body->GetMass() * change, body->GetWorldCenter(), true);
    return body;
}

// ---- score ---------------------------------------------------------------------------------------------------

void GameLayer::calcSpriteScore(const engine::Vec2& pos, int)
{
    const int multiplier = std::max(m_dCombo, 1);
    int points = inCatchSlot(pos.x) ? static_cast<int>(static_cast<float>(multiplier) * 100.0f) : 0;
    // The two sheets never combine: the better one wins.
    if (g_iProp_YSheet != 0)
        points = static_cast<int>(points * 2.5);
    else if (g_iProp_WSheet != 0)
        points = static_cast<int>(points * 1.1);
    m_dScore += points;
    if (points != 0) {
        playScoreAction(pos, points);
        GameSound::playEffect("drop");
    }
    if (m_pProgress) m_pProgress->setProgress(m_dScore, points);
}

void GameLayer::playScoreAction(const engine::Vec2& pos, int points)
{
    Number* number = Number::create();
    if (!number) return;
    number->setKeyName("source/g");
    number->setOffsetX(0.1f);
    number->setNumber(points);
    number->setScale(0.5f);
    number->setPosition(pos);
    number->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(1.0f), engine::ScaleTo::create(1.0f, 1.0f),
                              engine::MoveTo::create(1.0f, engine::Vec2(pos.x, pos.y + 100.0f))),
        engine::CallFunc::create([this, number] { scoreActionFinishedCallBack(this, number); })));
    addChild(number);
}

void GameLayer::scoreActionFinishedCallBack(engine::Node*, Number* number)
{
    if (number) removeChild(number);
}

void GameLayer::collisionExtraAtion(int row, int col)
{
    if (m_vecSameBubble.empty()) {
        m_dCombo = 0;
        return;
    }
    ++m_dCombo;
    if (m_dCombo == 1) return;

    if (m_pComboLabel) m_pComboLabel->setString(std::to_string(m_dCombo));
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("combo.png");
    // The number above its picture at the landing cell, moved only as far as it takes to show both whole: a
    // match beside a wall or high on the board would put them off the screen or over the score bar.
    const engine::Size label = m_pComboLabel ? m_pComboLabel->getContentSize() : engine::Size();
    const float halfWidth = std::max(label.width, picture ? picture->getContentSize().width : 0.0f) / 2.0f;
    const float width = engine::Director::getInstance()->getWinSize().width;
    const engine::Vec2 cell = calcCircleCenter(row, col);
    const float x = std::max(halfWidth, std::min(cell.x, width - halfWidth));
    const float y = std::min(cell.y, kComboTop - 25.0f - label.height / 2.0f);
    if (m_pComboLabel) popIn(m_pComboLabel, engine::Vec2(x, y + 25.0f), [this] { extraAtionFinishRemoveLabel(); });
    if (picture) {
        popIn(picture, engine::Vec2(x, y - 25.0f), [this] { extraAtionFinishRemoveCombo(); });
        addChild(picture, 3, kTagComboPicture);
    }
}

void GameLayer::extraAtionFinishRemoveLabel()
{
    if (m_pComboLabel) m_pComboLabel->setString("");
}

void GameLayer::extraAtionFinishRemoveCombo()
{
    if (getChildByTag(kTagComboPicture)) removeChildByTag(kTagComboPicture);
}

void GameLayer::playEliminateAchievementAction()
{
    const std::size_t n = m_vecSameBubble.size() + m_vecVacantBubble.size();
    const char* frame = nullptr;
    if (n >= 10)
        frame = "perfect.png";
    else if (n >= 7)
        frame = "great.png";
    else if (n >= 4)
        frame = "good.png";
    if (!frame) return;
    engine::Sprite* praise = engine::Sprite::createWithSpriteFrameName(frame);
    if (!praise) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    popIn(praise, engine::Vec2(win.width / 2, win.height / 2),
          [this] { eliminateAchievementActionFinishedCallBack(); });
    addChild(praise, 3, kTagPraise);
}

void GameLayer::eliminateAchievementActionFinishedCallBack()
{
    if (getChildByTag(kTagPraise)) removeChildByTag(kTagPraise);
}

void GameLayer::playGoldAction(const engine::Vec2& pos)
{
    GameSound::playEffect("coin");
    engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("gold.png");
    if (!coin) return;
    coin->setPosition(pos);
    coin->runAction(engine::Sequence::create(
        engine::MoveTo::create(1.0f, engine::Vec2(20.0f, 20.0f)),
        engine::CallFunc::create([this, coin] { goldActionFinishCallBack(coin); })));
    addChild(coin, 0);
}

void GameLayer::goldActionFinishCallBack(engine::Node* coin)
{
    if (coin) removeChild(coin);
}

// ---- victory and failure -------------------------------------------------------------------------------------

void GameLayer::judgeIsVictory()
{
    if (m_bVictory != 0 || m_bFailure != 0 || m_pWorld->GetBodyCount() == 0) return;
    // Runs every frame: stop walking the bodies as soon as the board is known to hold more than its ceiling.
    int kinematics = 0;
    bool moving = false;
    for (const b2Body* body = m_pWorld->GetBodyList(); body && kinematics <= kCeilingBodies; body = body->GetNext()) {
        if (body->GetType() == b2_kinematicBody) ++kinematics;
        if (body->GetType() == b2_dynamicBody) moving = true;
    }
    if (kinematics != kCeilingBodies) return;
    // The board is cleared: no more aiming, but wait until every falling animal has been caught.
    setTouchEnabled(false);
    if (moving) return;

    closePlay(true);
    if (m_pHighLine) removeChild(m_pHighLine);
    m_pHighLine = nullptr;
    if (m_pCurSprite) removeChild(m_pCurSprite);
    if (m_pNextSprite) removeChild(m_pNextSprite);
    m_pCurSprite = m_pNextSprite = nullptr;
    unschedule(kBoardTimer);

    const int stars = m_pProgress ? m_pProgress->getStarLevel() : 0;
    VictoryDialog* dialog = VictoryDialog::create(5, stars);
    XmlManager* xml = shareXmlManager();
    int best = 0;
    bool newBest = false;
    // A play-test is no level of the stories: its stars and score would land on whichever level the selection
    // names.
    if (m_strTestFile.empty()) {
        // Also brings the progress file into the writable folder when the level was started directly.
        xml->SaveLevelConfigInfo(stars);
        newBest = BestScores::recordWin(xml->m_dCurStory, xml->m_dCurLevel, m_dScore, best);
    }
    GameSound::playEffect("victory");
    if (dialog) {
        dialog->setHistoryScore(best, newBest);
        popUpCentred(dialog);
        schedule([this](float dt) { updateDlgScoreNum(dt); }, kCountUpTimer, 0.01f);
        addChild(dialog, 2, kTagVictoryDialog);
    }
    m_bVictory = 1;
}

void GameLayer::judgeIsFailure()
{
    if (m_bVictory != 0 || m_bFailure != 0) return;
    bool lost = liveDangerMargin() < 0.0f;
    if (!lost && m_dRemainBubble == 0) lost = true;
    if (!lost) return;

    m_fSpeed = 0.0f;
    closePlay(false);
    GameSound::playEffect("failure");
    if (FailureDialog* dialog = FailureDialog::create(5)) {
        popUpCentred(dialog);
        addChild(dialog, 2);
    }
    m_bFailure = 1;
}

void GameLayer::updateDlgScoreNum(float)
{
    auto* dialog = dynamic_cast<VictoryDialog*>(getChildByTag(kTagVictoryDialog));
    if (!dialog) {
        unschedule(kCountUpTimer);
        return;
    }
    constexpr int kStep = 2500;
    if (m_dScore - dialog->m_dShownScore <= kStep) {
        dialog->m_dShownScore = m_dScore;
        dialog->setCurScore(m_dScore);
        unschedule(kCountUpTimer);
        return;
    }
    dialog->m_dShownScore += kStep;
    dialog->setCurScore(dialog->m_dShownScore);
}

// ---- pause ---------------------------------------------------------------------------------------------------

void GameLayer::pauseCallBack(engine::Ref*)
{
    // A won or lost level has nothing left to pause.
    if (isOver()) return;
    if (!m_bPause) {
        m_bStart = false;
        setBoardVelocity(0.0f);
        if (PauseDialog* dialog = PauseDialog::create(5)) {
            popUpCentred(dialog);
            addChild(dialog, 3, kTagPauseDialog);
        }
        unschedule(kBoardTimer);
        setTouchEnabled(false);
        m_bPause = true;
        return;
    }
    m_bPause = false;
    closePauseDialog();
    // Before the intro is over the board is not live yet: the intro starts it.
    if (!m_bIntroOver) return;
    m_bStart = true;
    setBoardVelocity(boardVelocity());
    schedule([this](float dt) { updateAllSpritePosition(dt); }, kBoardTimer, 0.05f);
    registerTouches();
}

void GameLayer::pauseForBackground()
{
    if (!m_bPause && !isOver()) pauseCallBack(nullptr);
}

void GameLayer::closePauseDialog()
{
    // However it closes (its Play, the pause button, a key, the end of the level), what the dialog covered must
    // not take the rest of a tap on it.
    if (engine::Node* dialog = getChildByTag(kTagPauseDialog)) TouchGuard::closeOverlay(dialog);
}

void GameLayer::onKeyBack()
{
    // A play-test is left by the back key at once, whatever the level is doing, as a tool is.
    if (!m_strTestFile.empty()) {
        BaseDialog::leaveToLevelSelection();
        return;
    }
    pauseCallBack(nullptr);
}

bool GameLayer::isOver() const { return m_bVictory != 0 || m_bFailure != 0; }

void GameLayer::closePlay(bool won)
{
    if (m_pPauseMenu) removeChild(m_pPauseMenu);
    m_pPauseMenu = nullptr;
    if (m_pPowerUpBar) m_pPowerUpBar->leaveLevel(won);
    m_pPowerUpBar = nullptr;
    if (m_pShotCounter) removeChild(m_pShotCounter);
    m_pShotCounter = nullptr;
    if (m_bPause) {
        m_bPause = false;
        closePauseDialog();
    }
    // The rewards of a last landing would show over the dialog.
    extraAtionFinishRemoveLabel();
    extraAtionFinishRemoveCombo();
    eliminateAchievementActionFinishedCallBack();
    // Whatever still flies or falls would hang still in mid-air: the world no longer steps.
    b2Body* body = m_pWorld->GetBodyList();
    while (body) {
        b2Body* next = body->GetNext();
        if (body->GetType() == b2_dynamicBody) {
            if (BubbleSprite* sprite = spriteOfBody(body)) removeChild(sprite);
            m_pWorld->DestroyBody(body);
        }
        body = next;
    }
    m_pShootBody = nullptr;
    m_pShootSprite = nullptr;
}
