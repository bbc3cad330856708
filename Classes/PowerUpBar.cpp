#include "PowerUpBar.h"

#include "GameGlobals.h"
#include "GameLayer.h"
#include "GameSound.h"
#include "Number.h"
#include "UserData.h"

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The row sits right of the shooter, over the meadow, clear of the aim and the next bubble.
constexpr float kRowY = 116.0f;
constexpr float kFirstX = 376.0f;
constexpr float kStepX = 58.0f;
constexpr float kButtonScale = 0.85f;
// The count pill at the button's lower right, relative to the button's lower-left corner.
const engine::Vec2 kPill(50.0f, 8.0f);
// The count is written after the pill's little cross and ends 4 points inside the pill's right end (the pill is
// 56 points wide).
constexpr float kCountAfterCross = -9.0f;
constexpr float kCountScale = 0.5f;
constexpr float kCountWidth = (28.0f - 4.0f - kCountAfterCross) / kCountScale;
constexpr int kBlinkTag = 71;

// Where shots leave from, and the shot's bounds: its centre turns back 27.5 points from either wall.
const engine::Vec2 kShooter(250.0f, 170.0f);
constexpr float kWallMargin = 27.5f;
constexpr float kScreenWidth = 540.0f;
// A shot flies no flatter than 30 degrees above level: the sine of its direction is at least this.
constexpr float kMinSine = 0.5f;

engine::Sprite* pictureOr(const std::string& frame, bool greyed)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) {
        // Without the art the button still needs a place to be tapped.
        sprite = engine::Sprite::create();
        if (sprite) {
            sprite->setTextureRect(engine::Rect(0, 0, 68, 68));
            sprite->setOpacity(0);
        }
    }
    if (sprite && greyed) sprite->setColor(engine::Color3B(110, 110, 110));
    return sprite;
}

// `x` folded back between the walls, as a shot bounces off them.
float foldBetweenWalls(float x)
{
    const float span = kScreenWidth - 2 * kWallMargin;
    float t = std::fmod(x - kWallMargin, 2 * span);
    if (t < 0) t += 2 * span;
    return kWallMargin + (t <= span ? t : 2 * span - t);
}

// One use of `prop`, saved at once, before the power-up acts. False when none is owned.
bool spend(PropKind prop, const char* name)
{
    engine::log("power-up: %s used", name);
    return changeProp(prop, -1);
}

} // namespace

Number* PowerUpBar::addOwnedCount(engine::Node* parent, const engine::Vec2& centre, int tag)
{
    if (engine::Sprite* pill = engine::Sprite::createWithSpriteFrameName("Owned.png")) {
        pill->setPosition(centre);
        parent->addChild(pill, 1);
    }
    Number* count = Number::create();
    if (!count) return nullptr;
    count->setKeyName("source/g");
    count->setOffsetX(0.1f);
    count->setScale(kCountScale);
    count->setMaxWidth(kCountWidth);
    count->setPosition(centre.x + kCountAfterCross, centre.y);
    parent->addChild(count, 2, tag);
    return count;
}

PowerUpBar::PowerUpBar()
    : m_pOwner(nullptr), m_pGiftItem(nullptr), m_pIceItem(nullptr), m_pSpiderItem(nullptr), m_pGiftCount(nullptr),
      m_pIceCount(nullptr), m_pSpiderCount(nullptr), m_fIceLeft(0.0f), m_bGiftUsed(false)
{
}

PowerUpBar::~PowerUpBar() = default;

PowerUpBar* PowerUpBar::create(GameLayer* owner)
{
    PowerUpBar* bar = new PowerUpBar();
    return engine::autoreleasedOrNull(bar, bar->initWithOwner(owner));
}

bool PowerUpBar::initWithOwner(GameLayer* owner)
{
    if (!owner || !engine::Menu::init()) return false;
    m_pOwner = owner;
    setPosition(0, 0);
    m_pGiftItem = addButton("gift", kFirstX, m_pGiftCount, &PowerUpBar::useGift);
    m_pIceItem = addButton("ice", kFirstX + kStepX, m_pIceCount, &PowerUpBar::useIce);
    m_pSpiderItem = addButton("spider", kFirstX + 2 * kStepX, m_pSpiderCount, &PowerUpBar::useSpider);
    refresh();
    scheduleUpdate();
    return true;
}

engine::MenuItemSprite* PowerUpBar::addButton(const char* name, float x, Number*& count, void (PowerUpBar::*use)())
{
    const std::string base(name);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        pictureOr(base + "_normal.png", false), pictureOr(base + "_select.png", false),
        pictureOr(base + "_normal.png", true), [this, use](engine::Ref*) { (this->*use)(); });
    if (!item) return nullptr;
    item->setPosition(x, kRowY);
    item->setScale(kButtonScale);
    count = addOwnedCount(item, kPill, -1);
    addChild(item);
    return item;
}

bool PowerUpBar::onTouchBegan(engine::Touch* touch)
{
    if (engine::Menu::onTouchBegan(touch)) return true;
    // A tap on a spent button is still a tap on the row, not an aim at the board.
    for (engine::MenuItemSprite* item : {m_pGiftItem, m_pIceItem, m_pSpiderItem})
        if (item && item->isVisible() && item->containsWorldPoint(touch->getLocation())) return true;
    return false;
}

void PowerUpBar::refresh()
{
    struct Button {
        engine::MenuItemSprite* item;
        Number* count;
        int owned;
        bool usable;
    };
    const Button buttons[] = {{m_pGiftItem, m_pGiftCount, g_iProp_Gift, !m_bGiftUsed},
                              {m_pIceItem, m_pIceCount, g_iProp_Ice, !isHoldingBoard()},
                              {m_pSpiderItem, m_pSpiderCount, g_iProp_Sprite, true}};
    for (const Button& b : buttons) {
        if (b.count) b.count->setNumber(std::max(b.owned, 0));
        if (b.item) b.item->setEnabled(b.owned > 0 && b.usable);
    }
}

bool PowerUpBar::isLevelLive() const { return m_pOwner->m_bStart && !m_pOwner->isOver(); }

void PowerUpBar::update(float dt)
{
    if (isHoldingBoard() && isLevelLive()) {
        m_fIceLeft = std::max(0.0f, m_fIceLeft - dt);
        if (!isHoldingBoard()) {
            if (m_pIceItem) {
                m_pIceItem->stopActionByTag(kBlinkTag);
                m_pIceItem->setOpacity(255);
            }
            refresh();
        }
    }
}

void PowerUpBar::useGift()
{
    if (!isLevelLive() || m_bGiftUsed || g_iProp_Gift <= 0 || !spend(PROP_GIFT, "gift")) return;
    m_bGiftUsed = true;
    refresh();
}

void PowerUpBar::useIce()
{
    if (!isLevelLive() || g_iProp_Ice <= 0 || isHoldingBoard() || !spend(PROP_ICE, "ice")) return;
    m_fIceLeft = kIceSeconds;
    refresh();
    GameSound::playEffect("ice");
    if (m_pIceItem) {
        engine::Action* blink = engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(0.5f, 110), engine::FadeTo::create(0.5f, 255)));
        blink->setTag(kBlinkTag);
        m_pIceItem->runAction(blink);
    }
}

tagRowCol PowerUpBar::findSpiderPrey() const
{
    const GameLayer* layer = m_pOwner;
    // The front of the board: the centre height of its lowest bubble.
    float frontY = -1.0f;
    for (int row = 0; row < MAX_ROW && frontY < 0; ++row)
        for (int col = 0; col < MAX_COL; ++col) {
            const tagBubble& cell = layer->m_arrBubble[row][col];
            if (!cell.isOccupied() || cell.flags[0] == BUBBLE_CEILING) continue;
            frontY = layer->calcCircleCenter(row, col).y;
            break;
        }
    if (frontY < 0) return tagRowCol{};

    // The sight line's direction, taken as a shot would: upward, and no flatter than 30 degrees.
    engine::Vec2 d = layer->m_ptTouch - kShooter;
    d.y = std::fabs(d.y);
    const float length = std::hypot(d.x, d.y);
    if (length < 1.0f) d = engine::Vec2(0.0f, 1.0f);
    else d = d * (1.0f / length);
    if (d.y < kMinSine) {
        const float across = std::sqrt(1 - kMinSine * kMinSine);
        d = engine::Vec2(d.x < 0 ? -across : across, kMinSine);
    }
    const float aimX = foldBetweenWalls(kShooter.x + (frontY - kShooter.y) * d.x / d.y);

    // The lowest bubble of the strip of cells around that x, row by row upward.
    for (int row = 0; row < MAX_ROW; ++row) {
        int nearest = 0;
        for (int col = 1; col < MAX_COL; ++col)
            if (std::fabs(layer->calcCircleCenter(row, col).x - aimX) <
                std::fabs(layer->calcCircleCenter(row, nearest).x - aimX))
                nearest = col;
        const tagBubble& cell = layer->m_arrBubble[row][nearest];
        if (cell.isOccupied() && cell.flags[0] != BUBBLE_CEILING && layer->m_arrSprite[row][nearest])
            return tagRowCol{row, nearest};
    }
    return tagRowCol{};
}

void PowerUpBar::useSpider()
{
    if (!isLevelLive() || g_iProp_Sprite <= 0) return;
    const tagRowCol prey = findSpiderPrey();
    if (prey.row < 0 || !spend(PROP_SPRITE, "spider")) return;
    refresh();

    GameLayer* layer = m_pOwner;
    auto meal = [layer, prey] {
        if (!layer->isOver()) layer->cobWebEffectCallBack1(layer, prey);
    };
    engine::Sprite* spider = engine::Sprite::createWithSpriteFrameName("Spider/Spider0001.png");
    if (!spider) {
        // Unseen, it still eats.
        layer->runAction(engine::Sequence::create(engine::DelayTime::create(kSpiderMealDelay),
                                                  engine::CallFunc::create(meal)));
        return;
    }
    std::vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (int i = 1; i <= 5; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "Spider/Spider%04d.png", i);
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    if (engine::Animation* walk = engine::Animation::createWithSpriteFrames(frames, 0.06f))
        if (engine::Animate* legs = engine::Animate::create(walk))
            spider->runAction(engine::RepeatForever::create(legs));
    spider->setPosition(layer->calcCircleCenter(prey.row, prey.col));
    spider->setScale(0.0f);
    // The meal is timed on the spider itself, so it goes with the level.
    spider->runAction(engine::Sequence::create(
        {engine::EaseBackOut::create(engine::ScaleTo::create(0.15f, 1.0f)),
         engine::DelayTime::create(kSpiderMealDelay - 0.15f), engine::CallFunc::create(meal),
         engine::FadeOut::create(0.25f), engine::RemoveSelf::create(true)}));
    layer->addChild(spider, 3);
}

void PowerUpBar::leaveLevel(bool won)
{
    // Held by the caller's reference until the end of this call, whatever removing it does.
    engine::RefPtr<PowerUpBar> keep(this);
    if (getParent()) getParent()->removeChild(this);
    if (!won || !m_bGiftUsed) return;
    engine::log("power-up: the gift pays %d coins", kGiftCoins);
    if (!changeCoins(kGiftCoins)) {
        engine::log("power-up: the gift's coins were refused");
        return;
    }
    if (!m_pGiftItem) return;
    GameSound::playEffect("coin");
    engine::Node* reward = engine::Node::create();
    if (!reward) return;
    reward->setCascadeOpacityEnabled(true);
    if (engine::Sprite* coin = engine::Sprite::createWithSpriteFrameName("gold.png")) {
        coin->setPosition(-22.0f, 0.0f);
        reward->addChild(coin);
    }
    if (Number* amount = Number::create()) {
        amount->setKeyName("source/g");
        amount->setOffsetX(0.1f);
        amount->setScale(0.7f);
        amount->setCascadeOpacityEnabled(true);
        amount->setNumber(kGiftCoins);
        reward->addChild(amount);
    }
    reward->setPosition(m_pGiftItem->getPosition());
    engine::FiniteTimeAction* rise =
        engine::EaseSineOut::create(engine::MoveBy::create(1.6f, engine::Vec2(0.0f, 100.0f)));
    engine::FiniteTimeAction* fade =
        engine::Sequence::create(engine::DelayTime::create(1.1f), engine::FadeOut::create(0.5f));
    reward->runAction(engine::Sequence::create(engine::Spawn::create(rise, fade), engine::RemoveSelf::create(true)));
    m_pOwner->addChild(reward, 3);
}
