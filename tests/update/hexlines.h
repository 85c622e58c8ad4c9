#pragma once

// Intel HEX lines for tests, with a correct checksum unless asked otherwise.

#include <QByteArray>
#include <QString>
#include <QStringList>

inline QString hexRecord(int type, int address, const QByteArray &data, int checksumError = 0)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(data.size()));
    bytes.append(static_cast<char>((address >> 8) & 0xFF));
    bytes.append(static_cast<char>(address & 0xFF));
    bytes.append(static_cast<char>(type));
    bytes.append(data);
    unsigned sum = 0;
    for (char b : bytes)
        sum += static_cast<unsigned char>(b);
    bytes.append(static_cast<char>((0x100 - (sum & 0xFF) + checksumError) & 0xFF));
    return QLatin1Char(':') + QString::fromLatin1(bytes.toHex().toUpper());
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
