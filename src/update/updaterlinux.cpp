#include "update/updaterlinux.h"

#include "foundation/workingfolder.h"
#include "foundation/tallyvoxvariables.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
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

// A path inside root (root itself included), both cleaned and absolute.
bool inside(const QString &root, const QString &path)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// Whether pid is a process that still runs (not gone, not a zombie).
bool running(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    const char state = end >= 0 && end + 2 < line.size() ? line.at(end + 2) : 'X';
    return state != 'Z' && state != 'X';
}

} // namespace

constexpr int UpdaterLinux::StartConfirmationMs;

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
    const bool unpacked = tar.exitStatus() == QProcess::NormalExit && tar.exitCode() == 0;
    const QString problem = unpacked ? unpackedTreeProblem(archivePath(newVersionFolderName)) : QString();
    const bool ok = unpacked && problem.isEmpty();
    qDebug("UpdaterLinux::unzip()--exitStatus=%d, exitCode=%d, unzipCmd=%s, problem=%s, return=%d",
           int(tar.exitStatus()), tar.exitCode(), qPrintable(command), qPrintable(problem), int(ok));
    return ok;
}

QString UpdaterLinux::unpackedTreeProblem(const QString &rootPath) const
{
    const QString root = QDir::cleanPath(QFileInfo(rootPath).absoluteFilePath());
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // A link here would let tar's output point anywhere: the swap moves the
    // folder and starts the program as they are.
    const QFileInfo app(root + QLatin1Char('/') + appFolderName);
    if (app.isSymLink() || !app.isDir())
        return QStringLiteral("%1 is not a folder").arg(appFolderName);
    const QFileInfo program(programPath(root));
    if (program.isSymLink() || !program.isFile() || !program.isExecutable())
        return QStringLiteral("%1 is not a program file").arg(program.filePath());
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (!entry.isSymLink())
            continue;
        const QString target = entry.symLinkTarget(); // absolute, cleaned
        const QString resolved = entry.canonicalFilePath();
        // Both the link as written and where its chain ends must stay inside.
        if (!inside(root, QDir::cleanPath(target)) || (!resolved.isEmpty() && !inside(canonicalRoot, resolved)))
            return QStringLiteral("the link %1 leads out of the package").arg(entry.filePath());
    }
    return QString();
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
    const QString marker = currentPath(startMarkerFileName);
    QFile markerFile(marker);
    if (!markerFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || !markerFile.flush()) {
        qDebug("UpdaterLinux::launchNewInstance()--cannot write %s", qPrintable(marker));
        return false;
    }
    markerFile.close();
    const QString program = programPath(WorkingFolder::path());
    qint64 pid = 0;
    const bool started = QProcess::startDetached(program, {}, QString(), &pid);
    qDebug("UpdaterLinux::launchNewInstance()--QProcess::startDetached(%s)=%d", qPrintable(program), int(started));
    if (!started) {
        QFile::remove(marker);
        return false;
    }
    launchedPid = pid;

    // The installer's steps block the event loop anyway; this waits the same way.
    QDeadlineTimer limit(confirmationMs);
    bool confirmed = false;
    for (;;) {
        if (!QFileInfo::exists(marker)) {
            confirmed = true;
            break;
        }
        if (limit.hasExpired() || !running(pid))
            break;
        QThread::msleep(20);
    }
    // Taking the marker back settles a confirmation that comes at this very
    // moment: whoever removes it wins.
    if (!confirmed)
        confirmed = !QFile::remove(marker);
    qDebug("UpdaterLinux::launchNewInstance()--pid=%lld, confirmed=%d, running=%d", pid, int(confirmed),
           int(running(pid)));
    return confirmed;
}

bool UpdaterLinux::rollback_launchNewInstance()
{
    IUpdater::rollback_launchNewInstance();
    QFile::remove(currentPath(startMarkerFileName));
    if (launchedPid > 0 && running(launchedPid)) {
        // The new program and whatever it started go before the old version
        // comes back.
        const pid_t group = ::getpgid(pid_t(launchedPid));
        if (group > 0 && group != ::getpgrp())
            ::killpg(group, SIGKILL);
        ::kill(pid_t(launchedPid), SIGKILL);
        QDeadlineTimer limit(5000);
        while (running(launchedPid) && !limit.hasExpired())
            QThread::msleep(10);
    }
    qDebug("UpdaterLinux::rollback_launchNewInstance()--pid=%lld", launchedPid);
    launchedPid = 0;
    return true;
}
