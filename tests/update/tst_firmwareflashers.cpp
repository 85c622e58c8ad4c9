// The two microcontroller flashers over the simulated base station: file
// handling, RF record pairs as 32-byte blocks, USB blocks with their padding,
// block count and data sum, and the acknowledgements the USB flasher waits for.
#include "update/firmwareresult.h"
#include "update/updatebaserfmicrofirmware.h"
#include "update/updatebaseusbmicrofirmware.h"

#include "firmwarerig.h"

// Drives the RF and USB flashers one record at a time, without the writer that normally calls
// them. A file is opened, the USB flasher also has its content validated and the update started,
// and burnFirmwareIntoFlash is then called until it returns something other than 0. EndOfFile is
// the normal end of that loop, and ifInputFileComplete tells whether the image was really
// finished. The reports recorded by the simulated station are compared byte by byte, so a change
// in block layout, address order or data sum shows up here.
class TestFirmwareFlashers : public QObject
{
    Q_OBJECT
private slots:
    void validateFileName_data();
    void validateFileName();
    void openFailureKeepsTheCurrentInput();
    void rfPairsGoOutAsBlocksWithProgress();
    void rfSecondRunReportsItsOwnFailure();
    void rfWithoutAUsbBaseIsNotSent();
    void usbContentGivesBlockCountAndSum();
    void usbBlocksArePaddedAndEndCarriesTheSum();
    void usbUnacknowledgedBlockFails();
    void usbUnacknowledgedEndIsNotComplete();
    void usbBaseRefusingTheImageIsNotComplete();
};

void TestFirmwareFlashers::validateFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");
    QTest::newRow("empty") << QString() << int(FirmwareResult::EmptyFileName);
    // The extension is matched without regard to case.
    QTest::newRow("upper-case extension") << "update_v0603.HEX" << 0;
    // The check asks for .hex within the name, not at its end, so a further extension still
    // passes.
    QTest::newRow(".hex with a further extension") << "update_v0603.hex.bak" << 0;
    QTest::newRow("no .hex") << "update_v0603.txt" << int(FirmwareResult::NoHexExtension);
}

void TestFirmwareFlashers::validateFileName()
{
    QFETCH(QString, name);
    QFETCH(int, result);
    // A null controller is enough here, since the check works on the name alone.
    UpdateBaseRFMicroFirmware flasher(nullptr);
    QCOMPARE(flasher.validateFileName(name), result);
}

void TestFirmwareFlashers::openFailureKeepsTheCurrentInput()
{
    FirmwareRig rig;
    UpdateBaseRFMicroFirmware flasher(&rig.controller);
    const QString good = rig.fixture(QStringLiteral("rf_good.hex"));
    // A missing file gives 3, both when only testing and when opening.
    QCOMPARE(flasher.canOpenFile(rig.folder.filePath(QStringLiteral("missing.hex"))), 3);
    QCOMPARE(flasher.canOpenFile(good), 0);
    QCOMPARE(flasher.openFile(good), 0);
    // The failed open must leave the good file in place as the input, which the burn below proves
    // by reading from it.
    QCOMPARE(flasher.openFile(rig.folder.filePath(QStringLiteral("missing.hex"))), 3);
    // Opening a file does not change the stored name: it is still the default one after a
    // successful open and a failed one.
    QCOMPARE(flasher.getFileName(), UpdateBaseRFMicroFirmware::DefaultRFMicroFirmwareFileName);

    rig.controller.startRFMicroFirmwareDownload(false);
    int progress = -1;
    // The file name argument is empty and has no effect, as the flasher reads from the file that
    // is already open.
    QCOMPARE(flasher.burnFirmwareIntoFlash(QString(), progress), 0);
    // Progress of an RF data pair is its start address, here 0x0000 for the first pair of two
    // 16-byte records.
    QCOMPARE(progress, 0x0000);
    QCOMPARE(rig.base.station.rfFirmwareImage().size(), std::size_t(32));
}

void TestFirmwareFlashers::rfPairsGoOutAsBlocksWithProgress()
{
    FirmwareRig rig;
    UpdateBaseRFMicroFirmware flasher(&rig.controller);
    QCOMPARE(flasher.openFile(rig.fixture(QStringLiteral("rf_good.hex"))), 0);
    rig.controller.startRFMicroFirmwareDownload(false);
    // What the start of the download wrote is dropped, so that written[0] below is the first data
    // block.
    rig.base.station.clearWrittenReports();

    QList<int> results;
    QList<int> progress;
    int result = 0;
    do {
        // Set to -1 before each call, so a -1 in the list means the call reported no progress.
        int value = -1;
        result = flasher.burnFirmwareIntoFlash(QStringLiteral("ignored"), value);
        results << result;
        progress << value;
    } while (result == 0);
    // Five calls: two data pairs, the checksum, the end record, and one more that finds nothing
    // left.
    QCOMPARE(results, (QList<int>{0, 0, 0, 0, int(FirmwareResult::EndOfFile)}));
    // The checksum and the exhausted file report no progress; the end record reports 0x3800, the
    // top of the scale.
    QCOMPARE(progress, (QList<int>{0x0000, 0x0020, -1, 0x3800, -1}));
    QVERIFY(flasher.ifInputFileComplete());

    // Two commands of 32 bytes at 0x0000 and 0x0020, the checksum, the end.
    const auto written = rig.base.station.writtenReports();
    QCOMPARE(written.size(), std::size_t(4));
    // The address goes out high byte first: 0x0020 becomes 00 20 after the command bytes 17 0C.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(written[1].data()) + 2, 4),
             QByteArray("\x17\x0C\x00\x20", 4));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(written[2].data()) + 2, 4),
             QByteArray("\x17\x0B\x12\x34", 4));
    QCOMPARE(written[3][3], static_cast<unsigned char>(0xA5));
    const auto image = rig.base.station.rfFirmwareImage();
    QCOMPARE(image.size(), std::size_t(64));
    // In this fixture the byte at address n has the value n, so swapped or shifted records would
    // be noticed at once.
    for (int address = 0; address < 64; ++address)
        QCOMPARE(int(image.at(address)), address);
}

void TestFirmwareFlashers::rfSecondRunReportsItsOwnFailure()
{
    FirmwareRig rig;
    UpdateBaseRFMicroFirmware flasher(&rig.controller);
    rig.controller.startRFMicroFirmwareDownload(false);
    int progress = 0;
    QCOMPARE(flasher.openFile(rig.fixture(QStringLiteral("rf_good.hex"))), 0);
    while (flasher.burnFirmwareIntoFlash(QString(), progress) == 0) {
    }
    QVERIFY(flasher.ifInputFileComplete());

    // Three records of 16 bytes: 0x00 and 0x10 make one pair, 0x20 has no partner, and neither
    // checksum nor end record follows.
    const QString broken = rig.write(QStringLiteral("broken.hex"), {rfData(0x00), rfData(0x10), rfData(0x20)});
    QCOMPARE(flasher.openFile(broken), 0);
    QCOMPARE(flasher.burnFirmwareIntoFlash(QString(), progress), 0);
    QCOMPARE(flasher.burnFirmwareIntoFlash(QString(), progress), int(FirmwareResult::EndOfFile));
    // The first run had left the flasher complete. Opening another file has to clear that state,
    // or this broken image would pass as finished.
    QVERIFY(!flasher.ifInputFileComplete());
}

void TestFirmwareFlashers::rfWithoutAUsbBaseIsNotSent()
{
    TempWorkingFolder folder;
    // No base interface is added to this controller, so there is nothing to send to.
    Controller controller(nullptr, nullptr, new SessionsParameters, nullptr, nullptr);
    UpdateBaseRFMicroFirmware flasher(&controller);
    QVERIFY(folder.write(QStringLiteral("rf.hex"), (rfData(0) + "\n" + rfData(0x10) + "\n").toLatin1()));
    QCOMPARE(flasher.openFile(folder.filePath(QStringLiteral("rf.hex"))), 0);
    int progress = 0;
    // A full pair was read, but the lack of a base counts as a missing acknowledgement, not as
    // success.
    QCOMPARE(flasher.burnFirmwareIntoFlash(QString(), progress), int(FirmwareResult::NotAcknowledged));
}

void TestFirmwareFlashers::usbContentGivesBlockCountAndSum()
{
    FirmwareRig rig;
    UpdateBaseUSBMicroFirmware flasher(&rig.controller, nullptr, &rig.sleeper);
    QCOMPARE(flasher.openFile(rig.fixture(QStringLiteral("usb_good.hex"))), 0);
    int lines = 0;
    QCOMPARE(flasher.validateFirmwareContent(lines), 0);
    QCOMPARE(lines, 4);
    // The first record carries the size in its bytes 16 and 17, here 0 and 60.
    QCOMPARE(flasher.getImageSize(), 60);
    // 60 bytes alone would fit two blocks. The count is three, which matches the records of 32, 32
    // and 16 bytes.
    QCOMPARE(flasher.getBlockCount(), 3);

    QCOMPARE(flasher.openFile(rig.fixture(QStringLiteral("usb_non_hex.hex"))), 0);
    QCOMPARE(flasher.validateFirmwareContent(lines), int(FirmwareResult::NotHexDigit));
    // Validation stops at the faulty record, so the line count is 2 and tells how far it came.
    QCOMPARE(lines, 2);
}

void TestFirmwareFlashers::usbBlocksArePaddedAndEndCarriesTheSum()
{
    FirmwareRig rig;
    UpdateBaseUSBMicroFirmware flasher(&rig.controller, nullptr, &rig.sleeper);
    QCOMPARE(flasher.openFile(rig.fixture(QStringLiteral("usb_good.hex"))), 0);
    int lines = 0;
    // Must come before the start: block count and data sum are worked out here and sent later in
    // the start and end commands.
    QCOMPARE(flasher.validateFirmwareContent(lines), 0);
    rig.base.station.clearWrittenReports();
    QCOMPARE(flasher.startFirmwareUpdate(), 0);
    // Takes the answer to the start command out of the way, so that it is not met while waiting
    // for the first block.
    rig.base.drain();

    QList<int> progress;
    int result = 0;
    do {
        int value = -1;
        result = flasher.burnFirmwareIntoFlash(QString(), value);
        progress << value;
    } while (result == 0);
    QCOMPARE(result, int(FirmwareResult::EndOfFile));
    // USB progress counts records, not addresses: blocks 1 to 3, then 4 for the end.
    QCOMPARE(progress, (QList<int>{1, 2, 3, 4, -1}));
    QVERIFY(flasher.ifInputFileComplete());

    const auto written = rig.base.station.writtenReports();
    QCOMPARE(written.size(), std::size_t(5));
    // Start: 0, then the block count low and high.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(written[0].data()) + 2, 4), QByteArray("\x40\x00\x03\x00", 4));
    // The 16-byte record is a 32-byte block whose second half is zero.
    const std::vector<unsigned char> &third = written[3];
    QCOMPARE(int(third[2]), 0x41);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(int(third[3 + i]), 0xA0 + i);
    for (int i = 16; i < 32; ++i)
        QCOMPARE(int(third[3 + i]), 0);
    // End: 0, then the 16-bit sum of every data byte, low byte first.
    int sum = 0;
    // Rebuilds the sum from the fixture's three records. The first gives 553, with 0 and 60 in
    // bytes 16 and 17, the second 2544 and the third 2680. Together that is 5777, or 0x1691, sent
    // as 0x91 and then 0x16. The zero padding adds nothing.
    for (int i = 0; i < 32; ++i)
        sum += i == 16 ? 0 : i == 17 ? 60 : i + 1;
    for (int i = 0; i < 32; ++i)
        sum += 0x40 + i;
    for (int i = 0; i < 16; ++i)
        sum += 0xA0 + i;
    QCOMPARE(int(written[4][2]), 0x42);
    QCOMPARE(int(written[4][4]), sum & 0xFF);
    QCOMPARE(int(written[4][5]), (sum >> 8) & 0xFF);
    // 80 data bytes arrive as 96, since the base stores whole blocks.
    QCOMPARE(rig.base.station.usbFirmwareImage().size(), std::size_t(96));
    // One pause of 60 ms for each block, and one of 150 ms each for the start and the end.
    QCOMPARE(rig.sleeper.count(60, 'm'), 3);
    QCOMPARE(rig.sleeper.count(150, 'm'), 2);
}

void TestFirmwareFlashers::usbUnacknowledgedBlockFails()
{
    FirmwareRig rig;
    UpdateBaseUSBMicroFirmware flasher(&rig.controller, nullptr, &rig.sleeper);
    QCOMPARE(flasher.openFile(rig.fixture(QStringLiteral("usb_good.hex"))), 0);
    int lines = 0;
    QCOMPARE(flasher.validateFirmwareContent(lines), 0);
    flasher.startFirmwareUpdate();
    rig.base.drain();
    // Used without RF records, the numbering begins at the first USB block, so 1 is the second
    // block and the first burn still succeeds.
    rig.base.station.dropFirmwareAcknowledgement(1);
    int progress = 0;
    QCOMPARE(flasher.burnFirmwareIntoFlash(QString(), progress), 0);
    QCOMPARE(flasher.burnFirmwareIntoFlash(QString(), progress), int(FirmwareResult::NotAcknowledged));
    QVERIFY(!flasher.ifInputFileComplete());
}

void TestFirmwareFlashers::usbUnacknowledgedEndIsNotComplete()
{
    FirmwareRig rig;
    UpdateBaseUSBMicroFirmware flasher(&rig.controller, nullptr, &rig.sleeper);
    QCOMPARE(flasher.openFile(rig.fixture(QStringLiteral("usb_good.hex"))), 0);
    int lines = 0;
    QCOMPARE(flasher.validateFirmwareContent(lines), 0);
    flasher.startFirmwareUpdate();
    rig.base.drain();
    // Blocks are 0 to 2, so 3 is the end record.
    rig.base.station.dropFirmwareAcknowledgement(3);
    int progress = 0;
    int result = 0;
    int calls = 0;
    while ((result = flasher.burnFirmwareIntoFlash(QString(), progress)) == 0)
        ++calls;
    // All three blocks were accepted. Only the end is left to fail, and even then the image must
    // not count as complete.
    QCOMPARE(calls, 3);
    QCOMPARE(result, int(FirmwareResult::NotAcknowledged));
    QVERIFY(!flasher.ifInputFileComplete());
}

void TestFirmwareFlashers::usbBaseRefusingTheImageIsNotComplete()
{
    // The image size announces four blocks; three arrive, and the base says so.
    FirmwareRig rig;
    UpdateBaseUSBMicroFirmware flasher(&rig.controller, nullptr, &rig.sleeper);
    const QString path = rig.write(QStringLiteral("usb.hex"),
                                   {usbFirst(100), hexRecord(0, 0x20, hexBytes(32)),
                                    hexRecord(0, 0x40, hexBytes(32)), endRecord()});
    QCOMPARE(flasher.openFile(path), 0);
    int lines = 0;
    QCOMPARE(flasher.validateFirmwareContent(lines), 0);
    // A size of 100 gives four blocks, one more than the three records in the file can fill.
    QCOMPARE(flasher.getBlockCount(), 4);
    flasher.startFirmwareUpdate();
    rig.base.drain();
    int progress = 0;
    int result = 0;
    while ((result = flasher.burnFirmwareIntoFlash(QString(), progress)) == 0) {
    }
    // The mismatch surfaces at the end record: the blocks themselves are acknowledged, and the
    // base's refusal is treated like a missing acknowledgement.
    QCOMPARE(result, int(FirmwareResult::NotAcknowledged));
    QVERIFY(!flasher.ifInputFileComplete());
}

QTEST_GUILESS_MAIN(TestFirmwareFlashers)
#include "tst_firmwareflashers.moc"
