/*
 * Builds and animates the dialog shown after a win. The constructor stores the star count before
 * init runs, because init uses it both to place the stars and to decide whether the next-level
 * button shows. Stars appear through timed actions, each ending in a call-back that makes the star
 * settle and sparkle. The score label exists from init on, while the best score and its mark come
 * only with setHistoryScore. The button handlers use no member of the dialog and pass straight on
 * to the shared level navigation.
 */
#include "VictoryDialog.h"

#include "Number.h"
#include "ParticleManager.h"

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Texture2D.h" // ParticleSystem.h needs it complete
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace {

// Lets setCurScore find out whether the label is already a child, so repeated calls add it only
// once.
constexpr int kTagScoreNumber = 2000;
// Both numbers start at x 10 of the card; the score stays on its plate (which ends at x 170), the best score
// inside the card (x 220), each with a little margin.
constexpr float kScoreWidth = 170.0f - 8.0f - 10.0f;
// 220 - 8 - 10 leaves 202 units for the best score; the current score gets 152 in the same way.
constexpr float kBestWidth = 220.0f - 8.0f - 10.0f;

// Star numbers handed to the landing call-back; static, so a landing that never happens leaks nothing.
const int kStarIndex[3] = {1, 2, 3};

struct StarSpot {
    const char* frame;
    float x;
    float y;
    // Seconds to wait before the star starts to appear; 0 means it starts at once.
    float delay;
};

} // namespace

VictoryDialog* VictoryDialog::create(short mode, int stars)
{
    VictoryDialog* dialog = new VictoryDialog(mode, stars);
    return engine::autoreleasedOrNull(dialog, dialog->init());
}

VictoryDialog::VictoryDialog(short mode, int stars)
    : m_dStarsNum(stars), m_dShownScore(0), m_pScoreNumber(nullptr), m_pNextLevelItem(nullptr),
      m_pBestNumber(nullptr), m_pNewBestMark(nullptr)
{
    // The member is inherited, so it cannot stand in the initializer list and is assigned here.
    m_dPopMode = mode;
}

VictoryDialog::~VictoryDialog() = default;

bool VictoryDialog::init()
{
    if (!BaseDialog::init()) return false;
    addBackground("victory_bg.png");

    engine::Menu* menu = engine::Menu::create();
    if (!menu) return false;
    menu->setPosition(0.0f, 0.0f);
    addButton(menu, "return_room_normal.png", "return_room_select.png", engine::Vec2(-110.0f, -120.0f), 1.0f,
              &VictoryDialog::returnRoomClicked);
    m_pNextLevelItem = addButton(menu, "next_level_normal.png", "next_level_select.png",
                                 engine::Vec2(0.0f, -120.0f), 1.0f, &VictoryDialog::nextLevelClicked);
    // Next leads only where the player may play. A win without a star opens nothing, and a win of a level
    // that is not open is never recorded: it goes on only to a level the player has opened before.
    const bool goesOn = !isLastLevelOfGame() && (m_dStarsNum > 0 || isNextLevelOpen());
    if (m_pNextLevelItem) {
        m_pNextLevelItem->setFocusDefault(true);
        // Hidden rather than left out, so m_pNextLevelItem stays set. With 0 stars the button
        // shows only if the next level is already open; on the last level of the game it is hidden
        // whatever the stars.
        if (!goesOn) m_pNextLevelItem->setVisible(false);
    }
    addButton(menu, "agame_normal.png", "again_select.png", engine::Vec2(110.0f, -120.0f), 1.0f,
              &VictoryDialog::againClicked);
    addChild(menu);

    setStars();

    m_pScoreNumber = Number::create();
    if (!m_pScoreNumber) return false;
    // Shows 0 and also adds the label to the dialog, so it must come after the null check above.
    setCurScore(0);
    return true;
}

void VictoryDialog::onEnter() { BaseDialog::onEnter(); }

void VictoryDialog::popUpFinished() { setStars(); }

// Each call adds new sprites and removes none, so the call from popUpFinished puts a second set
// over the one from init.
void VictoryDialog::setStars()
{
    static const StarSpot kLeft = {"star_left.png", -115.0f, 210.0f, 0.0f};
    static const StarSpot kCentreOfTwo = {"star_center.png", 0.0f, 230.0f, 0.5f};
    static const StarSpot kCentreOfThree = {"star_center.png", 4.0f, 230.0f, 0.5f};
    static const StarSpot kRight = {"star_right.png", 120.0f, 210.0f, 1.0f};

    // Slot i holds star i + 1, and an empty slot is skipped below. Two stars fill slots 0 and 1
    // and leave slot 2 null.
    const StarSpot* spots[3] = {nullptr, nullptr, nullptr};
    switch (m_dStarsNum) {
    case 1:
        engine::log("enter m_dStarsNum == 1");
        spots[0] = &kLeft;
        break;
    case 2:
        engine::log("enter m_dStarsNum == 2");
        spots[0] = &kLeft;
        spots[1] = &kCentreOfTwo;
        break;
    case 3:
        engine::log("enter m_dStarsNum == 3");
        spots[0] = &kLeft;
        spots[1] = &kCentreOfThree;
        spots[2] = &kRight;
        break;
    default:
        return;
    }

    for (int i = 0; i < 3; ++i) {
        const StarSpot* spot = spots[i];
        if (!spot) continue;
        engine::Sprite* star = engine::Sprite::createWithSpriteFrameName(spot->frame);
        if (!star) continue;
        star->setPosition(spot->x, spot->y);
        // The star starts three times its size and fully transparent, then shrinks to scale 1
        // while fading in, which looks like a fall onto the card.
        star->setScale(3.0f);
        star->setOpacity(0);
        addChild(star);

        // The call-back takes a plain void pointer, hence the cast; actionFinishedCallBack only
        // reads the number.
        void* index = const_cast<int*>(&kStarIndex[i]);
        engine::FiniteTimeAction* appear =
            engine::Spawn::create(engine::FadeIn::create(0.2f), engine::ScaleTo::create(0.2f, 1.0f));
        engine::FiniteTimeAction* landed = engine::CallFuncND::create(
            [this](engine::Node* node, void* data) { actionFinishedCallBack(node, data); }, index);
        // Fade and shrink take 0.2 s together, so the three stars land 0.2, 0.7 and 1.2 s after
        // this call.
        if (spot->delay > 0.0f) {
            star->runAction(engine::Sequence::create(engine::DelayTime::create(spot->delay), appear, landed));
        } else {
            star->runAction(engine::Sequence::create(appear, landed));
        }
    }
}

void VictoryDialog::actionFinishedCallBack(engine::Node* star, void* index)
{
    if (!star || !index) return;
    // Dips to 95 % and returns to full size, 0.3 s in all.
    star->runAction(engine::Sequence::create(engine::EaseBackInOut::create(engine::ScaleTo::create(0.15f, 0.95f)),
                                             engine::EaseBackInOut::create(engine::ScaleTo::create(0.15f, 1.0f))));

    // Chosen by star number, not read from the sprite: with three stars the right one stands at x
    // 120 and its sparkle at 115.
    float x = 0.0f;
    switch (*static_cast<const int*>(index)) {
    case 1: x = -115.0f; break;
    case 2: x = 0.0f; break;
    case 3: x = 115.0f; break;
    default: return;
    }
    if (engine::ParticleSystem* sparkle = shareParticleManager()->particleWithType(PARTICLE_STARS)) {
        sparkle->setPosition(x, 205.0f);
        addChild(sparkle);
    }
}

void VictoryDialog::setCurScore(int score)
{
    if (!m_pScoreNumber) return;
    m_pScoreNumber->setKeyName("source/w");
    m_pScoreNumber->setOffsetX(0.1f);
    m_pScoreNumber->setMaxWidth(kScoreWidth);
    m_pScoreNumber->setNumber(score);
    m_pScoreNumber->setPosition(10.0f, 15.0f);
    m_pScoreNumber->setTag(kTagScoreNumber);
    if (!getChildByTag(kTagScoreNumber)) addChild(m_pScoreNumber);
}

void VictoryDialog::setHistoryScore(int best, bool newBest)
{
    // The label is created and placed on the first call only; later calls just change its number.
    if (!m_pBestNumber) {
        m_pBestNumber = Number::create();
        if (!m_pBestNumber) return;
        m_pBestNumber->setKeyName("source/g");
        m_pBestNumber->setOffsetX(0.1f);
        m_pBestNumber->setMaxWidth(kBestWidth);
        m_pBestNumber->setPosition(10.0f, -46.0f);
        addChild(m_pBestNumber);
    }
    m_pBestNumber->setNumber(best);

    // The old mark goes before newBest is looked at, so a later call with false also clears it.
    if (m_pNewBestMark) removeChild(m_pNewBestMark);
    m_pNewBestMark = nullptr;
    if (!newBest) return;
    // A sticker on the corner of the score plate, slapped on once the dialog has grown.
    m_pNewBestMark = engine::Sprite::createWithSpriteFrameName("new_best.png");
    if (!m_pNewBestMark) return;
    m_pNewBestMark->setPosition(140.0f, 52.0f);
    m_pNewBestMark->setRotation(12.0f);
    // Scale 0 keeps the mark unseen during the 0.6 s delay; it reaches full size 0.9 s after this
    // call.
    m_pNewBestMark->setScale(0.0f);
    m_pNewBestMark->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.6f), engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.0f))));
    addChild(m_pNewBestMark, 1);
}

void VictoryDialog::returnRoomClicked(engine::Ref*)
{
    engine::log("cancle button returnRoomClicked");
    leaveToLevelSelection();
}

void VictoryDialog::againClicked(engine::Ref*)
{
    engine::log("ok button againClicked");
    restartLevel();
}

void VictoryDialog::nextLevelClicked(engine::Ref*)
{
    engine::log("ok button nextLevelClicked");
    startNextLevel();
}
