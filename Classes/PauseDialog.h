#pragma once

#include "BaseDialog.h"

// The dialog over a paused level: back, again, and continue (which resumes through the level's own pause
// toggle, so the level removes the dialog).
class PauseDialog : public BaseDialog {
public:
    static PauseDialog* create(short mode);

    ~PauseDialog() override;
    // Builds the background, the buttons and the rest of the content; false only when the node cannot be used.
    bool init() override;
    void onEnter() override;

    // The continue button: the pause toggle of the GameLayer the dialog sits on.
    void pauseCallBack(engine::Ref* sender);
    // The continue button itself (a child of the dialog's menu), or null without its pictures.
    engine::MenuItem* getResumeItem() const { return m_pResumeItem; }

protected:
    explicit PauseDialog(short mode);

private:
    engine::MenuItem* m_pResumeItem = nullptr;
};
