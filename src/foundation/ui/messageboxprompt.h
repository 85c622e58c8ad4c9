#pragma once

#include "foundation/iuserprompt.h"

// The real prompt: a modal QMessageBox without parent.
class MessageBoxPrompt : public IUserPrompt
{
public:
    int ask(Icon icon, const QString &title, const QString &text, int buttons,
            int defaultButton) override;
    // The box with its own buttons, the parent and the sheet flag it names.
    int askBox(const Box &box) override;
};
