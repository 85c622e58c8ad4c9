/*
 * Builds the text of an RF and a USB firmware image from counting byte patterns and writes them as
 * two files. Both texts are lists of lines made by hexRecord(), ended by a type 1 record without
 * data, with a newline after each line. The version goes into the RF image itself, while the USB
 * version appears in its file name alone. writePair() joins names and texts and is the only
 * function here that touches the disk.
 */
#include "base/simulatedfirmware.h"

#include "foundation/savefile.h"

#include <QByteArray>
#include <QStringList>

namespace {

QByteArray counting(int count, int first)
{
    QByteArray data;
    for (int i = 0; i < count; ++i)
        data.append(static_cast<char>((first + i) & 0xFF));
    return data;
}

// Two digits each, padded with zeros: 6 and 2 give "0602".
QString versionDigits(int major, int minor)
{
    return QStringLiteral("%1%2").arg(major, 2, 10, QLatin1Char('0')).arg(minor, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace SimulatedFirmware {

// The count is a single byte, so data may hold at most 255 bytes. For type 1, address 0 and no
// data the bytes are 00 00 00 01, their sum is 1 and the checksum FF, which gives ":00000001FF".
QString hexRecord(int type, int address, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(data.size()));
    bytes.append(static_cast<char>((address >> 8) & 0xFF));
    bytes.append(static_cast<char>(address & 0xFF));
    bytes.append(static_cast<char>(type));
    bytes.append(data);
    unsigned sum = 0;
    for (char byte : bytes)
        sum += static_cast<unsigned char>(byte);
    // The outer mask turns 0x100 into 0 when the sum is already a multiple of 256.
    bytes.append(static_cast<char>((0x100 - (sum & 0xFF)) & 0xFF));
    return QLatin1Char(':') + QString::fromLatin1(bytes.toHex().toUpper());
}

QString rfFileName(int major, int minor)
{
    return QStringLiteral("update_v") + versionDigits(major, minor) + QStringLiteral(".hex");
}

QString usbFileName(int major, int minor)
{
    return QStringLiteral("U_BASEU_V") + versionDigits(major, minor) + QStringLiteral(".hex");
}

QString rfText(int major, int minor)
{
    // 16-byte records in contiguous pairs: one at the start of the flash and
    // one ending with the version bytes.
    const int lastPair = VersionAddress + 2 - 32;
    QByteArray tail = counting(32, 0x40);
    tail[30] = static_cast<char>(major);
    tail[31] = static_cast<char>(minor);
    const QByteArray head = counting(32, 0);
    // Taken after the version bytes are set, because they are part of the sum. Version 6.2 adds up
    // to 2859, or 0x0B2B, stored high byte first in the type 2 record.
    unsigned sum = 0;
    for (char byte : head + tail)
        sum += static_cast<unsigned char>(byte);
    QByteArray checksum;
    checksum.append(static_cast<char>((sum >> 8) & 0xFF));
    checksum.append(static_cast<char>(sum & 0xFF));
    const QStringList lines = {hexRecord(0, 0, head.left(16)),        hexRecord(0, 16, head.mid(16)),
                               hexRecord(0, lastPair, tail.left(16)), hexRecord(0, lastPair + 16, tail.mid(16)),
                               hexRecord(2, 0, checksum),             hexRecord(1, 0, QByteArray())};
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString usbText()
{
    // Two 32-byte blocks: the image size in bytes 16-17 of the first makes
    // the block count (size + 18) / 32 come out at 2.
    const int imageSize = 2 * 32 - 18;
    QByteArray first = counting(32, 1);
    // High byte first: the size 46 is stored as 00 2E.
    first[16] = static_cast<char>((imageSize >> 8) & 0xFF);
    first[17] = static_cast<char>(imageSize & 0xFF);
    const QStringList lines = {hexRecord(0, 0, first), hexRecord(0, 32, counting(32, 0x80)),
                               hexRecord(1, 0, QByteArray())};
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool writePair(const QString &folder, int major, int minor, int usbMajor, int usbMinor, QString *error)
{
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // A failed RF write skips the USB file; a failed USB write leaves the RF file in place.
    return SaveFile::writeText(base + rfFileName(major, minor), rfText(major, minor), error)
           && SaveFile::writeText(base + usbFileName(usbMajor, usbMinor), usbText(), error);
}

} // namespace SimulatedFirmware
