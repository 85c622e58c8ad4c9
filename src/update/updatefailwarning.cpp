#include "update/updatefailwarning.h"

#include "mainwindow/tallyvoxvariables.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

UpdateFailWarning::UpdateFailWarning(TallyvoxVariables *variables, QWidget *parent)
    : QDialog(parent)
    , m_variables(variables)
{
    auto *tryAgain = new QPushButton(tr("Try Again"), this);
    auto *manual = new QPushButton(tr("Download Manually"), this);
    setObjectName(QStringLiteral("UpdateFailWarning"));
    setFixedSize(400, 200);
    setWindowTitle(tr("Update error"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *bold = new QLabel(tr("An error occurred during the update process."), this);
    bold->setObjectName(QStringLiteral("label_warnBold"));
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    auto *text = new QLabel(tr("You can choose to try again to update, cancel updating, or quit and download %1 manually.")
                                .arg(variables ? variables->appTitle : QString()),
                            this);
    text->setObjectName(QStringLiteral("label_warn"));
    text->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->addButton(tryAgain, QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    buttons->addButton(manual, QDialogButtonBox::RejectRole);
    layout->addWidget(bold);
    layout->addWidget(text);
    layout->addStretch();
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(manual, &QPushButton::clicked, this, &UpdateFailWarning::openTallyvoxSlot);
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
