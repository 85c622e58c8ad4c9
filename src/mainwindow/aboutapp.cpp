#include "mainwindow/aboutapp.h"

#include "foundation/tallyvoxvariables.h"
#include "platform/platforminfo.h"
#include "ui_aboutapp.h"

#include <QEvent>
#include <QSvgWidget>

AboutApp::AboutApp(TallyvoxVariables *variables, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_AboutApp)
    , variables(variables)
{
    Q_INIT_RESOURCE(mainwindow);
    logo = new QSvgWidget(QStringLiteral(":/Styles/startScreen/tallyvox_logo_about.svg"), this);
    ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (variables)
        setWindowTitle(variables->appTitle);
    logo->setFixedSize(161, 32);
    logo->move(62, 22);
    logo->raise();
    ui->topFrame->setStyleSheet(QStringLiteral("QFrame { border: none; background-color: #F7F7F7; }"));
    retranslate();
    ui->copyrightLabel->setStyleSheet(QStringLiteral("QLabel {color: #666666;}"));
    ui->copyrightLabel->adjustSize();
    setFixedSize(size());
}

AboutApp::~AboutApp()
{
    delete ui;
}

QString AboutApp::aboutText() const
{
    return ui->tallyvoxText->text();
}

QString AboutApp::webSiteText() const
{
    return ui->webSiteLabel->text();
}

void AboutApp::retranslate()
{
    if (!variables)
        return;
    ui->tallyvoxText->setText(tr("%1 for %2\nVersion %3, Build %4")
                                  .arg(variables->appTitle)
                                  .arg(PlatformInfo::systemName())
                                  .arg(variables->aboutVersion)
                                  .arg(variables->buildNumber));
    ui->tallyvoxText->adjustSize();
    ui->webSiteLabel->setText(tr("<a href='%1'>%2</a>").arg(variables->siteUrl).arg(variables->siteHost));
    ui->webSiteLabel->adjustSize();
}

void AboutApp::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retranslate();
    }
    QWidget::changeEvent(event);
}
