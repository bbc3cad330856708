#pragma once

#include "BaseDialog.h"

// The dialog of a lost level: back or again, under a title that drops in from above.
class FailureDialog : public BaseDialog {
public:
    static FailureDialog* create(short mode);

    ~FailureDialog() override;
    // Builds the background, the buttons and the rest of the content; false only when the node cannot be used.
    bool init() override;
    void onEnter() override;

    // Button handlers; they do not use the dialog, so the pause dialog shares them.
    static void returnRoomClicked(engine::Ref* sender);
    static void againClicked(engine::Ref* sender);

protected:
    explicit FailureDialog(short mode);
};
