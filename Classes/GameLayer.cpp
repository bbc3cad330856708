#include "GameLayer.h"

#include "BubbleContactListener.h"
#include "BubbleSprite.h"
#include "GameContactFilter.h"
#include "GameGlobals.h"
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
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h" // SpriteBatchNode.h needs it complete
#include "engine/SpriteBatchNode.h"
#include "engine/Touch.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr float kBubbleRadius = 0.859375f; // 27.5 points
constexpr float kSlowSpeed = -0.2f;
constexpr float kFastSpeed = -1.8f;
constexpr float kDegreesPerRadian = 57.29578f;

enum LayerTag {
    kTagBlocks = 1,
    kTagReady = 3,
    kTagGo = 4,
    kTagComboLabel = 10,
};

BubbleSprite* spriteOfBody(b2Body* body)
{
    return reinterpret_cast<BubbleSprite*>(body->GetUserData().pointer);
}

} // namespace

engine::Scene* GameLayer::scene()
{
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (GameLayer* layer = GameLayer::create()) scene->addChild(layer);
    return scene;
}

GameLayer* GameLayer::create()
{
    GameLayer* layer = new GameLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    layer->release();
    return nullptr;
}

GameLayer::GameLayer()
    : m_bStart(false), m_fSpeed(kSlowSpeed), m_pTopBody(nullptr), m_fTopBodyX(0.0f), m_fTopBodyY(0.0f),
      m_pHighLine(nullptr), m_pProgress(nullptr), m_pComboLabel(nullptr), m_bVictory(0), m_bFailure(0),
      m_dRemainBubble(60), m_pWorld(nullptr), m_pContactListener(nullptr), m_pContactFilter(nullptr),
      m_pShootBody(nullptr), m_ptTouch(0.0f, 0.0f), m_ptRelease(0.0f, 0.0f), m_bTouchEnded(false),
      m_bCanShoot(true), m_pCurSprite(nullptr), m_pNextSprite(nullptr), m_pShootSprite(nullptr), m_fAngle(0.0f),
      m_fVelX(0.0f), m_fVelY(0.0f), m_ptAttract(-1.0f, -1.0f), m_fAttractForce(4000.0f), m_dScore(0), m_dCombo(0),
      m_dScoreL1(0), m_dScoreL2(0), m_dScoreL3(0), m_bPause(false)
{
    for (auto& row : m_arrSprite)
        for (BubbleSprite*& sprite : row) sprite = nullptr;
    for (int& colour : m_dColors) colour = -1;

    XmlManager* xml = shareXmlManager();
    loadLevel(xml->m_dCurStory, xml->m_dCurLevel);
    srand48(static_cast<long>(engine::Clock::now()));
    calcLevelScore();
}

GameLayer::~GameLayer()
{
    // Bodies only point at sprites; the sprites go with the layer's children.
    delete m_pWorld;
    delete m_pContactListener;
    delete m_pContactFilter;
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
        if (engine::Menu* menu = engine::Menu::create({pauseItem})) {
            menu->setPosition(engine::Vec2(0, 0));
            addChild(menu, 2);
        }
    }

    if (g_iProp_Gift != 0 || g_iProp_WSheet != 0 || g_iProp_YSheet != 0 || g_iProp_Ice != 0 || g_iProp_Sprite != 0) {
        if (engine::Sprite* hint = engine::Sprite::create("1.png")) {
            hint->setPosition(engine::Vec2(250, 400));
            addChild(hint, 2);
            hint->runAction(engine::FadeOut::create(3.0f));
        }
    }

    creatNextBubbleSprite();

    // The score bar (tag 7, z 2, at (400, 920)) becomes `m_pProgress` here.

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
    for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_kinematicBody) continue;
        body->SetLinearVelocity(b2Vec2(0.0f, kSlowSpeed));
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
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(1);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    m_bStart = true;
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
    m_pWorld->Step(dt, 8, 1);
}

void GameLayer::emiteShootSprite() {}

void GameLayer::collisionDetection(float) {}

void GameLayer::detectSpriteMoveSpeed(float)
{
    if (!m_bStart) return;
    float y = 0.0f;
    bool found = false;
    for (int row = 0; row < MAX_ROW && !found; ++row) {
        for (int col = 0; col < MAX_COL; ++col) {
            if (m_arrBubble[row][col].isOccupied()) {
                y = calcCircleCenter(row, col).y;
                found = true;
                break;
            }
        }
    }
    if (y > 860.0f) {
        m_fSpeed = kFastSpeed;
    } else if (y < 660.0f && m_fSpeed == kFastSpeed) {
        m_fSpeed = kSlowSpeed;
    }
}

void GameLayer::updateAllSpritePosition(float)
{
    if (!m_bStart || m_bFailure != 0) return;
    for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() != b2_kinematicBody) continue;
        body->SetLinearVelocity(b2Vec2(0.0f, m_fSpeed));
        BubbleSprite* sprite = spriteOfBody(body);
        if (!sprite) continue;
        const b2Vec2 p = body->GetPosition();
        sprite->setPosition(engine::Vec2(p.x * PTM_RATIO, p.y * PTM_RATIO));
        // Reordering re-sorts the layer's children; only do it when something actually changed the z.
        if (sprite->getLocalZOrder() != 0) sprite->setLocalZOrder(0);
        sprite->setRotation(-1.0f * body->GetAngle() * kDegreesPerRadian);
    }
    if (m_pTopBody) m_fOffsetY = (m_pTopBody->GetPosition().y - m_fTopBodyY) * PTM_RATIO;
}

void GameLayer::updateDynamicBubblePosition() {}

void GameLayer::updateHighLine()
{
    if (!m_pHighLine) return;
    const float w = engine::Director::getInstance()->getWinSize().width;
    m_pHighLine->setPosition(engine::Vec2(w / 2, calcCircleCenter(m_dMaxCol, 0).y + 27.5f + 5.0f));
}

void GameLayer::judgeIsVictory() {}

void GameLayer::judgeIsFailure() {}

void GameLayer::creatNextBubbleSprite() {}

void GameLayer::swirlInit() {}

void GameLayer::pauseCallBack(engine::Ref*) {}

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

void GameLayer::onTouchMoved(engine::Touch* touch) { m_ptTouch = touch->getLocation(); }

void GameLayer::onTouchEnded(engine::Touch* touch)
{
    m_ptRelease = touch->getLocation();
    m_bTouchEnded = true;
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
    m_pWorld->SetContactFilter(m_pContactFilter);

    b2BodyDef wallsDef;
    wallsDef.position.Set(0.0f, 0.0f);
    b2Body* walls = m_pWorld->CreateBody(&wallsDef);
    const engine::Vec2 lt = VisibleRect::leftTop() / PTM_RATIO;
    const engine::Vec2 lb = VisibleRect::leftBottom() / PTM_RATIO;
    const engine::Vec2 rb = VisibleRect::rightBottom() / PTM_RATIO;
    const engine::Vec2 rt = VisibleRect::rightTop() / PTM_RATIO;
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

    b2CircleShape circle;
    circle.m_radius = kBubbleRadius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.friction = 0.2f;
    fixture.restitution = 0.0f;
    fixture.density = 0.1f;
    fixture.isSensor = false;
    fixture.filter.categoryBits = 1;
    fixture.filter.maskBits = 0xFFFF;
    const bool manyFlags = isInGrid(row, col) && m_arrBubble[row][col].flags.size() >= 2;
    fixture.filter.groupIndex = manyFlags ? GROUP_BOARD : GROUP_BOARD_LONE;
    body->CreateFixture(&fixture);

    body->SetType(b2_kinematicBody);
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    body->SetAngularVelocity(0.0f);
    if (row != -1 && col != -1 && isInGrid(row, col))
        body->GetUserData().pointer = reinterpret_cast<uintptr_t>(m_arrSprite[row][col]);
    return body;
}

b2Body* GameLayer::findBodyOfSprite(const BubbleSprite* sprite) const
{
    if (!sprite) return nullptr;
    for (b2Body* body = m_pWorld->GetBodyList(); body; body = body->GetNext())
        if (spriteOfBody(body) == sprite) return body;
    return nullptr;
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
    level["combo"] = m_dCombo;
    level["remainBubble"] = m_dRemainBubble;
    level["scoreL1"] = m_dScoreL1;
    level["scoreL2"] = m_dScoreL2;
    level["scoreL3"] = m_dScoreL3;
    level["starLevel"] = 0;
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

    engine::Json bombs = engine::Json::array();
    for (const tagBomb& b : m_vecBomb) {
        engine::Json e = engine::Json::object();
        e["row"] = b.row;
        e["col"] = b.col;
        e["armed"] = static_cast<int>(b.armed);
        e["countdown"] = b.countdown;
        bombs.push_back(e);
    }
    level["bombs"] = bombs;
    engine::Json swirls = engine::Json::array();
    for (const tagSwirl& s : m_vecSwirl) {
        engine::Json e = engine::Json::object();
        e["row"] = s.row;
        e["col"] = s.col;
        e["reserved"] = s.reserved;
        e["full"] = static_cast<int>(s.full);
        swirls.push_back(e);
    }
    level["swirls"] = swirls;
    engine::Json cobwebs = engine::Json::array();
    for (const tagCobWeb& c : m_vecComWeb) {
        engine::Json e = engine::Json::object();
        e["row"] = c.row;
        e["col"] = c.col;
        e["triggered"] = static_cast<int>(c.triggered);
        e["busy"] = static_cast<int>(c.busy);
        cobwebs.push_back(e);
    }
    level["cobwebs"] = cobwebs;
    engine::Json frozen = engine::Json::array();
    for (const tagFrozen& f : m_vecFrozen) {
        engine::Json e = engine::Json::object();
        e["row"] = f.row;
        e["col"] = f.col;
        e["triggered"] = static_cast<int>(f.triggered);
        e["active"] = static_cast<int>(f.active);
        frozen.push_back(e);
    }
    level["frozen"] = frozen;
    engine::Json poison = engine::Json::array();
    for (const tagPoisonBall& p : m_vecPoison) {
        engine::Json e = engine::Json::object();
        e["row"] = p.row;
        e["col"] = p.col;
        e["triggered"] = static_cast<int>(p.triggered);
        e["triggerCount"] = p.triggerCount;
        poison.push_back(e);
    }
    level["poison"] = poison;
}
