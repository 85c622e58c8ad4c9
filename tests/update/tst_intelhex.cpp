// Reading and checking Intel HEX firmware files: every character, length and
// checksum of a line, and the record layout each microcontroller takes.
#include "support/testdata.h"
#include "update/firmwareresult.h"
#include "update/intelhex.h"

#include "hexlines.h"

#include <QBuffer>
#include <QtTest>

// Feeds lines built by helpers, and fixture files, to the IntelHex functions and compares the
// returned code with the expected one, where 0 means accepted. Each _data slot fills a table, and
// Qt Test runs the slot of the same name without the suffix once for each row. The checks climb
// from a single record, to a list of lines in the record order that the RF or the USB controller
// takes, to whole files. Many refused rows spoil one thing in input that is otherwise accepted, so
// the code tells which rule was broken.
class TestIntelHex : public QObject
{
    Q_OBJECT
private slots:
    void parseRecord_data();
    void parseRecord();
    void parsedFields();
    void rfLayout_data();
    void rfLayout();
    void usbLayout_data();
    void usbLayout();
    void usbFactsForTheStartAndEndCommands();
    void fixtures_data();
    void fixtures();
    void crlfLineEndsAreRead();
};

void TestIntelHex::parseRecord_data()
{
    QTest::addColumn<QString>("line");
    // A plain int, because Qt Test demands that a streamed value has exactly the column's type;
    // the named codes are cast for that.
    QTest::addColumn<int>("result");
    const QString good = rfData(0x20);
    QTest::newRow("good") << good << 0;
    QTest::newRow("lower-case digits") << good.toLower() << 0;
    QTest::newRow("blanks at the end") << good + QStringLiteral("  \r") << 0;
    // Adds up without any data: 0x01 + 0xFF = 0x100, whose low byte is 0.
    QTest::newRow("end record") << QStringLiteral(":00000001FF") << 0;
    // Eleven characters are the least a record can have: the colon, two digits of byte count, four
    // of address, two of type and two of checksum. This line has eight and is answered with a bad
    // byte count, not a length mismatch.
    QTest::newRow("shorter than 11") << QStringLiteral(":0000000") << int(FirmwareResult::BadByteCount);
    QTest::newRow("no colon") << QString(good).replace(0, 1, QLatin1Char(';')) << int(FirmwareResult::NoColon);
    // Data digits start at index 9, so index 12 lies in the second data byte, where a check of the
    // leading fields alone would not reach.
    QTest::newRow("non-hex character") << QString(good).replace(12, 1, QLatin1Char('G'))
                                       << int(FirmwareResult::NotHexDigit);
    QTest::newRow("blank inside") << QString(good).replace(12, 1, QLatin1Char(' '))
                                  << int(FirmwareResult::NotHexDigit);
    QTest::newRow("one character too many") << QString(good).insert(20, QLatin1Char('0'))
                                            << int(FirmwareResult::LengthMismatch);
    // Taking two digits away leaves an even number of them, so only the byte count at the start of
    // the line tells that a byte is gone.
    QTest::newRow("a byte too few") << QString(good).remove(20, 2) << int(FirmwareResult::LengthMismatch);
    QTest::newRow("corrupt checksum") << hexRecord(0, 0x20, hexBytes(16), 1)
                                      << int(FirmwareResult::ChecksumMismatch);
    QString changed = good;
    // The digit must really change and stay a hex digit, or the row would test nothing or another
    // rule. The low digit moves its byte by at most 15, so the sum modulo 256 cannot come out the
    // same.
    changed[10] = changed[10] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    QTest::newRow("changed data digit") << changed << int(FirmwareResult::ChecksumMismatch);
}

void TestIntelHex::parseRecord()
{
    QFETCH(QString, line);
    QFETCH(int, result);
    IntelHexRecord record;
    QCOMPARE(IntelHex::parseRecord(line, record), result);
}

void TestIntelHex::parsedFields()
{
    IntelHexRecord record;
    QCOMPARE(IntelHex::parseRecord(hexRecord(2, 0x1234, QByteArray("\xAB\xCD", 2)), record), 0);
    QCOMPARE(record.byteCount, 2);
    // The two address bytes differ, so reading them in the wrong order would give 0x3412 and fail.
    QCOMPARE(record.address, 0x1234);
    QCOMPARE(record.type, 2);
    QCOMPARE(record.data, QByteArray("\xAB\xCD", 2));
}

void TestIntelHex::rfLayout_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("result");
    // RF data comes in pairs of records 0x10 apart; this is two whole pairs, 0x00 with 0x10 and
    // 0x20 with 0x30.
    const QStringList pairs{rfData(0x00), rfData(0x10), rfData(0x20), rfData(0x30)};
    QTest::newRow("pairs, checksum, end") << (pairs + QStringList{checksumRecord(), endRecord()}) << 0;
    // Blank lines after the end record are passed over, and the checksum record may be left out.
    QTest::newRow("empty lines at the end") << (pairs + QStringList{endRecord(), QString(), QStringLiteral(" ")})
                                            << 0;
    // The address bound applies to the first record of a pair: 0x37F0 passes and takes 0x3800
    // along, while a pair that begins at 0x3800 is refused.
    QTest::newRow("last pair at 0x37F0") << QStringList{rfData(0x37F0), rfData(0x3800), endRecord()} << 0;
    QTest::newRow("no line") << QStringList() << int(FirmwareResult::NoLine);
    QTest::newRow("only empty lines") << QStringList{QString(), QString()} << int(FirmwareResult::NoLine);
    QTest::newRow("32-byte record")
        << QStringList{hexRecord(0, 0, hexBytes(32)), endRecord()} << int(FirmwareResult::BadByteCount);
    QTest::newRow("pair at 0x3800") << QStringList{rfData(0x3800), rfData(0x3810), endRecord()}
                                    << int(FirmwareResult::AddressTooHigh);
    QTest::newRow("0x0000 then 0x0020") << QStringList{rfData(0x00), rfData(0x20), endRecord()}
                                        << int(FirmwareResult::SecondRecordNotContiguous);
    // The record at 0x20 has no partner, so the checksum record stands where its second half
    // belongs. If nothing follows at all, as in the next row, the code is EndOfFile instead.
    QTest::newRow("odd count, then checksum")
        << QStringList{rfData(0x00), rfData(0x10), rfData(0x20), checksumRecord(), endRecord()}
        << int(FirmwareResult::SecondRecordNotData);
    QTest::newRow("odd count, then the file ends") << QStringList{rfData(0x00)} << int(FirmwareResult::EndOfFile);
    QTest::newRow("second record of 8 bytes")
        << QStringList{rfData(0x00), hexRecord(0, 0x10, hexBytes(8)), endRecord()}
        << int(FirmwareResult::BadByteCount);
    QTest::newRow("checksum record of 3 bytes")
        << QStringList{rfData(0x00), rfData(0x10), hexRecord(2, 0, hexBytes(3)), endRecord()}
        << int(FirmwareResult::BadByteCount);
    QTest::newRow("record type 4") << QStringList{hexRecord(4, 0, hexBytes(2)), endRecord()}
                                   << int(FirmwareResult::BadRecordType);
    // Every pair is whole here, so the code differs from that of a list that ends inside a pair.
    QTest::newRow("no end record") << pairs << int(FirmwareResult::NoEndRecord);
    QTest::newRow("record after the end") << QStringList{rfData(0x00), rfData(0x10), endRecord(), checksumRecord()}
                                          << int(FirmwareResult::RecordAfterEnd);
    // Before the end record an empty line is judged as a record, and it is shorter than 11
    // characters.
    QTest::newRow("empty line between records")
        << QStringList{rfData(0x00), rfData(0x10), QString(), endRecord()} << int(FirmwareResult::BadByteCount);
    QTest::newRow("corrupt checksum in a second record")
        << QStringList{rfData(0x00), hexRecord(0, 0x10, hexBytes(16, 0x10), 3), endRecord()}
        << int(FirmwareResult::ChecksumMismatch);
}

void TestIntelHex::rfLayout()
{
    QFETCH(QStringList, lines);
    QFETCH(int, result);
    QCOMPARE(IntelHex::checkRFLines(lines), result);
}

void TestIntelHex::usbLayout_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("result");
    // The first record fills 32 bytes and carries the image size, here 60, so the next one starts
    // at 0x20.
    const QString first = usbFirst(60);
    const QString second = hexRecord(0, 0x20, hexBytes(32, 0x40));
    QTest::newRow("data, end") << QStringList{first, second, endRecord()} << 0;
    QTest::newRow("short last record") << QStringList{first, hexRecord(0, 0x20, hexBytes(5)), endRecord()} << 0;
    QTest::newRow("no line") << QStringList() << int(FirmwareResult::NoLine);
    QTest::newRow("end record first") << QStringList{QStringLiteral(":00000001FF")}
                                      << int(FirmwareResult::FirstRecordNotData);
    QTest::newRow("no end record") << QStringList{first, second} << int(FirmwareResult::NoEndRecord);
    QTest::newRow("data after the end") << QStringList{first, endRecord(), second}
                                        << int(FirmwareResult::RecordAfterEnd);
    // The same record type that the RF layout accepts before its end record.
    QTest::newRow("record type 2") << QStringList{first, checksumRecord(), endRecord()}
                                   << int(FirmwareResult::BadRecordType);
    // One byte past the 32 a USB record may hold. The RF check answers an over-long record with
    // BadByteCount instead.
    QTest::newRow("33-byte record") << QStringList{first, hexRecord(0, 0x20, hexBytes(33)), endRecord()}
                                    << int(FirmwareResult::RecordTooLong);
    // The image size sits in bytes 16 and 17 of the first record, and 16 bytes stop just short of
    // it.
    QTest::newRow("first record without the image size")
        << QStringList{hexRecord(0, 0, hexBytes(16)), endRecord()} << int(FirmwareResult::BadByteCount);
    QTest::newRow("line not starting with a colon")
        << QStringList{first, QString(second).replace(0, 1, QLatin1Char('#')), endRecord()}
        << int(FirmwareResult::NoColon);
    QTest::newRow("empty line before the last record")
        << QStringList{first, second, QString(), endRecord()} << int(FirmwareResult::BadByteCount);
}

void TestIntelHex::usbLayout()
{
    QFETCH(QStringList, lines);
    QFETCH(int, result);
    IntelHex::UsbFacts facts;
    QCOMPARE(IntelHex::checkUSBLines(lines, facts), result);
}

void TestIntelHex::usbFactsForTheStartAndEndCommands()
{
    // 0x1000 bytes give ceiling(4114 / 32) = 129 blocks.
    IntelHex::UsbFacts facts;
    const QString first = usbFirst(0x1000);
    const QString second = hexRecord(0, 0x20, QByteArray(32, '\xFF'));
    QCOMPARE(IntelHex::checkUSBLines({first, second, endRecord(), QString()}, facts), 0);
    QCOMPARE(facts.imageSize, 0x1000);
    QCOMPARE(facts.blockCount, 129);
    // The end record counts as a line, the empty one after it does not.
    QCOMPARE(facts.lineCount, 3);
    int sum = 32 * 0xFF;
    // The first record holds 1 to 32, except that bytes 16 and 17 are the image size, high byte
    // first: 0x10, 0x00. That is 528 - 17 - 18 + 16 = 509, and with 32 * 255 = 8160 the sum is
    // 8669, so it must be kept wider than a byte.
    for (int i = 0; i < 32; ++i)
        sum += i == 16 ? 0x10 : i == 17 ? 0x00 : i + 1;
    QCOMPARE(facts.dataSum, sum);
}

void TestIntelHex::fixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("rf");
    QTest::addColumn<int>("result");
    QTest::newRow("good RF") << "rf_good.hex" << true << 0;
    QTest::newRow("good USB") << "usb_good.hex" << false << 0;
    QTest::newRow("RF corrupt checksum") << "rf_corrupt_checksum.hex" << true << int(FirmwareResult::ChecksumMismatch);
    QTest::newRow("RF over-long record") << "rf_record_too_long.hex" << true << int(FirmwareResult::BadByteCount);
    QTest::newRow("USB non-hex character") << "usb_non_hex.hex" << false << int(FirmwareResult::NotHexDigit);
    QTest::newRow("USB over-long record") << "usb_record_too_long.hex" << false << int(FirmwareResult::RecordTooLong);
    QTest::newRow("missing file") << "nothing.hex" << true << int(FirmwareResult::CannotOpen);
}

void TestIntelHex::fixtures()
{
    QFETCH(QString, file);
    QFETCH(bool, rf);
    QFETCH(int, result);
    // The lookup goes by a fixture that exists and only its folder is kept. The missing file can
    // then be given a full path too, and the check itself has to fail at opening it.
    const QString path = TALLYVOX_FINDTESTDATA("data/rf_good.hex").section(QLatin1Char('/'), 0, -2) + QLatin1Char('/') + file;
    IntelHex::UsbFacts facts;
    QCOMPARE(rf ? IntelHex::checkRFFile(path) : IntelHex::checkUSBFile(path, facts), result);
}

void TestIntelHex::crlfLineEndsAreRead()
{
    QByteArray text = (rfData(0) + QStringLiteral("\r\n") + rfData(0x10) + QStringLiteral("\r\n") + endRecord()
                       + QStringLiteral("\r\n"))
                          .toLatin1();
    // The buffer reads straight from text, which must therefore outlive it.
    QBuffer buffer(&text);
    // Opened without QIODevice::Text, so Qt leaves each carriage return in place for readLines or
    // the check to deal with.
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(IntelHex::checkRFLines(IntelHex::readLines(buffer)), 0);
}

QTEST_GUILESS_MAIN(TestIntelHex)
#include "tst_intelhex.moc"
