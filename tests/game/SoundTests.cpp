// The sound effects of a level, heard through the log as they play: each at its moment in play, none while the
// sound switch is off, never a pile of them at once.
#include "GameSound.h"
#include "Pay.h"
#include "SceneSupport.h"

#include "engine/Log.h"
#include "engine/MenuItem.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using gametest::LevelScene;
using gametest::Node;
using gametest::levelXml;

namespace {

// The effects named in the log, in the order they played.
std::vector<std::string> effectsIn(const engine::LogCapture& log)
{
    std::vector<std::string> names;
    for (const std::string& line : log.lines())
        if (line.rfind("effect ", 0) == 0) names.push_back(line.substr(7));
    return names;
}

// True when `wanted` appear in `heard` in this order (other effects may come between).
bool inOrder(const std::vector<std::string>& heard, const std::vector<std::string>& wanted)
{
    std::size_t next = 0;
    for (const std::string& name : heard)
        if (next < wanted.size() && name == wanted[next]) ++next;
    return next == wanted.size();
}

class Sounds : public LevelScene {
protected:
    // Lets a shot fly until it has landed (or `frames` run out).
    static void untilLanded(GameLayer* layer, int frames = 120)
    {
        runFrames(1);
        for (int i = 0; i < frames && layer->m_pShootSprite; ++i) runFrames(1);
    }
    static void seconds(float s) { runFrames(static_cast<int>(std::lround(s * 60.0f))); }
};

struct Moment {
    const char* name;
    std::string level;
    std::function<void(GameLayer*)> play;
    std::vector<std::string> heard; // in this order
};

} // namespace

TEST_F(Sounds, EachEffectPlaysAtItsMomentAndNoneWithTheSwitchOff)
{
    const double pi = 3.1415926;
    const Moment moments[] = {
        {"a straight shot completes a group, the animals drop and the board is won",
         levelXml(0, 2, {{2, 2, {1, 9}}, {2, 3, {1, 9}}}),
         [](GameLayer* layer) {
             g_iProp_YSheet = 1; // so the first animal in a basket earns the first star
             tap(engine::Vec2(250, 700));
             untilLanded(layer);
             runUntilStill(layer);
             g_iProp_YSheet = 0;
             seconds(2.5f); // the bar's first star lands two seconds after it is earned
         },
         {"shoot", "pop1", "drop", "victory", "star"}},
        {"a shot off the wall sticks without a match",
         levelXml(0, 2, {{2, 0, {1, 9}}, {2, 1, {2, 9}}, {2, 2, {1, 9}}, {2, 3, {2, 9}}, {2, 4, {1, 9}},
                         {2, 5, {2, 9}}, {2, 6, {1, 9}}, {2, 7, {2, 9}}}),
         [pi](GameLayer* layer) {
             const float dx = static_cast<float>(200.0 * std::cos(2 * pi / 3));
             tap(engine::Vec2(250 + dx, 170 + static_cast<float>(std::sqrt(200.5 * 200.5 - double(dx) * dx))));
             untilLanded(layer);
         },
         {"shoot", "bounce", "land"}},
        {"matches in a row climb the pops",
         levelXml(0, 3, {{3, 0, {2, 9}}, {3, 1, {2, 9}}, {3, 4, {3, 9}}, {3, 5, {3, 9}}, {3, 6, {5, 9}}}),
         [](GameLayer* layer) {
             land(layer, 2, 3, 2);
             land(layer, 3, 3, 3);
         },
         {"pop1", "pop2"}},
        {"a special left hanging pays a coin",
         levelXml(0, 3, {{3, 2, {1, 9}}, {3, 3, {1, 9}}, {2, 3, {7}}}),
         [](GameLayer* layer) { land(layer, 1, 3, 4); },
         {"pop1", "coin"}},
        {"an armed bomb blows on the fifth landing after",
         levelXml(0, 3, {{3, 0, {7}}, {3, 7, {4, 9}}}),
         [](GameLayer* layer) {
             land(layer, 2, 3, 1);
             for (int col = 2; col <= 6; ++col) land(layer, 2 + col % 2, 2, col);
         },
         {"bomb"}},
        {"a frozen ball freezes what lands beside it",
         levelXml(0, 3, {{3, 3, {2, 12}}}),
         [](GameLayer* layer) { land(layer, 4, 3, 4); },
         {"ice"}},
        {"poison spreads to what lands beside it",
         levelXml(0, 3, {{3, 3, {6}}}),
         [](GameLayer* layer) { land(layer, 4, 3, 4); },
         {"poison"}},
        {"the cobweb's spider eats three seconds after a landing beside it",
         levelXml(0, 3, {{3, 3, {11}}, {3, 0, {2, 9}}}),
         [](GameLayer* layer) {
             land(layer, 4, 3, 4);
             seconds(3.1f);
         },
         {"bite"}},
        {"an open swirl on screen pulls the shot",
         levelXml(0, 3, {{3, 3, {8}}, {3, 0, {2, 9}}}),
         [](GameLayer* layer) {
             tap(engine::Vec2(250, 700));
             runFrames(2);
             (void)layer;
         },
         {"shoot", "swirl"}},
        {"the board sinks to the danger line",
         levelXml(0, 3, {{0, 0, {1, 9}}, {3, 0, {2, 9}}}),
         [](GameLayer* layer) {
             layer->m_fOffsetY = -360.0f;
             layer->judgeIsFailure();
         },
         {"failure"}},
    };
    for (const bool on : {true, false}) {
        for (const Moment& m : moments) {
            SCOPED_TRACE(std::string(m.name) + (on ? "" : ", sound off"));
            g_bAllowedVoice = on;
            GameLayer* layer = startLive(m.level);
            ASSERT_NE(layer, nullptr);
            engine::LogCapture log;
            m.play(layer);
            const std::vector<std::string> heard = effectsIn(log);
            if (on) {
                EXPECT_TRUE(inOrder(heard, m.heard)) << ::testing::PrintToString(heard);
            } else {
                EXPECT_TRUE(heard.empty()) << ::testing::PrintToString(heard);
            }
            engine::Director::destroyInstance();
        }
    }
}

TEST_F(Sounds, ButtonsClickAndPurchasesRingThroughTheSwitch)
{
    GameSound::setUp();
    GameLayer* layer = startLive(levelXml(0, 2, {{2, 7, {1, 9}}}));
    ASSERT_NE(layer, nullptr);
    // The platform takes each purchase; the test answers it.
    PlatformHooks platform;
    platform.pay = [](int) {};
    const PlatformHooks previous = setPlatformHooks(platform);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        g_bAllowedVoice = on;
        engine::LogCapture log;
        tap(engine::Vec2(50, 920)); // the pause button
        runFrames(1);
        Pay::payId = 0;
        Pay::getInstance()->payWithId();
        Pay::payOK(0);
        runFrames(1);
        EXPECT_EQ(effectsIn(log), on ? (std::vector<std::string>{"button", "purchase"}) : std::vector<std::string>{});
    }
    setPlatformHooks(previous);
    engine::MenuItem::setActivationListener(nullptr);
}

TEST_F(Sounds, ABurstPlaysOnceAFrameAndAFewAtOnceAtMost)
{
    for (const std::string& name : GameSound::effectNames()) folders.writePackageFile("sound/" + name + ".wav", "wav");
    GameSound::setUp();
    auto* audio = static_cast<engine::NullAudioBackend*>(engine::AudioEngine::getInstance()->getBackend());
    engine::LogCapture log;
    for (int i = 0; i < 10; ++i) GameSound::playEffect("drop");
    EXPECT_EQ(effectsIn(log), std::vector<std::string>{"drop"});
    EXPECT_EQ(audio->getPlayedEffects().size(), 1u);
    // Six different sounds in one frame, and six more in the next: never more than four sound together.
    for (const char* name : {"shoot", "land", "pop1", "coin", "star", "bomb"}) GameSound::playEffect(name);
    runFrames(1);
    for (const char* name : {"shoot", "land", "pop1", "coin", "star", "bomb"}) GameSound::playEffect(name);
    EXPECT_EQ(effectsIn(log).size(), 13u);
    EXPECT_LE(audio->getActiveEffects().size(), 4u);
    // The pops climb with the combo and stay on the last step beyond it.
    runFrames(1);
    log.clear();
    for (int combo : {1, 2, 6, 9}) {
        GameSound::playPop(combo);
        runFrames(1);
    }
    EXPECT_EQ(effectsIn(log), (std::vector<std::string>{"pop1", "pop2", "pop6", "pop6"}));
    engine::MenuItem::setActivationListener(nullptr);
}
