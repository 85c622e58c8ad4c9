#pragma once

// Runs a program on a file system of its own, mounted in user and mount
// namespaces made for it (any user may mount a tmpfs there where the system
// gives unprivileged user namespaces). What the run says tells a namespace
// or a mount that could not be made here (a chroot, a kernel or a container
// without unprivileged user namespaces, no unshare, a mount option the
// kernel does not know), which a test skips with its reason, from the
// program's own outcome: unshare's and mount's failures share exit codes
// with the program's, so only a mark left once the mount stands tells.

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct OwnDiskRun
{
    // Empty once the program ran on its disk; else why the disk could not be
    // made here.
    QString notMade;
    bool crashed = false;
    bool timedOut = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

namespace owndisk {

inline QString quoted(const QString &argument)
{
    QString text = argument;
    text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

inline QString quoted(const QStringList &arguments)
{
    QStringList all;
    for (const QString &argument : arguments)
        all << quoted(argument);
    return all.join(QLatin1Char(' '));
}

} // namespace owndisk

// Mounts mountArguments (as `mount` takes them, the point left out: e.g.
// {"-t", "tmpfs", "-o", "size=2m", "tmpfs"}) on point, which must exist, then
// runs program with arguments on it. The program runs as the namespace's
// root, which is this user outside it.
inline OwnDiskRun runOnOwnDisk(const QStringList &mountArguments, const QString &point, const QString &program,
                               const QStringList &arguments, int timeoutMs = 60000)
{
    OwnDiskRun run;
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
        run.notMade = QStringLiteral("unshare is missing");
        return run;
    }
    QTemporaryDir marks;
    const QString mounted = marks.filePath(QStringLiteral("mounted"));
    if (!marks.isValid()) {
        run.notMade = QStringLiteral("no temporary folder for the mark: %1").arg(marks.errorString());
        return run;
    }
    const QString script = QStringLiteral("mount %1 %2 || exit 120; : > %3 || exit 120; exec %4 %5")
                               .arg(owndisk::quoted(mountArguments), owndisk::quoted(point), owndisk::quoted(mounted),
                                    owndisk::quoted(program), owndisk::quoted(arguments));
    QProcess process;
    process.start(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script});
    if (!process.waitForFinished(timeoutMs)) {
        run.timedOut = process.state() != QProcess::NotRunning;
        process.kill();
        process.waitForFinished(5000);
    }
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    if (!QFileInfo::exists(mounted)) {
        const QString said = QString::fromLocal8Bit(run.errors).trimmed();
        run.notMade = QStringLiteral("no %1 could be mounted in a namespace of its own here (%2)")
                          .arg(mountArguments.join(QLatin1Char(' ')),
                               said.isEmpty() ? process.errorString() : said);
        return run;
    }
    run.crashed = process.exitStatus() != QProcess::NormalExit;
    run.exitCode = process.exitCode();
    return run;
}
