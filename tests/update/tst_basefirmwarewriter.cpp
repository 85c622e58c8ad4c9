// Writing a pair of firmware files into the simulated base: both files
// checked before the base is asked anything, the boot loader handshakes,
// every record acknowledged, the reader loop paused while reports are read
// here and restarted on every path.
#include "update/basefirmwarewriter.h"
#include "update/firmwareresult.h"
#include "update/updatebaserfmicrofirmware.h"
#include "update/updatebaseusbmicrofirmware.h"

#include "firmwarerig.h"

#include <QSignalSpy>

namespace {

// Runs firmware writes from start to end against a simulated base, then checks the result code,
// the bytes and commands the base took, and the order in which its reader loop was stopped and
// restarted. The rig ties controller, both flashers, writer and fake sleeper together, so pauses
// are counted instead of waited for. A test first prepares the simulated station (versions, a
// dropped acknowledgement, a stall), then starts the write, and reads the station's records last.
// A hook called from inside the write lets a test change the base or call the writer again in the
// middle of it.
struct WriterRig : FirmwareRig
{
    WriterRig()
    {
        // The hook captures this, so the rig has to stay where it was built; the tests keep it as
        // a local variable.
        writer.setProcessEvents([this] {
            ++processEventsCalls;
            // Most tests set no hook, and calling an empty std::function throws
            // std::bad_function_call.
            if (onProcessEvents)
                onProcessEvents();
        });
    }
    int writeGoodPair() { return writer.updateBothFirmwares(fixture("rf_good.hex"), fixture("usb_good.hex")); }
    // The base's own reader loop calls, in order.
    QStringList readerCalls() const
    {
        // Matching on the shared part of the name catches both the start and the stop call. The
        // order of the calls is kept, because the tests compare the sequence and not just the
        // counts.
        QStringList calls;
        for (const QString &call : base.calls()) {
            if (call.contains(QLatin1String("DeviceReaderLoop")) || call == QLatin1String("sendQueryBaseStatusRequest"))
                calls << call;
        }
        return calls;
    }

    // The order of these members matters: the writer is handed pointers to both flashers, so they
    // are built before it and destroyed after it. Controller and sleeper come from the base class
    // and exist earlier still.
    UpdateBaseRFMicroFirmware rf{&controller};
    UpdateBaseUSBMicroFirmware usb{&controller, nullptr, &sleeper};
    BaseFirmwareWriter writer{&controller, &rf, &usb, &sleeper};
    int processEventsCalls = 0;
    std::function<void()> onProcessEvents;
};

// Four calls for each microcontroller: stop, query, start, query. The first four belong to the RF
// part and the last four to the USB part, which is why usbMicroAlone expects mid(4) of this list.
const QStringList kReaderCallsOfAWrite{
    QStringLiteral("stopDeviceReaderLoop"),  QStringLiteral("sendQueryBaseStatusRequest"),
    QStringLiteral("startDeviceReaderLoop"), QStringLiteral("sendQueryBaseStatusRequest"),
    QStringLiteral("stopDeviceReaderLoop"),  QStringLiteral("sendQueryBaseStatusRequest"),
    QStringLiteral("startDeviceReaderLoop"), QStringLiteral("sendQueryBaseStatusRequest")};

} // namespace

class TestBaseFirmwareWriter : public QObject
{
    Q_OBJECT
private slots:
    void writesBothMicrosAndTheBaseReportsItsNewVersion();
    void badFileIsRefusedBeforeAnyCommand_data();
    void badFileIsRefusedBeforeAnyCommand();
    void droppedAcknowledgementFails_data();
    void droppedAcknowledgementFails();
    void bootloaderNotConfirmed_data();
    void bootloaderNotConfirmed();
    void usbStartNeverAcknowledged();
    void originalInterfaceAsksForTheBootloaderFirst();
    void bootloaderReadyIsUsedOnlyInItsOwnRun();
    void debugViewFollowsTheMarkerFile();
    void secondWriteWhileWritingIsRefused();
    void usbMicroAlone();
};

void TestBaseFirmwareWriter::writesBothMicrosAndTheBaseReportsItsNewVersion()
{
    WriterRig rig;
    // The two versions differ, so the 6.03 checked below can only be reported after a completed
    // update.
    rig.base.station.setFirmwareVersion(6, 2);
    rig.base.station.setFirmwareVersionAfterUpdate(6, 3);
    QSignalSpy started(&rig.writer, &BaseFirmwareWriter::writingStarted);
    QSignalSpy finished(&rig.writer, &BaseFirmwareWriter::writingFinished);
    QSignalSpy version(&rig.controller, &Controller::remoteBaseFirmwareVersionReceivedSignal);

    QCOMPARE(rig.writeGoodPair(), 0);
    QCOMPARE(started.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), 0);

    // The RF image is two commands of 32 bytes. The USB image is three blocks of 32 bytes, the
    // last one filled up with zeros.
    QCOMPARE(rig.base.station.rfFirmwareImage().size(), std::size_t(64));
    QCOMPARE(rig.base.station.usbFirmwareImage().size(), std::size_t(96));
    QCOMPARE(rig.base.station.firmwareUpdatesCompleted(), 1);
    // High part in the upper byte, low part in the lower one: 6.03 is 0x0603.
    QCOMPARE(rig.base.station.firmwareVersion(), 0x0603u);
    QVERIFY(!rig.base.station.isInBootloaderMode());
    // Reports were read here only while the reader loop stood still, and
    // the reader's own status query then brought the new version.
    QVERIFY(rig.base.reads > 0);
    QCOMPARE(rig.base.readsWhileReaderRuns.load(), 0);
    QCOMPARE(rig.readerCalls(), kReaderCallsOfAWrite);
    QVERIFY(!version.isEmpty());
    // The last signal is the one that counts, since an earlier status answer may have reported a
    // version as well.
    QCOMPARE(version.last(), (QList<QVariant>{6, 3}));
    // Two long pauses match the two times the reader loop is stopped in kReaderCallsOfAWrite.
    QCOMPARE(rig.sleeper.count(2000, 'm'), 2);
    QCOMPARE(rig.sleeper.count(1000, 'm'), 1);
    QCOMPARE(rig.sleeper.count(150, 'm'), 3); // boot loader, USB start, USB end
    // The hook runs once in a whole run, so tests that act through onProcessEvents act exactly
    // once.
    QCOMPARE(rig.processEventsCalls, 1);
    QVERIFY(!rig.writer.isWriting());
}

void TestBaseFirmwareWriter::badFileIsRefusedBeforeAnyCommand_data()
{
    QTest::addColumn<QString>("rfFile");
    QTest::addColumn<QString>("usbFile");
    QTest::addColumn<int>("result");
    // Each row pairs one bad file with a good one, on either side. A bad USB file therefore has to
    // stop the run although the RF file could be written.
    QTest::newRow("RF corrupt checksum") << "rf_corrupt_checksum.hex" << "usb_good.hex"
                                         << int(FirmwareResult::ChecksumMismatch);
    // An over-long record gives BadByteCount in the RF file but RecordTooLong in the USB file
    // further down: the two flashers check their content separately.
    QTest::newRow("RF over-long record") << "rf_record_too_long.hex" << "usb_good.hex"
                                         << int(FirmwareResult::BadByteCount);
    QTest::newRow("USB non-hex character") << "rf_good.hex" << "usb_non_hex.hex" << int(FirmwareResult::NotHexDigit);
    QTest::newRow("USB over-long record") << "rf_good.hex" << "usb_record_too_long.hex"
                                          << int(FirmwareResult::RecordTooLong);
    QTest::newRow("RF name without .hex") << "rf_good.txt" << "usb_good.hex" << int(FirmwareResult::NoHexExtension);
    QTest::newRow("USB file missing") << "rf_good.hex" << "" << int(FirmwareResult::EmptyFileName);
}

void TestBaseFirmwareWriter::badFileIsRefusedBeforeAnyCommand()
{
    QFETCH(QString, rfFile);
    QFETCH(QString, usbFile);
    QFETCH(int, result);
    WriterRig rig;
    // The .txt row takes the content of rf_good.hex under another name, so nothing but the name
    // can cause the refusal.
    const QString rfPath = rfFile.endsWith(QLatin1String(".txt"))
                               ? rig.fixture(QStringLiteral("rf_good.hex"), rfFile)
                               : rig.fixture(rfFile);
    const QString usbPath = usbFile.isEmpty() ? QString() : rig.fixture(usbFile);
    QSignalSpy finished(&rig.writer, &BaseFirmwareWriter::writingFinished);

    QCOMPARE(rig.writer.updateBothFirmwares(rfPath, usbPath), result);
    // A refused run still ends with writingFinished, and its argument equals the returned result.
    // Listeners can rely on the signal for the outcome in this case too.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), result);
    // Refused means untouched: no report written, the reader loop not stopped and nothing read
    // from the base.
    QVERIFY(rig.base.station.writtenReports().empty());
    QCOMPARE(rig.base.callCount(QStringLiteral("stopDeviceReaderLoop")), 0);
    QCOMPARE(rig.base.reads.load(), 0);
}

void TestBaseFirmwareWriter::droppedAcknowledgementFails_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<bool>("usbTouched");
    // Records: RF pairs 0 and 1, RF checksum 2, RF end 3, USB blocks 4 to 6, USB end 7.
    QTest::newRow("first RF pair") << 0 << false;
    QTest::newRow("RF checksum") << 2 << false;
    QTest::newRow("RF end") << 3 << false;
    QTest::newRow("second USB block") << 5 << true;
    QTest::newRow("USB end") << 7 << true;
}

void TestBaseFirmwareWriter::droppedAcknowledgementFails()
{
    QFETCH(int, record);
    QFETCH(bool, usbTouched);
    WriterRig rig;
    rig.base.station.setFirmwareVersion(6, 2);
    rig.base.station.setFirmwareVersionAfterUpdate(6, 3);
    // Records are counted from 0 across both images, and the USB start command is not one of them:
    // after RF end 3 the first USB block is 4.
    rig.base.station.dropFirmwareAcknowledgement(record);

    QCOMPARE(rig.writeGoodPair(), int(FirmwareResult::NotAcknowledged));
    QCOMPARE(rig.base.station.firmwareUpdatesCompleted(), 0);
    // The version for after the update is set to 6.03, yet the base must stay at 6.02, because an
    // unacknowledged record leaves the update incomplete.
    QCOMPARE(rig.base.station.firmwareVersion(), 0x0602u);
    // 0x40 is the USB start command. It may show up only when the RF part, records 0 to 3, went
    // through.
    QCOMPARE(rig.base.commands().contains(0x40), usbTouched);
    // Whatever failed, the reader loop runs again and the base is asked.
    QCOMPARE(rig.readerCalls().mid(rig.readerCalls().size() - 2),
             (QStringList{QStringLiteral("startDeviceReaderLoop"), QStringLiteral("sendQueryBaseStatusRequest")}));
    QCOMPARE(rig.base.readsWhileReaderRuns.load(), 0);
}

void TestBaseFirmwareWriter::bootloaderNotConfirmed_data()
{
    QTest::addColumn<bool>("originalInterface");
    QTest::addColumn<int>("result");
    QTest::newRow("after entering it") << false << int(FirmwareResult::BootloaderNotConfirmedAfterEnter);
    QTest::newRow("after querying it") << true << int(FirmwareResult::BootloaderNotConfirmedAfterQuery);
}

void TestBaseFirmwareWriter::bootloaderNotConfirmed()
{
    QFETCH(bool, originalInterface);
    QFETCH(int, result);
    WriterRig rig;
    // This switch picks the path: with it on, the writer's status flag is set and the boot loader
    // is queried first, so the failure carries the AfterQuery result instead of AfterEnter.
    rig.base.station.setStatusAnswersAck(originalInterface);
    // Once the status has been read, the base hears nothing more.
    rig.onProcessEvents = [&rig] { rig.base.station.failNextWrites(1000); };
    QCOMPARE(rig.writeGoodPair(), result);
    QCOMPARE(rig.writer.getStatusAAFlag(), originalInterface);
    QCOMPARE(rig.base.station.firmwareRecordsTaken(), 0);
    // One restart of the reader loop instead of two shows that the run ended in its RF part and
    // the USB part was not begun.
    QCOMPARE(rig.base.callCount(QStringLiteral("startDeviceReaderLoop")), 1);
}

void TestBaseFirmwareWriter::usbStartNeverAcknowledged()
{
    WriterRig rig;
    rig.base.station.stallAfterFirmwareRecords(4); // the whole RF image, then silence
    QCOMPARE(rig.writeGoodPair(), int(FirmwareResult::UsbStartNotAcknowledged));
    // The start command is repeated up to the writer's limit, and since none is acknowledged, no
    // block command (0x41) may follow.
    QCOMPARE(rig.base.commands().count(0x40), BaseFirmwareWriter::UsbStartAttempts);
    QCOMPARE(rig.base.commands().count(0x41), 0);
    // 9 x (100 ms + 20 x 100 ms) after the start commands.
    QCOMPARE(rig.sleeper.count(100, 'm'), 9 * 21);
}

void TestBaseFirmwareWriter::originalInterfaceAsksForTheBootloaderFirst()
{
    WriterRig rig;
    rig.base.station.setStatusAnswersAck(true);
    QCOMPARE(rig.writeGoodPair(), 0);
    QVERIFY(rig.writer.getStatusAAFlag());
    QVERIFY(rig.writer.isBootloaderReady());
    const auto written = rig.base.station.writtenReports();
    // The value -1 stands for not found. The loop keeps the first match of each command, as later
    // repeats say nothing about the order.
    int query = -1;
    int enter = -1;
    for (int i = 0; i < int(written.size()); ++i) {
        // Bytes 2 and 3 of a written report hold the command and its first argument: 0x15 0xB1
        // asks about the boot loader, 0x17 0x5A enters it.
        if (written[i][2] == 0x15 && written[i][3] == 0xB1 && query < 0)
            query = i;
        if (written[i][2] == 0x17 && written[i][3] == 0x5A && enter < 0)
            enter = i;
    }
    // Without this check a missing query would go unnoticed, since any found enter is greater than
    // -1.
    QVERIFY(query >= 0);
    QVERIFY(enter > query);
}

void TestBaseFirmwareWriter::bootloaderReadyIsUsedOnlyInItsOwnRun()
{
    // A base already in its boot loader says so in byte 4 of its status.
    WriterRig rig;
    rig.base.station.setBootloaderMode(true);
    // The marker 0xB1 is put where the high part of the version normally stands.
    rig.base.station.setFirmwareVersion(0xB1, 0);
    QCOMPARE(rig.writeGoodPair(), 0);
    QVERIFY(rig.writer.isBootloaderReady());
    auto enters = [&rig] {
        int count = 0;
        for (const auto &report : rig.base.station.writtenReports())
            count += report[2] == 0x17 && report[3] == 0x5A ? 1 : 0;
        return count;
    };
    // The base was in its boot loader already, so the enter command is not sent at all.
    QCOMPARE(enters(), 0);

    // The next run starts from what the base says then.
    rig.base.station.setFirmwareVersion(6, 2);
    // The count in enters covers the reports recorded since the last clearing, so the second run
    // starts from an empty record.
    rig.base.station.clearWrittenReports();
    QCOMPARE(rig.writeGoodPair(), 0);
    // Had the ready state of the first run been kept, the enter command would be left out here and
    // the count would be 0.
    QCOMPARE(enters(), 1);
}

void TestBaseFirmwareWriter::debugViewFollowsTheMarkerFile()
{
    WriterRig rig;
    QSignalSpy steps(&rig.writer, &BaseFirmwareWriter::debugStep);
    QSignalSpy maximum(&rig.writer, &BaseFirmwareWriter::debugProgressMaximum);
    QSignalSpy progress(&rig.writer, &BaseFirmwareWriter::debugProgress);
    QCOMPARE(rig.writeGoodPair(), 0);
    // These spies stay connected for both runs. They must be empty now, or the checks after the
    // second run would mix the two.
    QCOMPARE(steps.count(), 0);
    QCOMPARE(progress.count(), 0);

    // An empty file is enough: its presence in the working folder switches the debug view on.
    QVERIFY(rig.folder.write(BaseFirmwareWriter::debugUiFileName, QByteArray()));
    QCOMPARE(rig.writeGoodPair(), 0);
    // The same step text may be sent repeatedly, so each text is kept once, in order of first
    // appearance.
    QStringList texts;
    for (const QList<QVariant> &step : steps)
        if (!texts.contains(step.at(0).toString()))
            texts << step.at(0).toString();
    QCOMPARE(texts, (QStringList{QString(), QStringLiteral("Entering bootloader mode"),
                                 QStringLiteral("Updating Tallyvox base main firmware"),
                                 QStringLiteral("Updating Tallyvox base USB firmware")}));
    // The scale changes between the parts. The RF part runs up to 0x3800, the USB part up to 4:
    // three blocks and the end record.
    QCOMPARE(maximum.first().at(0).toInt(), 0x3800);
    QCOMPARE(maximum.last().at(0).toInt(), 4);
    QCOMPARE(progress.last().at(0).toInt(), 4);
}

void TestBaseFirmwareWriter::secondWriteWhileWritingIsRefused()
{
    WriterRig rig;
    // Stays -1 if the hook never runs, which the comparison with Busy below would reveal.
    int inner = -1;
    // The hook is called from inside the first write, so this second call meets a writer that is
    // still busy.
    rig.onProcessEvents = [&rig, &inner] {
        inner = rig.writer.updateBothFirmwares(rig.fixture("rf_good.hex"), rig.fixture("usb_good.hex"));
    };
    QCOMPARE(rig.writeGoodPair(), 0);
    QCOMPARE(inner, int(FirmwareResult::Busy));
    // The refused call must not disturb the outer one, which still completes its single update.
    QCOMPARE(rig.base.station.firmwareUpdatesCompleted(), 1);
}

void TestBaseFirmwareWriter::usbMicroAlone()
{
    WriterRig rig;
    QCOMPARE(rig.writer.updateUSBMicroFirmware(rig.fixture("usb_good.hex")), 0);
    // An empty RF image proves that the USB microcontroller can be written without touching the
    // other one.
    QVERIFY(rig.base.station.rfFirmwareImage().empty());
    QCOMPARE(rig.base.station.usbFirmwareImage().size(), std::size_t(96));
    QCOMPARE(rig.readerCalls(), kReaderCallsOfAWrite.mid(4));
}

QTEST_GUILESS_MAIN(TestBaseFirmwareWriter)
#include "tst_basefirmwarewriter.moc"
