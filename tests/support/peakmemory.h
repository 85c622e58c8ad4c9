#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <malloc.h>

#include "sanitizerbuild.h"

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
// Memory earlier cases freed is given back first: the allocator would keep it.
inline bool resetPeakResident()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Fails the test when peak resident memory reached limit bytes (a QtTest
// check: the test includes <QtTest>). Under a
// sanitizer, whose shadow memory inflates every figure, the peak is only
// reported: the memory goals are checked in the plain build.
#define VERIFY_PEAK_BELOW(peak, limit)                                                                        \
    do {                                                                                                      \
        const qint64 peakBytes_ = (peak);                                                                     \
        if (const char *sanitizer_ = sanitizerOfThisBuild()) {                                                \
            qInfo("peak resident memory %lld MiB not checked under %s", peakBytes_ / (1024 * 1024), sanitizer_); \
            break;                                                                                            \
        }                                                                                                     \
        QVERIFY2(peakBytes_ > 0 && peakBytes_ < qint64(limit),                                               \
                 qPrintable(QString::number(peakBytes_ / (1024 * 1024)) + QStringLiteral(" MiB")));           \
    } while (false)
