#include "platform/lockholder.h"

#include "platform/filesystem.h"
#include "platform/processrun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <cstdio>

#include <cerrno>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LockHolder {

namespace {

constexpr qint64 kUnnamedGraceSeconds = 10;
// A file moved aside, or Qt's guard of a removal, lives for moments: one
// this old was left by a process that was stopped there.
constexpr qint64 kBesideGraceSeconds = 60;

const QString kAsideInfix = QStringLiteral(".abandoned-");
const QString kRemovalGuard = QStringLiteral(".rmlock");

QByteArray readAll(const QString &path)
{
    // Never waits: a pipe by the name would hold the reader until something
    // wrote to it.
    QFile file;
    qint64 size = 0;
    return FileSystem::openRegularFile(path, &file, &size) == FileSystem::OpenResult::Opened ? file.read(4096)
                                                                                            : QByteArray();
}

} // namespace

bool running(qint64 pid)
{
    return ProcessRun::running(pid);
}

bool gone(const QByteArray &contents, qint64 ageSeconds)
{
    const QList<QByteArray> lines = contents.split('\n');
    bool number = false;
    ProcessRun::Run holder;
    holder.pid = lines.value(0).trimmed().toLongLong(&number);
    if (!number || holder.pid <= 0)
        return ageSeconds > kUnnamedGraceSeconds;
    holder.program = QString::fromUtf8(lines.value(1).trimmed());
    holder.host = QString::fromUtf8(lines.value(2).trimmed());
    holder.machine = lines.value(3).trimmed();
    holder.boot = lines.value(4).trimmed();
    return ProcessRun::ended(holder);
}

QByteArray ofThisProcess()
{
    const ProcessRun::Run run = ProcessRun::current();
    return QByteArray::number(run.pid) + '\n' + run.program.toUtf8() + '\n' + run.host.toUtf8() + '\n' + run.machine
           + '\n' + run.boot + '\n';
}

QByteArray read(const QString &path)
{
    return readAll(path);
}

bool removeAbandoned(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return false;
    const QByteArray before = readAll(path);
    const qint64 age = info.lastModified().secsTo(QDateTime::currentDateTime());
    return gone(before, age) && removeUnchanged(path, before);
}

bool removeUnchanged(const QString &path, const QByteArray &before)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return false;
    // Moved aside in one step, then checked: a start that has just taken the
    // lock wrote a file of its own, which goes back.
    const QByteArray from = QFile::encodeName(path);
    const QByteArray aside =
        QFile::encodeName(path + kAsideInfix + QString::number(QCoreApplication::applicationPid()));
    if (std::rename(from.constData(), aside.constData()) != 0)
        return false;
    if (readAll(QFile::decodeName(aside)) != before) {
        ::link(aside.constData(), from.constData());
        ::unlink(aside.constData());
        return false;
    }
    ::unlink(aside.constData());
    return true;
}

namespace {

// The files beside the lock at path that only this program and Qt's lock
// files name: its removal guard and what was moved aside from either.
QStringList besideNames(const QString &path)
{
    const QFileInfo lock(path);
    const QString name = QRegularExpression::escape(lock.fileName());
    static const QString pattern = QStringLiteral("^%1(%2)?(%3[0-9]+)?$");
    const QRegularExpression own(pattern.arg(name, QRegularExpression::escape(kRemovalGuard),
                                             QRegularExpression::escape(kAsideInfix)));
    QStringList names;
    const QStringList candidates = lock.dir().entryList({lock.fileName() + QLatin1Char('*')},
                                                        QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &candidate : candidates) {
        if (candidate != lock.fileName() && own.match(candidate).hasMatch())
            names << candidate;
    }
    return names;
}

qint64 secondsSince(const struct stat &info, bool changed)
{
    const qint64 at = qint64(changed ? info.st_ctime : info.st_mtime);
    return qMax<qint64>(0, qint64(::time(nullptr)) - at);
}

} // namespace

bool touch(const QString &path)
{
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0) == 0;
}

bool hasLeftBeside(const QString &path)
{
    return !besideNames(path).isEmpty();
}

int removeLeftBeside(const QString &path)
{
    const QDir folder = QFileInfo(path).dir();
    int removed = 0;
    for (const QString &name : besideNames(path)) {
        const QString file = folder.filePath(name);
        struct stat info;
        if (::lstat(QFile::encodeName(file).constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        const QByteArray contents = readAll(file);
        bool leftover = false;
        if (name.contains(kAsideInfix)) {
            // What holds a live holder's lock is one being put back; one
            // moved aside long ago is a killed mover's whatever it holds
            // (another computer's lock that was cleared).
            leftover = gone(contents, secondsSince(info, false)) || secondsSince(info, true) > kBesideGraceSeconds;
        } else {
            leftover = gone(contents, secondsSince(info, false)) || secondsSince(info, false) > kBesideGraceSeconds;
        }
        if (leftover && ::unlink(QFile::encodeName(file).constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace LockHolder
