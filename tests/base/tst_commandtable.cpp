/*
 * Checks the table of base commands and the 64-byte reports they produce. Each test builds a
 * recording transport, a writer and the table on top of them, looks a command up by type and
 * value, and queues it with sendCommand(). Nothing reaches the transport until
 * writer.executeCommand() empties the queue, so a test can look at the queue first and at the
 * written bytes afterwards. The LCD text conversion is static and is tested without a transport.
 */
#include "base/specificationcollectiontallyvox1479f03rev7.h"

#include "recordingtransport.h"

#include <QtTest>

class TestCommandTable : public QObject
{
    Q_OBJECT

private slots:
    void holdsTheTwentyEightCommands();
    void keysUse255();
    void everyCommandFramesItsValue();
    void reportLayout_data();
    void reportLayout();
    void payloadOver60BytesIsRefused();
    void nothingIsQueuedWithoutADevice();
    void lcdCodes_data();
    void lcdCodes();
};

void TestCommandTable::holdsTheTwentyEightCommands()
{
    // Transport and sleeper are declared before the writer and the table that hold pointers to
    // them, so they are destroyed last. The other tests keep the same order.
    RecordingTransport transport;
    FakeSleeper sleeper;
    WriterBaseLoop writer(&transport, &sleeper, 64);
    SpecificationCollectionTallyvox1479F03Rev7 table(&transport, &writer);
    QCOMPARE(table.size(), std::size_t(28));
    const QList<int> values = { 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19,
                                0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x29, 0x2A,
                                0x2D, 0x2E, 0x30, 0x32, 0x40, 0x41, 0x42, 0xFF };
    for (int value : values) {
        IUSBSpecifications *command = table.Command(1, value);
        QVERIFY2(command, qPrintable(QString::number(value, 16)));
        QCOMPARE(command->type(), 1);
        QCOMPARE(command->value(), value);
    }
    QCOMPARE(table.Command(1, 0x10)->description(),
             std::string("Set frequencies for communication with remote units"));
    QCOMPARE(table.Command(1, 0x12)->description(), std::string("Stop vote"));
    // An empty description is a valid answer; the command is still in the table.
    QCOMPARE(table.Command(1, 0x18)->description(), std::string());
    // An unknown value and an unknown type both give a null pointer, so callers must check before
    // use.
    QVERIFY(!table.Command(1, 0x26));
    QVERIFY(!table.Command(2, 0x10));
}

void TestCommandTable::keysUse255()
{
    // The key is type * 255 + value, so (1, 0x10) gives 255 + 16 = 271. With a factor of 255
    // instead of 256, (1, 0xFF) and (2, 0x00) share the key 510.
    QCOMPARE(SpecificationCollectionTallyvox1479F03Rev7::makeKey(1, 0xFF), 510);
    QCOMPARE(SpecificationCollectionTallyvox1479F03Rev7::makeKey(2, 0x00), 510);
    QCOMPARE(SpecificationCollectionTallyvox1479F03Rev7::makeKey(1, 0x10), 271);
}

// Bare reports of every command, those no operation sends included.
void TestCommandTable::everyCommandFramesItsValue()
{
    FakeSleeper sleeper;
    RecordingTransport transport(&sleeper);
    WriterBaseLoop writer(&transport, &sleeper, 64);
    SpecificationCollectionTallyvox1479F03Rev7 table(&transport, &writer);
    const char *fixtures[] = { "00 01 10", "00 01 11", "00 01 12", "00 01 13", "00 01 14", "00 01 15",
                               "00 01 16", "00 01 17", "00 01 18", "00 01 19", "00 01 1E", "00 01 1F",
                               "00 01 20", "00 01 21", "00 01 22", "00 01 23", "00 01 24", "00 01 25",
                               "00 01 29", "00 01 2A", "00 01 2D", "00 01 2E", "00 01 30", "00 01 32",
                               "00 01 40", "00 01 41", "00 01 42", "00 01 FF" };
    QList<QByteArray> expected;
    for (const char *fixture : fixtures) {
        const QByteArray report = reportFromHex(fixture);
        expected << report;
        // Byte 2 of the report is the command value. The cast keeps 0xFF at 255; as a signed char
        // it would be looked up as -1.
        QVERIFY(table.Command(1, uchar(report[2]))->sendCommand());
    }
    // A single call writes everything queued, in the order of the sendCommand() calls, so the
    // lists can be compared whole.
    writer.executeCommand();
    QCOMPARE(transport.reports(), expected);
}

void TestCommandTable::reportLayout_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("no payload") << 0x11 << QByteArray() << reportFromHex("00 01 11");
    QTest::newRow("frequencies A B") << 0x10 << QByteArray::fromHex("214203") << reportFromHex("00 01 10 21 42 03");
    // The largest payload: 3 leading bytes, 60 of payload and 1 closing zero make up the 64 bytes.
    QByteArray full(60, '\x7F');
    QTest::newRow("60 bytes fill 3 to 62") << 0x41 << full
                                           << QByteArray::fromHex("000141") + full + QByteArray(1, '\0');
}

void TestCommandTable::reportLayout()
{
    QFETCH(int, value);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, report);
    RecordingTransport transport;
    FakeSleeper sleeper;
    WriterBaseLoop writer(&transport, &sleeper, 64);
    SpecificationCollectionTallyvox1479F03Rev7 table(&transport, &writer);
    IUSBSpecifications *command = table.Command(1, value);
    // Rows without a payload take the overload without arguments, so both ways of sending are
    // covered.
    const bool queued = payload.isEmpty()
            ? command->sendCommand()
            : command->sendCommand(reinterpret_cast<const unsigned char *>(payload.constData()),
                                   std::size_t(payload.size()));
    QVERIFY(queued);
    // The command reports the state of the queue the writer empties: filled before
    // executeCommand(), empty after it.
    QVERIFY(!command->isCommandsQueueEmpty());
    writer.executeCommand();
    QCOMPARE(transport.reports(), QList<QByteArray>({ report }));
    QVERIFY(command->isCommandsQueueEmpty());
}

void TestCommandTable::payloadOver60BytesIsRefused()
{
    RecordingTransport transport;
    FakeSleeper sleeper;
    WriterBaseLoop writer(&transport, &sleeper, 64);
    SpecificationCollectionTallyvox1479F03Rev7 table(&transport, &writer);
    // One byte more than the largest payload that is accepted.
    const QByteArray tooLong(61, 'x');
    QVERIFY(!table.Command(1, 0x29)->sendCommand(reinterpret_cast<const unsigned char *>(tooLong.constData()), 61));
    const QByteArray huge(300, 'x'); // 300 would wrap to 44 in a byte-sized length
    QVERIFY(!table.Command(1, 0x29)->sendCommand(reinterpret_cast<const unsigned char *>(huge.constData()), 300));
    // A refused payload must leave no trace: nothing waits in the queue, and running the writer
    // sends nothing.
    QVERIFY(writer.isCommandsQueueEmpty());
    writer.executeCommand();
    QVERIFY(transport.reports().isEmpty());
}

void TestCommandTable::nothingIsQueuedWithoutADevice()
{
    RecordingTransport transport;
    transport.ready = false;
    FakeSleeper sleeper;
    WriterBaseLoop writer(&transport, &sleeper, 64);
    SpecificationCollectionTallyvox1479F03Rev7 table(&transport, &writer);
    // The refusal comes at sendCommand(), not at the later write, so no stale command is left to
    // go out once a device is ready.
    QVERIFY(!table.Command(1, 0x15)->sendCommand());
    QVERIFY(writer.isCommandsQueueEmpty());
}

void TestCommandTable::lcdCodes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("codes");
    // Each code is 0x80 plus the character's number: H is 18, giving 0x92, a blank is 0, giving
    // 0x80, and 2 gives 0x82.
    QTest::newRow("HI 2") << QByteArray("HI 2") << QByteArray::fromHex("92938082");
    QTest::newRow("lower case is blank") << QByteArray("a") << QByteArray::fromHex("80");
    // The digit 0 comes after 9 and has the number 10, hence 0x8a.
    QTest::newRow("digits 1 to 0") << QByteArray("190") << QByteArray::fromHex("81898a");
    QTest::newRow("symbols") << QByteArray("-+=?_") << QByteArray::fromHex("a5a6a7a8a9");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestCommandTable::lcdCodes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, codes);
    // One code is written for each character with no terminator, so the output needs exactly the
    // length of the text.
    QByteArray output(text.size(), '\0');
    QVERIFY(SpecificationCollectionTallyvox1479F03Rev7::convertStdStringToChar(
            text.toStdString(), reinterpret_cast<unsigned char *>(output.data())));
    QCOMPARE(output.toHex(), codes.toHex());
    QCOMPARE(SpecificationCollectionTallyvox1479F03Rev7::convert('H'), 18);
    // convert() reports an unknown character as -1, while the string conversion writes a blank for
    // it, as the lower case row shows.
    QCOMPARE(SpecificationCollectionTallyvox1479F03Rev7::convert('a'), -1);
}

QTEST_GUILESS_MAIN(TestCommandTable)
#include "tst_commandtable.moc"
