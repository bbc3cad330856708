#include "BaseDialog.h"

#include "GameApp.h"
#include "GameGlobals.h"
#include "GameLayer.h"
#include "LevelLayer.h"
#include "XmlManager.h"

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TransitionScene.h"

namespace {

constexpr float kPopUpSeconds = 2.0f;
constexpr float kFadeSeconds = 1.0f;

// The current story's record, loading the stories first when they are not known yet; null without one.
const structStory* currentStory(XmlManager* xml)
{
    const int count = static_cast<int>(xml->m_vecStory.size());
    if (xml->m_dCurStory < 1 || xml->m_dCurStory > count) {
        if (!xml->SetStoryInfo()) engine::log("Load Story Error!");
    }
    if (xml->m_dCurStory < 1 || xml->m_dCurStory > static_cast<int>(xml->m_vecStory.size())) return nullptr;
    return &xml->m_vecStory[static_cast<std::size_t>(xml->m_dCurStory - 1)];
}

// The level file of the running play-test; empty while a level of the stories runs.
std::string playTestFile()
{
    const GameLayer* layer = GameApp::runningGameLayer();
    return layer ? layer->getTestFile() : std::string();
}

} // namespace

BaseDialog::BaseDialog() : m_dPopMode(0) {}

BaseDialog::~BaseDialog() = default;

bool BaseDialog::init() { return engine::Node::init(); }

void BaseDialog::onEnter() { engine::Node::onEnter(); }

void BaseDialog::popUpFinished() {}

void BaseDialog::popUp()
{
    setScale(0.5f);
    engine::ScaleTo* grow = engine::ScaleTo::create(kPopUpSeconds, 1.0f);
    switch (m_dPopMode) {
    case 3:
        runAction(engine::EaseBackIn::create(grow));
        break;
    case 4:
        runAction(engine::EaseBackOut::create(grow));
        break;
    case 5: {
        engine::log("EASE_BACKINOUT");
        engine::CallFunc* finished = engine::CallFunc::create([this] {
            engine::log("dialog: popped up, its buttons in place");
            popUpFinished();
        });
        runAction(engine::Sequence::create(engine::EaseBackInOut::create(grow), finished));
        break;
    }
    default:
        break;
    }
}

engine::MenuItemSprite* BaseDialog::addButton(engine::Menu* menu, const char* normal, const char* selected,
                                              const engine::Vec2& position, float scale, const engine::MenuCallback& handler)
{
    engine::Sprite* normalImage = engine::Sprite::createWithSpriteFrameName(normal);
    engine::Sprite* selectedImage = engine::Sprite::createWithSpriteFrameName(selected);
    engine::MenuItemSprite* item =
        normalImage ? engine::MenuItemSprite::create(normalImage, selectedImage, handler) : nullptr;
    if (!item) {
        engine::log("BaseDialog: no button \"%s\"", normal);
        return nullptr;
    }
    item->setPosition(position);
    item->setScale(scale);
    menu->addChild(item);
    return item;
}

void BaseDialog::addBackground(const char* name)
{
    if (engine::Sprite* background = engine::Sprite::createWithSpriteFrameName(name)) {
        background->setPosition(0.0f, 0.0f);
        addChild(background, -1);
    }
}

void BaseDialog::fadeTo(engine::Scene* scene)
{
    engine::TransitionFade* fade = scene ? engine::TransitionFade::create(kFadeSeconds, scene) : nullptr;
    if (!fade) {
        engine::log("BaseDialog: no scene to go to");
        return;
    }
    engine::Director::getInstance()->replaceScene(fade);
}

void BaseDialog::leaveToLevelSelection()
{
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->stopBackgroundMusic();
    if (!playTestFile().empty()) {
        // Back to the editor the play-test was started from, as it was left.
        engine::Director::getInstance()->popScene();
        return;
    }
    // The menu music loops as it does from the title; played once, the menus fell silent after one round.
    audio->playBackgroundMusic("music/Music_Back.mp3", true);
    if (!g_bAllowedMusic) audio->pauseBackgroundMusic();
    fadeTo(LevelLayer::scene());
}

void BaseDialog::restartLevel()
{
    const std::string test = playTestFile();
    fadeTo(test.empty() ? GameLayer::scene() : GameLayer::playTestScene(test));
}

bool BaseDialog::isLastLevelOfGame()
{
    XmlManager* xml = shareXmlManager();
    const structStory* story = currentStory(xml);
    return story && xml->m_dCurLevel >= story->m_dLevelNum &&
           xml->m_dCurStory >= static_cast<int>(xml->m_vecStory.size());
}

bool BaseDialog::isNextLevelOpen()
{
    XmlManager* xml = shareXmlManager();
    // The stories held in memory may predate the wins of this run.
    if (!xml->SetStoryInfo()) engine::log("Load Story Error!");
    const structStory* story = currentStory(xml);
    return story && (xml->m_dCurLevel >= story->m_dLevelNum || xml->m_dCurLevel <= story->m_dPassedNum);
}

void BaseDialog::startNextLevel()
{
    // A play-test has no next level: it ends where it began.
    if (!playTestFile().empty()) {
        leaveToLevelSelection();
        return;
    }
    XmlManager* xml = shareXmlManager();
    const structStory* story = currentStory(xml);
    if (!story) {
        // Without the story list the level count is unknown; moving on could name a level that does not exist.
        engine::log("next level: no story %d, the level starts again", xml->m_dCurStory);
    } else if (xml->m_dCurLevel >= story->m_dLevelNum) {
        if (xml->m_dCurStory < static_cast<int>(xml->m_vecStory.size())) {
            xml->m_dCurStory += 1;
            xml->m_dCurLevel = 1;
            xml->openTheStory();
            xml->SetStoryInfo();
        } else {
            engine::log("next level: story %d level %d is the last, it starts again", xml->m_dCurStory,
                        xml->m_dCurLevel);
        }
    } else {
        xml->m_dCurLevel += 1;
    }
    fadeTo(GameLayer::scene());
}
