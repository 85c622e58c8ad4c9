#pragma once

#include "foundation/iuserprompt.h"
#include "records/clssession.h"

#include <QCoreApplication>

// The one box of the review window and its dialogs when a record was not
// written; path names the record. A damaged record is named as such: no
// free space would let it be edited. notChanged is the session's editError()
// when it says why (the file lacked what was to be changed, the record is
// gone, another program keeps changing it).
inline void showWriteFailed(QWidget *parent, const QString &path, const QString &notChanged = QString())
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Critical;
    if (!notChanged.isEmpty()) {
        box.title = QCoreApplication::translate("SessionViewWindow", "Session record not changed");
        box.text = notChanged;
    } else if (clsSession::isDamagedRecord(path)) {
        box.title = QCoreApplication::translate("SessionViewWindow", "Damaged session record");
        box.text = QCoreApplication::translate("SessionViewWindow",
                                               "The session record cannot be edited because it is damaged.");
    } else {
        box.title = QCoreApplication::translate("SessionViewWindow", "Error writing to disk");
        box.text = box.title;
    }
    box.informativeText = path;
    box.parent = parent;
    box.sheet = true;
    UserPrompt::instance()->askBox(box);
}
