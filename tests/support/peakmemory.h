#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Peak resident memory of this process since the last reset, in bytes; -1
// where /proc cannot tell.
inline qint64 peakResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Starts a fresh peak, so that each case is measured on its own; false
// where the kernel does not allow it (the peak then covers earlier cases too).
inline bool resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
