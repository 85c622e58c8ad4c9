#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class ProcessLock;

// The preparation of the process before its objects are built: the working
// folder, the log cap, the single-instance check and the free space. main
// calls these in order; tests call them on a temporary folder. Main thread.
class Startup
{
public:
    // The general log is emptied at start once it has reached this size.
    static constexpr qint64 kLogCapBytes = Q_INT64_C(1073741824);

    // The folder that holds the application's folder: the executable's
    // folder less its last path components (WorkingFolder::fromApplicationDir);
    // "/" when the cuts leave nothing.
    static QString workingFolderFor(const QString &applicationDir);
    // Makes folder the working folder of every relative path and the current
    // directory. False when it cannot be entered (every path still resolves
    // against it).
    static bool enterWorkingFolder(const QString &folder);
    // Empties the general log and the error log of the working folder once
    // either holds kLogCapBytes or more; true when one was emptied. A missing
    // log is left missing.
    static bool capLog(qint64 capBytes = kLogCapBytes);
    // Saves and report runs killed half-way leave temporary files and
    // folders, which may hold a password or students' names: those whose
    // records (TemporaryRecord) say this program made them go, wherever they
    // are. Nothing else is removed, whatever its name or age. Returns how
    // many went.
    static int removeAbandonedTemporaries();
    // The space available in folder, in units of 1000 bytes; 0 when it
    // cannot be measured (start-up goes on).
    static quint64 freeSpaceKB(const QString &folder);

    // One running instance per version for the user, wherever its working
    // folder is: copies in two folders would compete for the one base. The
    // lock is a system lock on a file, which the system releases when the
    // last process holding it ends in any way, so an instance that crashed or
    // was killed never keeps the next one out (where the system cannot lock
    // files the file names its holder instead, and a holder that has gone
    // keeps nobody out either). An installer hands it to the
    // new program it starts (a reinstall of the same version) by letting that
    // program inherit it: both hold it until the installer ends, so no other
    // start of this version can take it in between.
    class InstanceLock
    {
    public:
        enum Result { Acquired, AlreadyRunning, CheckFailed };

        // The lock file of a version in lockFolder (userFolder() for the
        // application; an empty folder makes acquire() fail).
        explicit InstanceLock(const QString &lockFolder, const QString &version);
        // Releases the lock when held.
        ~InstanceLock();
        InstanceLock(const InstanceLock &) = delete;
        InstanceLock &operator=(const InstanceLock &) = delete;

        // The user's runtime folder ($XDG_RUNTIME_DIR, else a private
        // folder of the user's in the temporary folder); empty when there is
        // none the user alone owns.
        static QString userFolder();

        // Takes the lock without waiting, or keeps the one the installer that
        // started this process handed over (looked for at the first call of
        // the process only): Acquired, AlreadyRunning when another live
        // process holds it, CheckFailed when the lock file cannot be made or
        // locked. When held already, names this process as its holder again.
        // The first call also closes what this process inherited of another
        // version's lock.
        Result acquire();
        bool isHeld() const;
        // While on, a program this process starts inherits the lock and holds
        // it, also once this process has ended; this process keeps it too.
        // Main thread: on only around the start of the new program.
        void shareWithChildren(bool on);
        // Gives the lock up (all processes sharing it must end or give it up
        // before another start can take it).
        void release();
        QString fileName() const { return m_fileName; }

        // The message for a refused start, empty for Acquired.
        static QString message(Result result);
        // The process exit code for a refused start: 0 when another instance
        // runs, -2 when the check failed.
        static int exitCode(Result result);

    private:
        QString m_fileName;
        std::unique_ptr<ProcessLock> m_lock;
    };
};
