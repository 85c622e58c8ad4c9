// The start window's Update Firmware end to end: a local update server, the
// simulated base, the panel's texts before, during and after writing, and
// the window's buttons, menus and close held off while firmware is written.
#include "support/testdata.h"
#include "mainwindow/firmwarepanel.h"
#include "update/firmwareresult.h"

#include "firmwarepanelrig.h"

#include "base/simulatedfirmware.h"
#include "update/localfirmwarefiles.h"

#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>

#include <memory>

namespace {

// What the window looked like while the base was being written.
struct DuringWrite
{
    bool writing = false;
    QString status;
    QString style;
    bool waitCursor = false;
    bool updateEnabled = true;
    bool checkEnabled = true;
    bool fixedFrequencyEnabled = true;
    bool menuEnabled = true;
    bool progressVisible = false;
    bool closed = true;
    bool visible = false;
    int clicksThrough = -1;
};

// Looks at the window once, while the writer's thread is at work (its first
// progress report reaches the interface thread before its end does).
void watchWrite(FirmwarePanelRig &rig, DuringWrite &seen)
{
    auto once = std::make_shared<bool>(false);
    QObject::connect(rig.update->writer(), &BaseFirmwareWriter::progress, rig.window.get(), [&rig, &seen, once] {
        if (*once)
            return;
        *once = true;
        seen.writing = rig.update->writer()->isWriting();
        seen.status = rig.ui->baseStatus->text();
        seen.style = rig.ui->baseStatus->styleSheet();
        seen.waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        seen.updateEnabled = rig.ui->updateFirmware->isEnabled();
        seen.checkEnabled = rig.ui->checkForUpdate->isEnabled();
        seen.fixedFrequencyEnabled = rig.ui->enableFixedFreq->isEnabled();
        seen.progressVisible = rig.ui->progressBar->isVisible();
        seen.menuEnabled = false;
        for (QAction *action : rig.ui->menuFile->actions())
            seen.menuEnabled = seen.menuEnabled || action->isEnabled();
        seen.closed = rig.window->close();
        seen.visible = rig.window->isVisible();
        // Even a button that a redraw switched on takes no click.
        QSignalSpy clicked(rig.ui->updateFirmware, &QAbstractButton::clicked);
        rig.ui->updateFirmware->setEnabled(true);
        QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
        seen.clicksThrough = clicked.count();
        rig.ui->updateFirmware->setEnabled(false);
    });
}

QString translated(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// The panel's states as scripts/run.sh shows them offline (the pictures in
// docs/ are of the same states).
enum class PanelState { NoBase, BaseFound, Writing, Written, FirmwareCurrent };

struct Buttons
{
    bool check = false;
    bool update = false;
    bool fixedFrequency = false;
    bool operator==(const Buttons &other) const
    {
        return check == other.check && update == other.update && fixedFrequency == other.fixedFrequency;
    }
};

char *toString(const Buttons &b)
{
    return qstrdup(qPrintable(QStringLiteral("check %1, update %2, fixed frequency %3")
                                  .arg(b.check)
                                  .arg(b.update)
                                  .arg(b.fixedFrequency)));
}

Buttons buttonsOf(const FirmwarePanelRig &rig)
{
    return {rig.ui->checkForUpdate->isEnabled(), rig.ui->updateFirmware->isEnabled(),
            rig.ui->enableFixedFreq->isEnabled()};
}

// The simulated base at 4.02 and the pair run.sh lays beside the application
// (6.02); the update server knows nothing. Leaves the panel in the state.
Buttons reach(FirmwarePanelRig &rig, PanelState state)
{
    rig.base.station.setFirmwareVersion(4, 2);
    rig.base.station.setFirmwareVersionAfterUpdate(6, 2);
    if (!SimulatedFirmware::writePair(rig.folder.path(), 6, 2, 0, 58))
        qFatal("cannot lay the firmware pair");
    rig.window->show();
    rig.window->setScanStatus(MainWindow::StatusBaseNotFound);
    if (state == PanelState::NoBase)
        return buttonsOf(rig);
    rig.connectBase();
    if (!QTest::qWaitFor([&rig] { return rig.window->getPanelStatus() == MainWindow::StatusNoNetwork; }))
        qWarning("the update server was not asked");
    if (state == PanelState::BaseFound)
        return buttonsOf(rig);

    Buttons during;
    QObject::connect(rig.update->writer(), &BaseFirmwareWriter::progress, rig.window.get(),
                     [&rig, &during] { during = buttonsOf(rig); });
    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    if (!QTest::qWaitFor([&finished] { return finished.count() == 1; }))
        qWarning("the firmware was not written");
    if (state == PanelState::Writing)
        return during;
    // The base's answer to the status query after the write.
    if (!QTest::qWaitFor([&rig] { return rig.ui->firmwareVersion->text().endsWith(QLatin1String("6.02")); }))
        qWarning("the base did not report its new version");
    if (state == PanelState::Written)
        return buttonsOf(rig);

    QTest::mouseClick(rig.ui->checkForUpdate, Qt::LeftButton);
    if (!QTest::qWaitFor(
            [&rig] { return rig.ui->baseStatus->text().startsWith(QLatin1String("The firmware available is the same")); },
            MainWindow::CheckFeedbackMs + 5000))
        qWarning("the check did not end");
    return buttonsOf(rig);
}

} // namespace

Q_DECLARE_METATYPE(PanelState)
Q_DECLARE_METATYPE(Buttons)

class TestFirmwarePanel : public QObject
{
    Q_OBJECT
private slots:
    void updateFirmwareWritesAndShowsTheNewVersion();
    void droppedAcknowledgementShowsTheFailure();
    void failedDownloadShowsItsStatusAndKeepsTheFiles();
    void localPairWithTheDebugView();
    void buttonsAreOnExactlyWhenTheyWouldAct_data();
    void buttonsAreOnExactlyWhenTheyWouldAct();
    void fixedFrequencyConfirmationsShowBesideAFirmwarePair_data();
    void fixedFrequencyConfirmationsShowBesideAFirmwarePair();
    void statusLinesLeaveTheFrequencyLineInPlace();
    void languageChangeLeavesTheButtonsAsTheyWere_data();
    void languageChangeLeavesTheButtonsAsTheyWere();
};

void TestFirmwarePanel::updateFirmwareWritesAndShowsTheNewVersion()
{
    FirmwarePanelRig rig;
    rig.serve();
    rig.connectBase();
    QTRY_VERIFY(rig.ui->baseStatus->text().startsWith(QStringLiteral("A base firmware update is available.")));
    QCOMPARE(rig.ui->firmwareVersion->text(), QStringLiteral("Tallyvox base firmware version 6.02"));
    QVERIFY(rig.ui->updateFirmware->isEnabled());
    QVERIFY(rig.ui->enableFixedFreq->isEnabled());

    DuringWrite seen;
    watchWrite(rig, seen);
    QSignalSpy quit(rig.actions->actions.value(ActionList::Quit), &QAction::triggered);
    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);

    QVERIFY(seen.writing);
    QCOMPARE(seen.status, translated(FirmwarePanel::UpdatingBaseFirmware));
    QCOMPARE(seen.style, QStringLiteral("color: red"));
    QVERIFY(seen.waitCursor);
    QVERIFY(!seen.updateEnabled);
    QVERIFY(!seen.checkEnabled);
    QVERIFY(!seen.fixedFrequencyEnabled);
    QVERIFY(!seen.menuEnabled);
    QVERIFY(seen.progressVisible);
    QVERIFY(!seen.closed);
    QVERIFY(seen.visible);
    QCOMPARE(seen.clicksThrough, 0);
    QCOMPARE(quit.count(), 0);
    QTRY_COMPARE(rig.window->boxes.size(), 1);
    QCOMPARE(rig.window->boxes.first().text, translated(FirmwarePanel::CloseRefusedWhileWriting));

    QCOMPARE(rig.ui->baseStatus->text(), QStringLiteral("Your base firmware update is complete."));
    QCOMPARE(rig.ui->baseStatus->styleSheet(), QStringLiteral("color: black"));
    QCOMPARE(rig.ui->firmwareVersion->text(), QStringLiteral("Tallyvox base firmware version 6.03"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(rig.ui->checkForUpdate->isEnabled());
    QVERIFY(rig.ui->enableFixedFreq->isEnabled());
    QVERIFY(rig.window->isVisible());
    QVERIFY(rig.ui->labelBurnFlash->isHidden());
    QVERIFY(rig.ui->progressBar->isHidden());
    QCOMPARE(rig.base.station.firmwareVersion(), 0x0603u);
    QCOMPARE(rig.folder.read(QStringLiteral("Resources/update_v0603.hex")), FirmwarePanelRig::fixtureBytes("rf_good.hex"));

    // Closing works again once the write is over.
    QVERIFY(rig.window->close());
}

void TestFirmwarePanel::droppedAcknowledgementShowsTheFailure()
{
    FirmwarePanelRig rig;
    rig.serve();
    rig.connectBase();
    QTRY_VERIFY(rig.ui->baseStatus->text().startsWith(QStringLiteral("A base firmware update is available.")));
    rig.base.station.dropFirmwareAcknowledgement(1);
    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);

    QCOMPARE(finished.at(0).at(0).toInt(), int(FirmwareResult::NotAcknowledged));
    QCOMPARE(rig.ui->baseStatus->text(), translated(FirmwarePanel::BaseFirmwareUpdateFailed));
    QCOMPARE(rig.ui->baseStatus->styleSheet(), QStringLiteral("color: red"));
    QCOMPARE(rig.ui->firmwareVersion->text(), QStringLiteral("Tallyvox base firmware version 6.02"));
    QCOMPARE(rig.base.station.firmwareUpdatesCompleted(), 0);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(rig.ui->updateFirmware->isEnabled());
}

void TestFirmwarePanel::failedDownloadShowsItsStatusAndKeepsTheFiles()
{
    FirmwarePanelRig rig;
    rig.serve();
    LocalHttpServer::Reply broken{200, FirmwarePanelRig::fixtureBytes("usb_good.hex"), true, false};
    rig.http.setReply(FirmwarePanelRig::folderPath() + "U_BASEU_V0059.txt", broken);
    QVERIFY(rig.folder.write(QStringLiteral("Resources/update_v0603.hex"), "old RF"));
    QVERIFY(rig.folder.write(QStringLiteral("Resources/U_BASEU_V0059.hex"), "old USB"));
    rig.connectBase();
    QTRY_VERIFY(rig.ui->baseStatus->text().startsWith(QStringLiteral("A base firmware update is available.")));

    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    QTRY_VERIFY(rig.ui->baseStatus->text().startsWith(QStringLiteral("Your base firmware could not be updated.")));
    QVERIFY(rig.ui->labelHyperLink->text().contains(QStringLiteral("Tallyvox support.")));
    QCOMPARE(rig.folder.read(QStringLiteral("Resources/update_v0603.hex")), QByteArray("old RF"));
    QCOMPARE(rig.folder.read(QStringLiteral("Resources/U_BASEU_V0059.hex")), QByteArray("old USB"));
    QCOMPARE(rig.base.firmwareCommandCount(), 0);
}

void TestFirmwarePanel::localPairWithTheDebugView()
{
    FirmwarePanelRig rig;
    QFile::copy(TALLYVOX_FINDTESTDATA("data/rf_good.hex"), rig.folder.filePath(QStringLiteral("update_v0603.hex")));
    QFile::copy(TALLYVOX_FINDTESTDATA("data/usb_good.hex"), rig.folder.filePath(QStringLiteral("U_BASEU_V0059.hex")));
    QVERIFY(rig.folder.write(QStringLiteral("debugUi.txt"), QByteArray()));
    rig.connectBase();
    // No server: the local pair's message replaces the status.
    QTRY_VERIFY(rig.ui->baseStatus->text().startsWith(QStringLiteral("The firmware available is newer")));

    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QVERIFY(rig.ui->labelBurnFlash->isVisible());
    QCOMPARE(rig.ui->labelBurnFlash->text(), QStringLiteral("Updating Tallyvox base USB firmware"));
    QVERIFY(rig.ui->progressBar->isVisible());
    QCOMPARE(rig.ui->progressBar->maximum(), 4);
    QCOMPARE(rig.ui->progressBar->value(), 4);
    QCOMPARE(rig.http.requestCount(FirmwarePanelRig::folderPath() + "update_v0603.txt"), 0);
    QCOMPARE(rig.base.station.firmwareVersion(), 0x0603u);
}

void TestFirmwarePanel::buttonsAreOnExactlyWhenTheyWouldAct_data()
{
    QTest::addColumn<PanelState>("state");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("red");
    QTest::newRow("no base") << PanelState::NoBase << Buttons{false, false, false}
                             << QStringLiteral("Base not found.\r\nPlease connect a base and try again.") << true;
    // An informative note on the pair, not an error.
    QTest::newRow("base found") << PanelState::BaseFound << Buttons{true, true, true}
                                << QString::fromLatin1(LocalFirmwareFiles::NewerThanInstalled) << false;
    QTest::newRow("writing") << PanelState::Writing << Buttons{false, false, false}
                             << translated(FirmwarePanel::UpdatingBaseFirmware) << true;
    // The pair beside the application is the base's own now: Update
    // Firmware would do nothing.
    QTest::newRow("written") << PanelState::Written << Buttons{true, false, true}
                             << translated(FirmwarePanel::BaseFirmwareUpdateComplete) << false;
    QTest::newRow("firmware current") << PanelState::FirmwareCurrent << Buttons{true, false, true}
                                      << QString::fromLatin1(LocalFirmwareFiles::SameAsInstalled) << false;
}

void TestFirmwarePanel::buttonsAreOnExactlyWhenTheyWouldAct()
{
    QFETCH(PanelState, state);
    QFETCH(Buttons, buttons);
    QFETCH(QString, status);
    QFETCH(bool, red);
    FirmwarePanelRig rig;
    QString statusSeen;
    if (state == PanelState::Writing)
        QObject::connect(rig.update->writer(), &BaseFirmwareWriter::progress, rig.window.get(),
                         [&rig, &statusSeen] { statusSeen = rig.ui->baseStatus->text(); });
    QCOMPARE(reach(rig, state), buttons);
    if (state != PanelState::Writing)
        statusSeen = rig.ui->baseStatus->text();
    QCOMPARE(statusSeen, status);
    if (state != PanelState::Writing)
        QCOMPARE(rig.ui->baseStatus->styleSheet(), red ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

void TestFirmwarePanel::fixedFrequencyConfirmationsShowBesideAFirmwarePair_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::newRow("switched on") << QStringLiteral("on")
                                 << QStringLiteral("Select subfrequency codes 1 and 2 to set the\r\nfixed frequency.")
                                 << QList<QByteArray>{"setEnableFixedFrequencies 1"};
    QTest::newRow("a pair chosen") << QStringLiteral("on f1B f2C") << translated(MainWindow::BaseFixedFrequencyEnabled)
                                   << QList<QByteArray>{"setEnableFixedFrequencies 1", "setFixedFrequencies 66 67"};
    QTest::newRow("switched off") << QStringLiteral("on off") << translated(MainWindow::BaseFixedFrequencyDisabled)
                                  << QList<QByteArray>{"setEnableFixedFrequencies 1", "setEnableFixedFrequencies 0"};
}

void TestFirmwarePanel::fixedFrequencyConfirmationsShowBesideAFirmwarePair()
{
    QFETCH(QString, clicks);
    QFETCH(QString, status);
    QFETCH(QList<QByteArray>, sent);
    FirmwarePanelRig rig;
    reach(rig, PanelState::BaseFound);
    QCOMPARE(rig.ui->baseStatus->text(), QString::fromLatin1(LocalFirmwareFiles::NewerThanInstalled));
    rig.base.clearCalls();
    for (const QString &click : clicks.split(QLatin1Char(' '))) {
        QAbstractButton *button = click == QLatin1String("on") || click == QLatin1String("off")
                                      ? static_cast<QAbstractButton *>(rig.ui->enableFixedFreq)
                                      : rig.window->findChild<QAbstractButton *>(click);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(rig.ui->baseStatus->text(), status);
    QCOMPARE(rig.ui->baseStatus->styleSheet(), QStringLiteral("color: black"));
    QList<QByteArray> calls;
    for (const QString &call : rig.base.calls()) {
        if (call.contains(QLatin1String("Fixed")))
            calls << call.toLatin1();
    }
    QCOMPARE(calls, sent);
    // The note on the pair comes back with the next status.
    QTest::mouseClick(rig.ui->checkForUpdate, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(rig.ui->baseStatus->text(), QString::fromLatin1(LocalFirmwareFiles::NewerThanInstalled),
                              MainWindow::CheckFeedbackMs + 5000);
}

// The status takes from one to five lines; what stands below it stays put.
void TestFirmwarePanel::statusLinesLeaveTheFrequencyLineInPlace()
{
    // The font an X11 desktop without settings gives the application (the
    // offscreen platform's own is larger than the window was made for).
    const QFont font = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    auto restore = qScopeGuard([font] { QApplication::setFont(font); });
    FirmwarePanelRig rig;
    reach(rig, PanelState::BaseFound);
    rig.window->centralWidget()->layout()->activate();
    const int top = rig.ui->baseFrequency->geometry().top();
    const QStringList texts{translated(MainWindow::BaseFirmwareUpToDate),
                            QStringLiteral("Base not found.\r\nPlease connect a base and try again."),
                            translated(MainWindow::BaseFixedFrequencyEnabled),
                            QString::fromLatin1(LocalFirmwareFiles::NewerThanInstalled),
                            translated(FirmwarePanel::BaseFirmwareUpdateFailed)};
    for (const QString &text : texts) {
        rig.ui->baseStatus->setText(text);
        rig.window->centralWidget()->layout()->activate();
        QCOMPARE(rig.ui->baseFrequency->geometry().top(), top);
        // The whole text is shown.
        QVERIFY2(rig.ui->baseStatus->height() >= rig.ui->baseStatus->heightForWidth(rig.ui->baseStatus->width()),
                 qPrintable(text));
    }
    rig.ui->progressBar->show();
    rig.window->centralWidget()->layout()->activate();
    QCOMPARE(rig.ui->baseFrequency->geometry().top(), top);
}

void TestFirmwarePanel::languageChangeLeavesTheButtonsAsTheyWere_data()
{
    QTest::addColumn<PanelState>("state");
    QTest::addColumn<Buttons>("buttons");
    QTest::newRow("no base") << PanelState::NoBase << Buttons{false, false, false};
    QTest::newRow("written") << PanelState::Written << Buttons{true, false, true};
}

// The buttons' default actions get new texts on a language change (the
// language chooser makes one at every start), which hands the actions'
// enabled state to the buttons.
void TestFirmwarePanel::languageChangeLeavesTheButtonsAsTheyWere()
{
    QFETCH(PanelState, state);
    QFETCH(Buttons, buttons);
    FirmwarePanelRig rig;
    QCOMPARE(reach(rig, state), buttons);
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(rig.window.get(), &change);
    QCOMPARE(buttonsOf(rig), buttons);
}

QTEST_MAIN(TestFirmwarePanel)
#include "tst_firmwarepanel.moc"
