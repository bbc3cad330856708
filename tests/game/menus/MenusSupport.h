/*
 * Lets a test run a menu screen headlessly, from invented progress data to simulated input. The
 * usual path is to write the progress files, hand a scene to show(), which returns its layer, then
 * send touches or keys and look at the state they leave. Every input helper queues its event on
 * the director and then runs a frame, so its effect can be checked as soon as the call returns.
 * The helpers share the director singleton, so a test that destroys it has to show a scene again.
 */
#pragma once

#include "SceneSupport.h"
#include "StartLayer.h"

#include "engine/AudioEngine.h"
#include "engine/FocusNavigator.h"
#include "engine/NullRenderer.h"
#include "engine/Sprite.h"
#include "engine/TransitionScene.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace menutest {

using gametest::SceneFixture;

// One story's progress. The row's place in the vector gives its id, counted from 1.
struct StoryRow {
    bool locked;
    int passed;
    int levels;
};

// Screens built over in-memory pictures and progress files written into the writable folder.
class Menus : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // A static flag outlives each test, so it is set here and again in TearDown to keep one
        // test's change from reaching the next.
        StartLayer::isFirstIn = true;
        folders.writePackageFile("music/Music_Back.mp3", "ID3");
        gametest::addTestFrames(
            {"BackGround.png", "Level_BackGround.png", "Celestial_Body.png", "Cloud.png", "Quick_Buy.png",
             "Quick_Buyed.png", "Coin.png", "Shop.png", "Shoped.png", "Back.png", "Backed.png", "UnLock.png",
             "Lock.png", "Star_Small.png", "0.png", "1.png", "2.png", "3.png", "4.png", "5.png", "6.png", "7.png",
             "8.png", "9.png", "Slash.png", "Point.png", "Pointed.png", "Story_Lock.png", "MsgBox.png",
             "Confirm.png", "Confirmed.png", "Cancel.png", "Canceled.png", "Open.png", "Locked.png", "Title.png",
             "MoreGame.png", "MoreGamed.png", "Start.png", "Started.png", "Voice.png", "Voiced.png", "Music.png",
             "Musiced.png", "Logo.png", "Logoed.png", "Close.png", "Closed.png", "LogoLayer.png",
             "Bird_Start_0001.png", "Bird_Start_0002.png", "Dolphin_Start.png", "Rabbit_Start.png",
             "Pig_Start.png", "Name_Start.png", "Name_Mark.png"});
    }
    void TearDown() override
    {
        StartLayer::isFirstIn = true;
        SceneFixture::TearDown();
    }

    // storyConfig.xml and levelConfig.xml for the given stories; `stars` are the entries of story 1.
    void writeProgress(const std::vector<StoryRow>& stories, const std::vector<int>& stars = {0})
    {
        std::ostringstream s;
        s << "<?xml version=\"1.0\"?>\n<stories>\n";
        for (const StoryRow& row : stories)
            s << "  <story><title>Title.png</title><open>Open.png</open><lock>Locked.png</lock><locked>"
              << (row.locked ? 1 : 0) << "</locked><passed>" << row.passed << "</passed><levels>" << row.levels
              << "</levels></story>\n";
        s << "</stories>\n";
        folders.writeWritableFile("storyConfig.xml", s.str());
        std::ostringstream l;
        l << "<?xml version=\"1.0\"?>\n<levels>\n";
        for (std::size_t i = 0; i < stories.size(); ++i) {
            l << "  <story id=\"" << i + 1 << "\">";
            // Only the first story takes its items from `stars`; the others get a single 0. With
            // three rows and stars {3, 1}, story 1 holds items 3 and 1, and stories 2 and 3 hold
            // one 0 each.
            for (int star : i == 0 ? stars : std::vector<int>{0}) l << "<item>" << star << "</item>";
            l << "</story>\n";
        }
        l << "</levels>\n";
        folders.writeWritableFile("levelConfig.xml", l.str());
    }

    // Runs `scene` on the director (a fresh one after destroyInstance) and returns its layer of type T.
    template <typename T> T* show(engine::Scene* scene)
    {
        // Set on each call because a fresh director has lost it. Touch points in the tests are
        // given in this 540 by 960 space.
        engine::Director::getInstance()->setDesignResolutionSize(540, 960);
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
        return running<T>();
    }
    // The layer of type T of the running scene (the incoming one during a transition), or null.
    template <typename T> static T* running()
    {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        // A transition is itself the running scene, so without this step the search would look
        // among its children and not the new screen's.
        if (auto* fade = dynamic_cast<engine::TransitionScene*>(scene)) scene = fade->getInScene();
        if (!scene) return nullptr;
        // Only direct children are tried and the first match wins; a layer nested deeper gives
        // null.
        for (engine::Node* child : scene->getChildren())
            if (T* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    static bool fading() { return dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene()); }
    // Counts 60 frames to a second, so 0.6 runs 36. Rounding keeps a product just under a whole
    // number from losing a frame.
    static void runSeconds(float seconds) { runFrames(static_cast<int>(std::lround(seconds * 60.0f))); }

    static void touch(engine::TouchPhase phase, const engine::Vec2& at, int id = 0)
    {
        engine::Director::getInstance()->pushTouchEvent(phase, id, at);
        runFrames(1);
    }
    static void tap(const engine::Vec2& at, int id = 0)
    {
        touch(engine::TouchPhase::Began, at, id);
        touch(engine::TouchPhase::Ended, at, id);
    }
    // Takes four frames, one per event. A drag from x 500 to x 40 passes through 270, so the
    // screen sees movement in two steps before the finger lifts at `to`.
    static void drag(const engine::Vec2& from, const engine::Vec2& to, int id = 0)
    {
        touch(engine::TouchPhase::Began, from, id);
        touch(engine::TouchPhase::Moved, (from + to) * 0.5f, id);
        touch(engine::TouchPhase::Moved, to, id);
        touch(engine::TouchPhase::Ended, to, id);
    }
    // A key pressed and let go, each delivered at the start of a frame.
    static void key(engine::KeyCode code)
    {
        engine::InputEvent event;
        event.key = code;
        engine::Director::getInstance()->pushInputEvent(event);
        runFrames(1);
        // The same event is sent again with only its type changed, so the release carries the same
        // key as the press.
        event.type = engine::InputEvent::Type::KeyUp;
        engine::Director::getInstance()->pushInputEvent(event);
        runFrames(1);
    }
    static engine::Node* focused() { return engine::Director::getInstance()->getFocusNavigator()->getFocus(); }
    static void backKey()
    {
        engine::Director::getInstance()->pushKeyEvent(engine::KeyCode::Back);
        runFrames(1);
    }
    static engine::NullAudioBackend* audio()
    {
        // The cast is unchecked, so it holds only while the null backend is the one installed.
        return static_cast<engine::NullAudioBackend*>(engine::AudioEngine::getInstance()->getBackend());
    }
    // Positions of the visible sprite children of `node`, in drawing order.
    static std::vector<engine::Vec2> childPositions(const engine::Node* node)
    {
        std::vector<engine::Vec2> positions;
        // Looks at the child's own visible flag, not its ancestors', and gives positions in the
        // space of `node`, not of the world.
        for (engine::Node* child : node->getChildren())
            if (dynamic_cast<engine::Sprite*>(child) && child->isVisible()) positions.push_back(child->getPosition());
        return positions;
    }
};

} // namespace menutest
