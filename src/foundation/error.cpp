/*
 * Builds the whole message as HTML, then shows it through UserPrompt with Ok as its single button,
 * so the answer carries nothing and is dropped. The closing flag changes the final advice and
 * nothing else.
 */
#include "foundation/error.h"

#include "foundation/iuserprompt.h"

void Error::critical(QWidget *parent, const QString &title, const QString &text, const QString &folder,
                     bool closing)
{
    Q_UNUSED(parent)
    UserPrompt::critical(title,
                         QStringLiteral("<b>") + title + QStringLiteral("</b><br />")
                             + informativeText(text, folder, closing),
                         IUserPrompt::Ok, IUserPrompt::Ok);
}

QString Error::informativeText(const QString &text, const QString &folder, bool closing)
{
    // Asked of the catalogue each time: the box may come before the
    // language is applied to anything else.
    const QString advice =
        closing ? tr("Please change your tallyvox folder location or check with your system administrator.<br />"
                     "Tallyvox must now close.")
                : tr("Please change your tallyvox folder location or check with your system administrator.");
    // The folder is escaped because the box shows HTML: a "&" or "<" in a path would otherwise be
    // read as markup. It fills its own "%1" first and then goes in as one argument of the single
    // pass.
    return QStringLiteral("<div><small>%1</small></div><div><small>%2<ul><li>%3</li><li>%4</li></ul></small></div>"
                          "<div>%5</div><br /><div><small>%6</small></div>")
        .arg(text, tr("Chances are that:"), tr("you do not have permission to write to the disk,"),
             tr("or the disk is full."), tr("Course folder: %1").arg(folder.toHtmlEscaped()), advice);
}
