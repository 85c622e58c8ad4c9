#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// One record of an Intel HEX text line: ":" count(2) address(4) type(2)
// data(2 x count) checksum(2), every field in hexadecimal digits.
struct IntelHexRecord
{
    int byteCount = 0;
    int address = 0;
    int type = -1;
    QByteArray data;
};

// Reading and checking the base's firmware files. The base takes whatever it
// is sent, so a file is checked completely before the first command leaves:
// every line, every digit, every length and checksum, and the record layout
// each microcontroller expects. Results are FirmwareResult codes.
class IntelHex
{
public:
    // Facts of a checked USB file that its start and end commands carry.
    struct UsbFacts
    {
        int lineCount = 0;  // records checked (the progress maximum)
        int imageSize = 0;  // bytes 16-17 of the first data record
        int blockCount = 0; // 32-byte blocks: ceiling of (imageSize + 18) / 32
        int dataSum = 0;    // sum of every data byte of the file
    };

    static constexpr int RFRecordBytes = 16;
    static constexpr int RFHighestPairAddress = 0x37FF;
    static constexpr int USBBlockBytes = 32;

    // Parses one line (its line end removed; blanks at its end are ignored).
    // 0, or 7 shorter than 11 characters, 13 no ':' first, 21 a character
    // that is not a hexadecimal digit, 9 a length other than 11 + 2 x count,
    // 10 a checksum that does not make the line's bytes sum to 0.
    static int parseRecord(const QString &line, IntelHexRecord &record);

    // The record layout of each microcontroller, over the lines of a file.
    // Empty lines at the end are ignored; an empty line before a record is
    // refused (7), as the writing would turn it into data.
    //
    // RF: 16-byte data records in address-contiguous pairs, each pair
    // starting at 0x37FF at most; checksum records (type 2) of 2 bytes; one
    // end record (type 1) and nothing after it.
    static int checkRFLines(const QStringList &lines);
    // USB: data records (type 0) of at most 32 bytes, the first one holding
    // the image size in its bytes 16-17, then one end record (type 1) and
    // nothing after it.
    static int checkUSBLines(const QStringList &lines, UsbFacts &facts);

    // The same over a file; 3 when it cannot be read.
    static int checkRFFile(const QString &path);
    static int checkUSBFile(const QString &path, UsbFacts &facts);

    // Every line of the device, read as text, line ends removed.
    static QStringList readLines(QIODevice &device);
    static bool isEmptyLine(const QString &line);
};
