#include "update/updatefailwarning.h"

#include "foundation/tallyvoxvariables.h"
#include "update/updatefailform.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QUrl>

UpdateFailWarning::UpdateFailWarning(TallyvoxVariables *variables, QWidget *parent, const QString &reason)
    : QDialog(parent)
    , m_variables(variables)
{
    auto *tryAgain = new QPushButton(tr("Try Again"), this);
    auto *manual = new QPushButton(tr("Download Manually"), this);
    setObjectName(QStringLiteral("UpdateFailWarning"));
    setWindowTitle(tr("Update error"));
    const QString choices = tr("You can choose to try again to update, cancel updating, or quit and download %1 "
                               "manually.")
                                .arg(variables ? variables->appTitle : QString());
    const UpdateFailForm::Parts form =
        UpdateFailForm::build(this, "label_warnBold", tr("An error occurred during the update process."), "label_warn",
                              reason.isEmpty() ? choices : reason + QStringLiteral("\n\n") + choices);
    form.buttons->addButton(tryAgain, QDialogButtonBox::AcceptRole);
    form.buttons->addButton(QDialogButtonBox::Cancel);
    form.buttons->addButton(manual, QDialogButtonBox::RejectRole);
    connect(manual, &QPushButton::clicked, this, &UpdateFailWarning::openTallyvoxSlot);
    // The form's 400 px hold the English heading on one line; another
    // language's may take two, and a reason adds its lines: the height grows
    // with them.
    form.bold->setWordWrap(true);
    setFixedSize(width(), qMax(height(), layout()->totalHeightForWidth(width())));
}

QString UpdateFailWarning::manualDownloadUrl() const
{
    // The dialog's own address: a translated site link must not move it.
    return QStringLiteral("http://www.tallyvox.com");
}

void UpdateFailWarning::openTallyvoxSlot()
{
    QDesktopServices::openUrl(QUrl(manualDownloadUrl()));
}
