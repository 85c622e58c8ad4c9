/*
 * Shows a prompt as a modal QMessageBox and returns the number of the chosen button. Icons,
 * standard buttons and roles are cast straight across, so the prompt's enums must keep
 * QMessageBox's numbers.
 */
#include "foundation/ui/messageboxprompt.h"

#include <QAbstractButton>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>

int MessageBoxPrompt::ask(Icon icon, const QString &title, const QString &text, int buttons,
                          int defaultButton)
{
    QMessageBox box(static_cast<QMessageBox::Icon>(icon), title, text,
                    static_cast<QMessageBox::StandardButtons>(buttons));
    if (defaultButton != NoButton)
        box.setDefaultButton(static_cast<QMessageBox::StandardButton>(defaultButton));
    return box.exec();
}

int MessageBoxPrompt::askBox(const Box &box)
{
    QMessageBox message(static_cast<QMessageBox::Icon>(box.icon), box.title, box.text,
                        QMessageBox::NoButton, box.parent);
    if (box.sheet)
        message.setWindowFlags(message.windowFlags() | Qt::Sheet);
    message.setInformativeText(box.informativeText);
    QHash<QAbstractButton *, int> values;
    for (const BoxButton &button : box.buttons) {
        QPushButton *added = message.addButton(button.text,
                                               static_cast<QMessageBox::ButtonRole>(button.role));
        values.insert(added, button.value);
        if (button.value == box.defaultButton)
            message.setDefaultButton(added);
    }
    // A box that names no buttons gets Ok, entered in the map too, so that the click is answered
    // as Ok and not as NoButton.
    if (box.buttons.isEmpty())
        values.insert(message.addButton(QMessageBox::Ok), Ok);
    message.exec();
    // For buttons added with a role exec() returns no usable value, hence the lookup by pointer; a
    // button not in the map, or none, gives NoButton.
    return values.value(message.clickedButton(), NoButton);
}
