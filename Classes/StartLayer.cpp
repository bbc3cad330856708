/*
 * Builds the title screen and runs its intro as a chain: when the dolphin, name or mark has
 * finished entering, its last action calls actionFinished, which creates what comes next.
 * m_dCurActionTag holds the piece now entering, or -1 once the intro is over, and a tap uses it to
 * jump to the final layout through StopCurrentAction. Later visits take that same jump straight
 * away. The buttons and keys are gated by two flags: g_bAllowedExit, set when the screen change
 * has finished and cleared when start is pressed, and m_bInfoOpen, set while the information panel
 * covers the title.
 */
#include "StartLayer.h"

#include "GameGlobals.h"
#include "InfoLayer.h"
#include "LevelLayer.h"
#include "MyMenu.h"
#include "ParticleManager.h"
#include "Pay.h"
#include "RoomLayer.h"
#include "TouchGuard.h"

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture2D.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Static, so it outlives the layer: each visit builds a new StartLayer, and only this flag tells
// it that the intro has already run.
bool StartLayer::isFirstIn = true;

namespace {

// A tap moves less than this; a longer drag does not skip the intro.
constexpr int kTapDistance = 21;
constexpr int kTouchPriority = 9999;
constexpr float kSideButtonWidth = 90.0f;

// Builds a new action on each call, so two nodes never share one. It ends at scale 1.0, the size
// the pieces settle at, so repeating it shows no jump.
engine::ActionInterval* pulse()
{
    return engine::Sequence::create(engine::ScaleTo::create(1.0f, 1.01f), engine::ScaleTo::create(1.0f, 1.0f));
}

// Accepts null because callers pass the result of a tag lookup directly.
void pulseForever(engine::Node* node)
{
    if (node) node->runAction(engine::RepeatForever::create(pulse()));
}

// A missing picture gives an empty sprite instead of null. The intro depends on this: the next
// piece is created by an action running on the present one, so without a sprite the chain would
// stop there.
engine::Sprite* frameOrEmpty(const char* name)
{
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : engine::Sprite::create();
}

engine::MenuItemSprite* pictureItem(const char* name)
{
    return engine::MenuItemSprite::create(frameOrEmpty(name), nullptr);
}

// The common pop-up of an animal: a squashed spring out of its hiding place, then the end step.
engine::FiniteTimeAction* popUp(const engine::Vec2& start, float squashX, float squashY, const engine::Vec2& end,
                                engine::FiniteTimeAction* last)
{
    // The steps before `last` take 0.01 + 0.2 + 0.1 + 0.1 = 0.41 seconds. The piece overshoots to
    // 1.05 as it lands and then settles at 1.0, so `last` starts from normal size.
    return engine::Sequence::create(
        {engine::MoveTo::create(0.01f, start), engine::ScaleTo::create(0.2f, squashX, squashY),
         engine::Spawn::create(engine::MoveTo::create(0.1f, end), engine::ScaleTo::create(0.1f, 1.05f)),
         engine::ScaleTo::create(0.1f, 1.0f), last});
}

} // namespace

// A tag of -1 means no piece is entering, so a tap has nothing to skip. The menu pointers stay
// null until initMenu, and may stay null after it, which is why their users check them.
StartLayer::StartLayer()
    : m_dCurActionTag(-1), m_bInfoOpen(false), m_pMainMenu(nullptr), m_pMusicToggle(nullptr), m_pVoiceToggle(nullptr)
{
}

StartLayer::~StartLayer() = default;

engine::Scene* StartLayer::scene()
{
    return engine::Scene::createWith(StartLayer::create());
}

StartLayer* StartLayer::create()
{
    StartLayer* layer = new StartLayer();
    return engine::autoreleasedOrNull(layer, layer->init());
}

bool StartLayer::init()
{
    if (!engine::Layer::init()) return false;

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("BackGround.png")) {
        background->setPosition(win.width / 2, win.height / 2);
        addChild(background);
    }
    // The emitter sits below the bottom edge so the bubbles rise into view. Z-order 5 puts them
    // over the menu (2) and the animals (0 and 1), but under the information panel (6).
    if (engine::ParticleSystem* bubbles = shareParticleManager()->particleWithType(PARTICLE_BUBBLE)) {
        bubbles->setPosition(270, -70);
        addChild(bubbles, 5);
    }
    // Must come before initAnimation: on later visits that call goes directly to
    // startIdleAnimations, which draws random numbers from the generator seeded here.
    initData();
    initAnimation();
    initMenu();
    return true;
}

void StartLayer::initData()
{
    setKeypadEnabled(true);
    m_bInfoOpen = false;
    srand48(static_cast<long>(engine::Clock::now()));
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    setTouchEnabled(true);
}

void StartLayer::initMenu()
{
    std::vector<engine::MenuItem*> items;

    engine::Sprite* moreNormal = engine::Sprite::createWithSpriteFrameName("MoreGame.png");
    engine::Sprite* morePressed = engine::Sprite::createWithSpriteFrameName("MoreGamed.png");
    if (moreNormal) {
        const float width = moreNormal->getContentSize().width;
        // Scales the picture to a width of 90 points whatever its own size: one 120 wide gets 90 /
        // 120 = 0.75. The test keeps an empty picture from dividing by zero. The pressed picture
        // takes the same factor, not one from its own width.
        const float scale = width > 0 ? kSideButtonWidth / width : 1.0f;
        moreNormal->setScale(scale);
        if (morePressed) morePressed->setScale(scale);
        engine::MenuItemSprite* more = engine::MenuItemSprite::create(
            moreNormal, morePressed, [this](engine::Ref* sender) { menuMoreGameCallback(sender); });
        if (more) {
            // The touch area follows the scaled picture.
            const engine::Size size = moreNormal->getContentSize();
            more->setContentSize(engine::Size(size.width * scale, size.height * scale));
            // Anchored at the middle of its left edge, so x = 0 puts the button flush against the
            // side of the screen.
            more->setAnchorPoint(engine::Vec2(0, 0.5f));
            more->setPosition(0, 381);
            items.push_back(more);
        }
    }

    if (engine::MenuItemSprite* start = LevelLayer::centredButton(
            "Start.png", "Started.png", [this](engine::Ref* sender) { menuStartCallback(sender); })) {
        start->setPosition(402, 521);
        start->setFocusDefault(true);
        items.push_back(start);
    }

    // Each switch shows the picture of its present state first.
    m_pVoiceToggle = engine::MenuItemToggle::createWithCallback(
        [this](engine::Ref* sender) { menuVoiceCallback(sender); },
        {pictureItem(g_bAllowedVoice ? "Voice.png" : "Voiced.png"),
         pictureItem(g_bAllowedVoice ? "Voiced.png" : "Voice.png")});
    if (m_pVoiceToggle) {
        m_pVoiceToggle->setPosition(147, 890);
        items.push_back(m_pVoiceToggle);
    }
    m_pMusicToggle = engine::MenuItemToggle::createWithCallback(
        [this](engine::Ref* sender) { menuMusicCallback(sender); },
        {pictureItem(g_bAllowedMusic ? "Music.png" : "Musiced.png"),
         pictureItem(g_bAllowedMusic ? "Musiced.png" : "Music.png")});
    if (m_pMusicToggle) {
        m_pMusicToggle->setPosition(70, 890);
        items.push_back(m_pMusicToggle);
    }

    if (engine::MenuItemSprite* info = LevelLayer::centredButton(
            "Logo.png", "Logoed.png", [this](engine::Ref* sender) { menuLogoCallback(sender); })) {
        info->setPosition(502, 38);
        items.push_back(info);
    }

    // Only items that could be made are in the list, so a missing picture costs its own button and
    // not the whole menu.
    m_pMainMenu = MyMenu::create(items);
    if (m_pMainMenu) {
        m_pMainMenu->setPosition(0, 0);
        addChild(m_pMainMenu, 2);
    }
}

// The tag is the only handle kept on a piece; actionFinished, StopCurrentAction and
// startIdleAnimations all find pieces by it.
engine::Sprite* StartLayer::addPiece(int tag, const char* frame, const engine::Vec2& position, int zOrder)
{
    engine::Sprite* piece = frameOrEmpty(frame);
    if (!piece) return nullptr;
    piece->setPosition(position);
    addChild(piece, zOrder, tag);
    return piece;
}

void StartLayer::initAnimation()
{
    engine::Sprite* bird = addPiece(kBirdTag, "Bird_Start_0001.png", engine::Vec2(0, 0), 0);
    m_dCurActionTag = kBirdTag;
    if (bird) {
        // The bird shrinks to a dot in the corner, turned 45 degrees, stretches upright, then
        // flies out to (168, 168) while turning to 30. No end step calls actionFinished, because
        // the dolphin is started below without waiting for the bird.
        bird->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.01f, 0.01f), engine::RotateTo::create(0.01f, 45.0f),
             engine::MoveTo::create(0.01f, engine::Vec2(0, 0)), engine::ScaleTo::create(0.2f, 0.5f, 1.05f),
             engine::Spawn::create(engine::ScaleTo::create(0.1f, 1.05f), engine::RotateTo::create(0.1f, 30.0f),
                                   engine::MoveTo::create(0.1f, engine::Vec2(168, 168))),
             engine::ScaleTo::create(0.1f, 1.0f)}));
    }

    // The current tag is the bird's, the lowest, so StopCurrentAction places all six pieces.
    // Returning here also keeps the music from being started again.
    if (!isFirstIn) {
        StopCurrentAction();
        return;
    }
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->playBackgroundMusic("music/Music_Back.mp3", true);
    // With music switched off, the track is still started and then held paused.
    if (!g_bAllowedMusic) audio->pauseBackgroundMusic();
    isFirstIn = false;
    // The dolphin comes up while the bird is still popping out.
    actionFinished(bird);
}

void StartLayer::createDolphin()
{
    engine::Sprite* dolphin = addPiece(kDolphinTag, "Dolphin_Start.png", engine::Vec2(440, -86), 1);
    m_dCurActionTag = kDolphinTag;
    if (!dolphin) return;
    dolphin->setScale(0.01f);
    // The end step brings on the rabbit, the pig and the name together, through actionFinished.
    dolphin->runAction(popUp(engine::Vec2(440, 0), 0.5f, 1.05f, engine::Vec2(440, 142),
                             engine::CallFuncN::create([this](engine::Node* node) { actionFinished(node); })));
}

void StartLayer::createRabbit()
{
    engine::Sprite* rabbit = addPiece(kRabbitTag, "Rabbit_Start.png", engine::Vec2(440, 140), 0);
    m_dCurActionTag = kRabbitTag;
    if (!rabbit) return;
    rabbit->setScale(0.01f);
    // Ends in a pulse and not in actionFinished: the pig and the name were created along with the
    // rabbit, so reporting its end would create them a second time.
    rabbit->runAction(popUp(engine::Vec2(430, 198), 0.5f, 1.05f, engine::Vec2(400, 292),
                            engine::CallFuncN::create([](engine::Node* node) { pulseForever(node); })));
}

void StartLayer::createPig()
{
    engine::Sprite* pig = addPiece(kPigTag, "Pig_Start.png", engine::Vec2(-83, 436), 0);
    m_dCurActionTag = kPigTag;
    if (!pig) return;
    pig->setScale(0.01f);
    // The squash is the other way round from the dolphin's and rabbit's, wide and flat, because
    // the pig comes in sideways from the left edge. Like the rabbit, it does not report its end.
    pig->runAction(popUp(engine::Vec2(0, 524), 1.05f, 0.5f, engine::Vec2(120, 524),
                         engine::CallFuncN::create([](engine::Node* node) { pulseForever(node); })));
}

void StartLayer::createName()
{
    // Starts above the top edge and drops to y 740. As the last of the three pieces made together,
    // the name is the one left in m_dCurActionTag, and its end carries the chain on.
    engine::Sprite* name = addPiece(kNameTag, "Name_Start.png", engine::Vec2(270, 1051), 0);
    m_dCurActionTag = kNameTag;
    if (!name) return;
    name->runAction(engine::Sequence::create(
        engine::EaseElasticOut::create(engine::MoveTo::create(1.0f, engine::Vec2(270, 740))),
        engine::CallFuncN::create([this](engine::Node* node) { actionFinished(node); })));
}

void StartLayer::createMark()
{
    engine::Sprite* mark = addPiece(kMarkTag, "Name_Mark.png", engine::Vec2(350, 807), 0);
    m_dCurActionTag = kMarkTag;
    if (!mark) return;
    mark->setScale(0.1f);
    // The second scaling goes from 1.0 to 1.0, so it only holds the mark still for 0.2 seconds
    // before the end step.
    mark->runAction(engine::Sequence::create(
        engine::EaseElasticOut::create(engine::ScaleTo::create(0.8f, 1.0f)),
        engine::EaseSineIn::create(engine::ScaleTo::create(0.2f, 1.0f)),
        engine::CallFuncN::create([this](engine::Node* node) { actionFinished(node); })));
}

void StartLayer::actionFinished(engine::Node* node)
{
    if (!node) return;
    switch (node->getTag()) {
    case kBirdTag:
        createDolphin();
        break;
    case kDolphinTag:
        // createName has to stay last. Each create call overwrites m_dCurActionTag, and a skip
        // should find the name there, as rabbit and pig finish by themselves.
        createRabbit();
        createPig();
        createName();
        break;
    case kRabbitTag:
        createPig();
        createName();
        break;
    case kPigTag:
        createName();
        break;
    case kNameTag:
        createMark();
        break;
    case kMarkTag:
        // The intro is over: from here on a tap no longer reaches StopCurrentAction.
        m_dCurActionTag = -1;
        pulseForever(getChildByTag(kNameTag));
        startIdleAnimations();
        break;
    default:
        break;
    }
}

void StartLayer::StopCurrentAction()
{
    if (m_dCurActionTag < kBirdTag || m_dCurActionTag > kMarkTag) return;
    // Stopping the actions also drops the pending end step. Otherwise it would call actionFinished
    // later and create pieces that the loop below has already placed.
    if (engine::Node* current = getChildByTag(m_dCurActionTag)) current->stopAllActions();

    struct FinalLayout {
        int tag;
        const char* frame;
        engine::Vec2 position;
    };
    static const FinalLayout kFinal[] = {
        {kBirdTag, "Bird_Start_0001.png", engine::Vec2(168, 168)},
        {kDolphinTag, "Dolphin_Start.png", engine::Vec2(440, 142)},
        {kRabbitTag, "Rabbit_Start.png", engine::Vec2(400, 292)},
        // Where the played intro leaves the pig: lower, it would stand behind the side (exit) button.
        {kPigTag, "Pig_Start.png", engine::Vec2(120, 524)},
        {kNameTag, "Name_Start.png", engine::Vec2(270, 740)},
        {kMarkTag, "Name_Mark.png", engine::Vec2(320, 807)},
    };
    for (const FinalLayout& final : kFinal) {
        // Earlier pieces are left to finish their own entrance. With the name entering (1216),
        // tags 1212 to 1215 are passed over and only the name and the mark are placed.
        if (final.tag < m_dCurActionTag) continue;
        engine::Node* piece = getChildByTag(final.tag);
        // Pieces the intro had not reached yet are created here, already in their final place.
        if (!piece) piece = addPiece(final.tag, final.frame, final.position, 0);
        if (!piece) continue;
        // A piece caught in mid-entrance may still be as small as 0.01 or squashed.
        piece->setScale(1.0f);
        piece->setPosition(final.position);
        if (final.tag == kBirdTag) piece->setRotation(45.0f);
        if (final.tag == kNameTag) pulseForever(piece);
    }
    m_dCurActionTag = -1;
    startIdleAnimations();
}

void StartLayer::startIdleAnimations()
{
    for (int tag : {kDolphinTag, kRabbitTag, kPigTag}) {
        engine::Node* animal = getChildByTag(tag);
        if (!animal) continue;
        // The division is between whole numbers, so the wait is 0 or 1 second: a draw of 57 gives
        // 0, one of 157 gives 1. The two turns of 10 degrees cancel out, so repeating them does
        // not make an animal drift round.
        const float wait = static_cast<float>((lrand48() % 200) / 100);
        animal->runAction(engine::RepeatForever::create(engine::Spawn::create(
            engine::Sequence::create(engine::ScaleTo::create(1.0f, 1.02f), engine::ScaleTo::create(1.0f, 1.0f)),
            engine::Sequence::create(engine::DelayTime::create(wait), engine::RotateBy::create(4.0f, 10.0f),
                                     engine::RotateBy::create(4.0f, -10.0f)))));
    }

    engine::Node* bird = getChildByTag(kBirdTag);
    if (!bird) return;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    std::vector<engine::SpriteFrame*> frames;
    for (int i = 1; i <= 8; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "Bird_Start_%04d.png", i);
        // A missing frame is left out and the flap runs on the others; with none at all the bird
        // simply stays still.
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.push_back(frame);
    }
    if (frames.empty()) return;
    engine::Animation* animation = engine::Animation::createWithSpriteFrames(frames, 0.03f);
    engine::Animate* flap = animation ? engine::Animate::create(animation) : nullptr;
    if (!flap) return;
    // With all eight frames, one flap lasts 8 x 0.03 = 0.24 seconds, so the bird flaps twice in
    // 0.48 seconds and then rests for 2.
    bird->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::Repeat::create(flap, 2), engine::DelayTime::create(2.0f))));
}

void StartLayer::onEnter() { engine::Layer::onEnter(); }

void StartLayer::onEnterTransitionDidFinish()
{
    engine::Layer::onEnterTransitionDidFinish();
    g_bAllowedExit = true;
    engine::log("title: shown, taking input");
}

bool StartLayer::onTouchBegan(engine::Touch* touch)
{
    m_ptTouchBegan = touch->getLocation();
    // The touch has to be claimed here for its end to be delivered to onTouchEnded.
    return true;
}

void StartLayer::onTouchEnded(engine::Touch* touch)
{
    const engine::Vec2 end = touch->getLocation();
    // The fraction is cut off before comparing: a move of (12, 16) is 20 and counts as a tap,
    // while (15, 15) is 21.2, becomes 21 and does not.
    const int distance = static_cast<int>(std::hypot(end.x - m_ptTouchBegan.x, end.y - m_ptTouchBegan.y));
    if (distance < kTapDistance && m_dCurActionTag != -1) StopCurrentAction();
}

void StartLayer::onKeyBack()
{
    // During a change of screens the title is not the player's screen: pressing start and then back on the way
    // to the story selection must not end the game.
    if (g_bAllowedExit) exitGame();
}

void StartLayer::onKeyMenu() { engine::log("clicked menu button\n"); }

bool StartLayer::onInput(const engine::InputEvent& event)
{
    engine::MenuItemToggle* toggle = event.isPress(engine::KeyCode::M)   ? m_pMusicToggle
                                     : event.isPress(engine::KeyCode::S) ? m_pVoiceToggle
                                                                         : nullptr;
    if (!toggle) return false;
    // Tested before activate(), although the callbacks test it too: otherwise the picture could
    // change while the setting stayed as it was. The key still counts as handled.
    if (!m_bInfoOpen) toggle->activate();
    return true;
}

void StartLayer::menuStartCallback(engine::Ref* sender)
{
    (void)sender;
    if (!g_bAllowedExit || m_bInfoOpen) return;
    // Closes the gate for the length of the fade, so a second press of start or the back key does
    // nothing until a title screen has fully appeared again.
    g_bAllowedExit = false;
    LevelLayer::fadeTo(RoomLayer::scene());
}

void StartLayer::menuMusicCallback(engine::Ref* sender)
{
    (void)sender;
    if (!m_bInfoOpen) toggleMusicSwitch();
}

void StartLayer::menuVoiceCallback(engine::Ref* sender)
{
    (void)sender;
    if (!m_bInfoOpen) toggleVoiceSwitch();
}

void StartLayer::menuLogoCallback(engine::Ref* sender)
{
    (void)sender;
    if (m_bInfoOpen) return;
    // Set before anything is built, since this flag is what holds back start, the two switches and
    // the M and S keys while the panel is up.
    m_bInfoOpen = true;
    if (m_pMainMenu) m_pMainMenu->setEnabled(false);
    if (engine::Sprite* cover = engine::Sprite::createWithSpriteFrameName("BackGround.png")) {
        cover->setPosition(270, 480);
        // Shares the panel's z-order and is added before it, so it lies behind the panel while
        // hiding the title and its bubbles.
        addChild(cover, kInfoZOrder, kInfoBackgroundTag);
    }
    InfoLayer* panel = InfoLayer::create();
    if (!panel) return;
    panel->setPosition(0, 0);
    addChild(panel, kInfoZOrder, kInfoTag);
    engine::MenuItemSprite* close = LevelLayer::centredButton(
        "Close.png", "Closed.png", [this](engine::Ref* closer) { menuCloseCallback(closer); });
    if (close) {
        close->setPosition(InfoLayer::kCloseButton);
        close->setFocusDefault(true);
    }
    if (engine::Menu* menu = engine::Menu::create({close})) {
        menu->setPosition(0, 0);
        panel->addChild(menu);
    }
}

// Undoes menuLogoCallback, finding the cover and the panel by their tags, and gives the main menu
// its input back last.
void StartLayer::menuCloseCallback(engine::Ref* sender)
{
    (void)sender;
    m_bInfoOpen = false;
    removeChildByTag(kInfoBackgroundTag);
    TouchGuard::closeOverlay(getChildByTag(kInfoTag));
    if (m_pMainMenu) m_pMainMenu->setEnabled(true);
}

void StartLayer::menuMoreGameCallback(engine::Ref* sender)
{
    (void)sender;
    exitGame();
}
