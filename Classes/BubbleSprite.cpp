/*
 * Builds a bubble's picture from a cell's flag values and plays frame animations on it as child
 * nodes. Both create calls run init and then one of two fillers, which turn flag values into
 * sprites through imageForFlag and record the values. The play methods choose frame names, mostly
 * from those recorded values, and hand them to runFrames, which adds the animated child under one
 * shared tag. An animation that plays once is taken off by that tag, while removeAnimalAciton
 * works through m_pAnimal.
 */
#include "BubbleSprite.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <cstdio>
#include <string>

namespace {

// playElfAnimation indexes this by m_dSpriteFlag, while playElfBoom and playSpiderAnimal take
// entries 6 and 7 by number, so the order must stay.
const char* const kAnimalFolders[] = {"Bird", "Dolphin", "Duck", "Crocodile", "Rabbit", "Pig", "Special", "Spider"};
const char* const kFaces[] = {"Angry", "Smile", "Sorrow", "Wink"};
constexpr int kAnimationTag = 1;
constexpr float kFrameDelay = 0.1f;

struct BuffAnimation {
    int flag;
    const char* name;
    int frames;
};
// Overlay values without a row, such as the shell's 9 or the coats 10 and 13, have no buff
// animation, and playBuffAnimation then does nothing.
const BuffAnimation kBuffAnimations[] = {
    {4, "YSheep", 9}, {6, "Poison", 8}, {7, "Bomb", 2}, {11, "Cobweb", 8}, {16, "WSheep", 9}, {17, "Swirl", 20},
};

engine::Sprite* imageSprite(int value)
{
    const char* frame = BubbleSprite::imageForFlag(value);
    return frame ? engine::Sprite::createWithSpriteFrameName(frame) : nullptr;
}

// `format` must take three strings and then an int. "%s/%s/%s%04d.png" with Bird, Angry, Angry and
// 1 gives "Bird/Angry/Angry0001.png".
std::string frameName(const char* format, const char* a, const char* b, const char* c, int n)
{
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), format, a, b, c, n);
    return buffer;
}

} // namespace

const char* BubbleSprite::imageForFlag(int value)
{
    static const char* const kImages[] = {
        "xiaoniao.png", "haitun.png", "yazi.png", "eyu.png", "tuzi.png", "xiaozhu.png", "poison_ball.png",
        "bomb.png", "swirl.png", "bubble.png", "buff_frozen_thorn.png", "buff_cob_web.png",
        "buff_frozen_ball.png", "buff_frozen_rupture.png",
    };
    // The bound must follow the length of kImages: 13 is the last of its 14 entries. The ceiling's
    // 18 gives null, which imageSprite passes on as no sprite.
    if (value < 0 || value > 13) return nullptr;
    return kImages[value];
}

BubbleSprite::BubbleSprite()
    : m_dSpriteFlag(-1), m_dBufFlag(-1), m_pBubble(nullptr), m_pBuf(nullptr), m_dLoneFlag(-1)
{
}

BubbleSprite::~BubbleSprite() = default;

BubbleSprite* BubbleSprite::create(const std::vector<int>& flags)
{
    BubbleSprite* sprite = new BubbleSprite();
    return engine::autoreleasedOrNull(sprite, sprite->init() && sprite->initWithFlags(flags));
}

BubbleSprite* BubbleSprite::create(int colour)
{
    BubbleSprite* sprite = new BubbleSprite();
    return engine::autoreleasedOrNull(sprite, sprite->init() && sprite->initWithColour(colour));
}

bool BubbleSprite::init()
{
    if (!engine::Node::init()) return false;
    // Opacity and colour set on this node reach its children, so fading the bubble fades image and
    // overlay together.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

bool BubbleSprite::initWithFlags(const std::vector<int>& flags)
{
    // {0, 9} gives the bird with the shell added after it, and values past the second are ignored.
    // An empty list still succeeds, leaving no picture and both flags at -1.
    if (flags.size() >= 2) {
        m_dSpriteFlag = flags[0];
        m_pBubble = imageSprite(flags[0]);
        if (m_pBubble) addChild(m_pBubble);
        m_dBufFlag = flags[1];
        m_pBuf = imageSprite(flags[1]);
        if (m_pBuf) addChild(m_pBuf);
    } else if (flags.size() == 1) {
        const int value = flags[0];
        if (value == 6 || value == 7 || value == 8) {
            // A lone poison, bomb or swirl has no animal and never matches.
            m_pBuf = imageSprite(value);
            if (m_pBuf) addChild(m_pBuf, 2);
            // m_dSpriteFlag and m_dBufFlag stay -1 for these, so playElfAnimation and playElfBoom
            // return at once; this field is what playBuffAnimation goes by.
            m_dLoneFlag = value;
        } else {
            m_dSpriteFlag = value;
            m_pBubble = imageSprite(value);
            if (m_pBubble) addChild(m_pBubble);
        }
    }
    return true;
}

bool BubbleSprite::initWithColour(int colour)
{
    m_dSpriteFlag = colour;
    m_pBubble = imageSprite(colour);
    if (m_pBubble) addChild(m_pBubble);
    return true;
}

engine::Sprite* BubbleSprite::runFrames(const std::vector<std::string>& frameNames, int mode, float delay)
{
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (const std::string& name : frameNames) {
        // A name missing from the cache is skipped, which shortens the animation instead of
        // failing it.
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, kFrameDelay);
    engine::Animate* animate = animation ? engine::Animate::create(animation) : nullptr;
    engine::Sprite* sprite = engine::Sprite::create();
    if (!sprite) return nullptr;
    if (!frames.empty()) sprite->setSpriteFrame(frames[0]);
    addChild(sprite, 0, kAnimationTag);
    if (!animate) return sprite;
    if (mode == 0) {
        sprite->runAction(engine::RepeatForever::create(animate));
    } else {
        // Six frames at 0.1 s take 0.6 s and `delay` comes on top, so a delay of 1 removes the
        // child after 1.6 s.
        sprite->runAction(engine::Sequence::create(
            animate, engine::DelayTime::create(delay),
            engine::CallFuncN::create([this](engine::Node* node) { elfAnimateFinishedCallBack(node); })));
    }
    return sprite;
}

void BubbleSprite::playElfAnimation(int face, int mode, float delay)
{
    // Both values index the name tables, so anything outside them must stop here, including the -1
    // of a lone special.
    if (m_dSpriteFlag < 0 || m_dSpriteFlag > 7 || face < 0 || face > 3) return;
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i)
        names.push_back(frameName("%s/%s/%s%04d.png", kAnimalFolders[m_dSpriteFlag], kFaces[face], kFaces[face], i));
    m_pAnimal = runFrames(names, mode, delay);
}

void BubbleSprite::playElfBoom(int mode, float delay)
{
    // The flag is tested but not used as an index, as the folder is fixed. The child is not kept
    // in m_pAnimal, so removeAnimalAciton leaves it alone.
    if (m_dSpriteFlag < 0) return;
    std::vector<std::string> names;
    for (int i = 1; i <= 6; ++i) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%s/Boom%04d.png", kAnimalFolders[6], i);
        names.push_back(buffer);
    }
    runFrames(names, mode, delay);
}

void BubbleSprite::playBuffAnimation(int mode, float delay)
{
    // A lone special has no overlay value; its animation is named after the special itself.
    const int flag = m_dBufFlag >= 0 ? m_dBufFlag : m_dLoneFlag;
    // A lone bomb arrives here as 7 and loops Bomb0001.png and Bomb0002.png. A plain animal has -1
    // in both fields and matches no row.
    for (const BuffAnimation& buff : kBuffAnimations) {
        if (buff.flag != flag) continue;
        std::vector<std::string> names;
        for (int i = 1; i <= buff.frames; ++i) {
            char buffer[64];
            std::snprintf(buffer, sizeof(buffer), "%s%04d.png", buff.name, i);
            names.push_back(buffer);
        }
        (void)mode; // always looped: the game only ever asks for mode 0
        (void)delay;
        runFrames(names, 0, 0.0f);
        return;
    }
}

void BubbleSprite::playSpiderAnimal(const engine::Vec2& target)
{
    std::vector<std::string> names;
    for (int i = 1; i <= 5; ++i) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%s/Spider%04d.png", kAnimalFolders[7], i);
        names.push_back(buffer);
    }
    engine::Sprite* spider = runFrames(names, 0, 0.0f);
    if (!spider) return;
    spider->setPosition(engine::Vec2(0.0f, 0.0f));
    // `target` and getPosition() are in the same space, so their difference is the walk itself:
    // from a bubble at (100, 300) to (155, 300) the spider moves by (55, 0).
    spider->runAction(engine::MoveBy::create(0.3f, target - getPosition()));
    m_pAnimal = spider;
}

void BubbleSprite::removeAnimalAciton()
{
    if (!m_pAnimal) return;
    // The removal by tag may already have detached the sprite; the held reference keeps the
    // pointer valid for this test.
    if (m_pAnimal->getParent() == this) removeChild(m_pAnimal.get());
    m_pAnimal = nullptr;
}

void BubbleSprite::playParticle(ParticleType type)
{
    // The reference stays set after the effect ends. A null from the manager leaves it unset, so a
    // later call can try again.
    if (m_pParticle) return;
    engine::ParticleSystem* particle = shareParticleManager()->particleWithType(type);
    if (!particle) return;
    particle->setPosition(engine::Vec2(0.0f, 0.0f));
    addChild(particle, 3);
    m_pParticle = particle;
}

void BubbleSprite::removeBuf()
{
    if (!m_pBuf) return;
    removeChild(m_pBuf);
    // The recorded flags are kept, so playBuffAnimation still finds its frames once the still
    // picture is gone.
    m_pBuf = nullptr;
}

void BubbleSprite::replaceBuf(int value, const char* frame)
{
    if (m_pBubble && m_pBuf) {
        removeChild(m_pBuf);
        m_pBuf = nullptr;
    }
    // This value now takes precedence over m_dLoneFlag in playBuffAnimation.
    m_dBufFlag = value;
    // A lone special keeps showing its own picture under the new coat; only the coat is tracked from now on.
    m_pBuf = engine::Sprite::createWithSpriteFrameName(frame);
    if (m_pBuf) addChild(m_pBuf);
}

void BubbleSprite::addFreeze() { replaceBuf(10, "buff_frozen_thorn.png"); }

void BubbleSprite::addRupture() { replaceBuf(13, "buff_frozen_rupture.png"); }

void BubbleSprite::elfAnimateFinishedCallBack(engine::Node*)
{
    removeChildByTag(kAnimationTag);
}
