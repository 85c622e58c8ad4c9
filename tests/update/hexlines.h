#pragma once

// Intel HEX lines for tests, with a correct checksum unless asked otherwise.

#include "base/simulatedfirmware.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

inline QString hexRecord(int type, int address, const QByteArray &data, int checksumError = 0)
{
    const QString line = SimulatedFirmware::hexRecord(type, address, data);
    const int checksum = (line.right(2).toInt(nullptr, 16) + checksumError) & 0xFF;
    return line.left(line.size() - 2) + QStringLiteral("%1").arg(checksum, 2, 16, QLatin1Char('0')).toUpper();
}

// count bytes counting up from first.
inline QByteArray hexBytes(int count, int first = 0)
{
    QByteArray data;
    for (int i = 0; i < count; ++i)
        data.append(static_cast<char>((first + i) & 0xFF));
    return data;
}

inline QString rfData(int address) { return hexRecord(0, address, hexBytes(16, address)); }
inline QString endRecord() { return hexRecord(1, 0, QByteArray()); }
inline QString checksumRecord() { return hexRecord(2, 0, QByteArray("\x12\x34", 2)); }

// The first USB data record: 32 bytes, the image size in bytes 16-17.
inline QString usbFirst(int imageSize, int size = 32)
{
    QByteArray data = hexBytes(size, 1);
    data[16] = static_cast<char>((imageSize >> 8) & 0xFF);
    data[17] = static_cast<char>(imageSize & 0xFF);
    return hexRecord(0, 0, data);
}
