// The start window's Update Firmware end to end: a local update server, the
// simulated base, the panel's texts before, during and after writing, and
// the window's buttons, menus and close held off while firmware is written.
#include "support/testdata.h"
#include "mainwindow/firmwarepanel.h"
#include "update/firmwareresult.h"

#include "firmwarepanelrig.h"

#include "base/simulatedfirmware.h"
#include "update/basefirmwareupdate.h"
#include "update/firmwareserver.h"
#include "update/localfirmwarefiles.h"
#include "support/desktopfont.h"
#include "support/installedcatalogue.h"
#include "support/trustedtestcertificates.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// What the window looked like while the base was being written.
struct DuringWrite
{
    // Each default is the opposite of what a test expects, so an observer that never ran makes the
    // checks fail instead of passing by accident.
    bool writing = false;
    QString status;
    QString style;
    bool waitCursor = false;
    bool updateEnabled = true;
    bool checkEnabled = true;
    bool fixedFrequencyEnabled = true;
    bool menuEnabled = true;
    bool progressVisible = false;
    // Holds what close() returned; false means the window refused to close.
    bool closed = true;
    bool visible = false;
    // Number of clicks that got through, expected to be 0; -1 means that the click was never
    // tried.
    int clicksThrough = -1;
};

// Looks at the window once, while the writer's thread is at work (its first
// progress report reaches the interface thread before its end does).
void watchWrite(FirmwarePanelRig &rig, DuringWrite &seen)
{
    // The write goes on only once the refused close has had its turn: on a
    // loaded machine it could end first, and then no request to wait is due.
    struct Gate
    {
        // Both flags cross threads: progressSeen is set where the writer emits its signal,
        // released in the interface thread, and both are read in the writer's pauses.
        std::atomic<bool> progressSeen{false};
        std::atomic<bool> released{false};
    };
    // Shared ownership keeps the gate alive for the lambdas, which run long after this function
    // has returned.
    auto gate = std::make_shared<Gate>();
    // The direct connection runs in the writer's own thread, so the flag is set before the writer
    // reaches its next pause. A queued one might arrive too late to hold the write.
    QObject::connect(rig.update->writer(), &BaseFirmwareWriter::progress, rig.update->writer(),
                     [gate] { gate->progressSeen = true; }, Qt::DirectConnection);
    // Pauses before the first progress report pass at once. After it, a pause holds the writer
    // until the gate is released, for 30 seconds at most, so a test that goes wrong still ends.
    rig.sleeper.onSleep = [gate](const FakeSleeper::Call &) {
        QElapsedTimer waited;
        waited.start();
        while (gate->progressSeen && !gate->released && waited.elapsed() < 30000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    // Progress arrives many times, but the window is to be examined and closed once.
    auto once = std::make_shared<bool>(false);
    // With the window as context the lambda runs in the interface thread, where widgets may be
    // touched. The caller's seen is filled by reference and has to live until the write has ended.
    QObject::connect(rig.update->writer(), &BaseFirmwareWriter::progress, rig.window.get(), [&rig, &seen, once, gate] {
        if (*once)
            return;
        *once = true;
        seen.writing = rig.update->writer()->isWriting();
        seen.status = rig.ui->baseStatus->text();
        seen.style = rig.ui->baseStatus->styleSheet();
        // Without an override cursor Qt returns a null pointer, so that is checked before the
        // shape is read.
        seen.waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        seen.updateEnabled = rig.ui->updateFirmware->isEnabled();
        seen.checkEnabled = rig.ui->checkForUpdate->isEnabled();
        seen.fixedFrequencyEnabled = rig.ui->enableFixedFreq->isEnabled();
        seen.progressVisible = rig.ui->progressBar->isVisible();
        // Starts at false and turns true as soon as one action of the menu is enabled, so false in
        // the end means that the whole menu was off.
        seen.menuEnabled = false;
        for (QAction *action : rig.ui->menuFile->actions())
            seen.menuEnabled = seen.menuEnabled || action->isEnabled();
        seen.closed = rig.window->close();
        // Queued, not set directly: the release waits for the next turn of the event loop, after
        // the close request has been handled, and only then may the write go on.
        QTimer::singleShot(0, rig.window.get(), [gate] { gate->released = true; });
        seen.visible = rig.window->isVisible();
        // Even a button that a redraw switched on takes no click.
        QSignalSpy clicked(rig.ui->updateFirmware, &QAbstractButton::clicked);
        // Switched on by hand so that the click is not stopped by the disabled state alone. It
        // must still not reach the button while firmware is written.
        rig.ui->updateFirmware->setEnabled(true);
        QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
        seen.clicksThrough = clicked.count();
        // Puts the button back to off, leaving the panel as it was found.
        rig.ui->updateFirmware->setEnabled(false);
    });
}

QString translated(const char *text)
{
    // The panel's texts are looked up in the MainWindow context, whichever class holds the
    // constant. Without a matching translation Qt returns the source text.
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
    // QCOMPARE needs this operator to compare two sets of buttons.
    bool operator==(const Buttons &other) const
    {
        return check == other.check && update == other.update && fixedFrequency == other.fixedFrequency;
    }
};

// Qt Test finds this overload when a comparison fails and prints its text. The result must come
// from new[], as qstrdup gives it, because Qt Test releases it with delete[].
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
    // The states build on each other: each later one passes through the earlier ones in order, and
    // the function returns as soon as the wanted one is reached.
    rig.base.station.setFirmwareVersion(4, 2);
    rig.base.station.setFirmwareVersionAfterUpdate(6, 2);
    // The pair has to lie in the folder before the base connects, as the panel weighs it against
    // the version the base reports. Without the files no state makes sense, so the run is aborted.
    if (!SimulatedFirmware::writePair(rig.folder.path(), 6, 2, 0, 58))
        qFatal("cannot lay the firmware pair");
    rig.window->show();
    rig.window->setScanStatus(MainWindow::StatusBaseNotFound);
    if (state == PanelState::NoBase)
        return buttonsOf(rig);
    rig.connectBase();
    // Reaching StatusNoNetwork shows that the request to the server has ended and the local pair
    // has been taken into account. On a timeout a warning is printed and the caller's comparison
    // reports the failure.
    if (!QTest::qWaitFor([&rig] { return rig.window->getPanelStatus() == MainWindow::StatusNoNetwork; }))
        qWarning("the update server was not asked");
    if (state == PanelState::BaseFound)
        return buttonsOf(rig);

    // Overwritten by each progress report, so it holds the buttons as they were at the last one.
    Buttons during;
    QObject::connect(rig.update->writer(), &BaseFirmwareWriter::progress, rig.window.get(),
                     [&rig, &during] { during = buttonsOf(rig); });
    // Set up before the click, so the end of the write cannot be missed.
    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    if (!QTest::qWaitFor([&finished] { return finished.count() == 1; }))
        qWarning("the firmware was not written");
    // The write has ended by now, which is why the buttons noted during it are returned and not
    // the current ones.
    if (state == PanelState::Writing)
        return during;
    // The base's answer to the status query after the write.
    if (!QTest::qWaitFor([&rig] { return rig.ui->firmwareVersion->text().endsWith(QLatin1String("6.02")); }))
        qWarning("the base did not report its new version");
    if (state == PanelState::Written)
        return buttonsOf(rig);

    QTest::mouseClick(rig.ui->checkForUpdate, Qt::LeftButton);
    // The wait allows for the time the check shows its own feedback, plus five seconds for a slow
    // machine.
    if (!QTest::qWaitFor(
            [&rig] { return rig.ui->baseStatus->text().startsWith(QLatin1String("The firmware available is the same")); },
            MainWindow::CheckFeedbackMs + 5000))
        qWarning("the check did not end");
    return buttonsOf(rig);
}

} // namespace

// Makes the types usable as test data columns. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(PanelState)
Q_DECLARE_METATYPE(Buttons)

class TestFirmwarePanel : public QObject
{
    Q_OBJECT
private slots:
    void updateFirmwareWritesAndShowsTheNewVersion();
    void waitBoxClosesWhenTheWriteEnds();
    void droppedAcknowledgementShowsTheFailure();
    void failedDownloadShowsItsStatusAndKeepsTheFiles();
    void localPairWithTheDebugView();
    void buttonsAreOnExactlyWhenTheyWouldAct_data();
    void buttonsAreOnExactlyWhenTheyWouldAct();
    void fixedFrequencyConfirmationsShowBesideAFirmwarePair_data();
    void fixedFrequencyConfirmationsShowBesideAFirmwarePair();
    void statusLinesLeaveTheFrequencyLineInPlace_data();
    void noteOnUnusedFilesIsShownOnlyWhole_data();
    void noteOnUnusedFilesIsShownOnlyWhole();
    void statusLinesLeaveTheFrequencyLineInPlace();
    void languageChangeLeavesTheButtonsAsTheyWere_data();
    void languageChangeLeavesTheButtonsAsTheyWere();
    void serverFirmwareWrittenIsNotOfferedAgain();
    void refusedCertificateIsSaidAndOffersNothing_data();
    void refusedCertificateIsSaidAndOffersNothing();
    void localFilesThatMakeNoPairAreNotOffered_data();
    void localFilesThatMakeNoPairAreNotOffered();
    void pairHoldingAnotherVersionIsToldAndNotOfferedAgain();
};

void TestFirmwarePanel::updateFirmwareWritesAndShowsTheNewVersion()
{
    FirmwarePanelRig rig;
    rig.serve();
    rig.connectBase();
    // The answer of the local server comes in through the event loop, so the text is waited for
    // and not compared at once.
    QTRY_VERIFY(rig.ui->baseStatus->text().startsWith(QStringLiteral("A base firmware update is available.")));
    QCOMPARE(rig.ui->firmwareVersion->text(), QStringLiteral("Tallyvox base firmware version 6.02"));
    QVERIFY(rig.ui->updateFirmware->isEnabled());
    QVERIFY(rig.ui->enableFixedFreq->isEnabled());

    DuringWrite seen;
    watchWrite(rig, seen);
    // Watches whether the refused close sets off the Quit action, which would end the application
    // in the middle of the write.
    QSignalSpy quit(rig.actions->actions.value(ActionList::Quit), &QAction::triggered);
    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);

    // What the observer saw during the write: red text, a wait cursor, everything switched off and
    // the window still open.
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
    // One box, and it is the request to wait. It is waited for because it may follow after the
    // close itself has been refused.
    QTRY_COMPARE(rig.window->boxes.size(), 1);
    QCOMPARE(rig.window->boxes.first().text, translated(FirmwarePanel::CloseRefusedWhileWriting));

    QCOMPARE(rig.ui->baseStatus->text(), QStringLiteral("Your base firmware update is complete."));
    QCOMPARE(rig.ui->baseStatus->styleSheet(), QStringLiteral("color: black"));
    QCOMPARE(rig.ui->firmwareVersion->text(), QStringLiteral("Tallyvox base firmware version 6.03"));
    // No override cursor may be left over, or the whole application would keep the wait cursor.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(rig.ui->checkForUpdate->isEnabled());
    QVERIFY(rig.ui->enableFixedFreq->isEnabled());
    QVERIFY(rig.window->isVisible());
    // Without the marker file the debug label and the bar vanish after the write;
    // localPairWithTheDebugView checks the opposite.
    QVERIFY(rig.ui->labelBurnFlash->isHidden());
    QVERIFY(rig.ui->progressBar->isHidden());
    QCOMPARE(rig.base.station.firmwareVersion(), 0x0603u);
    // The server offers the file with the extension .txt. It is stored as .hex under Resources,
    // with its content unchanged.
    QCOMPARE(rig.folder.read(QStringLiteral("Resources/update_v0603.hex")), FirmwarePanelRig::fixtureBytes("rf_good.hex"));

    // Closing works again once the write is over.
    QVERIFY(rig.window->close());
}

// Closing during a write asks to wait; that box once stayed open over "Your
// base firmware update is complete." until the teacher dismissed it.
void TestFirmwarePanel::waitBoxClosesWhenTheWriteEnds()
{
    FirmwarePanelRig rig;
    rig.serve();
    rig.connectBase();
    QTRY_VERIFY(rig.ui->updateFirmware->isEnabled());
    // Here the boxes are really shown as well as recorded, since the test is about one that stays
    // open.
    rig.window->showBoxes = true;

    DuringWrite seen;
    watchWrite(rig, seen);
    // The values are taken at the moment the write ends, because later events could close the box
    // and hide the mistake.
    int boxesAtEnd = -1;
    bool openAtEnd = false;
    QString statusAtEnd;
    // Connected after the panel, so it runs once the panel has shown the outcome.
    QObject::connect(rig.update->writer(), &BaseFirmwareWriter::writingFinished, rig.window.get(), [&] {
        boxesAtEnd = rig.window->boxes.size();
        statusAtEnd = rig.ui->baseStatus->text();
        // A message box is a top-level window of its own, so the search goes over those and not
        // over the window's children.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible()) {
                openAtEnd = true;
                box->done(QMessageBox::Ok); // lets the test end either way
            }
        }
    });
    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);

    QVERIFY(!seen.closed);
    // One box was asked for during the write, and the next checks require it to be closed by
    // itself, with the completion text visible beneath.
    QCOMPARE(boxesAtEnd, 1);
    QCOMPARE(rig.window->boxes.first().text, translated(FirmwarePanel::CloseRefusedWhileWriting));
    QVERIFY(!openAtEnd);
    QCOMPARE(statusAtEnd, QStringLiteral("Your base firmware update is complete."));
    // Nothing asks to wait afterwards, and the window closes.
    QTest::qWait(0);
    // Still one: a request to wait that was queued late would appear here, after the write it
    // speaks of.
    QCOMPARE(rig.window->boxes.size(), 1);
    QVERIFY(rig.window->close());
}

void TestFirmwarePanel::droppedAcknowledgementShowsTheFailure()
{
    FirmwarePanelRig rig;
    rig.serve();
    rig.connectBase();
    QTRY_VERIFY(rig.ui->baseStatus->text().startsWith(QStringLiteral("A base firmware update is available.")));
    // Record 1 is the second RF pair, so the write fails after the base has already taken
    // something.
    rig.base.station.dropFirmwareAcknowledgement(1);
    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);

    QCOMPARE(finished.at(0).at(0).toInt(), int(FirmwareResult::NotAcknowledged));
    QCOMPARE(rig.ui->baseStatus->text(), translated(FirmwarePanel::BaseFirmwareUpdateFailed));
    QCOMPARE(rig.ui->baseStatus->styleSheet(), QStringLiteral("color: red"));
    // The panel goes on showing the version the base really has.
    QCOMPARE(rig.ui->firmwareVersion->text(), QStringLiteral("Tallyvox base firmware version 6.02"));
    QCOMPARE(rig.base.station.firmwareUpdatesCompleted(), 0);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // A failed write leaves the firmware on offer, so the user can try again at once.
    QVERIFY(rig.ui->updateFirmware->isEnabled());
}

void TestFirmwarePanel::failedDownloadShowsItsStatusAndKeepsTheFiles()
{
    FirmwarePanelRig rig;
    rig.serve();
    LocalHttpServer::Reply broken{200, FirmwarePanelRig::fixtureBytes("usb_good.hex"), true, false};
    // Only the USB download is replaced by the broken reply; the RF file can still be fetched.
    rig.http.setReply(FirmwarePanelRig::folderPath() + "U_BASEU_V0059.txt", broken);
    // Recognisable old content in both files shows that neither is touched unless the whole pair
    // has arrived, not even the RF file whose download works.
    QVERIFY(rig.folder.write(QStringLiteral("Resources/update_v0603.hex"), "old RF"));
    QVERIFY(rig.folder.write(QStringLiteral("Resources/U_BASEU_V0059.hex"), "old USB"));
    rig.connectBase();
    QTRY_VERIFY(rig.ui->baseStatus->text().startsWith(QStringLiteral("A base firmware update is available.")));

    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    QTRY_VERIFY(rig.ui->baseStatus->text().startsWith(QStringLiteral("Your base firmware could not be updated.")));
    // The text ends in a link, so the status is rich text in this case.
    QVERIFY(rig.ui->baseStatus->text().endsWith(QStringLiteral(">Tallyvox support.</a>")));
    QCOMPARE(rig.folder.read(QStringLiteral("Resources/update_v0603.hex")), QByteArray("old RF"));
    QCOMPARE(rig.folder.read(QStringLiteral("Resources/U_BASEU_V0059.hex")), QByteArray("old USB"));
    // With the download failed, not a single firmware command may reach the base.
    QCOMPARE(rig.base.firmwareCommandCount(), 0);
}

void TestFirmwarePanel::localPairWithTheDebugView()
{
    FirmwarePanelRig rig;
    // The pair goes into the working folder itself, beside the application, and not into
    // Resources, where downloaded files are kept.
    QFile::copy(TALLYVOX_FINDTESTDATA("data/rf_good.hex"), rig.folder.filePath(QStringLiteral("update_v0603.hex")));
    QFile::copy(TALLYVOX_FINDTESTDATA("data/usb_good.hex"), rig.folder.filePath(QStringLiteral("U_BASEU_V0059.hex")));
    // The empty marker file turns on the debug view for this write.
    QVERIFY(rig.folder.write(QStringLiteral("debugUi.txt"), QByteArray()));
    rig.connectBase();
    // No server: the local pair's message replaces the status.
    QTRY_VERIFY(rig.ui->baseStatus->text().startsWith(QStringLiteral("The firmware available is newer")));

    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    // With the debug view on, label and bar stay visible after the write and show the last step.
    QVERIFY(rig.ui->labelBurnFlash->isVisible());
    QCOMPARE(rig.ui->labelBurnFlash->text(), QStringLiteral("Updating Tallyvox base USB firmware"));
    QVERIFY(rig.ui->progressBar->isVisible());
    // The bar is on the USB scale by the end: three blocks plus the end record make 4, and all of
    // them were done.
    QCOMPARE(rig.ui->progressBar->maximum(), 4);
    QCOMPARE(rig.ui->progressBar->value(), 4);
    // The local pair is used as it lies, without asking the server for the RF file.
    QCOMPARE(rig.http.requestCount(FirmwarePanelRig::folderPath() + "update_v0603.txt"), 0);
    QCOMPARE(rig.base.station.firmwareVersion(), 0x0603u);
}

void TestFirmwarePanel::buttonsAreOnExactlyWhenTheyWouldAct_data()
{
    // The three values of each row are Check for Update, Update Firmware and fixed frequency, in
    // that order.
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
    // Checking again finds the same version in the files, so Update Firmware stays off while the
    // other two work.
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
    // The status during a write is gone by the time reach returns, so it is noted at each progress
    // report. The connection must exist before reach starts the write.
    if (state == PanelState::Writing)
        QObject::connect(rig.update->writer(), &BaseFirmwareWriter::progress, rig.window.get(),
                         [&rig, &statusSeen] { statusSeen = rig.ui->baseStatus->text(); });
    QCOMPARE(reach(rig, state), buttons);
    if (state != PanelState::Writing)
        statusSeen = rig.ui->baseStatus->text();
    QCOMPARE(statusSeen, status);
    // For the writing state the colour has changed to that of the outcome by now, so it is
    // compared for the other states only.
    if (state != PanelState::Writing)
        QCOMPARE(rig.ui->baseStatus->styleSheet(), red ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

void TestFirmwarePanel::fixedFrequencyConfirmationsShowBesideAFirmwarePair_data()
{
    // A list of clicks parted by spaces. The words on and off both press the fixed frequency
    // button; other words are object names of buttons.
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<QByteArray>>("sent");
    QTest::newRow("switched on") << QStringLiteral("on")
                                 << QStringLiteral("Select subfrequency codes 1 and 2 to set the\r\nfixed frequency.")
                                 << QList<QByteArray>{"setEnableFixedFrequencies 1"};
    // The two codes are sent as character values: f1B gives B, which is 66, and f2C gives C, which
    // is 67.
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
    // Connecting the base made calls of its own; they are dropped so that only those caused by the
    // clicks are compared.
    rig.base.clearCalls();
    for (const QString &click : clicks.split(QLatin1Char(' '))) {
        // The cast gives both branches the common type QAbstractButton, which the conditional
        // operator needs.
        QAbstractButton *button = click == QLatin1String("on") || click == QLatin1String("off")
                                      ? static_cast<QAbstractButton *>(rig.ui->enableFixedFreq)
                                      : rig.window->findChild<QAbstractButton *>(click);
        // A name in the test data that matches no button would give a null pointer, and clicking
        // that would crash.
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(rig.ui->baseStatus->text(), status);
    QCOMPARE(rig.ui->baseStatus->styleSheet(), QStringLiteral("color: black"));
    QList<QByteArray> calls;
    // Calls without Fixed in their name, such as status queries, may come in between and are left
    // out.
    for (const QString &call : rig.base.calls()) {
        if (call.contains(QLatin1String("Fixed")))
            calls << call.toLatin1();
    }
    QCOMPARE(calls, sent);
    // The note on the pair comes back with the next status.
    QTest::mouseClick(rig.ui->checkForUpdate, Qt::LeftButton);
    // The check first shows its own feedback, so the note returns only after that time; five
    // seconds are added as a margin.
    QTRY_COMPARE_WITH_TIMEOUT(rig.ui->baseStatus->text(), QString::fromLatin1(LocalFirmwareFiles::NewerThanInstalled),
                              MainWindow::CheckFeedbackMs + 5000);
}

void TestFirmwarePanel::statusLinesLeaveTheFrequencyLineInPlace_data()
{
    InstalledCatalogue::addRows();
}

// The status takes from one to five lines; what stands below it stays put.
void TestFirmwarePanel::statusLinesLeaveTheFrequencyLineInPlace()
{
    QFETCH(QString, catalogue);
    // Language and font are set up before the rig, so that the window is built with them, and they
    // outlive it.
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    const DesktopFont font;
    FirmwarePanelRig rig;
    reach(rig, PanelState::BaseFound);
    // Layouts are normally recomputed later, from the event loop. Activating this one forces it
    // now, so the positions read next are current.
    rig.window->centralWidget()->layout()->activate();
    // The reference position: every text tried below must leave the frequency line at this height.
    const int top = rig.ui->baseFrequency->geometry().top();
    // Status texts as they appear alone, of differing lengths, some translated and some fixed in
    // English.
    const QStringList texts{translated(MainWindow::BaseFirmwareUpToDate),
                            QStringLiteral("Base not found.\r\nPlease connect a base and try again."),
                            translated(MainWindow::BaseFixedFrequencyEnabled),
                            QString::fromLatin1(LocalFirmwareFiles::NewerThanInstalled),
                            translated(FirmwarePanel::BaseFirmwareUpdateFailed)};
    // The longer texts, with the placeholders filled in, because the inserted names and reasons
    // decide how many lines are needed.
    const QStringList pairNotUsed{
        translated(LocalFirmwareFiles::NotUsedTwoRFFiles) + QStringLiteral("\r\n")
            + QStringLiteral("A base firmware update is available.\r\nPlease select Update Firmware to update your\r\n"
                             "base firmware to the latest version."),
        translated(BaseFirmwareUpdate::WrongVersionReached)
            .arg(QStringLiteral("update_v0700.hex"), QStringLiteral("6.02"), QStringLiteral("7.0")),
        translated(BaseFirmwareUpdate::ServerRefused)
            .arg(QStringLiteral("The host name did not match any of the valid hosts for this certificate"))};
    // A refusal for two certificate errors has the longest reason.
    const QString twoErrors = QStringLiteral("The certificate is self-signed, and untrusted; The host name did not "
                                             "match any of the valid hosts for this certificate");
    // Taken from statusDisplay, so the wording and brackets put around a reason are measured along
    // with it.
    const QStringList refusals{MainWindow::statusDisplay(MainWindow::StatusServerRefused, twoErrors).text,
                               MainWindow::statusDisplay(MainWindow::StatusServerRefused, FirmwareServer::AddressNotHttps).text};
    // The reason whole: it was cut at 71 characters.
    QVERIFY2(refusals.first().contains(QLatin1Char('(') + twoErrors + QLatin1Char(')')), qPrintable(refusals.first()));
    const int lineSpacing = rig.ui->baseStatus->fontMetrics().lineSpacing();
    for (const QString &text : texts + pairNotUsed + refusals) {
        rig.ui->baseStatus->setText(text);
        rig.window->centralWidget()->layout()->activate();
        QCOMPARE(rig.ui->baseFrequency->geometry().top(), top);
        // The whole text is shown.
        // What the text takes, measured on a label without the fixed height.
        QLabel probe(text);
        // Height depends on the font and the wrapping, so the probe takes over both; otherwise it
        // would measure a different text.
        probe.setFont(rig.ui->baseStatus->font());
        probe.setWordWrap(true);
        const int needed = probe.heightForWidth(rig.ui->baseStatus->width());
        // The label may be higher than the text needs but never lower, or the last line would be
        // cut off.
        QVERIFY2(rig.ui->baseStatus->height() >= needed,
                 qPrintable(QStringLiteral("%1 px of %2 (room %3): %4")
                                .arg(rig.ui->baseStatus->height())
                                .arg(needed)
                                .arg(rig.ui->baseStatus->maximumHeight())
                                .arg(text)));
        // Clear of the frequency line by more than the layout's spacing.
        const int gap = top - (rig.ui->baseStatus->geometry().top() + needed);
        // The gap must be at least three quarters of a line, in whole pixels: with a line spacing
        // of 17 that is 51 / 4, or 12 pixels. The gap is measured from the end of the text, not
        // from the end of the label.
        QVERIFY2(gap >= lineSpacing * 3 / 4, qPrintable(QStringLiteral("%1 px under: %2").arg(gap).arg(text)));
    }
    // The window keeps its size: the buttons stay whole inside it.
    QVERIFY2(rig.ui->updateFirmware->mapTo(rig.window.get(), QPoint(0, rig.ui->updateFirmware->height())).y()
                 <= rig.window->height(),
             qPrintable(QString::number(rig.window->height())));
    // The write's debug view gives the status only the room its text needs
    // (checked with the English texts).
    if (!catalogue.isEmpty())
        return;
    // The bar takes room in the same layout, and even then the frequency line must keep its place.
    rig.ui->progressBar->show();
    rig.window->centralWidget()->layout()->activate();
    QCOMPARE(rig.ui->baseFrequency->geometry().top(), top);
}

void TestFirmwarePanel::noteOnUnusedFilesIsShownOnlyWhole_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<int>("status");
    // Two languages with four statuses each make eight rows. Translated texts differ in length, so
    // the note may fit in one language and not in the other.
    for (const QString &catalogue : {QString(), QStringLiteral("TallyvoxLite_pt_BR")}) {
        const QString language = catalogue.isEmpty() ? QStringLiteral("English") : QStringLiteral("Portuguese");
        for (int status : {int(MainWindow::StatusUpdateAvailable), int(MainWindow::StatusVersionNotSupported),
                           int(MainWindow::StatusDownloadFailed), int(MainWindow::StatusServerRefused)})
            QTest::addRow("%s, status %d", qPrintable(language), status) << catalogue << status;
    }
}

// Beside two RF files, which are not used, the note on them goes above the
// status only when both are shown whole; the status always is.
void TestFirmwarePanel::noteOnUnusedFilesIsShownOnlyWhole()
{
    QFETCH(QString, catalogue);
    QFETCH(int, status);
    InstalledCatalogue language(catalogue);
    QVERIFY(language.loaded());
    const DesktopFont font;
    FirmwarePanelRig rig;
    // Both names are those of RF files and there is no USB file, so no pair can be formed and the
    // note on two RF files is due.
    for (const QString &name : {QStringLiteral("update_v0700.hex"), QStringLiteral("update_v0701.hex")})
        QVERIFY(rig.folder.write(name, FirmwarePanelRig::fixtureBytes("rf_good.hex")));
    rig.connectBase();
    // The first status has to settle before another one is forced below, or it could overwrite
    // that one.
    QTRY_COMPARE(rig.window->getPanelStatus(), int(MainWindow::StatusNoNetwork));
    QString refusal;
    // A refusal shows a reason, and the reason comes from the server object. A plain http address
    // makes it refuse, so the text under test is the one a user would see.
    if (status == MainWindow::StatusServerRefused) {
        rig.update->server()->setServerBase(QStringLiteral("http://127.0.0.1:1/tv7files"));
        rig.update->server()->requestUpdateInformation();
        refusal = FirmwareServer::AddressNotHttps;
    }
    rig.window->updateBaseStatus(MainWindow::ScanningStatus(status));
    rig.window->centralWidget()->layout()->activate();
    const QString shown = rig.ui->baseStatus->text();
    // The text the status has by itself, against which the panel's text is compared with and
    // without the note.
    const QString statusText = MainWindow::statusDisplay(status, refusal).text;
    const QString note = translated(LocalFirmwareFiles::NotUsedTwoRFFiles);
    // A failed download's status ends with the support link.
    const bool link = status == MainWindow::StatusDownloadFailed;
    const auto asShown = [link](const QString &text) { return link ? MainWindow::withSupportLink(text) : text; };
    // Two results are allowed: the status alone, or the note above it. A shortened note or a lost
    // status matches neither.
    QVERIFY2(shown == asShown(statusText) || shown == asShown(note + QStringLiteral("\r\n") + statusText),
             qPrintable(shown));
    // The tallest status that was joined before still is.
    if (status == MainWindow::StatusUpdateAvailable)
        QCOMPARE(shown, note + QStringLiteral("\r\n") + statusText);
    // The format is set by hand: measured as plain text, the markup of the link would count as
    // visible characters and give too great a height.
    QLabel probe;
    probe.setTextFormat(link ? Qt::RichText : Qt::PlainText);
    probe.setText(shown);
    probe.setFont(rig.ui->baseStatus->font());
    probe.setWordWrap(true);
    const int needed = probe.heightForWidth(rig.ui->baseStatus->width());
    // At least half a line has to stay free below the text: with a line spacing of 16 the text may
    // take up to 8 pixels less than the label's height.
    QVERIFY2(needed <= rig.ui->baseStatus->height() - rig.ui->baseStatus->fontMetrics().lineSpacing() / 2,
             qPrintable(QStringLiteral("%1 px in %2: %3").arg(needed).arg(rig.ui->baseStatus->height()).arg(shown)));
}

void TestFirmwarePanel::languageChangeLeavesTheButtonsAsTheyWere_data()
{
    QTest::addColumn<PanelState>("state");
    QTest::addColumn<Buttons>("buttons");
    // In one state every button is off, in the other they are mixed, so a change that switches all
    // of them the same way is noticed.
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
    // Sent directly, not posted, so the window has dealt with it before the buttons are read
    // again.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(rig.window.get(), &change);
    // Compared with the same row values as before the event: the change of language may not switch
    // anything on or off.
    QCOMPARE(buttonsOf(rig), buttons);
}

// After the server's firmware is written and the base reports it, Update
// Firmware would write the same again: it is off, and pressing it all the
// same writes nothing.
void TestFirmwarePanel::serverFirmwareWrittenIsNotOfferedAgain()
{
    FirmwarePanelRig rig;
    rig.serve();
    rig.connectBase();
    QTRY_VERIFY(rig.ui->baseStatus->text().startsWith(QStringLiteral("A base firmware update is available.")));
    QVERIFY(rig.ui->updateFirmware->isEnabled());
    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    // The version comes from the base's answer to a status query and can arrive after
    // writingFinished, so it is waited for.
    QTRY_COMPARE(rig.ui->firmwareVersion->text(), QStringLiteral("Tallyvox base firmware version 6.03"));
    QCOMPARE(rig.ui->baseStatus->text(), QStringLiteral("Your base firmware update is complete."));
    QVERIFY(!rig.ui->updateFirmware->isEnabled());
    // The button and the question behind it must agree, so both are checked.
    QVERIFY(!rig.update->updateFirmwareWouldAct());

    // Calls the slot directly, past the disabled button, to show that the decision does not rest
    // on the button alone.
    rig.window->updateFirmwareButtonClicked();
    // Gives a write that was wrongly started time to show itself in the counts below.
    QTest::qWait(200);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(rig.base.station.firmwareUpdatesCompleted(), 1);
    // One request in total: pressing again did not download the file a second time.
    QCOMPARE(rig.http.requestCount(FirmwarePanelRig::folderPath() + "update_v0603.txt"), 1);

    // Asking the server again: the base is up to date, the button stays off.
    QTest::mouseClick(rig.ui->checkForUpdate, Qt::LeftButton);
    // Now the server's answer is weighed against the new version, 6.03, and there is nothing newer
    // to offer.
    QTRY_COMPARE_WITH_TIMEOUT(rig.ui->baseStatus->text(), QStringLiteral("Base firmware up to date."),
                              MainWindow::CheckFeedbackMs + 5000);
    QVERIFY(!rig.ui->updateFirmware->isEnabled());
}

void TestFirmwarePanel::refusedCertificateIsSaidAndOffersNothing_data()
{
    QTest::addColumn<QString>("certificate");
    // An empty reason means that its wording is not compared; the test then only requires that the
    // brackets are not empty.
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("scheme");
    QTest::newRow("untrusted certificate") << "stranger" << "" << "https";
    QTest::newRow("wrong host name") << "otherhost" << "The host name did not match any of the valid hosts for this certificate"
                                     << "https";
    // The address says https but the server speaks plain HTTP, so no secure connection comes about
    // and that counts as a refusal too.
    QTest::newRow("plain HTTP server") << "none" << "" << "https";
    QTest::newRow("plain HTTP address") << "none" << "" << "http";
}

// A server whose identity is refused is not a network failure: the panel
// says it was refused and why, and Update Firmware, which could only fail,
// is off.
void TestFirmwarePanel::refusedCertificateIsSaidAndOffersNothing()
{
    QFETCH(QString, certificate);
    QFETCH(QString, reason);
    QFETCH(QString, scheme);
    // The certificates cannot be made without the openssl tool, so the rows are skipped rather
    // than failed.
    if (!trustedTestCertificates())
        QSKIP("openssl is missing");
    FirmwarePanelRig rig;
    LocalHttpServer other;
    QVERIFY(serveTestCertificate(other, certificate));
    // The reply offers 6.03 in a valid form. If it were read in spite of the refusal, an update
    // would be offered and the checks below would fail.
    other.setReply(FirmwarePanelRig::informationPath(), 200,
                   "<build latestFirmwareVersionHigh='6' latestFirmwareVersionLow='3' minFirmwareRequired='0405' "
                   "rfFileName='update_v0603.txt' usbFileName='U_BASEU_V0059.txt'/>");
    rig.update->server()->setServerBase(QStringLiteral("%1://127.0.0.1:%2/tv7files").arg(scheme).arg(other.port()));
    rig.connectBase();
    // An address that is not HTTPS is refused before any certificate is seen.
    const QString refused = scheme == QLatin1String("http")
                                ? QStringLiteral("The update server's address was refused (it does not start with "
                                                 "https://), so nothing was downloaded from it.")
                                : QStringLiteral("The update server's certificate was refused (");
    // The text itself is passed along so that a timeout prints what the panel showed instead.
    QTRY_VERIFY2(rig.ui->baseStatus->text().startsWith(refused), qPrintable(rig.ui->baseStatus->text()));
    QVERIFY(rig.ui->baseStatus->text().contains(QStringLiteral("so nothing was downloaded from it")));
    // A refusal must not be mistaken for a missing network, which would send the user looking in
    // the wrong place.
    QVERIFY(!rig.ui->baseStatus->text().contains(QStringLiteral("No network")));
    if (!reason.isEmpty())
        QVERIFY2(rig.ui->baseStatus->text().contains(reason), qPrintable(rig.ui->baseStatus->text()));
    // The reason, not an empty pair of brackets.
    QVERIFY(!rig.ui->baseStatus->text().startsWith(refused + QLatin1Char(')')));
    // With an http address no certificate was ever looked at, so the text may not mention one.
    if (scheme == QLatin1String("http"))
        QVERIFY2(!rig.ui->baseStatus->text().contains(QStringLiteral("certificate")),
                 qPrintable(rig.ui->baseStatus->text()));
    QCOMPARE(rig.ui->baseStatus->styleSheet(), QStringLiteral("color: red"));
    QVERIFY(!rig.ui->updateFirmware->isEnabled());
    // The slot is called past the disabled button: nothing may be downloaded or written this way
    // either.
    rig.window->updateFirmwareButtonClicked();
    QTest::qWait(200);
    QCOMPARE(rig.base.firmwareCommandCount(), 0);
    // No request was received, so the refusal came before anything was asked of the server.
    QCOMPARE(other.requests().size(), 0);
}

void TestFirmwarePanel::localFilesThatMakeNoPairAreNotOffered_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("offered");
    // Some notes have no placeholder. The null check leaves arg out for them, since Qt warns when
    // there is no place for the argument.
    const auto note = [](const char *text, const QString &argument = QString()) {
        const QString translatedNote = translated(text);
        return argument.isNull() ? translatedNote : translatedNote.arg(argument);
    };
    // The name lacks the second U of U_BASEU, so the file is not taken for USB firmware and the
    // note names it.
    QTest::newRow("USB file misnamed") << QStringList{"update_v0603.hex", "U_BASE_V0059.hex"}
                                       << note(LocalFirmwareFiles::NotUsedNotUSBFile, "U_BASE_V0059.hex") << false;
    QTest::newRow("RF file misnamed") << QStringList{"update-v0603.hex", "U_BASEU_V0059.hex"}
                                      << note(LocalFirmwareFiles::NotUsedNotRFFile, "update-v0603.hex") << false;
    // The different case of the second name does not matter: it counts as an RF file all the same.
    QTest::newRow("two RF files") << QStringList{"update_v0603.hex", "Update_V0604.hex"}
                                  << note(LocalFirmwareFiles::NotUsedTwoRFFiles) << false;
    // Here the note tells the number of files, 3, and not a name.
    QTest::newRow("a third file") << QStringList{"update_v0603.hex", "U_BASEU_V0059.hex", "notes (1).hex"}
                                  << note(LocalFirmwareFiles::NotUsedTooManyFiles, "3") << false;
    QTest::newRow("one file") << QStringList{"update_v0603.hex"}
                              << note(LocalFirmwareFiles::NotUsedOneFile, "update_v0603.hex") << false;
    QTest::newRow("a pair") << QStringList{"update_v0603.hex", "U_BASEU_V0059.hex"}
                            << translated(LocalFirmwareFiles::NewerThanInstalled) << true;
    // Files with the extension .hex but no likeness to firmware names draw no note, and the status
    // stands alone.
    QTest::newRow("no firmware") << QStringList{"logo.hex", "table.hex"} << QString() << false;
}

// Files the user laid that cannot be written as a pair are never offered:
// the panel says which file is wrong or why they are not used, above what
// the update server's side says (here: not reached).
void TestFirmwarePanel::localFilesThatMakeNoPairAreNotOffered()
{
    QFETCH(QStringList, files);
    QFETCH(QString, note);
    QFETCH(bool, offered);
    FirmwarePanelRig rig;
    for (const QString &name : files) {
        // The prefix U_BASE also covers the misnamed USB file, so it gets valid USB content and
        // the name is its only defect.
        const char *fixture = name.startsWith(QLatin1String("U_BASE")) ? "usb_good.hex" : "rf_good.hex";
        QVERIFY(rig.folder.write(name, FirmwarePanelRig::fixtureBytes(fixture)));
    }
    rig.connectBase();
    QTRY_COMPARE(rig.window->getPanelStatus(), int(MainWindow::StatusNoNetwork));
    const QString noNetwork = QStringLiteral("No network is available.\r\nPlease try again.");
    // Three outcomes: an offered pair replaces the status, files without a note leave it alone,
    // and an unusable set puts its note above it.
    if (offered) {
        QCOMPARE(rig.ui->baseStatus->text(), note);
        // Black, since the offer is information and takes the place of the network error.
        QCOMPARE(rig.ui->baseStatus->styleSheet(), QStringLiteral("color: black"));
    } else if (note.isEmpty()) {
        QCOMPARE(rig.ui->baseStatus->text(), noNetwork);
    } else {
        QCOMPARE(rig.ui->baseStatus->text(), note + QStringLiteral("\r\n") + noNetwork);
        QCOMPARE(rig.ui->baseStatus->styleSheet(), QStringLiteral("color: red"));
    }
    QCOMPARE(rig.ui->updateFirmware->isEnabled(), offered);
    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    // Called directly, so the rows without an offer also show that the slot does nothing, not
    // merely that its button is off.
    rig.window->updateFirmwareButtonClicked();
    if (offered) {
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 0);
    } else {
        // There is no signal to wait for when nothing happens, so a short fixed wait stands in for
        // it.
        QTest::qWait(200);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(rig.base.firmwareCommandCount(), 0);
    }
}

// A pair named 7.00 that holds 6.02: after the write the base reports 6.02,
// which the panel says instead of "complete", and the pair is not offered
// again until other files take its place.
void TestFirmwarePanel::pairHoldingAnotherVersionIsToldAndNotOfferedAgain()
{
    FirmwarePanelRig rig;
    rig.base.station.setFirmwareVersion(4, 2);
    // The station is told to report 6.02 after the update, in keeping with what the pair holds and
    // against what its new name says.
    rig.base.station.setFirmwareVersionAfterUpdate(6, 2);
    QVERIFY(SimulatedFirmware::writePair(rig.folder.path(), 6, 2, 0, 58));
    // Renaming changes the promised version alone: the name now says 7.00 while the content is
    // still that of 6.02.
    QVERIFY(QFile::rename(rig.folder.filePath(SimulatedFirmware::rfFileName(6, 2)),
                          rig.folder.filePath(QStringLiteral("update_v0700.hex"))));
    rig.connectBase();
    QTRY_COMPARE(rig.window->getPanelStatus(), int(MainWindow::StatusNoNetwork));
    // Before the write only the name can be judged, and 7.00 is newer than 4.02, so the pair is
    // offered as usual.
    QCOMPARE(rig.ui->baseStatus->text(), translated(LocalFirmwareFiles::NewerThanInstalled));
    QVERIFY(rig.ui->updateFirmware->isEnabled());

    QSignalSpy finished(rig.update->writer(), &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(rig.ui->updateFirmware, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    // The write as such succeeds with 0. The wrong version is noticed only when the base reports
    // itself afterwards.
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    // The placeholders take the file name, the version reached and the version its name promised.
    const QString wrong = translated(BaseFirmwareUpdate::WrongVersionReached)
                              .arg(QStringLiteral("update_v0700.hex"), QStringLiteral("6.02"), QStringLiteral("7.0"));
    // Waited for, because the message depends on the status answer that follows the write.
    QTRY_COMPARE(rig.ui->baseStatus->text(), wrong);
    QCOMPARE(rig.ui->baseStatus->styleSheet(), QStringLiteral("color: red"));
    QCOMPARE(rig.ui->firmwareVersion->text(), QStringLiteral("Tallyvox base firmware version 6.02"));
    QVERIFY(!rig.ui->updateFirmware->isEnabled());

    // The next status says why the pair is not used; nothing is offered.
    rig.window->updateBaseStatus(MainWindow::StatusNoNetwork);
    // Only the beginning is compared, since the network status follows below the note.
    QVERIFY(rig.ui->baseStatus->text().startsWith(
        translated(LocalFirmwareFiles::NotUsedWrongVersion)
            .arg(QStringLiteral("update_v0700.hex"), QStringLiteral("6.02"), QStringLiteral("7.0"))));
    QVERIFY(!rig.ui->updateFirmware->isEnabled());
    // Past the disabled button once more: the pair known to hold another version may not be
    // written a second time.
    rig.window->updateFirmwareButtonClicked();
    QTest::qWait(200);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(rig.base.station.firmwareUpdatesCompleted(), 1);

    // Other files in its place are offered again.
    QVERIFY(QFile::remove(rig.folder.filePath(QStringLiteral("update_v0700.hex"))));
    QVERIFY(SimulatedFirmware::writePair(rig.folder.path(), 6, 3, 0, 58));
    // The files are looked at again when a status is shown, so one is set here to make the panel
    // notice the new pair.
    rig.window->updateBaseStatus(MainWindow::StatusNoNetwork);
    // The new pair promises 6.03, newer than the 6.02 now in the base, and the earlier refusal
    // does not carry over to it.
    QCOMPARE(rig.ui->baseStatus->text(), translated(LocalFirmwareFiles::NewerThanInstalled));
    QVERIFY(rig.ui->updateFirmware->isEnabled());
}

// Needs a full QApplication, unlike the other tests here, because real widgets are shown and
// clicked.
QTEST_MAIN(TestFirmwarePanel)
#include "tst_firmwarepanel.moc"
