/*
 * Turns taps, drags, tool buttons and Ctrl shortcuts into calls on one LevelDocument and draws the
 * screen back from it. A handler that changes the level calls levelChanged once the document
 * reports a change, and that hands the new state to the board view, steppers, buttons, title and
 * robot card. The board view is required, while the other widgets may be null and are checked
 * before use. A drag lives in m_drag from onTouchBegan to onTouchEnded, which also open and close
 * the document's stroke. Test and Robot work from files written out of the board in memory, so
 * neither needs a save first.
 */
#include "LevelEditorLayer.h"

#include "EditorBoardView.h"
#include "EditorPalette.h"
#include "GameLayer.h"
#include "RobotCard.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/TransitionScene.h"

#include <string>

namespace {

constexpr float kWidth = 540.0f;
constexpr float kTitleY = 936.0f;
constexpr float kStepperY = 308.0f;
// A stepper's minus, value and plus, from the centre of its caption.
constexpr float kMinusX = 74.0f;
constexpr float kValueX = 124.0f;
constexpr float kPlusX = 174.0f;
constexpr float kMessageY = 256.0f;
const engine::Vec2 kPaletteOrigin(38.0f, 138.0f);
// The robot's card lies over the bottom of the board, where the lowest rows are usually empty.
const engine::Vec2 kRobotCard(270.0f, LevelEditorLayer::kPanelTop + 66.0f);
// The tool buttons, the dialogs' round ones, stand on the card's bottom edge.
constexpr float kToolY = 57.0f;
constexpr float kFadeSeconds = 0.5f;
// The game's digits, at half size, for the steppers' values.
constexpr float kDigitScale = 0.5f;
const engine::Color3B kInk(106, 74, 48);
const engine::Color3B kProblemInk(178, 34, 34);
const char* const kFont = "DejaVu Sans";

// Makes the value label of one stepper, null when the atlas cannot be made. The "0" stands only
// until the first levelChanged sets the real number, and the centred anchor keeps the value in the
// middle between minus and plus when it grows from 9 to 10.
engine::LabelAtlas* digits(const engine::Vec2& centre)
{
    engine::LabelAtlas* label = engine::LabelAtlas::create("0", "fonts/digital.png", 50, 58, '-');
    if (!label) return nullptr;
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setScale(kDigitScale);
    label->setPosition(centre);
    return label;
}

// Builds a button from three frames: "editor_undo" asks for editor_undo.png,
// editor_undo_select.png and editor_undo_gray.png. Only the normal picture is required; without it
// the result is null, and callers must check.
engine::MenuItemSprite* pictureButton(const std::string& frame, const engine::MenuCallback& handler)
{
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frame + ".png");
    if (!normal) return nullptr;
    return engine::MenuItemSprite::create(normal, engine::Sprite::createWithSpriteFrameName(frame + "_select.png"),
                                          engine::Sprite::createWithSpriteFrameName(frame + "_gray.png"), handler);
}

} // namespace

engine::Scene* LevelEditorLayer::scene(const std::string& path, const std::string& levelc)
{
    return engine::Scene::createWith(LevelEditorLayer::create(path, levelc));
}

LevelEditorLayer* LevelEditorLayer::create(const std::string& path, const std::string& levelc)
{
    LevelEditorLayer* layer = new LevelEditorLayer(path, levelc);
    return engine::autoreleasedOrNull(layer, layer->init());
}

LevelEditorLayer::LevelEditorLayer(const std::string& path, const std::string& levelc)
    : m_strPath(path), m_strLevelc(levelc)
{
}

LevelEditorLayer::~LevelEditorLayer() = default;

// The name is fixed, so each play-test overwrites the file of the one before.
std::string LevelEditorLayer::testFilePath()
{
    return engine::FileUtils::getInstance()->getWritablePath() + "editor_playtest.xml";
}

bool LevelEditorLayer::init()
{
    if (!engine::Layer::init()) return false;
    // The result is ignored on purpose: an unreadable file still opens, with its read errors shown
    // by updateMessage and Save disabled through canSave.
    m_document.open(m_strPath);

    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName("gamebg.png")) {
        background->setPosition(engine::Vec2(kWidth / 2, 480.0f));
        addChild(background, -1);
    }
    // The window is 890 - 340 = 550 points high and stands on the panel's top edge. Later code
    // uses m_pBoard without a null check, so init has to fail here when there is no board.
    m_pBoard = EditorBoardView::create(kBoardTop - kPanelTop);
    if (!m_pBoard) return false;
    m_pBoard->setPosition(engine::Vec2(0.0f, kPanelTop));
    addChild(m_pBoard, 0);
    // The cloud's order of 1 puts it over the board at 0. The panel and title follow at 2, the
    // tools at 3 and the robot's card at 4.
    if (engine::Sprite* cloud = engine::Sprite::createWithSpriteFrameName("upper_cloud.png")) {
        cloud->setPosition(engine::Vec2(kWidth / 2, 913.0f));
        addChild(cloud, 1);
    }
    m_pTitle = engine::LabelTTF::create(m_document.getFileName(), kFont, 20);
    if (m_pTitle) {
        m_pTitle->setColor(engine::Color3B(26, 74, 136));
        m_pTitle->setPosition(engine::Vec2(kWidth / 2, kTitleY));
        addChild(m_pTitle, 2);
    }
    buildPanel();
    m_pRobot = RobotCard::create(m_strLevelc);
    if (m_pRobot) {
        m_pRobot->setPosition(kRobotCard);
        addChild(m_pRobot, 4);
    }

    setTouchEnabled(true);
    setKeypadEnabled(true);
    // The first fill of every widget, so it must come after buildPanel and the robot's card.
    // Scrolling comes after it because the ceiling's place depends on the MaxCol that showLevel
    // hands to the board view.
    levelChanged();
    m_pBoard->scrollToCeiling();
    return true;
}

void LevelEditorLayer::onEnterTransitionDidFinish()
{
    engine::Layer::onEnterTransitionDidFinish();
    engine::log("level editor: shown, taking input");
}

// Wraps a member function as the button's callback. The lambda holds a plain `this`, so the item
// must not outlive the layer. A missing picture costs only that one tool: it is logged and null
// comes back, which is why levelChanged checks the pointers kept from here.
engine::MenuItemSprite* LevelEditorLayer::addTool(engine::Node* menu, const char* frame, const engine::Vec2& position,
                                                  void (LevelEditorLayer::*handler)(engine::Ref*))
{
    engine::MenuItemSprite* item = pictureButton(frame, [this, handler](engine::Ref* sender) { (this->*handler)(sender); });
    if (!item) {
        engine::log("level editor: no button \"%s\"", frame);
        return nullptr;
    }
    item->setPosition(position);
    menu->addChild(item);
    return item;
}

void LevelEditorLayer::buildPanel()
{
    if (engine::Sprite* panel = engine::Sprite::createWithSpriteFrameName("editor_panel.png")) {
        panel->setPosition(engine::Vec2(kWidth / 2, panel->getContentSize().height / 2));
        addChild(panel, 2);
    }
    // The chosen brush is not copied into the layer; paintAt asks the palette for it at each cell.
    m_pPalette = EditorPalette::create(nullptr);
    if (m_pPalette) {
        m_pPalette->setPosition(kPaletteOrigin);
        addChild(m_pPalette, 3);
    }

    // Without a menu the rest of the panel is skipped, which leaves the steppers' values and the
    // message null. At position (0, 0) the items' positions are the layer's own design points.
    engine::Menu* menu = engine::Menu::create();
    if (!menu) return;
    menu->setPosition(engine::Vec2(0.0f, 0.0f));
    addChild(menu, 3);
    // Undo, redo and save are kept in members because levelChanged turns them on and off; Test and
    // Robot stay enabled.
    m_pUndo = addTool(menu, "editor_undo", engine::Vec2(56.0f, kToolY), &LevelEditorLayer::undoCallback);
    m_pRedo = addTool(menu, "editor_redo", engine::Vec2(152.0f, kToolY), &LevelEditorLayer::redoCallback);
    addTool(menu, "editor_test", engine::Vec2(292.0f, kToolY), &LevelEditorLayer::testCallback);
    addTool(menu, "editor_robot", engine::Vec2(388.0f, kToolY), &LevelEditorLayer::robotCallback);
    m_pSave = addTool(menu, "editor_save", engine::Vec2(484.0f, kToolY), &LevelEditorLayer::saveCallback);

    // MinCol and MaxCol: a caption, minus, the value in the game's digits, plus.
    struct Stepper {
        const char* caption;
        float x;
        void (LevelEditorLayer::*step)(int);
        // Address of the member that receives the label, so one loop can fill both m_pMinColValue
        // and m_pMaxColValue.
        engine::LabelAtlas** value;
    };
    const Stepper steppers[] = {
        {"editor_mincol.png", 66.0f, &LevelEditorLayer::stepMinCol, &m_pMinColValue},
        {"editor_maxcol.png", 330.0f, &LevelEditorLayer::stepMaxCol, &m_pMaxColValue},
    };
    for (const Stepper& s : steppers) {
        if (engine::Sprite* caption = engine::Sprite::createWithSpriteFrameName(s.caption)) {
            caption->setPosition(engine::Vec2(s.x, kStepperY));
            addChild(caption, 3);
        }
        // Copied out of the table because the lambda below runs long after `steppers` and `s` are
        // gone.
        const auto step = s.step;
        // -1 makes the minus and 1 the plus. For MinCol, at x 66, they stand at 66 + 74 = 140 and
        // 66 + 174 = 240, with the value between them at 190.
        for (int by : {-1, 1}) {
            engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(by < 0 ? "editor_minus.png" : "editor_plus.png");
            engine::Sprite* pressed =
                engine::Sprite::createWithSpriteFrameName(by < 0 ? "editor_minus_select.png" : "editor_plus_select.png");
            // There is no gray picture because the steppers are never disabled: at a limit the
            // document reports no change and the press does nothing.
            engine::MenuItemSprite* button =
                normal ? engine::MenuItemSprite::create(normal, pressed, [this, step, by](engine::Ref*) { (this->*step)(by); })
                       : nullptr;
            if (!button) continue;
            button->setPosition(engine::Vec2(s.x + (by < 0 ? kMinusX : kPlusX), kStepperY));
            menu->addChild(button);
        }
        *s.value = digits(engine::Vec2(s.x + kValueX, kStepperY));
        if (*s.value) addChild(*s.value, 3);
    }

    m_pMessage = engine::LabelTTF::create("", kFont, 14, engine::Size(492.0f, 46.0f), engine::TextHAlignment::Left,
                                          engine::TextVAlignment::Center);
    if (m_pMessage) {
        m_pMessage->setPosition(engine::Vec2(kWidth / 2, kMessageY));
        addChild(m_pMessage, 3);
    }
}

// Reads everything back from the document instead of being told what changed, so painting, undo,
// redo and the steppers can share it.
void LevelEditorLayer::levelChanged()
{
    const levelc::Level& level = m_document.getLevel();
    m_pBoard->showLevel(level);
    m_pBoard->showFaults(m_document.getFaults());
    if (m_pMinColValue) m_pMinColValue->setString(std::to_string(level.m_minCol));
    if (m_pMaxColValue) m_pMaxColValue->setString(std::to_string(level.m_maxCol));
    if (m_pUndo) m_pUndo->setEnabled(m_document.canUndo());
    if (m_pRedo) m_pRedo->setEnabled(m_document.canRedo());
    if (m_pSave) m_pSave->setEnabled(m_document.canSave());
    if (m_pTitle) m_pTitle->setString(m_document.getFileName() + (m_document.isDirty() ? " *" : ""));
    if (m_pRobot) m_pRobot->boardChanged();
    // A note belongs to the state before this change. Code that wants to leave one must therefore
    // call notify after levelChanged, not before.
    m_strNote.clear();
    updateMessage();
}

void LevelEditorLayer::notify(const std::string& text)
{
    m_strNote = text;
    updateMessage();
}

std::string LevelEditorLayer::getMessage() const { return m_pMessage ? m_pMessage->getString() : std::string(); }

// Picks one text by rank: read errors first, then rule faults, then the last tool's note. With
// three faults the first is shown, followed by "(and 2 more)".
void LevelEditorLayer::updateMessage()
{
    if (!m_pMessage) return;
    std::string text;
    // Stays true through the first two branches, which gives them the red ink; only the last one
    // clears it.
    bool problem = true;
    const std::vector<std::string>& readErrors = m_document.getReadErrors();
    const std::vector<levelc::RuleFault>& faults = m_document.getFaults();
    if (!readErrors.empty()) {
        text = "Not saved over: " + readErrors.front();
    } else if (!faults.empty()) {
        text = faults.front().m_message;
        if (faults.size() > 1) text += "  (and " + std::to_string(faults.size() - 1) + " more)";
    } else {
        problem = false;
        text = m_strNote.empty() ? "No problems: ready to save." : m_strNote;
    }
    m_pMessage->setString(text);
    m_pMessage->setColor(problem ? kProblemInk : kInk);
}

// Ctrl+Z comes here even while the Undo button is disabled, so an empty history is normal: undo
// returns false and nothing is redrawn.
void LevelEditorLayer::undoCallback(engine::Ref*)
{
    if (m_document.undo()) levelChanged();
}

void LevelEditorLayer::redoCallback(engine::Ref*)
{
    if (m_document.redo()) levelChanged();
}

void LevelEditorLayer::stepMinCol(int by)
{
    if (m_document.setMinCol(m_document.getLevel().m_minCol + by)) levelChanged();
}

// The board scrolls only after a real change, so a press at the limit leaves the view where the
// user put it.
void LevelEditorLayer::stepMaxCol(int by)
{
    if (!m_document.setMaxCol(m_document.getLevel().m_maxCol + by)) return;
    levelChanged();
    // The ceiling line moves with MaxCol: keep it on screen.
    m_pBoard->scrollToCeiling();
}

// Ctrl+S does not pass through the disabled button, so the refusal inside save is what keeps a
// faulty board off the disk.
void LevelEditorLayer::saveCallback(engine::Ref*)
{
    std::string error;
    if (!m_document.save(error)) {
        engine::log("level editor: not saved: %s", error.c_str());
        updateMessage();
        return;
    }
    // Takes the star off the title and clears the note, so it has to run before the "Saved" note
    // is set.
    levelChanged();
    notify("Saved " + m_document.getFileName() + ".");
}

void LevelEditorLayer::testCallback(engine::Ref*)
{
    // Made from the board in memory, so the play-test includes changes not yet saved.
    const std::string xml = levelc::toXml(m_document.getLevel());
    const std::string path = testFilePath();
    if (!engine::FileUtils::getInstance()->writeDataToFile(std::vector<uint8_t>(xml.begin(), xml.end()), path)) {
        engine::log("level editor: cannot write %s", path.c_str());
        notify("The play-test could not start: " + path + " cannot be written.");
        return;
    }
    engine::log("level editor: play-test of %s", m_document.getFileName().c_str());
    engine::Scene* test = GameLayer::playTestScene(path);
    // Pushed, not replaced: this layer stays on the scene stack with its document and undo steps,
    // ready for the way back.
    engine::Director::getInstance()->pushScene(engine::TransitionFade::create(kFadeSeconds, test));
}

void LevelEditorLayer::robotCallback(engine::Ref*)
{
    if (!m_pRobot) return;
    // Comes before the check of the board, so the button can stop the robot even when the board
    // has got faults since the start.
    if (m_pRobot->isRunning()) {
        m_pRobot->stop();
        return;
    }
    if (!m_document.canSave()) {
        notify("The robot plays only what levelc accepts: fix the problems first.");
        return;
    }
    // levelc reads a source file: the board as a save would write it, under the level's own name.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string folder = files->getWritablePath() + "editor_robot/";
    const std::string source = folder + m_document.getFileName();
    const std::string& text = m_document.getSourceText();
    if (!files->createDirectory(folder) ||
        !files->writeDataToFile(std::vector<uint8_t>(text.begin(), text.end()), source)) {
        notify("The robot cannot start: " + source + " cannot be written.");
        return;
    }
    engine::log("level editor: the robot plays %s", m_document.getFileName().c_str());
    // The folder that holds the source also takes the replays of lost games.
    m_pRobot->start(source, files->getPackageRoot(), folder);
}

// True means the key was used here. Key releases, keys without Ctrl and anything with Alt are
// turned down at once, and so is Ctrl+Shift with Y or S. The callbacks ignore their sender, so
// `this` serves for it.
bool LevelEditorLayer::onInput(const engine::InputEvent& event)
{
    const unsigned mods = event.modifiers;
    if (event.type != engine::InputEvent::Type::KeyDown || (mods & engine::kModifierCtrl) == 0 ||
        (mods & engine::kModifierAlt) != 0)
        return false;
    const bool shift = (mods & engine::kModifierShift) != 0;
    // Undo and redo go on while the keys are held, as editors do; a save takes one press.
    switch (event.key) {
    case engine::KeyCode::Z:
        shift ? redoCallback(this) : undoCallback(this);
        return true;
    case engine::KeyCode::Y:
        if (shift) return false;
        redoCallback(this);
        return true;
    case engine::KeyCode::S:
        if (shift) return false;
        // A repeated Ctrl+S saves nothing but still returns true, so it does not travel on as an
        // unused key.
        if (!event.repeat) saveCallback(this);
        return true;
    default:
        return false;
    }
}

// Row and column count only when cellAt returns true. Outside the cells nothing is painted, yet
// the stroke stays open, so a finger may leave the board and come back. A cell that already holds
// the brush reports no change and costs no redraw.
void LevelEditorLayer::paintAt(const engine::Vec2& point)
{
    int row = 0;
    int col = 0;
    if (!m_pBoard->cellAt(point, row, col) || !m_pPalette) return;
    if (m_document.paint(row, col, EditorPalette::brushFlags(m_pPalette->getChosen()))) levelChanged();
}

bool LevelEditorLayer::onTouchBegan(engine::Touch* touch)
{
    // One drag at a time: a second finger is refused until the first one ends.
    if (m_drag != Drag::None) return false;
    const engine::Vec2& at = touch->getLocation();
    // The card overlaps the board, so it is asked first. The touch is taken with m_drag left at
    // None, so its moves paint nothing under the card, even when a running check keeps the card
    // up.
    if (m_pRobot && m_pRobot->containsWorldPoint(at)) {
        // A tap on the card puts a finished verdict away; the board under it is still there to paint.
        m_pRobot->dismiss();
        return true;
    }
    if (m_pBoard->onScrollBar(at)) {
        m_drag = Drag::Scroll;
        m_pBoard->scrollToBar(at.y);
        return true;
    }
    int row = 0;
    int col = 0;
    if (!m_pBoard->cellAt(at, row, col)) return false;
    m_drag = Drag::Paint;
    // Opened before the first paintAt so the tapped cell belongs to the same undo step as the rest
    // of the drag.
    m_document.beginStroke();
    paintAt(at);
    return true;
}

void LevelEditorLayer::onTouchMoved(engine::Touch* touch)
{
    if (m_drag == Drag::Scroll) m_pBoard->scrollToBar(touch->getLocation().y);
    if (m_drag == Drag::Paint) paintAt(touch->getLocation());
}

void LevelEditorLayer::onTouchEnded(engine::Touch* touch)
{
    // The last position is handled while the stroke is still open; after endStroke that cell would
    // become an undo step of its own.
    onTouchMoved(touch);
    if (m_drag == Drag::Paint) m_document.endStroke();
    m_drag = Drag::None;
}

// A cancelled touch keeps what it painted. It must still close the stroke and reset m_drag, or
// onTouchBegan would refuse every later touch.
void LevelEditorLayer::onTouchCancelled(engine::Touch* touch) { onTouchEnded(touch); }
