/*
 * Fills an IUserPrompt::Box, marks it as a sheet over the given parent and hands it to the shared
 * UserPrompt instance. One function turns the answer into a bool, the other drops it. Neither
 * keeps any state.
 */
#include "gradebook/sheetprompt.h"

#include <QCoreApplication>

bool SheetPrompt::askYesNo(QWidget *parent, const QString &title, const QString &text)
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Question;
    box.title = title;
    box.text = text;
    box.buttons = {{QCoreApplication::translate("SheetPrompt", "Yes"), IUserPrompt::AcceptRole, IUserPrompt::Yes},
                   {QCoreApplication::translate("SheetPrompt", "No"), IUserPrompt::RejectRole, IUserPrompt::No}};
    // Enter picks No, so a removal or deletion needs a deliberate Yes.
    box.defaultButton = IUserPrompt::No;
    box.parent = parent;
    box.sheet = true;
    return UserPrompt::instance()->askBox(box) == IUserPrompt::Yes;
}

void SheetPrompt::tell(QWidget *parent, IUserPrompt::Icon icon, const QString &title, const QString &text,
                       const QString &informativeText)
{
    IUserPrompt::Box box;
    box.icon = icon;
    box.title = title;
    box.text = text;
    box.informativeText = informativeText;
    box.parent = parent;
    box.sheet = true;
    UserPrompt::instance()->askBox(box);
}
