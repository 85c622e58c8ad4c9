/*
 * Shows a modal QMessageBox and returns the result of its exec().
 */
#include "app/messageboxprompt.h"

#include <QMessageBox>

int MessageBoxPrompt::ask(Icon icon, const QString &title, const QString &text, int buttons,
                          int defaultButton)
{
    // The casts need icon and button values numerically equal to QMessageBox's.
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), title, text,
                    static_cast<QMessageBox::StandardButtons>(buttons));
    if (defaultButton != NoButton)
        box.setDefaultButton(static_cast<QMessageBox::StandardButton>(defaultButton));
    return box.exec();
}
