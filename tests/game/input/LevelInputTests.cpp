// A level played with the keyboard or a gamepad: SDL events pushed on SDL's own queue (dummy video driver), read
// back and handed to the same translation the window loop uses, then the real level scene at a fixed frame time.
#include "AimControl.h"
#include "PauseDialog.h"
#include "SceneSupport.h"
#include "VictoryDialog.h"

#include "engine/FocusNavigator.h"
#include "engine/TransitionScene.h"
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using gametest::LevelScene;
using gametest::Node;
using gametest::kIntroFrames;
using gametest::levelXml;

namespace {

constexpr double kPi = 3.14159265358979;
const engine::Vec2 kShooter(SHOOTER_X, SHOOTER_Y);

// Two rabbits at the left of the top row: the shooter has nothing but rabbits, a third beside them clears the
// board, and a shot straight up lands far from them.
const std::string kTwoRabbits = levelXml(0, 2, {{2, 0, {4}}, {2, 1, {4}}});

class LevelInput : public LevelScene {
protected:
    void SetUp() override
    {
        LevelScene::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The dialogs' buttons, and a story of twenty levels for the next-level button to go on in.
        gametest::addTestFrames({"return_room_normal.png", "return_room_select.png", "return_room_gray.png",
                                 "agame_normal.png", "again_select.png", "again_gray.png", "dlg_pause_normal.png",
                                 "dlg_pause_select.png", "next_level_normal.png", "next_level_select.png"});
        structStory story{};
        story.m_dLevelNum = 20;
        shareXmlManager()->m_vecStory.push_back(story);
    }
    void TearDown() override
    {
        LevelScene::TearDown();
        SDL_Quit();
    }

    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Reads SDL's queue into the game and runs one frame.
    void frame()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e)) m_input.handle(e);
        runFrames(1);
    }
    void keyEvent(Uint32 type, SDL_Keycode key, Uint16 mod)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        push(e);
    }
    // A key held for `frames` frames, then let go (and one frame for the release).
    void hold(SDL_Keycode key, int frames, Uint16 mod = KMOD_NONE)
    {
        keyEvent(SDL_KEYDOWN, key, mod);
        for (int i = 0; i < frames; ++i) frame();
        keyEvent(SDL_KEYUP, key, mod);
        frame();
    }
    void tapKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) { hold(key, 1, mod); }
    void padButton(Uint8 button, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        push(e);
    }
    void holdPad(Uint8 button, int frames)
    {
        padButton(button, true);
        for (int i = 0; i < frames; ++i) frame();
        padButton(button, false);
        frame();
    }
    void stick(double x, double y)
    {
        for (auto [axis, value] : {std::pair<Uint8, double>{SDL_CONTROLLER_AXIS_LEFTX, x}, {SDL_CONTROLLER_AXIS_LEFTY, y}}) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.axis = axis;
            e.caxis.value = Sint16(std::lround(value * 32767.0));
            push(e);
        }
        frame();
    }
    static engine::FocusNavigator* focus() { return engine::Director::getInstance()->getFocusNavigator(); }
    // The sight line's direction in degrees.
    static double aimDegrees(const GameLayer* layer)
    {
        const engine::Vec2 v = layer->m_ptTouch - kShooter;
        return std::atan2(v.y, v.x) * 180.0 / kPi;
    }
    // Degrees from the shooter to the centre of cell (row, col) as the board stands now.
    static double degreesTo(const GameLayer* layer, int row, int col)
    {
        const engine::Vec2 v = layer->calcCircleCenter(row, col) - kShooter;
        return std::atan2(v.y, v.x) * 180.0 / kPi;
    }
    // The board has come down to its slow speed and nothing flies.
    void settle(GameLayer* layer)
    {
        for (int i = 0; i < 600 && (layer->m_fSpeed < -1.0f || layer->m_pShootSprite); ++i) frame();
    }
    void runUntilEnded(GameLayer* layer)
    {
        for (int i = 0; i < 900 && !layer->m_bVictory && !layer->m_bFailure; ++i) frame();
    }
    static engine::Vec2 focusCentre()
    {
        const engine::Rect r = focus()->getFocusRect();
        return engine::Vec2(r.getMidX(), r.getMidY());
    }

    engine::SdlInput m_input;
};

TEST_F(LevelInput, HeldArrowsSweepTheAimSteadilyAndShiftTurnsFineSteps)
{
    GameLayer* layer = startLive(kTwoRabbits);
    const struct {
        SDL_Keycode key;
        int frames;
        Uint16 mod;
        double degrees;
    } steps[] = {
        {SDLK_LEFT, 30, KMOD_NONE, 120.0},   // 60 degrees a second from straight up
        {SDLK_RIGHT, 10, KMOD_NONE, 110.0},
        {SDLK_LEFT, 60, KMOD_NONE, 149.999}, // stops inside the firing limit
        {SDLK_RIGHT, 300, KMOD_NONE, 30.001},
        {SDLK_LEFT, 1, KMOD_LSHIFT, 30.501}, // held or not, Shift turns half a degree a press
        {SDLK_LEFT, 40, KMOD_RSHIFT, 31.001},
    };
    for (const auto& s : steps) {
        hold(s.key, s.frames, s.mod);
        EXPECT_NEAR(aimDegrees(layer), s.degrees, 0.05) << s.frames << " frames of " << SDL_GetKeyName(s.key);
    }
    EXPECT_FALSE(layer->m_bTouchEnded) << "turning shoots nothing";
}

TEST_F(LevelInput, UpSpaceAndEnterShootAtTheAimedAngleTheWayAFingerDoes)
{
    for (SDL_Keycode key : {SDLK_UP, SDLK_SPACE, SDLK_RETURN}) {
        GameLayer* layer = startLive(kTwoRabbits);
        hold(SDLK_LEFT, 25);
        tapKey(key);
        // The release waited one frame for the layer's own firing step, as a finger's does.
        EXPECT_TRUE(layer->m_pShootSprite) << SDL_GetKeyName(key);
        EXPECT_NEAR(layer->m_fAngle, 115.0 * kPi / 180.0, 1e-5) << SDL_GetKeyName(key);
        EXPECT_NEAR(std::atan2(layer->m_fVelY, layer->m_fVelX), layer->m_fAngle, 1e-5);
        engine::Director::destroyInstance();
    }
}

TEST_F(LevelInput, TheStickPointsTheAimTheDpadSweepsItAndAShoots)
{
    GameLayer* layer = startLive(kTwoRabbits);
    stick(std::cos(60.0 * kPi / 180.0), -std::sin(60.0 * kPi / 180.0));
    EXPECT_NEAR(aimDegrees(layer), 60.0, 0.05);
    stick(-0.7, 0.7); // leaning down to the left aims as its mirror above
    EXPECT_NEAR(aimDegrees(layer), 135.0, 0.05);
    stick(0.2, 0.1);  // let go: the aim stays
    EXPECT_NEAR(aimDegrees(layer), 135.0, 0.05);
    holdPad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 15);
    EXPECT_NEAR(aimDegrees(layer), 120.0, 0.05);
    holdPad(SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_TRUE(layer->m_pShootSprite);
    EXPECT_NEAR(layer->m_fAngle, 120.0 * kPi / 180.0, 1e-5);
}

TEST_F(LevelInput, DuringTheIntroTheRingSitsOnTheShooterAndItsKeysWaitAsAFingerDoes)
{
    GameLayer* layer = start(kTwoRabbits);
    runFrames(60);
    const engine::Vec2 before = layer->m_ptTouch;
    hold(SDLK_LEFT, 20);
    tapKey(SDLK_SPACE);
    EXPECT_EQ(focusCentre(), kShooter);
    EXPECT_EQ(layer->m_ptTouch, before);
    EXPECT_FALSE(layer->m_bTouchEnded);
    EXPECT_FALSE(layer->m_bPause) << "no key reached the pause button instead";
    runFrames(kIntroFrames);
    hold(SDLK_LEFT, 20);
    EXPECT_NEAR(aimDegrees(layer), 110.0, 0.05);
}

TEST_F(LevelInput, PStartAndTheBackKeyPauseAndResumeAndKeysLandOnContinue)
{
    const struct {
        const char* name;
        std::function<void()> press;
    } ways[] = {
        {"P", [this] { tapKey(SDLK_p); }},
        {"Start", [this] { holdPad(SDL_CONTROLLER_BUTTON_START, 1); }},
        {"Escape", [this] { tapKey(SDLK_ESCAPE); }},
        {"Backspace", [this] { tapKey(SDLK_BACKSPACE); }},
        {"B", [this] { holdPad(SDL_CONTROLLER_BUTTON_B, 1); }},
    };
    for (const auto& way : ways) {
        GameLayer* layer = startLive(kTwoRabbits);
        way.press();
        ASSERT_TRUE(layer->m_bPause) << way.name;
        auto* dialog = dynamic_cast<PauseDialog*>(layer->getChildByTag(5));
        ASSERT_TRUE(dialog) << way.name;
        EXPECT_EQ(focus()->getFocus()->getParent()->getParent(), dialog) << way.name << ": the ring is in the dialog";
        EXPECT_GT(focusCentre().x, 270.f) << way.name << ": on Continue, the right-hand button";
        way.press();
        EXPECT_FALSE(layer->m_bPause) << way.name << " again resumes";
        EXPECT_EQ(focusCentre(), kShooter) << way.name;
        engine::Director::destroyInstance();
    }

    // Continue itself, pressed with Enter.
    GameLayer* layer = startLive(kTwoRabbits);
    tapKey(SDLK_p);
    tapKey(SDLK_RETURN);
    EXPECT_FALSE(layer->m_bPause);
}

TEST_F(LevelInput, DownTakesTheRingFromTheShooterToThePauseButtonAndBack)
{
    GameLayer* layer = startLive(kTwoRabbits);
    tapKey(SDLK_LEFT); // the ring shows on the shooter
    tapKey(SDLK_DOWN);
    EXPECT_NEAR(focusCentre().x, 50.f, 1.f);
    EXPECT_NEAR(focusCentre().y, 920.f, 1.f);
    tapKey(SDLK_LEFT);
    EXPECT_NEAR(focusCentre().y, 920.f, 1.f) << "arrows only move the ring off the shooter";
    tapKey(SDLK_SPACE);
    EXPECT_TRUE(layer->m_bPause) << "the pause button pressed";
    EXPECT_FALSE(layer->m_pShootSprite);
    tapKey(SDLK_ESCAPE);
    tapKey(SDLK_DOWN);
    EXPECT_EQ(focusCentre(), kShooter);
}

TEST_F(LevelInput, AWholeLevelIsWonWithTheKeyboardAlone)
{
    GameLayer* layer = startLive(kTwoRabbits);
    settle(layer);
    // Aimed at the free cell beside the two rabbits, in whole degrees from straight up.
    const int turn = int(std::lround(degreesTo(layer, 2, 2) - 90.0));
    ASSERT_GT(turn, 0);
    hold(SDLK_LEFT, turn);
    tapKey(SDLK_SPACE);
    runUntilEnded(layer);
    ASSERT_EQ(layer->m_bVictory, 1);
    auto* dialog = dynamic_cast<VictoryDialog*>(layer->getChildByTag(2));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(focus()->getFocus(), dialog->m_pNextLevelItem) << "the ring waits on the next level";
}

TEST_F(LevelInput, AWholeLevelIsWonWithAGamepadAlone)
{
    GameLayer* layer = startLive(kTwoRabbits);
    settle(layer);
    const double radians = degreesTo(layer, 2, 2) * kPi / 180.0;
    stick(std::cos(radians), -std::sin(radians));
    stick(0, 0);
    holdPad(SDL_CONTROLLER_BUTTON_A, 1);
    runUntilEnded(layer);
    ASSERT_EQ(layer->m_bVictory, 1);
    // A with the ring on the next level starts it.
    holdPad(SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_TRUE(dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()));
    EXPECT_EQ(shareXmlManager()->m_dCurLevel, 2);
}

TEST_F(LevelInput, ALostLevelsRingWaitsOnAgain)
{
    // The last bubble shot without a match loses the level.
    GameLayer* layer = startLive(kTwoRabbits);
    layer->m_dRemainBubble = 1;
    tapKey(SDLK_SPACE);
    runUntilEnded(layer);
    ASSERT_EQ(layer->m_bFailure, 1);
    frame();
    tapKey(SDLK_RETURN);
    EXPECT_TRUE(dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()))
        << "Again restarts the level";
    EXPECT_EQ(shareXmlManager()->m_dCurLevel, 1);
}

} // namespace
