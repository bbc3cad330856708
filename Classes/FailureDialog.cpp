/*
 * Shows the dialog of a failed level, with a background, a title that drops in and two buttons.
 * create runs the constructor and then init, which builds all the content; after that a click
 * leads either to leaveToLevelSelection or to restartLevel.
 */
#include "FailureDialog.h"

#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

FailureDialog* FailureDialog::create(short mode)
{
    FailureDialog* dialog = new FailureDialog(mode);
    return engine::autoreleasedOrNull(dialog, dialog->init());
}

FailureDialog::FailureDialog(short mode) { m_dPopMode = mode; }

FailureDialog::~FailureDialog() = default;

bool FailureDialog::init()
{
    if (!BaseDialog::init()) return false;
    addBackground("rescue_failure_bg.png");

    engine::Menu* menu = engine::Menu::create();
    // A dialog without its buttons is refused, whereas a missing title image is merely skipped
    // further down.
    if (!menu) return false;
    menu->setPosition(0.0f, 0.0f);
    addButton(menu, "return_room_gray.png", "return_room_select.png", engine::Vec2(-110.0f, -120.0f), 1.0f,
              &FailureDialog::returnRoomClicked);
    if (engine::MenuItemSprite* again = addButton(menu, "again_gray.png", "again_select.png",
                                                  engine::Vec2(110.0f, -120.0f), 1.0f, &FailureDialog::againClicked))
        again->setFocusDefault(true);
    addChild(menu);

    if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("rescue_failure_word.png")) {
        title->setPosition(0.0f, 600.0f);
        // The title drops from y 600 to 150 in 3 seconds, swinging past the end point before it
        // settles.
        title->runAction(engine::EaseElasticOut::create(engine::MoveTo::create(3.0f, engine::Vec2(0.0f, 150.0f))));
        addChild(title, 1);
    }
    return true;
}

void FailureDialog::onEnter() { BaseDialog::onEnter(); }

void FailureDialog::returnRoomClicked(engine::Ref*) { leaveToLevelSelection(); }

void FailureDialog::againClicked(engine::Ref*) { restartLevel(); }
