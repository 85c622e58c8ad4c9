#include "mainwindow/aboutapp.h"

#include "foundation/tallyvoxvariables.h"
#include "platform/platforminfo.h"
#include "platform/xdglinkopener.h"
#include "ui_aboutapp.h"

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QSvgWidget>

#include <algorithm>

namespace {
// The room kept between a text and the window's edge.
const int kEdge = 8;
// Where the form puts the rights notice.
const int kNoticeTop = 160;
} // namespace

// The address on a line of its own: inside a sentence the box wrapped it.
const char *const AboutApp::NoBrowser = QT_TRANSLATE_NOOP(
    "AboutApp", "No web browser could be opened for this address:\n%1\nPlease open it in a browser yourself.");

AboutApp::AboutApp(TallyvoxVariables *variables, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_AboutApp)
    , linkOpener(new XdgLinkOpener(this))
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
    fitNotice();
    ui->simulatedBaseLabel->setVisible(variables && variables->simulatedBase);
    // The link is opened here, so that a desktop without a browser is told.
    ui->webSiteLabel->setOpenExternalLinks(false);
    connect(ui->webSiteLabel, &QLabel::linkActivated, this, &AboutApp::openLink);
    connect(linkOpener, &XdgLinkOpener::failed, this, [this](const QUrl &url, const QString &reason) {
        qWarning().noquote() << QStringLiteral("AboutApp: %1 not opened: %2").arg(url.toString(), reason);
        linkFailed(url);
    });
    connect(ui->closeButton, &QPushButton::clicked, this, &QWidget::close);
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
    setWindowTitle(variables->appTitle);
    ui->tallyvoxText->setText(tr("%1 for %2\nVersion %3, Build %4")
                                  .arg(variables->appTitle)
                                  .arg(PlatformInfo::systemName())
                                  .arg(variables->aboutVersion)
                                  .arg(variables->buildNumber));
    ui->tallyvoxText->adjustSize();
    ui->webSiteLabel->setText(tr("<a href='%1'>%2</a>").arg(variables->siteUrl).arg(variables->siteHost));
    ui->webSiteLabel->adjustSize();
    // The note lines up with the texts above it; a longer language moves it
    // left rather than lose its last words at the window's edge.
    QLabel *note = ui->simulatedBaseLabel;
    note->adjustSize();
    const int right = width() - kEdge;
    note->move(std::max(kEdge, std::min(ui->tallyvoxText->x(), right - note->width())), note->y());
    note->resize(std::min(note->width(), right - note->x()), note->height());
}

void AboutApp::fitNotice()
{
    // The notice ends before the Close button beside it; a longer language
    // takes two lines there, centred on the button, rather than lose words.
    QLabel *notice = ui->copyrightLabel;
    const QRect close = ui->closeButton->geometry();
    const int room = close.x() - kEdge - notice->x();
    notice->setWordWrap(false);
    notice->move(notice->x(), kNoticeTop);
    notice->adjustSize();
    if (notice->width() > room) {
        notice->setWordWrap(true);
        notice->resize(room, notice->heightForWidth(room));
        notice->move(notice->x(), close.center().y() - notice->height() / 2);
    }
}

void AboutApp::showOver(QWidget *window)
{
    QRect area;
    if (window && window->isVisible())
        area = window->frameGeometry();
    else if (QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(area.center());
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

void AboutApp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutApp::openLink(const QString &link)
{
    linkOpener->open(QUrl(link));
}

void AboutApp::linkFailed(const QUrl &url)
{
    if (!noBrowserBox) {
        noBrowserBox = new QMessageBox(QMessageBox::Information, windowTitle(), QString(), QMessageBox::Ok, this);
        // The address can be copied from the box.
        noBrowserBox->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    noBrowserBox->setText(tr(NoBrowser).arg(url.toString()));
    noBrowserBox->open();
}

void AboutApp::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retranslate();
        fitNotice();
        ui->simulatedBaseLabel->setVisible(variables && variables->simulatedBase);
    }
    QWidget::changeEvent(event);
}
