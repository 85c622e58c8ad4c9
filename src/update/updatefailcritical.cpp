/*
 * Builds the dialog for a failed restore from the shared form, adding its texts and two buttons.
 * Both buttons end the dialog through their roles, and the manual one also opens the site in the
 * browser. The variables may be null, which leaves title and address empty.
 */
#include "update/updatefailcritical.h"

#include "foundation/tallyvoxvariables.h"
#include "update/updatefailform.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QUrl>

UpdateFailCritical::UpdateFailCritical(TallyvoxVariables *variables, QWidget *parent, const QString &reason)
    : QDialog(parent)
    , m_variables(variables)
{
    auto *tryAgain = new QPushButton(tr("Try restore again"), this);
    auto *manual = new QPushButton(tr("Download Manually"), this);
    setObjectName(QStringLiteral("UpdateFailCritical"));
    setWindowTitle(tr("Restore error"));
    const QString title = variables ? variables->appTitle : QString();
    const QString link = QStringLiteral("<a href='%1'>%2</a>")
                             .arg(variables ? variables->siteUrl : QString(), variables ? variables->siteHost : QString());
    // Both places are filled in one pass, so a percent sign in the title or the link is not taken
    // for another place marker.
    const QString choices =
        tr("You can choose to try restore again or quit and manually download %1 from %2.").arg(title, link);
    // The reason is plain text inside a rich-text label.
    const UpdateFailForm::Parts form = UpdateFailForm::build(
        this, "label_failBold", tr("An error occurred while restoring %1 to a previous version.").arg(title),
        "label_fail", reason.isEmpty() ? choices : reason.toHtmlEscaped() + QStringLiteral("<br><br>") + choices);
    form.bold->setWordWrap(true);
    form.text->setTextFormat(Qt::RichText);
    form.buttons->addButton(tryAgain, QDialogButtonBox::AcceptRole);
    form.buttons->addButton(manual, QDialogButtonBox::RejectRole);
    connect(manual, &QPushButton::clicked, this, &UpdateFailCritical::openTallyvoxSlot);
    // A reason adds its lines: the height grows with them.
    setFixedSize(width(), qMax(height(), layout()->totalHeightForWidth(width())));
}

QString UpdateFailCritical::manualDownloadUrl() const
{
    return m_variables ? m_variables->siteUrl : QString();
}

void UpdateFailCritical::openTallyvoxSlot()
{
    QDesktopServices::openUrl(QUrl(manualDownloadUrl()));
}
