#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QLockFile;

// The installer's lock ("updateLock" in the working folder). The system
// keeps it for a live installer; where the system cannot lock files (a
// network share without a lock service) the file names its holder instead,
// and a holder of this computer that has gone is taken over. A holder on
// another computer cannot be seen from here: its lock stays until the
// teacher clears it, and may be cleared only once it has not been refreshed
// for longer than an installation at work ever leaves it, for a holder
// refreshes its file while it holds it. Main thread.
class InstallLock : public QObject
{
    Q_OBJECT
public:
    // A held lock's file is refreshed this often (while the event loop runs,
    // as it does throughout an installation).
    static constexpr int kRefreshSeconds = 60;
    // Not refreshed for this long, another computer's installer has stopped.
    static constexpr qint64 kStoppedAfterSeconds = 30 * 60;

    explicit InstallLock(const QString &path, QObject *parent = nullptr);
    // Releases the lock when held.
    ~InstallLock() override;

    QString fileName() const { return m_path; }

    // Takes the lock now: false while another holds it (blocker() then says
    // who), when its file cannot be made, or when something other than a
    // file (a pipe, a folder, a link) has its name: that is never opened.
    bool tryLock();
    bool isLocked() const;
    void unlock();

    // Who held the lock when tryLock last failed, as its file said then.
    struct Blocker {
        bool held = false;     // another holder (not: the file cannot be made)
        QByteArray contents;   // the file as read
        qint64 pid = 0;
        QString host;          // the holder's computer, as the file names it
        bool elsewhere = false; // another computer's
        qint64 idleSeconds = 0; // since the file was last refreshed
        QString notAFile;       // what stands at the lock's name instead of a file, for the user
    };
    const Blocker &blocker() const { return m_blocker; }
    // The blocker is another computer's installer that has stopped.
    bool mayClear() const;
    // Removes the lock file if it still holds what blocker() read, then takes
    // the lock; false when either fails.
    bool clearAndLock();

    // What keeps an update from beginning, for the teacher (after tryLock
    // failed): the file, and the computer that holds it.
    QString blockedText() const;
    // Asks whether to clear a lock that mayClear.
    QString clearQuestion() const;

    // Removes what a process killed at this lock left beside it; only while
    // held. Returns how many files went.
    int removeLeftBeside();
    // Whether the lock file or anything left beside it is there.
    static bool anyFileOf(const QString &path);

    // Marks the held file as refreshed now.
    void refresh();

private:
    void readBlocker();

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    Blocker m_blocker;
    QTimer m_refresh;
};
