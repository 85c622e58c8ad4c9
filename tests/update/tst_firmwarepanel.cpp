// The start window's Update Firmware end to end: a local update server, the
// simulated base, the panel's texts before, during and after writing, and
// the window's buttons, menus and close held off while firmware is written.
#include "support/testdata.h"
#include "mainwindow/firmwarepanel.h"
#include "update/firmwareresult.h"

#include "firmwarepanelrig.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>

namespace {

// What the window looked like while the base was being written.
struct DuringWrite
{
    QString status;
    QString style;
    bool waitCursor = false;
    bool updateEnabled = true;
    bool checkEnabled = true;
    bool fixedFrequencyEnabled = true;
    bool menuEnabled = true;
    bool closed = true;
    bool visible = false;
    int clicksThrough = -1;
};

void watchWrite(FirmwarePanelRig &rig, DuringWrite &seen)
{
    rig.update->writer()->setProcessEvents([&rig, &seen] {
        QCoreApplication::processEvents();
        seen.status = rig.ui->baseStatus->text();
        seen.style = rig.ui->baseStatus->styleSheet();
        seen.waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        seen.updateEnabled = rig.ui->updateFirmware->isEnabled();
        seen.checkEnabled = rig.ui->checkForUpdate->isEnabled();
        seen.fixedFrequencyEnabled = rig.ui->enableFixedFreq->isEnabled();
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

} // namespace

class TestFirmwarePanel : public QObject
{
    Q_OBJECT
private slots:
    void updateFirmwareWritesAndShowsTheNewVersion();
    void droppedAcknowledgementShowsTheFailure();
    void failedDownloadShowsItsStatusAndKeepsTheFiles();
    void localPairWithTheDebugView();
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

    QCOMPARE(seen.status, translated(FirmwarePanel::UpdatingBaseFirmware));
    QCOMPARE(seen.style, QStringLiteral("color: red"));
    QVERIFY(seen.waitCursor);
    QVERIFY(!seen.updateEnabled);
    QVERIFY(!seen.checkEnabled);
    QVERIFY(!seen.fixedFrequencyEnabled);
    QVERIFY(!seen.menuEnabled);
    QVERIFY(!seen.closed);
    QVERIFY(seen.visible);
    QCOMPARE(seen.clicksThrough, 0);
    QCOMPARE(quit.count(), 0);

    QCOMPARE(rig.ui->baseStatus->text(), QStringLiteral("Your base firmware update is complete."));
    QCOMPARE(rig.ui->baseStatus->styleSheet(), QStringLiteral("color: black"));
    QCOMPARE(rig.ui->firmwareVersion->text(), QStringLiteral("Tallyvox base firmware version 6.03"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(rig.ui->updateFirmware->isEnabled());
    QVERIFY(rig.ui->checkForUpdate->isEnabled());
    QVERIFY(rig.ui->enableFixedFreq->isEnabled());
    QVERIFY(rig.window->isVisible());
    QVERIFY(rig.ui->labelBurnFlash->isHidden());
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
    QCOMPARE(finished.count(), 1); // a local pair is written at once
    QCOMPARE(finished.at(0).at(0).toInt(), 0);
    QVERIFY(rig.ui->labelBurnFlash->isVisible());
    QCOMPARE(rig.ui->labelBurnFlash->text(), QStringLiteral("Updating Tallyvox base USB firmware"));
    QVERIFY(rig.ui->progressBar->isVisible());
    QCOMPARE(rig.ui->progressBar->maximum(), 4);
    QCOMPARE(rig.ui->progressBar->value(), 4);
    QCOMPARE(rig.http.requestCount(FirmwarePanelRig::folderPath() + "update_v0603.txt"), 0);
    QCOMPARE(rig.base.station.firmwareVersion(), 0x0603u);
}

QTEST_MAIN(TestFirmwarePanel)
#include "tst_firmwarepanel.moc"
