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
    if (!closing)
        return QStringLiteral("<div><small>%1</small></div><div><small>Chances are that:<ul><li>you do not have "
                              "permission to write to the disk,</li><li>or the disk is full.</li></ul></small></div>"
                              "<div>Course folder: %2</div><br /><div><small>Please change your tallyvox folder "
                              "location or check with your system administrator.</small></div>")
            .arg(text, folder);
    return QStringLiteral("<div><small>%1</small></div><div><small>Chances are that:<ul><li>you do not have "
                          "permission to write to the disk,</li><li>or the disk is full.</li></ul></small></div>"
                          "<div>Course folder: %2</div><br /><div><small>Please change your tallyvox folder "
                          "location or check with your system administrator.<br />Tallyvox must now "
                          "close.</small></div>")
        .arg(text, folder);
}
