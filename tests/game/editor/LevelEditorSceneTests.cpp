// The level editor's scene over the built package, driven through the director with touches: painting, undo,
// the steppers, the marks of broken rules, Save, and the play-test in the real level scene.
#include "BestScores.h"
#include "EditorBoardView.h"
#include "EditorPalette.h"
#include "GameApp.h"
#include "LevelEditorLayer.h"
#include "LogoLayer.h"
#include "RobotCard.h"
#include "SceneSupport.h"
#include "VictoryDialog.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/TransitionScene.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using gametest::readFile;

// Where the editor's buttons sit (design points).
const engine::Vec2 kUndo(56, 60);
const engine::Vec2 kRedo(152, 60);
const engine::Vec2 kTest(292, 60);
const engine::Vec2 kRobot(388, 60);
const engine::Vec2 kSave(484, 60);
const engine::Vec2 kMinColPlus(240, 308);
const engine::Vec2 kMaxColMinus(404, 308);
const engine::Vec2 kMaxColPlus(504, 308);
// The level's pause button, and the pause dialog's way back once it has grown to full size.
const engine::Vec2 kPause(50, 920);
const engine::Vec2 kPauseMenu(160, 460);
constexpr int kPig = 5;

class EditorScene : public gametest::LevelScene {
protected:
    // The editor on `name` in the writable folder, holding `text` unless it is empty (a new level).
    LevelEditorLayer* open(const std::string& name, const std::string& text)
    {
        const std::string package = gametest::packageDir("game/game.plist");
        if (package.empty()) return nullptr;
        engine::FileUtils::getInstance()->setPackageRoot(package);
        LogoLayer::LoadResource();
        m_strFile = folders.writable() + name;
        if (!text.empty()) folders.writeWritableFile(name, text);
        engine::Scene* scene = LevelEditorLayer::scene(m_strFile, LEVELC_EXE);
        engine::Director::getInstance()->runWithScene(scene);
        runFrames(1);
        for (engine::Node* child : scene->getChildren())
            if (auto* editor = dynamic_cast<LevelEditorLayer*>(child)) return editor;
        return nullptr;
    }
    static engine::Vec2 cell(const LevelEditorLayer* editor, int row, int col)
    {
        const EditorBoardView* view = editor->getBoardView();
        return view->convertToWorldSpace(view->cellCentre(row, col) - engine::Vec2(0, view->getScroll()));
    }
    static void press(const engine::Vec2& at)
    {
        tap(at);
        runFrames(1);
    }
    static void drag(const std::vector<engine::Vec2>& path)
    {
        engine::Director* director = engine::Director::getInstance();
        director->pushTouchEvent(engine::TouchPhase::Began, 1, path.front());
        runFrames(1);
        for (std::size_t i = 1; i < path.size(); ++i) {
            director->pushTouchEvent(engine::TouchPhase::Moved, 1, path[i]);
            runFrames(1);
        }
        director->pushTouchEvent(engine::TouchPhase::Ended, 1, path.back());
        runFrames(1);
    }
    std::string m_strFile;
};

const std::string kForest =
    "; Forest 1: \"First Steps\".\n"
    "MinCol 0\n"
    "MaxCol 8\n"
    "Board\n"
    "r r r r d d d d\n"
    " r r r r d d d d\n"
    "d d d d r r r r\n"
    " d d d d r r r r\n"
    "r r r r d d d d   ; the lowest row\n";

TEST_F(EditorScene, PaintsUndoesStepsAndSavesWithItsButtons)
{
    LevelEditorLayer* editor = open("Forest_1.lvl", kForest);
    if (!editor) GTEST_SKIP() << "no package with its art";
    EditorPalette* palette = editor->getPalette();
    press(palette->tileCentre(kPig));
    EXPECT_EQ(palette->getChosen(), kPig);

    // One stroke across three cells of the row under the board, then a bird painted over its middle.
    drag({cell(editor, 3, 0), cell(editor, 3, 1), cell(editor, 3, 2)});
    press(palette->tileCentre(0));
    press(cell(editor, 3, 1));
    EXPECT_EQ(editor->getDocument().getLevel().m_cells[3][1], (levelc::Flags{0, 9}));
    press(kUndo);
    press(kUndo);
    EXPECT_TRUE(editor->getDocument().getLevel().m_cells[3][0].empty()) << "the stroke is undone as one step";
    press(kRedo);
    EXPECT_EQ(editor->getDocument().getLevel().m_cells[3][1], (levelc::Flags{kPig, 9}));

    press(kMinColPlus);
    press(kMaxColPlus);
    EXPECT_EQ(editor->getDocument().getLevel().m_maxCol, 9);
    EXPECT_GT(editor->getBoardView()->getMarkCount(), 40u) << "nothing hangs from an empty top row";
    press(kSave);
    EXPECT_EQ(readFile(m_strFile), kForest) << "Save waits while a rule fails";
    press(kMaxColMinus);
    EXPECT_EQ(editor->getBoardView()->getMarkCount(), 0u);
    press(kSave);
    std::string expected = kForest;
    expected.replace(expected.find("MinCol 0"), 8, "MinCol 1");
    EXPECT_EQ(readFile(m_strFile), expected + " p p p . . . . .\n");
    EXPECT_EQ(editor->getMessage(), "Saved Forest_1.lvl.");
}

TEST_F(EditorScene, MarksTheCellsLevelcNamesAndSaysWhy)
{
    LevelEditorLayer* editor = open("Loose.lvl", kForest);
    if (!editor) GTEST_SKIP() << "no package with its art";
    press(cell(editor, 1, 7)); // nothing between it and row 4
    press(editor->getPalette()->tileCentre(12)); // bomb
    press(cell(editor, 8, 0));
    EXPECT_EQ(editor->getBoardView()->getMarkCount(), 2u);
    EXPECT_EQ(editor->getMessage(), "Loose.lvl:3: cell (1, 7) is not held by the top row  (and 1 more)");
    press(editor->getPalette()->tileCentre(EditorPalette::eraserIndex()));
    press(cell(editor, 1, 7));
    press(cell(editor, 8, 0));
    EXPECT_EQ(editor->getBoardView()->getMarkCount(), 0u);
    EXPECT_EQ(editor->getMessage(), "No problems: ready to save.");
}

TEST_F(EditorScene, TestPlaysTheBoardInTheRealLevelAndBackReturnsToItAsItWas)
{
    LevelEditorLayer* editor = open("Two.lvl", "MinCol 0\nMaxCol 2\nBoard\n. . u u\n");
    if (!editor) GTEST_SKIP() << "no package with its art";
    const levelc::Level board = editor->getDocument().getLevel();
    engine::Scene* editorScene = engine::Director::getInstance()->getRunningScene();

    press(kTest);
    runFrames(40); // the fade
    GameLayer* level = GameApp::runningGameLayer();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getTestFile(), LevelEditorLayer::testFilePath());
    EXPECT_EQ(level->m_dMaxCol, 2);
    EXPECT_EQ(level->m_arrBubble[2][2].flags, (std::vector<int>{2, 9}));
    EXPECT_EQ(level->m_arrBubble[3][0].flags, (std::vector<int>{18})) << "the ceiling row";

    // Won: the victory dialog shows, but no stars go to the level the selection names.
    runFrames(gametest::kIntroFrames + 2);
    land(level, 2, 2, 1);
    runUntilStill(level);
    runFrames(2);
    ASSERT_EQ(level->m_bVictory, 1);
    XmlManager* xml = shareXmlManager();
    ASSERT_TRUE(xml->SetLevelInfo());
    EXPECT_EQ(xml->m_vecLevelStar.at(0), 0);
    EXPECT_EQ(BestScores::bestOf(1, 1), 0);

    // Again plays the test once more; Menu in its pause dialog comes back to the editor.
    VictoryDialog::againClicked(nullptr);
    runFrames(70);
    level = GameApp::runningGameLayer();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->m_bVictory, 0);
    runFrames(gametest::kIntroFrames + 2);
    press(kPause);
    runFrames(130);
    press(kPauseMenu);
    runFrames(2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), editorScene);
    EXPECT_EQ(editor->getDocument().getLevel(), board);
    press(cell(editor, 2, 0));
    EXPECT_EQ(editor->getDocument().getLevel().m_cells[2][0], (levelc::Flags{0, 9})) << "the editor takes touches again";

    // The back key leaves a play-test at once.
    press(kTest);
    runFrames(40);
    ASSERT_NE(GameApp::runningGameLayer(), nullptr);
    engine::Director::getInstance()->pushKeyEvent(engine::KeyCode::Back);
    runFrames(2);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), editorScene);
}

TEST_F(EditorScene, TheRobotPlaysTheBoardInTheBackgroundWhileTheEditorGoesOn)
{
    LevelEditorLayer* editor = open("Forest_1.lvl", kForest);
    if (!editor) GTEST_SKIP() << "no package with its art";
    RobotCard* card = editor->getRobotCard();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isVisible());
    press(kRobot);
    ASSERT_TRUE(card->isRunning()) << card->getText();
    EXPECT_TRUE(card->isVisible());

    // The editor paints on while levelc plays, and the card says its verdict is about the board as it was.
    press(cell(editor, 3, 0));
    EXPECT_EQ(editor->getDocument().getLevel().m_cells[3][0], (levelc::Flags{0, 9}));
    EXPECT_NE(card->getText().find("The board has changed since it started."), std::string::npos) << card->getText();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (card->isRunning() && std::chrono::steady_clock::now() < deadline) {
        runFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(card->isRunning()) << "levelc did not finish";
    const RobotVerdict& verdict = card->getVerdict();
    ASSERT_TRUE(verdict.isComplete()) << card->getText();
    EXPECT_GE(verdict.getWon(), verdict.getWinsNeeded()) << card->getText();
    EXPECT_GT(verdict.getMostShots(), 0);
    EXPECT_EQ(card->getText().rfind("Won " + std::to_string(verdict.getWon()) + " of 12 games.", 0), 0u)
        << card->getText();
    EXPECT_NE(card->getText().find("(For the board as it was.)"), std::string::npos) << card->getText();

    // A tap on the finished card puts it away; a board levelc would refuse is not handed to the robot.
    press(card->getPosition());
    EXPECT_FALSE(card->isVisible());
    press(editor->getPalette()->tileCentre(12)); // bomb
    press(cell(editor, 8, 0));
    press(kRobot);
    EXPECT_FALSE(card->isRunning());
    EXPECT_FALSE(card->isVisible());
}

} // namespace
