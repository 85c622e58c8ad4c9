#pragma once

#include "foundation/savefile.h"

#include <QDir>
#include <QDirIterator>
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
