#pragma once

#include "foundation/iuserprompt.h"

#include <QCoreApplication>

// The one box of the review window and its dialogs when a record was not
// written; path names the record.
inline void showWriteFailed(QWidget *parent, const QString &path)
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Critical;
    box.title = QCoreApplication::translate("SessionViewWindow", "Error writing to disk");
    box.text = box.title;
    box.informativeText = path;
    box.parent = parent;
    box.sheet = true;
    UserPrompt::instance()->askBox(box);
}
