#pragma once

#include "LevelDocument.h"

#include "engine/Layer.h"

#include <string>

class EditorBoardView;
class EditorPalette;
class RobotCard;

namespace engine {
class LabelAtlas;
class LabelTTF;
class MenuItemSprite;
class Ref;
class Scene;
}

// The level editor: the board of one .lvl file at its real geometry over the level's background, a palette of
// brushes to paint it with by tap or drag, steppers for MinCol and MaxCol, undo and redo, levelc's verdict live
// under the board, Save, Test, which plays the board in the real level scene and comes back to it, and Robot,
// which has the real-game robot play it in the background.
class LevelEditorLayer : public engine::Layer {
public:
    // Screen layout, in design points: the tool card fills the bottom, the board's window the rest below the
    // cloud band.
    static constexpr float kPanelTop = 340.0f;
    static constexpr float kBoardTop = 890.0f;

    // A new scene editing the .lvl file at `path` (a new level when there is no such file). The robot's verdict
    // comes from the levelc program at `levelc`.
    static engine::Scene* scene(const std::string& path, const std::string& levelc);
    static LevelEditorLayer* create(const std::string& path, const std::string& levelc);

    bool init() override;
    // Logs that the editor takes input: when it starts, and back from a play-test.
    void onEnterTransitionDidFinish() override;

    // The tools, as their buttons work them.
    void undoCallback(engine::Ref* sender);
    void redoCallback(engine::Ref* sender);
    void saveCallback(engine::Ref* sender);
    // Plays the board as it is now in the real level scene, on top of the editor; the level's ways out come back.
    void testCallback(engine::Ref* sender);
    // Lets the real-game robot play the board as it is now, in the background (levelc check); pressed while it
    // plays, stops it.
    void robotCallback(engine::Ref* sender);
    void stepMinCol(int by);
    void stepMaxCol(int by);

    // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, Ctrl+S saves; every other key goes on to the focus ring (the
    // palette, the steppers and the tools are buttons it reaches).
    bool onInput(const engine::InputEvent& event) override;

    // Painting and scrolling: a finger on the board paints with the chosen brush along its way, one undo step
    // per stroke; on the scroll bar it scrolls.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    const LevelDocument& getDocument() const { return m_document; }
    EditorBoardView* getBoardView() const { return m_pBoard; }
    EditorPalette* getPalette() const { return m_pPalette; }
    RobotCard* getRobotCard() const { return m_pRobot; }
    // The text under the board: levelc's first complaint, or what the last tool did.
    std::string getMessage() const;
    // The decoded level file a play-test plays, in the writable folder.
    static std::string testFilePath();

protected:
    LevelEditorLayer(const std::string& path, const std::string& levelc);
    ~LevelEditorLayer() override;

private:
    void buildPanel();
    engine::MenuItemSprite* addTool(engine::Node* menu, const char* frame, const engine::Vec2& position,
                                    void (LevelEditorLayer::*handler)(engine::Ref*));
    void paintAt(const engine::Vec2& point);
    // After every change of the level: board, marks, steppers, buttons and the message.
    void levelChanged();
    // A note about the last tool; it shows while the level has no fault and is replaced by the next change.
    void notify(const std::string& text);
    void updateMessage();

    std::string m_strPath;
    std::string m_strLevelc;
    LevelDocument m_document;
    std::string m_strNote;
    EditorBoardView* m_pBoard = nullptr;
    EditorPalette* m_pPalette = nullptr;
    RobotCard* m_pRobot = nullptr;
    engine::LabelTTF* m_pTitle = nullptr;
    engine::LabelTTF* m_pMessage = nullptr;
    engine::LabelAtlas* m_pMinColValue = nullptr;
    engine::LabelAtlas* m_pMaxColValue = nullptr;
    engine::MenuItemSprite* m_pUndo = nullptr;
    engine::MenuItemSprite* m_pRedo = nullptr;
    engine::MenuItemSprite* m_pSave = nullptr;
    enum class Drag { None, Paint, Scroll };
    Drag m_drag = Drag::None;
};
