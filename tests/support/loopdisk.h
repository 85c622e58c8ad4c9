#pragma once

// An ext4 file system in an image file, mounted through a loop device, for
// the tests of a power cut: a copy of the image file holds what the disk
// holds, what the mounted file system still keeps in memory left out. Loop
// devices and mounts need root; loopDiskProblem() says why none can be made
// here (another user, a missing tool, a container without loop devices),
// which a test skips with, apart from a failure of the program.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace loopdisk {

// Runs a system tool; its output, or why it failed, in *said.
inline bool runTool(const QString &program, const QStringList &arguments, QString *said = nullptr,
                    const QList<int> &fine = {0})
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    const bool finished = tool.waitForFinished(60000);
    const QString output = QString::fromLocal8Bit(tool.readAll()).trimmed();
    if (said)
        *said = QStringLiteral("%1 %2: %3").arg(program, arguments.join(QLatin1Char(' ')), output);
    return finished && tool.exitStatus() == QProcess::NormalExit && fine.contains(tool.exitCode());
}

// A file system image mounted through a loop device while in scope.
class Mount
{
public:
    Mount(const QString &image, const QString &point) : m_point(point)
    {
        QDir().mkpath(point);
        m_mounted = runTool(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, point},
                            &m_said);
    }
    ~Mount()
    {
        if (m_mounted && !runTool(QStringLiteral("umount"), {m_point}))
            runTool(QStringLiteral("umount"), {QStringLiteral("-l"), m_point});
    }
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;
    bool mounted() const { return m_mounted; }
    QString said() const { return m_said; }

private:
    QString m_point;
    QString m_said;
    bool m_mounted = false;
};

// A new empty ext4 image of megabytes MiB: its inode tables and journal
// written whole now, so that nothing writes to it behind the test's back.
// options go to mkfs.ext4 as well ("-I 128": times in whole seconds).
inline bool makeImage(const QString &image, QString *said, int megabytes = 48, const QStringList &options = {})
{
    QFile file(image);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes) << 20))
        return false;
    file.close();
    const QStringList arguments = QStringList{QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-b"),
                                              QStringLiteral("4096"), QStringLiteral("-E"),
                                              QStringLiteral("lazy_itable_init=0,lazy_journal_init=0")}
                                  + options + QStringList{image};
    return runTool(QStringLiteral("mkfs.ext4"), arguments, said);
}

// Why no ext4 image can be mounted here, tried in scratch (an existing
// folder); empty when one can.
inline QString loopDiskProblem(const QString &scratch)
{
    if (::geteuid() != 0)
        return QStringLiteral("a loop device and a mount need root");
    for (const char *tool : {"mkfs.ext4", "e2fsck", "mount", "umount", "cp"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()
            && QStandardPaths::findExecutable(QLatin1String(tool), {QStringLiteral("/sbin"), QStringLiteral("/usr/sbin")})
                   .isEmpty())
            return QStringLiteral("%1 is not installed: no ext4 image can be made").arg(QLatin1String(tool));
    }
    QString said;
    const QString image = scratch + QStringLiteral("/probe.img");
    if (!makeImage(image, &said))
        return QStringLiteral("no ext4 image can be made (%1)").arg(said);
    QString problem;
    {
        Mount probe(image, scratch + QStringLiteral("/probe"));
        if (!probe.mounted())
            problem = QStringLiteral("no loop device can be mounted (%1)").arg(probe.said());
    }
    QFile::remove(image);
    QDir(scratch).rmdir(QStringLiteral("probe"));
    return problem;
}

} // namespace loopdisk
