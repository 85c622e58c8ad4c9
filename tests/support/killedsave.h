#pragma once

#include "foundation/savefile.h"
#include "foundation/temporaryrecord.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

// A save killed half-way, as a crash or a power cut ends it: a child process
// starts saving target and is killed (SIGKILL) once it has made its
// temporary file, or once it has also written into it. What the save leaves
// stays on the disk. True when the child got that far and was killed.
enum class KillPoint { Opened, Written };

inline bool killSave(const QString &target, KillPoint point, SaveFile::Access access = SaveFile::Access::Default)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        SaveFile::Stream stream(target, access);
        if (!stream.open())
            ::_exit(2);
        if (point == KillPoint::Written && !stream.write(QByteArray("password=old\nAna, =Lima;A12345\n")))
            ::_exit(3);
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Several saves killed together, each as killSave does, the first at point
// Opened, the next at Written and so on: all under way at once, so that none
// of them finds another's file abandoned (every save removes what ended
// saves left). True when every one got that far and was killed.
inline bool killSaves(const QStringList &targets)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    QList<pid_t> children;
    for (int i = 0; i < targets.size(); ++i) {
        const pid_t child = ::fork();
        if (child < 0)
            break;
        if (child == 0) {
            ::close(ready[0]);
            SaveFile::Stream stream(targets.at(i));
            const char ok = stream.open() && (i % 2 == 0 || stream.write(QByteArray("password=old\n"))) ? 'y' : 'n';
            if (::write(ready[1], &ok, 1) != 1)
                ::_exit(3);
            for (;;)
                ::pause(); // until killed
        }
        children << child;
    }
    ::close(ready[1]);
    bool all = children.size() == targets.size();
    for (int i = 0; i < children.size(); ++i) {
        char ok = 'n';
        if (::read(ready[0], &ok, 1) != 1 || ok != 'y')
            all = false;
    }
    ::close(ready[0]);
    for (pid_t child : children)
        ::kill(child, SIGKILL);
    for (pid_t child : children) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return all;
}

// The saves' temporary files below folder (links not followed), as paths.
inline QStringList saveTemporariesBelow(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (SaveFile::isTemporaryName(it.fileName()))
            found << path;
    }
    found.sort();
    return found;
}

// The one record of the saves' temporaries, as its path and lines (the last
// one empty); false when there is not exactly one or it cannot be read.
inline bool readOnlySaveRecord(QString *path, QList<QByteArray> *lines)
{
    const QStringList records = QDir(TemporaryRecord::folder()).entryList(QDir::Files);
    if (records.size() != 1)
        return false;
    *path = TemporaryRecord::folder() + QLatin1Char('/') + records.first();
    QFile record(*path);
    if (!record.open(QIODevice::ReadOnly))
        return false;
    *lines = record.readAll().split('\n');
    return true;
}

// That record made to say what lines say, as a test needs it to.
inline bool rewriteSaveRecord(const QString &path, const QList<QByteArray> &lines)
{
    QFile record(path);
    return record.open(QIODevice::WriteOnly | QIODevice::Truncate) && record.write(lines.join('\n')) > 0;
}
