// Every text the start window can show, in English and in Portuguese, has
// room in the window's fixed 372 x 372: nothing cut, nothing outside.
#include "mainwindowfixture.h"

#include "mainwindow/selectlanguage.h"
#include "ui_mainwindow.h"
#include "update/localfirmwarefiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QtTest>

// Each data row gets a window and a chooser of its own from init(), and cleanup() takes them down.
// The tests bring the window into a state and call check(), which lets the layout settle and then
// fails with the list that cramped() returns.
class TestStartWindowTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyTextFits_data();
    void everyTextFits();
    void progressBarMovesNothing_data();
    void progressBarMovesNothing();

private:
    // The widgets that do not get the room their text needs, or lie outside
    // the window.
    QStringList cramped() const;
    void settle() const;
    void check(const QString &what) const;

    // The chooser is built with pointers into the rig, so the rig is made first and must outlive
    // it. Members are destroyed in reverse order, so the order of declaration counts too.
    std::unique_ptr<MainWindowRig> rig;
    std::unique_ptr<SelectLanguage> chooser;
    // Taken anew from rig->window in each init(); not to be used once cleanup() has reset the rig.
    Ui_MainWindow *ui = nullptr;
};

// Runs once, ahead of the first init(), so each window is built with this font, on which all the
// measured text sizes depend.
void TestStartWindowTexts::initTestCase()
{
    // The font an X11 desktop without settings gives the application; the
    // offscreen platform's own default is a larger one.
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
}

void TestStartWindowTexts::init()
{
    rig.reset(new MainWindowRig);
    chooser.reset(new SelectLanguage(qApp, rig->store.get(), rig->settings.get(), &rig->variables, nullptr));
    ui = rig->window->form();
}

void TestStartWindowTexts::cleanup()
{
    rig->settings->setLanguage(QString());
    chooser->setupLocaleFromSettings();
    // The default locale belongs to the whole process: it outlives the rig and would carry over
    // into the next row.
    QLocale::setDefault(QLocale::c());
    chooser.reset();
    rig.reset();
}

void TestStartWindowTexts::settle() const
{
    // Order matters: a language change can replace texts and with them the size hints, so it is
    // delivered before the layout is computed. Layout requests still queued are then sent at once,
    // without waiting for the event loop, so that the sizes read next are final.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    rig->window->centralWidget()->layout()->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QStringList TestStartWindowTexts::cramped() const
{
    QStringList found;
    const QRect window(QPoint(0, 0), rig->window->size());
    QList<QWidget *> widgets;
    for (QLabel *label : rig->window->centralWidget()->findChildren<QLabel *>())
        widgets << label;
    for (QAbstractButton *button : rig->window->centralWidget()->findChildren<QAbstractButton *>())
        widgets << button;
    for (QWidget *widget : widgets) {
        // Asks whether the widget would show if the window did, so rows that are hidden at the
        // moment are not measured.
        if (!widget->isVisibleTo(rig->window.get()))
            continue;
        const auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->text().isEmpty())
            continue;
        QSize needed = widget->sizeHint();
        // The size hint of a wrapping label is only one possible shape. Width 0 switches the width
        // test off, and the height is the one needed at the width the label really has: if its
        // text takes 45 px at 200 px wide, a label of 200x30 is reported as needing 0x45.
        if (label && label->wordWrap())
            needed = QSize(0, label->heightForWidth(label->width()));
        const QRect place(widget->mapTo(rig->window.get(), QPoint(0, 0)), widget->size());
        const QString text = label ? label->text() : static_cast<QAbstractButton *>(widget)->text();
        // Both rectangles are in window coordinates. In a window 372 wide, a widget at x 300 may
        // be 72 wide (columns 300 to 371); at 73 it lies outside.
        if (needed.width() > widget->width() || needed.height() > widget->height() || !window.contains(place))
            found << QStringLiteral("%1 \"%2\": needs %3x%4, has %5x%6 at %7,%8")
                         .arg(widget->objectName(), text)
                         .arg(needed.width())
                         .arg(needed.height())
                         .arg(widget->width())
                         .arg(widget->height())
                         .arg(place.x())
                         .arg(place.y());
    }
    return found;
}

void TestStartWindowTexts::check(const QString &what) const
{
    settle();
    const QStringList found = cramped();
    // QFAIL returns from check() only, so the calling test goes on to its next text and one run
    // can report several.
    if (!found.isEmpty())
        QFAIL(qPrintable(what + QStringLiteral(":\n  ") + found.join(QStringLiteral("\n  "))));
}

void TestStartWindowTexts::everyTextFits_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("Portuguese") << "Portuguese";
}

void TestStartWindowTexts::everyTextFits()
{
    QFETCH(QString, language);
    rig->settings->setLanguage(language);
    chooser->setupLocaleFromSettings();
    rig->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));
    // A window that grew with its contents would give any text its room, and the checks below
    // would prove nothing.
    QCOMPARE(rig->window->size(), QSize(372, 372));

    // The widest figures the lines can hold, and both fixed-frequency rows.
    rig->controller->remoteBaseConnected();
    rig->window->setScanStatus(MainWindow::ScanStandby);
    rig->window->usbBaseFirmwareVersionReceived(10, 10);
    rig->window->usbBaseCurrentFrequencyReceived(0x24, 0x44);
    rig->window->usbBaseFixedFrequencyReceived(0xDD);

    for (int status : {1, 2, 3, 4, 5, 8, 9, 10, 11}) {
        rig->window->updateBaseStatus(MainWindow::ScanningStatus(status));
        check(QStringLiteral("status %1").arg(status));
    }
    // Writes the label directly, so the window need not be brought into the state that leads to
    // each text. The constants are source texts, looked up in the "MainWindow" context.
    const auto shown = [this](const char *text) {
        ui->baseStatus->setText(QCoreApplication::translate("MainWindow", text));
    };
    for (const char *text : {FirmwarePanel::UpdatingBaseFirmware, FirmwarePanel::BaseFirmwareUpdateComplete,
                             FirmwarePanel::BaseFirmwareUpdateFailed, MainWindow::CheckingForUpdate,
                             LocalFirmwareFiles::SameAsInstalled, LocalFirmwareFiles::OlderThanInstalled,
                             LocalFirmwareFiles::NewerThanInstalled}) {
        shown(text);
        check(QString::fromUtf8(text));
    }
    // Translated first and filled in afterwards, since the lookup needs the source text with its
    // place marker still in it.
    ui->baseStatus->setText(
        QCoreApplication::translate("MainWindow", LocalFirmwareFiles::OlderThanMinimum).arg(QStringLiteral("10.10")));
    check(QStringLiteral("below the minimum"));
    // The debug view of the firmware writing adds its two rows.
    ui->labelBurnFlash->setText(QStringLiteral("Updating Tallyvox base main firmware"));
    // Both rows have to be shown explicitly, as cramped() passes over hidden widgets; they are
    // hidden again before the last check.
    ui->labelBurnFlash->show();
    ui->progressBar->show();
    shown(FirmwarePanel::UpdatingBaseFirmware);
    check(QStringLiteral("debug view"));
    ui->labelBurnFlash->hide();
    ui->progressBar->hide();

    rig->window->setScanStatus(MainWindow::StatusBaseNotFound);
    check(QStringLiteral("no base"));
}

void TestStartWindowTexts::progressBarMovesNothing_data()
{
    everyTextFits_data();
}

// A firmware write shows the progress bar in the room kept below the
// frequency controls: nothing above it moves.
void TestStartWindowTexts::progressBarMovesNothing()
{
    QFETCH(QString, language);
    rig->settings->setLanguage(language);
    chooser->setupLocaleFromSettings();
    rig->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));
    rig->controller->remoteBaseConnected();
    rig->window->setScanStatus(MainWindow::ScanStandby);
    rig->window->usbBaseFirmwareVersionReceived(4, 2);
    rig->window->usbBaseCurrentFrequencyReceived(0x21, 0x41);
    rig->window->updateBaseStatus(MainWindow::StatusUpdateAvailable);
    // Without this, layout work still pending from the calls above could pass for movement caused
    // by the progress bar.
    settle();
    const QList<QWidget *> above{ui->firmwareVersion, ui->baseStatus, ui->baseFrequency, ui->enableFixedFreq,
                                 ui->freqGroupBox, ui->checkForUpdate, ui->updateFirmware};
    // Name, position and size go into one string per widget, so a failed comparison of the lists
    // tells which widget moved and where to.
    const auto places = [this, &above] {
        QStringList found;
        for (QWidget *widget : above) {
            const QRect place(widget->mapTo(rig->window.get(), QPoint(0, 0)), widget->size());
            found << QStringLiteral("%1 %2,%3 %4x%5")
                         .arg(widget->objectName())
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height());
        }
        return found;
    };
    const QStringList before = places();
    // Called by name through the meta-object; invokeMethod returns false when no such method
    // exists, so a renamed one fails here instead of being passed over.
    QVERIFY(QMetaObject::invokeMethod(rig->window->getFirmwarePanel(), "writingStarted"));
    settle();
    QVERIFY(ui->progressBar->isVisible());
    QCOMPARE(places(), before);
    check(QStringLiteral("writing"));
    QVERIFY(QMetaObject::invokeMethod(rig->window->getFirmwarePanel(), "writingFinished", Q_ARG(int, 0)));
    settle();
    QVERIFY(ui->progressBar->isHidden());
    // The way back counts as well: hiding the bar must not let the layout close up or spread out.
    QCOMPARE(places(), before);
}

QTEST_MAIN(TestStartWindowTexts)
#include "tst_startwindowtexts.moc"
