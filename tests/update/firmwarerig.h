#pragma once

// A controller with one USB base over the simulated base station, in a fresh
// working folder, for the firmware tests.

#include "support/testdata.h"
#include "app/controller.h"
#include "session/sessionsparameters.h"
#include "support/fakesleeper.h"
#include "support/tempworkingfolder.h"

#include "hexlines.h"
#include "stationfirmwarebase.h"

#include <QDir>
#include <QFile>
#include <QtTest>

struct FirmwareRig
{
    FirmwareRig() { controller.addBaseInterface(&base); }

    // Writes the lines as a file of the working folder; its absolute path.
    QString write(const QString &name, const QStringList &lines)
    {
        const QString path = folder.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        folder.write(name, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
        return path;
    }
    // Copies a fixture of tests/update/data into the working folder.
    QString fixture(const QString &name, const QString &as = QString())
    {
        const QString source = TALLYVOX_FINDTESTDATA(QStringLiteral("data/") + name);
        const QString target = folder.filePath(as.isEmpty() ? name : as);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(source, target))
            qWarning("cannot copy the fixture %s", qPrintable(name));
        return target;
    }

    TempWorkingFolder folder;
    StationFirmwareBase base;
    Controller controller{nullptr, nullptr, new SessionsParameters, nullptr, nullptr};
    FakeSleeper sleeper;
};
