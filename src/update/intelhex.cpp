/*
 * Checks a firmware text file in Intel HEX form record by record and answers with a FirmwareResult
 * code, stopping at the first fault. The file functions read all lines into memory and hand them
 * to the RF or the USB check, which drops blank lines at the end, parses each record and then
 * applies its own layout rules. Nothing is kept between calls; the USB check also fills the facts
 * its caller passes in.
 */
#include "update/intelhex.h"

#include "update/firmwareresult.h"

#include <QFile>
#include <QTextStream>

constexpr int IntelHex::RFRecordBytes;
constexpr int IntelHex::RFHighestPairAddress;
constexpr int IntelHex::USBBlockBytes;

namespace {

// Returns 0 to 15, or -1 for anything but the ASCII digits and letters, so digits of other scripts
// are refused too.
int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// Digits already checked.
int hexField(const QString &line, int position, int digits)
{
    int value = 0;
    for (int i = 0; i < digits; ++i)
        value = value * 16 + hexDigit(line.at(position + i));
    return value;
}

QString withoutTrailingBlanks(const QString &line)
{
    int end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

// The records of a file's lines: trailing empty lines dropped, an empty line
// between records refused.
int recordLines(const QStringList &lines, QStringList &records)
{
    // A file of blank lines alone gives last = 0 and no records, which both checks report as
    // NoLine.
    int last = lines.size();
    while (last > 0 && IntelHex::isEmptyLine(lines.at(last - 1)))
        --last;
    for (int i = 0; i < last; ++i) {
        if (IntelHex::isEmptyLine(lines.at(i)))
            return FirmwareResult::BadByteCount;
        records << lines.at(i);
    }
    return FirmwareResult::Success;
}

} // namespace

bool IntelHex::isEmptyLine(const QString &line)
{
    return line.trimmed().isEmpty();
}

int IntelHex::parseRecord(const QString &rawLine, IntelHexRecord &record)
{
    const QString line = withoutTrailingBlanks(rawLine);
    // The shortest record has 11 characters, a colon and ten digits without data, as in
    // ":00000001FF"; from here on the fixed fields can be read without running past the end.
    if (line.size() < 11)
        return FirmwareResult::BadByteCount;
    if (line.at(0) != QLatin1Char(':'))
        return FirmwareResult::NoColon;
    for (int i = 1; i < line.size(); ++i) {
        if (hexDigit(line.at(i)) < 0)
            return FirmwareResult::NotHexDigit;
    }
    record.byteCount = hexField(line, 1, 2);
    record.address = hexField(line, 3, 4);
    record.type = hexField(line, 7, 2);
    // Must come before the data is read: the count is taken from the line itself, and one larger
    // than the digits present would make hexField index past the end. It also makes the length
    // odd, so the checksum loop below reads whole pairs.
    if (line.size() != 11 + 2 * record.byteCount)
        return FirmwareResult::LengthMismatch;
    record.data.resize(record.byteCount);
    for (int i = 0; i < record.byteCount; ++i)
        record.data[i] = static_cast<char>(hexField(line, 9 + 2 * i, 2));
    // Every byte from the count to the checksum sums to 0 modulo 256.
    unsigned sum = 0;
    for (int position = 1; position < line.size(); position += 2)
        sum += static_cast<unsigned>(hexField(line, position, 2));
    // For ":00000001FF" the sum is 0 + 0 + 0 + 1 + 255 = 256, whose low byte is 0.
    if ((sum & 0xFF) != 0)
        return FirmwareResult::ChecksumMismatch;
    return FirmwareResult::Success;
}

int IntelHex::checkRFLines(const QStringList &lines)
{
    QStringList records;
    int result = recordLines(lines, records);
    if (result != FirmwareResult::Success)
        return result;
    if (records.isEmpty())
        return FirmwareResult::NoLine;
    bool endSeen = false;
    for (int i = 0; i < records.size(); ++i) {
        IntelHexRecord record;
        result = parseRecord(records.at(i), record);
        if (result != FirmwareResult::Success)
            return result;
        if (endSeen)
            return FirmwareResult::RecordAfterEnd;
        switch (record.type) {
        case 0: {
            if (record.byteCount != RFRecordBytes)
                return FirmwareResult::BadByteCount;
            if (record.address > RFHighestPairAddress)
                return FirmwareResult::AddressTooHigh;
            if (i + 1 >= records.size())
                return FirmwareResult::EndOfFile;
            // The partner is taken by advancing i here, so the loop goes on after the pair. A pair
            // at 0x0000 needs its second record at 0x0010.
            IntelHexRecord second;
            result = parseRecord(records.at(++i), second);
            if (result != FirmwareResult::Success)
                return result;
            if (second.type != 0)
                return FirmwareResult::SecondRecordNotData;
            if (second.byteCount != RFRecordBytes)
                return FirmwareResult::BadByteCount;
            if (second.address != record.address + RFRecordBytes)
                return FirmwareResult::SecondRecordNotContiguous;
            break;
        }
        case 1:
            endSeen = true;
            break;
        case 2:
            if (record.byteCount != 2)
                return FirmwareResult::BadByteCount;
            break;
        default:
            return FirmwareResult::BadRecordType;
        }
    }
    return endSeen ? FirmwareResult::Success : FirmwareResult::NoEndRecord;
}

int IntelHex::checkUSBLines(const QStringList &lines, UsbFacts &facts)
{
    facts = UsbFacts();
    QStringList records;
    int result = recordLines(lines, records);
    if (result != FirmwareResult::Success)
        return result;
    if (records.isEmpty())
        return FirmwareResult::NoLine;
    bool endSeen = false;
    for (int i = 0; i < records.size(); ++i) {
        IntelHexRecord record;
        ++facts.lineCount;
        result = parseRecord(records.at(i), record);
        if (result != FirmwareResult::Success)
            return result;
        if (record.type > 1)
            return FirmwareResult::BadRecordType;
        if (i == 0 && record.type != 0)
            return FirmwareResult::FirstRecordNotData;
        if (endSeen)
            return FirmwareResult::RecordAfterEnd;
        if (record.type == 1) {
            // The end record leaves the loop body here, so data it may carry does not enter
            // dataSum, though its line has been counted.
            endSeen = true;
            continue;
        }
        // A block carries 32 bytes; more would be cut off without a word.
        if (record.byteCount > USBBlockBytes)
            return FirmwareResult::RecordTooLong;
        if (i == 0) {
            // The base learns the block count from the image size here.
            if (record.byteCount < 18)
                return FirmwareResult::BadByteCount;
            // The size is stored high byte first: 0x01 and 0x20 give 288. The casts keep a byte
            // above 0x7F from turning negative where char is signed.
            facts.imageSize = (static_cast<unsigned char>(record.data.at(16)) << 8)
                              | static_cast<unsigned char>(record.data.at(17));
            // Rounds up: an image of 100 bytes gives (100 + 18 + 31) / 32 = 149 / 32 = 4 blocks.
            facts.blockCount = (facts.imageSize + 18 + USBBlockBytes - 1) / USBBlockBytes;
        }
        for (char byte : record.data)
            facts.dataSum += static_cast<unsigned char>(byte);
    }
    return endSeen ? FirmwareResult::Success : FirmwareResult::NoEndRecord;
}

QStringList IntelHex::readLines(QIODevice &device)
{
    QTextStream stream(&device);
    stream.setCodec("UTF-8");
    QStringList lines;
    while (!stream.atEnd())
        lines << stream.readLine();
    return lines;
}

int IntelHex::checkRFFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FirmwareResult::CannotOpen;
    return checkRFLines(readLines(file));
}

// When the file cannot be opened, facts keep what the caller passed; otherwise they are reset
// first and after a refusal hold only the part counted so far.
int IntelHex::checkUSBFile(const QString &path, UsbFacts &facts)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FirmwareResult::CannotOpen;
    return checkUSBLines(readLines(file), facts);
}
