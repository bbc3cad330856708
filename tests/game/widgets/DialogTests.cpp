/*
 * Takes the pause, failure and victory dialogs through their growth, their button presses and the
 * scene changes these start, one fixed frame at a time. The fixture registers the pictures, digits
 * and particle files by name; a dialog is then grown on a bare host node, and taps are aimed at
 * its centre plus a button's offset once it has full size. The current story and level live in the
 * shared XmlManager, so tests set them before they create a victory dialog, which decides at
 * creation whether to show its next-level button. A last test checks the shipped art without the
 * fixture.
 */
#include "FailureDialog.h"
#include "GameLayer.h"
#include "LevelLayer.h"
#include "Number.h"
#include "PauseDialog.h"
#include "VictoryDialog.h"

#include "WidgetSupport.h"

#include "engine/AudioEngine.h"
#include "engine/AutoreleasePool.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystem.h"
#include "engine/TransitionScene.h"

#include <algorithm>
#include <string>
#include <vector>

using widgettest::HostFixture;

namespace {

// The middle of the 540 x 960 design screen. Dialogs are placed here, and their buttons' positions
// are offsets from it, so a tap goes to kCentre plus the offset.
const engine::Vec2 kCentre(270.0f, 480.0f);

// Two stories of three levels; the second starts locked.
const char* const kStories = R"(<?xml version="1.0"?>
<stories>
  <story><t>Forest_Title.png</t><o>Forest_Open.png</o><l>Forest_Lock.png</l><k>0</k><p>2</p><n>3</n></story>
  <story><t>Desert_Title.png</t><o>Desert_Open.png</o><l>Desert_Lock.png</l><k>1</k><p>0</p><n>3</n></story>
</stories>
)";

// Tests that need several scenes point the inherited `host` at a node of the new scene, because
// show() adds dialogs to whatever `host` is at that moment.
class Dialogs : public HostFixture {
protected:
    void SetUp() override
    {
        // Comes first because the package files below are written through the base fixture's
        // `folders`.
        HostFixture::SetUp();
        // The names have to match the dialogs' lookups letter for letter, "agame_normal.png"
        // included.
        widgettest::addFrames({"pause_bg.png", "victory_bg.png", "rescue_failure_bg.png", "rescue_failure_word.png",
                                 "return_room_normal.png", "return_room_select.png", "return_room_gray.png",
                                 "agame_normal.png", "again_select.png", "again_gray.png", "dlg_pause_normal.png",
                                 "dlg_pause_select.png", "next_level_normal.png", "next_level_select.png",
                                 "star_left.png", "star_center.png", "star_right.png", "new_best.png",
                                 // what a level scene shows, for the scenes the buttons start
                                 "gamebg.png", "upper_cloud.png", "meadow.png", "bottom_bracket.png",
                                 "emit_sprite.png", "high_line.png", "pause_normal.png", "pause_select.png",
                                 "ready.png", "go.png", "bar_bg.png", "bar.png", "star_bg.png",
                                 "integration_star.png"});
        // Two digit sets: the victory dialog draws the current score from "source/w" and the best
        // score from "source/g".
        widgettest::addDigits("source/w");
        widgettest::addDigits("source/g");
        // The bubble burst fixture is stored under the name of the stars effect, picture and
        // description both, so that a landing star finds a particle file to load.
        const std::string particles = std::string(GAME_TEST_FIXTURES) + "/particles/ParticleEffects/";
        folders.writePackageFile("ParticleEffects/stars.plist", gametest::readFile(particles + "bubble_burst.plist"));
        folders.writePackageFile("ParticleEffects/stars.png", gametest::readFile(particles + "bubble_burst.png"));
    }

    // Creates, grows and centres a dialog on the host as the level does.
    template <typename D>
    D* show(D* dialog, int z = 2)
    {
        // The growth is set up before the dialog has a parent. It moves on only with the frames
        // the test runs afterwards, so a test can read the starting scale of 0.5 right after
        // show().
        dialog->popUp();
        dialog->setPosition(kCentre);
        host->addChild(dialog, z);
        return dialog;
    }
    // Returns the first menu among the direct children, or null if there is none.
    static engine::Menu* menuOf(const engine::Node* dialog)
    {
        for (engine::Node* child : dialog->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) return menu;
        return nullptr;
    }
    // Keeps the order of the dialog's children, which the star test relies on to tell the left,
    // centre and right sparkles apart.
    static std::vector<engine::ParticleSystem*> sparklesOf(const engine::Node* dialog)
    {
        std::vector<engine::ParticleSystem*> found;
        for (engine::Node* child : dialog->getChildren())
            if (auto* system = dynamic_cast<engine::ParticleSystem*>(child)) found.push_back(system);
        return found;
    }
    // Counts sprites and not stars won: once the second set is built, a three-star dialog gives 6.
    static int starCount(const engine::Node* dialog)
    {
        int n = 0;
        for (const char* frame : {"star_left.png", "star_center.png", "star_right.png"})
            n += static_cast<int>(widgettest::spritesShowing(dialog, frame).size());
        return n;
    }
    // The level scene a button has started, once its fade is over; null while none is running.
    static GameLayer* runningLevel() { return runningLayer<GameLayer>(); }
    // The running scene's first layer of type T once the fade is over; null while none is running.
    template <typename T>
    static T* runningLayer()
    {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        // While a fade runs, the transition is itself the running scene, so the layer looked for
        // is not reported until the fade has handed over.
        if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) return nullptr;
        for (engine::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    // Taps the dialog's button at `offset` once the dialog has grown, and lets the fade run out.
    static void pressAndFade(const engine::Vec2& offset)
    {
        tap(kCentre + offset);
        // Has to be checked straight after the tap, while the fade is still the running scene. The
        // 1.1 s that follow must outlast the fade, or the lookup of the new layer finds null.
        EXPECT_NE(dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene()), nullptr);
        runSeconds(1.1f);
    }
    // Tests that do not call this run without a story file, which is a case of its own: loading it
    // then fails with a log line.
    void writeStories() { folders.writeWritableFile("storyConfig.xml", kStories); }
    static engine::NullAudioBackend* audio()
    {
        // The cast is unchecked and holds only while the null backend is the one installed in the
        // audio engine.
        return static_cast<engine::NullAudioBackend*>(engine::AudioEngine::getInstance()->getBackend());
    }
};

} // namespace

// Modes 3, 4 and 5 grow the dialog from half to full size; other values, such as 0 and 7, leave it
// at 0.5 for good.
TEST_F(Dialogs, PopUpStyles)
{
    struct Case {
        short mode;
        bool grows;
    };
    for (const Case c : {Case{3, true}, Case{4, true}, Case{5, true}, Case{0, false}, Case{7, false}}) {
        engine::LogCapture log;
        PauseDialog* dialog = show(PauseDialog::create(c.mode));
        EXPECT_EQ(dialog->m_dPopMode, c.mode);
        EXPECT_EQ(dialog->getScale(), 0.5f);
        // Of the modes tried, 5 is the one that writes this line.
        EXPECT_EQ(log.contains("EASE_BACKINOUT"), c.mode == 5) << c.mode;
        runSeconds(1.0f);
        // Only asks that the size has changed after one second, since the modes need not share a
        // curve. The exact value 1.0 is checked at 2.1 s, when the growth is over.
        EXPECT_EQ(dialog->getScale() != 0.5f, c.grows) << c.mode;
        runSeconds(1.1f);
        EXPECT_EQ(dialog->getScale(), c.grows ? 1.0f : 0.5f) << c.mode;
        // Clears the host so that the next mode starts with no earlier dialog on it.
        dialog->removeFromParent();
    }
}

TEST_F(Dialogs, ButtonsOfEachDialog)
{
    struct Button {
        const char* normal;
        const char* selected;
        engine::Vec2 position;
        float scale;
    };
    struct Case {
        const char* name;
        engine::Node* dialog;
        std::vector<Button> buttons;
        const char* background;
    };
    // The dialogs are neither grown nor added to a node, as their buttons are in place after
    // create(). Nothing here owns them, so no frame may run before the loop is done: the director
    // empties the autorelease pool as frames go by.
    const Case cases[] = {
        {"pause", PauseDialog::create(5),
         {{"return_room_normal.png", "return_room_select.png", {-110, -20}, 0.85f},
          {"agame_normal.png", "again_select.png", {0, -20}, 0.85f},
          {"dlg_pause_normal.png", "dlg_pause_select.png", {110, -20}, 1.0f}},
         "pause_bg.png"},
        {"failure", FailureDialog::create(5),
         {{"return_room_gray.png", "return_room_select.png", {-110, -120}, 1.0f},
          {"again_gray.png", "again_select.png", {110, -120}, 1.0f}},
         "rescue_failure_bg.png"},
        {"victory", VictoryDialog::create(5, 0),
         {{"return_room_normal.png", "return_room_select.png", {-110, -120}, 1.0f},
          {"next_level_normal.png", "next_level_select.png", {0, -120}, 1.0f},
          {"agame_normal.png", "again_select.png", {110, -120}, 1.0f}},
         "victory_bg.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.dialog, nullptr);
        const std::vector<engine::Sprite*> backgrounds = widgettest::spritesShowing(c.dialog, c.background);
        ASSERT_EQ(backgrounds.size(), 1u);
        EXPECT_EQ(backgrounds[0]->getPosition(), engine::Vec2(0, 0));
        engine::Menu* menu = menuOf(c.dialog);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
        // The background has to be drawn under the buttons.
        EXPECT_LT(backgrounds[0]->getLocalZOrder(), menu->getLocalZOrder());
        // Stops the test before the loop indexes the menu. The buttons are compared in the order
        // in which the menu holds them, which is also left to right.
        ASSERT_EQ(menu->getChildrenCount(), c.buttons.size());
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren()[i]);
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(widgettest::showsFrame(item->getNormalImage(), c.buttons[i].normal)) << i;
            EXPECT_TRUE(widgettest::showsFrame(item->getSelectedImage(), c.buttons[i].selected)) << i;
            EXPECT_EQ(item->getPosition(), c.buttons[i].position) << i;
            EXPECT_EQ(item->getScale(), c.buttons[i].scale) << i;
        }
    }
}

TEST_F(Dialogs, VictoryStarsByCount)
{
    struct Spot {
        const char* frame;
        engine::Vec2 position;
    };
    struct Case {
        int stars;
        std::vector<Spot> spots;
    };
    // With three stars the centre one sits at x 4 instead of 0. Counts outside 1 to 3 give no star
    // and no log line.
    const Case cases[] = {
        {0, {}},
        {1, {{"star_left.png", {-115, 210}}}},
        {2, {{"star_left.png", {-115, 210}}, {"star_center.png", {0, 230}}}},
        {3, {{"star_left.png", {-115, 210}}, {"star_center.png", {4, 230}}, {"star_right.png", {120, 210}}}},
        {4, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        engine::LogCapture log;
        VictoryDialog* dialog = show(VictoryDialog::create(5, c.stars));
        EXPECT_EQ(log.contains("enter m_dStarsNum == " + std::to_string(c.stars)), !c.spots.empty());
        // Right after creation the stars exist but cannot be seen: opacity 0 and three times their
        // size, ready to shrink onto their places.
        EXPECT_EQ(starCount(dialog), static_cast<int>(c.spots.size()));
        for (const Spot& spot : c.spots) {
            const std::vector<engine::Sprite*> stars = widgettest::spritesShowing(dialog, spot.frame);
            ASSERT_EQ(stars.size(), 1u);
            EXPECT_EQ(stars[0]->getPosition(), spot.position);
            EXPECT_EQ(stars[0]->getScale(), 3.0f);
            EXPECT_EQ(stars[0]->getOpacity(), 0);
        }
        // When the growth has ended a second set is built on the same spots.
        runSeconds(2.1f);
        // The first set is not taken away, so the count doubles: two stars give four sprites, and
        // none stays none.
        EXPECT_EQ(starCount(dialog), 2 * static_cast<int>(c.spots.size()));
        for (const Spot& spot : c.spots) {
            for (engine::Sprite* star : widgettest::spritesShowing(dialog, spot.frame))
                EXPECT_EQ(star->getPosition(), spot.position);
        }
        dialog->removeFromParent();
    }
}

TEST_F(Dialogs, ThreeStarsLandInTurnWithTheirSparkles)
{
    VictoryDialog* dialog = show(VictoryDialog::create(5, 3));
    // The sprites are fetched before time runs. Once the growth has ended, each frame name matches
    // two sprites and index 0 would no longer be the only choice.
    engine::Sprite* left = widgettest::spritesShowing(dialog, "star_left.png")[0];
    engine::Sprite* centre = widgettest::spritesShowing(dialog, "star_center.png")[0];
    engine::Sprite* right = widgettest::spritesShowing(dialog, "star_right.png")[0];

    // Checkpoints along one timeline: the left star is down by 0.3 s, the centre by 0.9 s and the
    // right by 1.3 s, and each brings one more sparkle.
    runSeconds(0.3f);
    EXPECT_EQ(left->getOpacity(), 255);
    EXPECT_EQ(centre->getOpacity(), 0);
    std::vector<engine::ParticleSystem*> sparkles = sparklesOf(dialog);
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_EQ(sparkles[0]->getPosition(), engine::Vec2(-115, 205));

    runSeconds(0.6f); // 0.9 s
    EXPECT_EQ(centre->getOpacity(), 255);
    EXPECT_EQ(right->getOpacity(), 0);
    EXPECT_EQ(sparklesOf(dialog).size(), 2u);

    runSeconds(0.4f); // 1.3 s: the right star and its sparkle come last
    EXPECT_EQ(right->getOpacity(), 255);
    sparkles = sparklesOf(dialog);
    ASSERT_EQ(sparkles.size(), 3u);
    // The sparkles have places of their own and do not copy the stars': the centre one is at x 0
    // where the star is at 4, the right one at 115 where the star is at 120.
    EXPECT_EQ(sparkles[1]->getPosition(), engine::Vec2(0, 205));
    EXPECT_EQ(sparkles[2]->getPosition(), engine::Vec2(115, 205));

    // About 1.6 s in all, still before the growth ends and the second set of stars arrives.
    runSeconds(0.3f); // each landed star settles back to full size
    for (engine::Sprite* star : {left, centre, right}) EXPECT_EQ(star->getScale(), 1.0f);
}

// The counterpart to the victory dialog, which adds children when its growth ends: here the child
// count stays the same and no action is left running.
TEST_F(Dialogs, PauseDialogDoesNothingAfterItsGrowth)
{
    PauseDialog* dialog = show(PauseDialog::create(5), 3);
    const std::size_t children = dialog->getChildrenCount();
    runSeconds(2.5f);
    EXPECT_EQ(dialog->getChildrenCount(), children);
    EXPECT_EQ(starCount(dialog), 0);
    EXPECT_EQ(dialog->getNumberOfRunningActions(), 0u);
}

TEST_F(Dialogs, VictoryScoreAndBestScore)
{
    VictoryDialog* dialog = show(VictoryDialog::create(5, 1));
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    ASSERT_NE(dialog->m_pScoreNumber, nullptr);
    // The score label can be found by tag 2000 as well as through the member, and it shows "0"
    // before any score is set.
    EXPECT_EQ(dialog->getChildByTag(2000), dialog->m_pScoreNumber);
    EXPECT_STREQ(dialog->m_pScoreNumber->getString(), "0");
    EXPECT_EQ(dialog->m_pScoreNumber->getPosition(), engine::Vec2(10, 15));
    EXPECT_EQ(dialog->m_pScoreNumber->getDigitSprite(0)->getTexture(), textures->getTextureForKey("source/w0.png"));
    EXPECT_EQ(dialog->m_dShownScore, 0);

    // The count-up calls it over and over: one label, never a second one.
    for (int score : {2500, 5000, 7500, 10000}) dialog->setCurScore(score);
    // The last call wins; the counted steps before it leave no trace.
    EXPECT_STREQ(dialog->m_pScoreNumber->getString(), "10000");
    int labels = 0;
    Number* history = nullptr;
    for (engine::Node* child : dialog->getChildren()) {
        if (child->getTag() == 2000) ++labels;
        // The best-score label has to be told apart by elimination, as a Number that is not the
        // score label.
        if (auto* number = dynamic_cast<Number*>(child); number && number != dialog->m_pScoreNumber) history = number;
    }
    EXPECT_EQ(labels, 1);
    // Offset 0.1 of 20-point digits: 18 apart, starting at half a digit.
    EXPECT_EQ(dialog->m_pScoreNumber->getDigitSprite(4)->getPositionX(), 10.0f + 4 * 18.0f);
    // Creating the dialog and counting up the score must not show a best score; the label appears
    // with the first setHistoryScore call.
    EXPECT_EQ(history, nullptr) << "the best is shown once the win is recorded";

    // The best without the mark, then a new best with it: one number throughout, one mark that grows in.
    dialog->setHistoryScore(12000, false);
    ASSERT_NE(dialog->m_pBestNumber, nullptr);
    EXPECT_STREQ(dialog->m_pBestNumber->getString(), "12000");
    EXPECT_EQ(dialog->m_pBestNumber->getPosition(), engine::Vec2(10, -46));
    EXPECT_EQ(dialog->m_pBestNumber->getDigitSprite(0)->getTexture(), textures->getTextureForKey("source/g1.png"));
    EXPECT_TRUE(widgettest::spritesShowing(dialog, "new_best.png").empty());
    // Called twice with the same values on purpose: the second call must reuse the label and must
    // not add a second mark.
    dialog->setHistoryScore(13500, true);
    dialog->setHistoryScore(13500, true);
    EXPECT_STREQ(dialog->m_pBestNumber->getString(), "13500");
    // Time for the mark to grow to full size, which is checked exactly below.
    runSeconds(1.0f);
    const std::vector<engine::Sprite*> marks = widgettest::spritesShowing(dialog, "new_best.png");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->getScale(), 1.0f);
    int numbers = 0;
    for (engine::Node* child : dialog->getChildren())
        if (dynamic_cast<Number*>(child)) ++numbers;
    // The score and the best: three setHistoryScore calls have made a single label between them.
    EXPECT_EQ(numbers, 2);
}

TEST_F(Dialogs, AScoreOfAnySizeStaysOnItsPlate)
{
    VictoryDialog* dialog = show(VictoryDialog::create(5, 1));
    // The score plate ends 170 points right of the card's middle, the card 220: both numbers start at 10.
    auto rightEdge = [](const Number* label) {
        // Digits are placed by their centres relative to the label, so half of a digit's scaled
        // width is added to find its right edge. The label's own scale is not taken into account,
        // so a label that was scaled as a whole would be measured wrongly.
        float right = label->getPositionX();
        for (int i = 0; i < label->getLength(); ++i) {
            const engine::Sprite* digit = label->getDigitSprite(i);
            right = std::max(right, label->getPositionX() + digit->getPositionX() +
                                        digit->getContentSize().width / 2 * digit->getScaleX());
        }
        return right;
    };
    // The last value is the largest 32-bit int. At the usual step of 18 its ten digits would end
    // at 10 + 10 + 9 * 18 + 10 = 192, past the limit of 170, so long scores have to be drawn
    // closer together or smaller.
    for (int score : {0, 4321, 99999, 2147483647}) {
        dialog->setCurScore(score);
        EXPECT_LE(rightEdge(dialog->m_pScoreNumber), 170.0f) << score;
    }
    // The same limit check for the best score, which has 50 points more room on the right.
    for (int best : {4321, 2147483647}) {
        dialog->setHistoryScore(best, true);
        ASSERT_NE(dialog->m_pBestNumber, nullptr);
        EXPECT_LE(rightEdge(dialog->m_pBestNumber), 220.0f) << best;
    }
}

TEST_F(Dialogs, FailureTitleDropsIn)
{
    FailureDialog* dialog = show(FailureDialog::create(5));
    const std::vector<engine::Sprite*> titles = widgettest::spritesShowing(dialog, "rescue_failure_word.png");
    ASSERT_EQ(titles.size(), 1u);
    // 600 above the dialog's centre is y 1080 on a screen 960 high, so the title starts out of
    // sight.
    EXPECT_EQ(titles[0]->getPosition(), engine::Vec2(0, 600));
    EXPECT_GT(titles[0]->getLocalZOrder(), menuOf(dialog)->getLocalZOrder());
    runSeconds(1.5f);
    // Only asks that the fall has begun after 1.5 s; the exact resting place is checked at about
    // 3.1 s.
    EXPECT_LT(titles[0]->getPositionY(), 600.0f);
    runSeconds(1.6f);
    EXPECT_EQ(titles[0]->getPosition(), engine::Vec2(0, 150));
}

TEST_F(Dialogs, AgainStartsTheSameLevelFromEveryDialog)
{
    struct Case {
        const char* name;
        engine::Vec2 button;
        const char* logLine;
    };
    // A null log line means that nothing is asked about the log, not that the dialog must stay
    // silent.
    const Case cases[] = {
        {"victory", {110, -120}, "ok button againClicked"},
        {"failure", {110, -120}, nullptr},
        {"pause", {0, -20}, "ok button againClicked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has left a level running, so each case gets a fresh scene and a fresh
        // host to show its dialog on.
        engine::Scene* scene = engine::Scene::create();
        host = engine::Node::create();
        scene->addChild(host);
        engine::Director::getInstance()->replaceScene(scene);
        runFrames(1);
        // Set before the dialog exists and compared again at the end: "again" has to leave both
        // numbers alone.
        shareXmlManager()->m_dCurStory = 1;
        shareXmlManager()->m_dCurLevel = 2;
        const std::string name = c.name;
        if (name == "victory") show(VictoryDialog::create(5, 2));
        if (name == "failure") show(FailureDialog::create(5));
        if (name == "pause") show(PauseDialog::create(5), 3);
        // The tap needs the dialog at full size. At half scale a button with offset 110 would be
        // only 55 points from the centre and the tap could miss it.
        runSeconds(2.1f);

        engine::LogCapture log;
        pressAndFade(c.button);
        if (c.logLine) {
            EXPECT_TRUE(log.contains(c.logLine));
        }
        EXPECT_NE(runningLevel(), nullptr);
        EXPECT_EQ(shareXmlManager()->m_dCurStory, 1);
        EXPECT_EQ(shareXmlManager()->m_dCurLevel, 2);
    }
}

TEST_F(Dialogs, BackStartsTheMenuMusicLoopingAndLeavesTheLevel)
{
    // Only the menu music exists here, so the screen started afterwards cannot replace it.
    folders.writePackageFile("music/Music_Back.mp3", "ID3");
    struct Case {
        bool musicAllowed;
        const char* dialog;
        engine::Vec2 button;
    };
    // Covers each dialog's back button once and the music switch in both positions. The pause
    // dialog's button sits higher, at -20 instead of -120.
    for (const Case& c : {Case{true, "victory", {-110, -120}}, Case{false, "failure", {-110, -120}},
                          Case{false, "pause", {-110, -20}}}) {
        SCOPED_TRACE(c.dialog);
        // Set before the button is pressed, since it decides whether the music started by the
        // press is left playing or paused.
        g_bAllowedMusic = c.musicAllowed;
        engine::Scene* scene = engine::Scene::create();
        host = engine::Node::create();
        scene->addChild(host);
        engine::Director::getInstance()->replaceScene(scene);
        runFrames(1);
        const std::string name = c.dialog;
        if (name == "victory") show(VictoryDialog::create(5, 0));
        if (name == "failure") show(FailureDialog::create(5));
        if (name == "pause") show(PauseDialog::create(5), 3);
        runSeconds(2.1f);

        engine::LogCapture log;
        pressAndFade(c.button);
        // Only the victory dialog writes this line; the other two must not.
        EXPECT_EQ(log.contains("cancle button returnRoomClicked"), name == "victory");
        const std::string music = audio()->getMusicPath();
        // Compares just the end of the path, because the package folder comes before it.
        EXPECT_EQ(music.substr(music.size() - std::string("music/Music_Back.mp3").size()), "music/Music_Back.mp3");
        EXPECT_TRUE(audio()->isMusicLooping()) << "the menus must not fall silent after one round of their music";
        // With music switched off the track is still started and looping but paused, so it is the
        // paused state that differs and not the path.
        EXPECT_EQ(audio()->isMusicPaused(), !c.musicAllowed);
        EXPECT_NE(runningLayer<LevelLayer>(), nullptr) << "back leads to the level selection";
    }
}

TEST_F(Dialogs, NextLevelMovesThroughTheStories)
{
    writeStories();
    XmlManager* xml = shareXmlManager();
    struct Case {
        int story, level;
        int nextStory, nextLevel;
        bool buttonShown;
    };
    // Each story has three levels. From 1-2 the step goes to 1-3, from 1-3 to 2-1, and from 2-3
    // there is no step, so story and level stay as they are.
    const Case cases[] = {
        {1, 2, 1, 3, true},
        {1, 3, 2, 1, true}, // the last level of a story opens the next story
        {2, 3, 2, 3, false}, // the last level of all: hidden, and pressed anyway it starts the level again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.story) + "-" + std::to_string(c.level));
        xml->m_dCurStory = c.story;
        xml->m_dCurLevel = c.level;
        // Loads the stories first, because the dialog needs to know how many levels and stories
        // there are when it sets its button's visibility.
        xml->SetStoryInfo();
        VictoryDialog* dialog = VictoryDialog::create(5, 3);
        ASSERT_NE(dialog->m_pNextLevelItem, nullptr);
        EXPECT_EQ(dialog->m_pNextLevelItem->isVisible(), c.buttonShown);

        engine::LogCapture log;
        // Calls the handler directly, which also reaches it in the third case, where the button is
        // hidden and a tap could not.
        VictoryDialog::nextLevelClicked(dialog->m_pNextLevelItem);
        EXPECT_TRUE(log.contains("ok button nextLevelClicked"));
        EXPECT_EQ(xml->m_dCurStory, c.nextStory);
        EXPECT_EQ(xml->m_dCurLevel, c.nextLevel);
        runSeconds(1.1f);
        EXPECT_NE(runningLevel(), nullptr);
    }
    // Moving into the second story opened it in the progress file.
    xml->m_vecStory.clear();
    // The list in memory was emptied just before, so the answer comes from the file. The second
    // story was written with <k>1</k>, which read as locked; it is unlocked now because going on
    // from 1-3 saved the change.
    ASSERT_TRUE(xml->SetStoryInfo());
    ASSERT_EQ(xml->m_vecStory.size(), 2u);
    EXPECT_FALSE(xml->m_vecStory[1].m_bLocked);
}

TEST_F(Dialogs, NextLevelIsOfferedOnlyWhereThePlayerMayGoOn)
{
    // Story 1 has levels 1 and 2 won and 3 open; story 2 only its first level open.
    writeStories();
    // One item for each level that is open, holding its stars: story 1 has 3, 2 and 0, and story 2
    // a single 0. A level without an item is still closed.
    folders.writeWritableFile("levelConfig.xml", R"(<?xml version="1.0"?>
<levels><story id="1"><item>3</item><item>2</item><item>0</item></story><story id="2"><item>0</item></story></levels>
)");
    XmlManager* xml = shareXmlManager();
    struct Case {
        int story, level, stars;
        bool shown;
        const char* why;
    };
    // The number of stars passed to create() matters as well as the file. Level 2-1 with no star
    // hides the button because 2-2 is closed, while one star on the same level shows it.
    const Case cases[] = {
        {1, 2, 0, true, "the next level is open already"},
        {1, 3, 0, true, "going on from the last level of a story opens the next story"},
        {2, 1, 0, false, "a win without a star opens nothing, and a win of a locked level is never recorded"},
        {2, 1, 1, true, "a star opens the next level"},
        {2, 3, 3, false, "after the last level of all there is nowhere to go"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        xml->m_dCurStory = c.story;
        xml->m_dCurLevel = c.level;
        // Creating the dialog is enough, as the visibility is settled there; no frame has to run.
        VictoryDialog* dialog = VictoryDialog::create(5, c.stars);
        ASSERT_NE(dialog->m_pNextLevelItem, nullptr);
        EXPECT_EQ(dialog->m_pNextLevelItem->isVisible(), c.shown);
    }
}

TEST_F(Dialogs, NextLevelWithoutStoryFileStartsTheSameLevel)
{
    XmlManager* xml = shareXmlManager();
    xml->m_dCurStory = 1;
    xml->m_dCurLevel = 4;
    engine::LogCapture log;
    VictoryDialog* dialog = show(VictoryDialog::create(5, 1));
    // Without a story file the button is still offered, and pressing it starts the current level
    // again.
    EXPECT_TRUE(dialog->m_pNextLevelItem->isVisible());
    runSeconds(2.1f);
    pressAndFade({0, -120});
    // The failed load is reported in the log, and story and level keep their values instead of
    // moving on to 1-5.
    EXPECT_TRUE(log.contains("Load File Error!"));
    EXPECT_EQ(xml->m_dCurStory, 1);
    EXPECT_EQ(xml->m_dCurLevel, 4);
    EXPECT_NE(runningLevel(), nullptr);
}

TEST_F(Dialogs, ContinueResumesTheLevelUnderneath)
{
    // Off a level there is nothing to resume.
    PauseDialog* lone = show(PauseDialog::create(5), 3);
    engine::LogCapture log;
    // The dialog hangs on the plain host here and not on a level, so the callback must cope with a
    // parent it cannot resume.
    lone->pauseCallBack(nullptr);
    EXPECT_TRUE(log.contains("nothing to resume"));

    // A bubble to play on: an empty board is won at once, and a won level has no pause.
    folders.writeWritableFile("Forest_1.xml", gametest::levelXml(0, 2, {{2, 3, {4, 9}}}));
    // The level file has to be written before this call, which builds the scene that reads it.
    engine::Scene* scene = GameLayer::scene();
    engine::Director::getInstance()->replaceScene(scene);
    runSeconds(3.0f); // past the intro
    GameLayer* layer = runningLevel();
    ASSERT_NE(layer, nullptr);
    // Pauses through the callback, not through a tap on the bar. The level then carries the dialog
    // under tag 5.
    layer->pauseCallBack(nullptr);
    ASSERT_TRUE(layer->m_bPause);
    auto* dialog = dynamic_cast<PauseDialog*>(layer->getChildByTag(5));
    ASSERT_NE(dialog, nullptr);
    // Lets the dialog reach full size so that the continue button is really at offset 110, -20.
    runSeconds(2.1f);
    tap(kCentre + engine::Vec2(110, -20));
    EXPECT_FALSE(layer->m_bPause);
    // Resuming also removes the dialog, so the next pause can put a new one under the same tag.
    EXPECT_EQ(layer->getChildByTag(5), nullptr);
}

// The shipped art has every picture the bar, the dialogs and the digit labels name.
TEST(WidgetArt, EveryPictureTheWidgetsNameIsShipped)
{
    // An empty result means that this build has no generated package, and the test is skipped
    // instead of failing.
    const std::string package = gametest::packageDir("game/game.plist");
    if (package.empty()) GTEST_SKIP() << "no generated package with art in this build";
    engine::AutoreleasePool::PoolScope pool; // no director drains the frames made here
    engine::FileUtils::getInstance()->setPackageRoot(package + "/");
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("game/game.plist"));
    for (const char* name :
         {"bar_bg.png", "bar.png", "star_bg.png", "integration_star.png", "pause_bg.png", "victory_bg.png",
          "rescue_failure_bg.png", "rescue_failure_word.png", "return_room_normal.png", "return_room_select.png",
          "return_room_gray.png", "agame_normal.png", "again_select.png", "again_gray.png", "dlg_pause_normal.png",
          "dlg_pause_select.png", "next_level_normal.png", "next_level_select.png", "star_left.png",
          "star_center.png", "star_right.png"})
        EXPECT_TRUE(frames->hasSpriteFrame(name)) << name;
    for (const char* prefix : {"source/g", "source/w"}) {
        // Ten digits and the "p" picture are needed for each of the two sets.
        for (const char* c : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "p"})
            EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(std::string(prefix) + c + ".png")) << prefix << c;
    }
    EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist("ParticleEffects/stars.plist"));
    // This test has no fixture to tidy up after it, so it drops the shared caches itself;
    // otherwise the shipped frames and textures would still be there for the tests that run later
    // in the same process.
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
}
