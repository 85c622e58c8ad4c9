#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>

// For a test run with the lock-failing library preloaded (TALLYVOX_TEST_NOLOCKS
// set): why its locks do not fail as they must, or empty when both kinds of
// lock fail with ENOLCK. Without the library such a run would test nothing
// but the ordinary locks, and pass.
inline QString noLocksProblem()
{
    QTemporaryFile file;
    if (!file.open())
        return QStringLiteral("no file to lock");
    errno = 0;
    const int locked = ::flock(file.handle(), LOCK_EX | LOCK_NB);
    if (locked == 0 || errno != ENOLCK)
        return QStringLiteral("flock did not fail with ENOLCK (%1): the lock-failing library is not in effect")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    struct flock range = {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    errno = 0;
    const int ranged = ::fcntl(file.handle(), F_SETLK, &range);
    if (ranged == 0 || errno != ENOLCK)
        return QStringLiteral("fcntl(F_SETLK) did not fail with ENOLCK (%1): the lock-failing library is not in effect")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return QString();
}

// Whether this run is one that must have its locks fail.
inline bool noLocksRun()
{
    return !qEnvironmentVariableIsEmpty("TALLYVOX_TEST_NOLOCKS");
}
