// The start window writing the firmware pair scripts/run.sh lays beside it,
// through the whole USB base stack over the simulated base (reader thread,
// parser) and with the writer's real pauses, as a user meets it: the window
// keeps answering while the base is written, closing it is refused with a
// message, and afterwards the whole application reads the base's new
// version, so the class session's firmware check passes.
#include "mainwindow/mainwindowfixture.h"

#include "app/statecheckingbase.h"
#include "base/basemanagementeventsqt.h"
#include "base/settingsapi.h"
#include "base/simulatedbasestation.h"
#include "base/simulatedfirmware.h"
#include "base/tallyvoxapi.h"
#include "base/tallyvoxhid.h"
#include "support/scriptedprompt.h"
#include "update/basefirmwarewriter.h"
#include "ui_mainwindow.h"

#include <QElapsedTimer>
#include <QFinalState>
#include <QSignalSpy>
#include <QStateMachine>
#include <QTimer>
#include <QtTest>

#include <algorithm>

class TestFirmwarePanelSimulatedBase : public QObject
{
    Q_OBJECT
private slots:
    void writeKeepsTheWindowAnsweringAndTheNewVersionReachesTheController();
};

void TestFirmwarePanelSimulatedBase::writeKeepsTheWindowAnsweringAndTheNewVersionReachesTheController()
{
    TempWorkingFolder folder;
    QDir(folder.path()).mkpath(QStringLiteral("Classes"));
    QDir(folder.path()).mkpath(QStringLiteral("Resources"));
    // The pair scripts/run.sh lays, and the simulated base as it starts.
    QVERIFY(SimulatedFirmware::writePair(folder.path(), 6, 2, 0, 58));
    SimulatedBaseStation station;
    station.setFirmwareVersion(4, 2);

    TallyvoxSettings settings;
    FakeVoteSessionStack stack(nullptr);
    MobivoxManager mobivox(&settings);
    BaseManagementEventsQt usbEvents;
    SettingsAPI settingsApi(&settings);
    TallyvoxAPI api(&usbEvents, &settingsApi, &settings, &station);
    TallyvoxHID hid(&api, &usbEvents, &usbEvents, nullptr);
    Controller controller(&settings, &stack, new SessionsParameters, &mobivox, nullptr);
    controller.addBaseInterface(&hid);
    QSignalSpy versions(&controller, &Controller::remoteBaseFirmwareVersionReceivedSignal);
    controller.openConnections();
    QTRY_VERIFY_WITH_TIMEOUT(!versions.isEmpty(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(controller.getBaseFirmwareVersion(), 0x0402u, 10000);

    TallyvoxVariables variables;
    QSettings store(folder.filePath(QStringLiteral("store.ini")), QSettings::IniFormat);
    ActionList actions(&variables);
    CourseModel courseModel(nullptr);
    RecordingLoanClicker loans;
    ScriptedResumeParser resume;
    TestMainWindow window(&courseModel, &controller, &mobivox, &settings, &loans, &store, &resume, &actions, nullptr,
                          &variables, nullptr);
    window.getFirmwarePanel()->firmwareUpdate()->server()->setServerBase(QString());
    Ui_MainWindow *ui = window.form();
    window.show();
    window.setScanStatus(MainWindow::ScanStandby);
    QTRY_VERIFY(ui->baseStatus->text().startsWith(QStringLiteral("The firmware available is newer")));
    QTRY_VERIFY(ui->updateFirmware->isEnabled());

    // A timer of the interface thread, watched while the base is written.
    BaseFirmwareWriter *writer = window.getFirmwarePanel()->firmwareUpdate()->writer();
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticksWhileWriting = 0;
    QList<int> progressSeen;
    bool closeTried = false;
    bool closed = true;
    QTimer tick;
    tick.setInterval(20);
    connect(&tick, &QTimer::timeout, this, [&] {
        if (!writer->isWriting()) {
            sinceTick.invalidate();
            return;
        }
        if (sinceTick.isValid())
            longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.start();
        ++ticksWhileWriting;
        if (progressSeen.isEmpty() || progressSeen.last() != ui->progressBar->value())
            progressSeen << ui->progressBar->value();
        if (!closeTried && ticksWhileWriting == 10) {
            closeTried = true;
            closed = window.close();
        }
    });
    tick.start();

    QSignalSpy finished(writer, &BaseFirmwareWriter::writingFinished);
    QTest::mouseClick(ui->updateFirmware, Qt::LeftButton);
    QVERIFY(writer->isWriting());
    QVERIFY(ui->progressBar->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    tick.stop();
    QCOMPARE(finished.at(0).at(0).toInt(), 0);

    // The write takes seconds of pauses for the base; before, the interface
    // thread slept through them, 2 s at a time. The timer comes every 20 ms
    // on a quiet machine; the bound leaves room for a loaded one.
    qInfo("interface thread during the write: %d ticks of a 20 ms timer, longest gap %lld ms", ticksWhileWriting,
          static_cast<long long>(longestGap));
    QVERIFY2(ticksWhileWriting >= 20, qPrintable(QString::number(ticksWhileWriting)));
    QVERIFY2(longestGap < 1000, qPrintable(QStringLiteral("longest gap %1 ms").arg(longestGap)));
    // The bar went forward while writing.
    QVERIFY2(progressSeen.size() >= 2, qPrintable(QString::number(progressSeen.size())));
    QVERIFY(std::is_sorted(progressSeen.begin(), progressSeen.end()));
    QVERIFY(ui->progressBar->isHidden());

    // Closing was refused with a word why, and nothing quit.
    QVERIFY(closeTried);
    QVERIFY(!closed);
    QTRY_COMPARE(window.boxes.size(), 1);
    QCOMPARE(window.boxes.first().text, QCoreApplication::translate("MainWindow", FirmwarePanel::CloseRefusedWhileWriting));
    QVERIFY(window.isVisible());

    // The base's answer to the status query after the write reaches the
    // panel and the controller alike.
    QCOMPARE(ui->baseStatus->text(), QStringLiteral("Your base firmware update is complete."));
    QTRY_COMPARE_WITH_TIMEOUT(ui->firmwareVersion->text(), QStringLiteral("Tallyvox base firmware version 6.02"), 10000);
    QCOMPARE(controller.getBaseFirmwareVersion(), 0x0602u);
    // The pair beside the application is now the base's own.
    QVERIFY(!ui->updateFirmware->isEnabled());
    QVERIFY(ui->checkForUpdate->isEnabled());

    // The class session's check reads the controller.
    ScriptedPrompt prompt;
    QStateMachine machine;
    auto *checking = new StateCheckingBase(&controller, nullptr, nullptr, &settings, nullptr, nullptr, &machine);
    machine.setInitialState(checking);
    QSignalSpy entered(checking, &QState::entered);
    machine.start();
    QTRY_COMPARE(entered.count(), 1);
    QVERIFY(checking->lastChecks().firmwarePassed);
    QCOMPARE(StateCheckingBase::outcomeOf(checking->lastChecks()), StateCheckingBase::Passed);
    QVERIFY(prompt.asked().isEmpty());

    QVERIFY(window.close());
    api.stop();
}

QTEST_MAIN(TestFirmwarePanelSimulatedBase)
#include "tst_firmwarepanelsimulatedbase.moc"
