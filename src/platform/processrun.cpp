#include "platform/processrun.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <cerrno>

#include <signal.h>

namespace ProcessRun {

namespace {

QByteArray firstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readLine(4096).trimmed();
}

// The fields of the process's stat line after its name, which may hold
// spaces and parentheses; empty when it cannot be read.
QList<QByteArray> statFields(qint64 pid)
{
    const QByteArray line = firstLine(QStringLiteral("/proc/%1/stat").arg(pid));
    const int close = line.lastIndexOf(')');
    if (close < 0 || close + 2 > line.size())
        return {};
    return line.mid(close + 2).split(' ');
}

// The name of the program pid runs, as the system gives it; empty when it
// cannot be read (another user's process).
QString programOf(qint64 pid)
{
    QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return QFileInfo(target).fileName();
}

QByteArray thisBoot()
{
    return QSysInfo::bootUniqueId().trimmed();
}

} // namespace

Run current()
{
    Run run;
    run.pid = QCoreApplication::applicationPid();
    run.start = startOf(run.pid);
    // As the system names it (what programOf reads back), not the name it
    // was started under: a launcher's link has another.
    run.program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    run.host = QSysInfo::machineHostName();
    run.machine = QSysInfo::machineUniqueId().trimmed();
    run.boot = thisBoot();
    return run;
}

bool onThisComputer(const Run &run)
{
    if (!run.host.isEmpty() && run.host != QSysInfo::machineHostName())
        return false;
    return run.machine.isEmpty() || run.machine == QSysInfo::machineUniqueId().trimmed();
}

bool running(qint64 pid)
{
    if (pid <= 0)
        return false;
    const QList<QByteArray> fields = statFields(pid);
    // Where other users' processes are hidden (hidepid), the system still
    // says whether the number is taken.
    if (fields.isEmpty())
        return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
    const QByteArray state = fields.first();
    return state != "Z" && state != "X";
}

QByteArray startOf(qint64 pid)
{
    // Field 22 of the line; field 3 (the state) is the first after the name.
    const QList<QByteArray> fields = statFields(pid);
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

bool ended(const Run &run)
{
    if (run.pid <= 0 || !onThisComputer(run))
        return false;
    // A number of an earlier boot may be taken by any process of this one.
    const QByteArray boot = thisBoot();
    if (!run.boot.isEmpty() && !boot.isEmpty() && run.boot != boot)
        return true;
    if (!running(run.pid))
        return true;
    const QByteArray start = startOf(run.pid);
    if (!run.start.isEmpty() && !start.isEmpty() && run.start != start)
        return true;
    const QString program = programOf(run.pid);
    return !run.program.isEmpty() && !program.isEmpty() && run.program != program
           && run.program != QFileInfo(program).baseName();
}

} // namespace ProcessRun
