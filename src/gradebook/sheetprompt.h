#pragma once

#include "foundation/iuserprompt.h"

#include <QString>

class QWidget;

// The gradebook dialogs' message boxes: modal, over their dialog as a sheet.
namespace SheetPrompt {
// A Question box with "Yes" (accept) and "No" (reject); true on "Yes".
bool askYesNo(QWidget *parent, const QString &title, const QString &text);
// A box with the default OK button.
void tell(QWidget *parent, IUserPrompt::Icon icon, const QString &title, const QString &text,
          const QString &informativeText = QString());
} // namespace SheetPrompt
