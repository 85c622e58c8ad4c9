#include "update/updaterlinux.h"

#include "foundation/workingfolder.h"
#include "mainwindow/tallyvoxvariables.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

namespace {

constexpr int kTarWaitMs = 30000;

// Swaps two paths in one step: no moment without either in place.
bool exchange(const QString &a, const QString &b)
{
    const QByteArray from = QFile::encodeName(a);
    const QByteArray to = QFile::encodeName(b);
    return ::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0;
}

} // namespace

UpdaterLinux::UpdaterLinux(ActionList *actions, TallyvoxVariables *variables, QObject *parent)
    : IUpdater(actions, variables, parent)
    , appFolderName(variables ? variables->appKey : QStringLiteral("tallyvox-base-utility"))
{
}

QString UpdaterLinux::programPath(const QString &folder) const
{
    return folder + QLatin1Char('/') + appFolderName + QStringLiteral("/bin/") + appFolderName;
}

bool UpdaterLinux::unzip()
{
    IUpdater::unzip();
    if (!isPackageName(packageName) || !packageName.endsWith(QLatin1String(".tar.gz"))) {
        qDebug("UpdaterLinux::unzip()--packageName=%s refused", qPrintable(packageName));
        return false;
    }
    const QStringList arguments{QStringLiteral("-xzf"), currentPath(packageName), QStringLiteral("-C"),
                                archivePath(newVersionFolderName)};
    QProcess tar;
    tar.setProcessChannelMode(QProcess::MergedChannels);
    tar.start(QStringLiteral("tar"), arguments);
    const QString command = arguments.join(QLatin1Char(' '));
    if (!tar.waitForStarted(kTarWaitMs)) {
        qDebug("UpdaterLinux::unzip()--!tarProcess.waitForStarted()=true, unzipCmd=%s", qPrintable(command));
        return false;
    }
    if (!tar.waitForFinished(kTarWaitMs)) {
        qDebug("UpdaterLinux::unzip()--!tarProcess.waitForFinished()=true, unzipCmd=%s", qPrintable(command));
        tar.kill();
        tar.waitForFinished(1000);
        return false;
    }
    // A partial unpack ends normally with an error code.
    const bool ok = tar.exitStatus() == QProcess::NormalExit && tar.exitCode() == 0
                    && QFileInfo(programPath(archivePath(newVersionFolderName))).isExecutable();
    qDebug("UpdaterLinux::unzip()--exitStatus=%d, exitCode=%d, unzipCmd=%s, return=%d", int(tar.exitStatus()),
           tar.exitCode(), qPrintable(command), int(ok));
    return ok;
}

bool UpdaterLinux::renameNew_tallyvox()
{
    IUpdater::renameNew_tallyvox();
    const QString current = currentPath(appFolderName);
    const QString unpacked = newVersionPath(appFolderName);
    swapped = exchange(current, unpacked);
    qDebug("UpdaterLinux::renameNew_tallyvox()--exchange(%s, %s)=%d", qPrintable(current), qPrintable(unpacked),
           int(swapped));
    if (!swapped)
        return false;
    // The old folder, now in "newVersion", goes to the version folder.
    const bool archived = QDir().rename(unpacked, oldVersionPath(appFolderName));
    qDebug("UpdaterLinux::renameNew_tallyvox()--archive old=%d", int(archived));
    return archived;
}

bool UpdaterLinux::rollback_renameNew_tallyvox()
{
    IUpdater::rollback_renameNew_tallyvox();
    if (!swapped)
        return true;
    const QString current = currentPath(appFolderName);
    const QString unpacked = newVersionPath(appFolderName);
    const QString archived = oldVersionPath(appFolderName);
    if (QFileInfo(archived).isDir() && !QFileInfo::exists(unpacked) && !QDir().rename(archived, unpacked))
        return false;
    const bool restored = exchange(current, unpacked);
    qDebug("UpdaterLinux::rollback_renameNew_tallyvox()--exchange(%s, %s)=%d", qPrintable(current),
           qPrintable(unpacked), int(restored));
    if (restored)
        swapped = false;
    return restored;
}

bool UpdaterLinux::launchNewInstance()
{
    IUpdater::launchNewInstance();
    const QString program = programPath(WorkingFolder::path());
    const bool started = QProcess::startDetached(program, {});
    qDebug("UpdaterLinux::launchNewInstance()--QProcess::startDetached(%s)=%d", qPrintable(program), int(started));
    return started;
}
