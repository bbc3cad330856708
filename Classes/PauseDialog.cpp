#include "PauseDialog.h"

#include "FailureDialog.h"
#include "GameLayer.h"
#include "VictoryDialog.h"

#include "engine/Log.h"
#include "engine/Menu.h"

PauseDialog* PauseDialog::create(short mode)
{
    PauseDialog* dialog = new PauseDialog(mode);
    return engine::autoreleasedOrNull(dialog, dialog->init());
}

PauseDialog::PauseDialog(short mode) { m_dPopMode = mode; }

PauseDialog::~PauseDialog() = default;

bool PauseDialog::init()
{
    if (!BaseDialog::init()) return false;
    addBackground("pause_bg.png");

    engine::Menu* menu = engine::Menu::create();
    if (!menu) return false;
    menu->setPosition(0.0f, 0.0f);
    addButton(menu, "return_room_normal.png", "return_room_select.png", engine::Vec2(-110.0f, -20.0f), 0.85f,
              &FailureDialog::returnRoomClicked);
    addButton(menu, "agame_normal.png", "again_select.png", engine::Vec2(0.0f, -20.0f), 0.85f,
              &VictoryDialog::againClicked);
    // Keys land on "continue": a second press of the key that paused must not leave the level.
    m_pResumeItem = addButton(menu, "dlg_pause_normal.png", "dlg_pause_select.png", engine::Vec2(110.0f, -20.0f),
                              1.0f, [this](engine::Ref* sender) { pauseCallBack(sender); });
    if (m_pResumeItem) m_pResumeItem->setFocusDefault(true);
    addChild(menu);
    return true;
}

void PauseDialog::onEnter() { BaseDialog::onEnter(); }

void PauseDialog::pauseCallBack(engine::Ref* sender)
{
    if (GameLayer* layer = dynamic_cast<GameLayer*>(getParent())) {
        // Resuming removes this dialog from the layer; keep it alive until the toggle has returned.
        engine::RefPtr<PauseDialog> keep(this);
        layer->pauseCallBack(sender);
    } else {
        engine::log("PauseDialog: not on a level, nothing to resume");
    }
}
