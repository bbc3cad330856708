#pragma once

#include "engine/Geometry.h"
#include "engine/Layer.h"

class MyMenu;

namespace engine {
class MenuItemToggle;
class Node;
class Ref;
class Scene;
class Sprite;
}

// The title screen: the game's name and its animals over rising bubbles, with start, music, sound effects,
// information and a side button that hands over to the platform's exit. The first visit of a run plays the
// intro (a tap skips it); later visits show the final layout at once.
class StartLayer : public engine::Layer {
public:
    // Tags of the intro pieces, in the order they appear.
    static constexpr int kBirdTag = 1212;
    static constexpr int kDolphinTag = 1213;
    static constexpr int kRabbitTag = 1214;
    static constexpr int kPigTag = 1215;
    static constexpr int kNameTag = 1216;
    static constexpr int kMarkTag = 1217;
    // Tags of the information panel and the picture behind it, and their z-order: above the rising bubbles.
    static constexpr int kInfoTag = 1001;
    static constexpr int kInfoBackgroundTag = 1002;
    static constexpr int kInfoZOrder = 6;

    static engine::Scene* scene();
    static StartLayer* create();

    bool init() override;
    void onEnter() override;
    // The start button works only from here on.
    void onEnterTransitionDidFinish() override;
    // Registered with priority 9999 without swallowing, so buttons see the tap first and still get it.
    bool onTouchBegan(engine::Touch* touch) override;
    // A tap (less than 21 points of travel) during the intro skips it.
    void onTouchEnded(engine::Touch* touch) override;
    // Hands over to the platform's exit, also while the information panel is open; not while the screen
    // changes.
    void onKeyBack() override;
    void onKeyMenu() override;
    // M and S press the music and sound buttons, so their pictures follow; nothing while the panel is open.
    bool onInput(const engine::InputEvent& event) override;

    void menuStartCallback(engine::Ref* sender);
    void menuMusicCallback(engine::Ref* sender);
    void menuVoiceCallback(engine::Ref* sender);
    void menuLogoCallback(engine::Ref* sender);
    void menuCloseCallback(engine::Ref* sender);
    void menuMoreGameCallback(engine::Ref* sender);

    // Drives the intro: the end of one piece's entrance brings on the next.
    void actionFinished(engine::Node* node);
    // Puts the piece now entering and every later one in its final layout and starts the idle animations.
    void StopCurrentAction();

    // True until the title screen has been shown once in this run.
    static bool isFirstIn;

    int m_dCurActionTag;
    engine::Vec2 m_ptTouchBegan;
    bool m_bInfoOpen;
    MyMenu* m_pMainMenu;
    engine::MenuItemToggle* m_pMusicToggle;
    engine::MenuItemToggle* m_pVoiceToggle;

protected:
    StartLayer();
    ~StartLayer() override;

private:
    void initData();
    void initAnimation();
    void initMenu();
    engine::Sprite* addPiece(int tag, const char* frame, const engine::Vec2& position, int zOrder);
    void createDolphin();
    void createRabbit();
    void createPig();
    void createName();
    void createMark();
    void startIdleAnimations();
};
