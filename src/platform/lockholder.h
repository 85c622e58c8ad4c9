#pragma once

#include <QByteArray>
#include <QString>

// The holder a lock file names, in the layout of Qt's lock files (its process
// id, the program's name, the machine's, the machine's id and the boot's, one
// a line; the last two may be missing), for where the system
// cannot lock files (a network share without a lock service): there a lock
// file whose holder has gone would keep everyone out for good. Any thread.
namespace LockHolder {

// The holder named in contents, of the lock file last changed ageSeconds
// ago, is known to have gone: it names this machine (or none; by its name
// and, where given, its id, for cloned machines share names) and a process
// that no longer runs, or one that runs another program or ran before the
// machine last started (its number taken again). A file that names no
// process yet counts as gone only once it is a few seconds old, for its
// holder may be writing it.
bool gone(const QByteArray &contents, qint64 ageSeconds);

// Removes the lock file at path when its holder has gone; true when it went.
// Should another start take the lock meanwhile, its file is put back.
bool removeAbandoned(const QString &path);

// Removes the lock file at path when it still holds contents (what its
// reader judged), through the same step aside; true when it went.
bool removeUnchanged(const QString &path, const QByteArray &contents);

// Removes what a process killed at the lock at path left beside it: the
// file it moved aside to judge ("<name>.abandoned-<pid>"), and Qt's
// "<name>.rmlock" once its holder has gone. Only the caller that holds the
// lock may call it. Returns how many went.
int removeLeftBeside(const QString &path);
// Whether there is any such file beside the lock at path.
bool hasLeftBeside(const QString &path);

// Sets the lock file's modification time to now, as a holder that is still
// at work; false when it cannot.
bool touch(const QString &path);

// The contents of the lock file at path (at most 4 kB), empty when unreadable
// or not a regular file (a pipe is never waited on).
QByteArray read(const QString &path);

// What a lock file holds for this process, in that layout.
QByteArray ofThisProcess();

// Whether the process pid runs (not gone, not a zombie).
bool running(qint64 pid);

} // namespace LockHolder
