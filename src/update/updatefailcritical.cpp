#include "update/updatefailcritical.h"

#include "mainwindow/tallyvoxvariables.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

UpdateFailCritical::UpdateFailCritical(TallyvoxVariables *variables, QWidget *parent)
    : QDialog(parent)
    , m_variables(variables)
{
    auto *tryAgain = new QPushButton(tr("Try restore again"), this);
    auto *manual = new QPushButton(tr("Download Manually"), this);
    setObjectName(QStringLiteral("UpdateFailCritical"));
    setFixedSize(400, 200);
    setWindowTitle(tr("Restore error"));
    const QString title = variables ? variables->appTitle : QString();

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto *bold = new QLabel(tr("An error occurred while restoring %1 to a previous version.").arg(title), this);
    bold->setObjectName(QStringLiteral("label_failBold"));
    bold->setWordWrap(true);
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    const QString link = QStringLiteral("<a href='%1'>%2</a>")
                             .arg(variables ? variables->siteUrl : QString(), variables ? variables->siteHost : QString());
    auto *text = new QLabel(tr("You can choose to try restore again or quit and manually download %1 from %2.").arg(title, link),
                            this);
    text->setObjectName(QStringLiteral("label_fail"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowModality(Qt::ApplicationModal);
    auto *buttons = new QDialogButtonBox(Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->addButton(tryAgain, QDialogButtonBox::AcceptRole);
    buttons->addButton(manual, QDialogButtonBox::RejectRole);
    layout->addWidget(bold);
    layout->addWidget(text);
    layout->addStretch();
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(manual, &QPushButton::clicked, this, &UpdateFailCritical::openTallyvoxSlot);
}

QString UpdateFailCritical::manualDownloadUrl() const
{
    return m_variables ? m_variables->siteUrl : QString();
}

void UpdateFailCritical::openTallyvoxSlot()
{
    QDesktopServices::openUrl(QUrl(manualDownloadUrl()));
}
