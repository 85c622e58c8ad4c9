#pragma once

#include <QByteArray>
#include <QString>

// A system lock (flock) on a file, which the system releases once every
// process holding it has ended, however it ended. Unlike QLockFile it can be
// handed to a program this process starts: the program inherits it, and
// both hold it until each has ended or closed it. The file is never
// removed: removed, a process that had just opened it would lock a file
// nobody else sees. Where the system cannot lock files (a network share
// without a lock service) the file names its holder, as Qt's lock files do:
// a start holds it by making it (one of two starts in the same instant), a
// live holder other than this process keeps it, and its holder removes it
// as it lets go. Main thread.
class ProcessLock
{
public:
    enum Result { Locked, Busy, Failed };

    explicit ProcessLock(const QString &path);
    // Closes the lock (see close).
    ~ProcessLock();
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    // Takes the lock without waiting. With adoptInherited, a descriptor of
    // the file that this process inherited at its start (one whose
    // close-on-exec flag is off, which no descriptor of its own has) is
    // taken over first: it already holds the lock it was handed.
    Result lock(bool adoptInherited);
    bool isHeld() const { return m_handle >= 0; }
    // Replaces the file's contents (who holds it, for people and other
    // programs reading it).
    bool writeContents(const QByteArray &contents);
    // While on, a program this process starts inherits the lock.
    void shareWithChildren(bool on);
    // Closes this process's hold, never unlocking: an unlock would take the
    // lock from a program it was handed to as well.
    void close();
    // Closes every descriptor this process inherited (close-on-exec off) of
    // a file in the lock file's folder whose name matches nameFilter, but the
    // one it holds: a lock handed over that this process does not adopt
    // (another version's) would pass to every program it starts.
    void closeInheritedSiblings(const QString &nameFilter);

private:
    void hold(int handle, bool byHolder);

    QString m_path;
    int m_handle = -1;
    // Held by naming this process in the file, without a system lock.
    bool m_byHolder = false;
};
