#include "update/installlock.h"

#include "platform/lockholder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLockFile>
#include <QSysInfo>

constexpr int InstallLock::kRefreshSeconds;
constexpr qint64 InstallLock::kStoppedAfterSeconds;

InstallLock::InstallLock(const QString &path, QObject *parent)
    : QObject(parent)
    , m_path(path)
    , m_lock(new QLockFile(path))
{
    // A holder's age never makes a lock stale here: Qt would then guard every
    // look at a live installer's lock with a file of its own, which a kill
    // leaves behind. A holder that has gone is judged by LockHolder.
    m_lock->setStaleLockTime(0);
    m_refresh.setInterval(kRefreshSeconds * 1000);
    connect(&m_refresh, &QTimer::timeout, this, &InstallLock::refresh);
}

InstallLock::~InstallLock()
{
    unlock();
}

bool InstallLock::tryLock()
{
    if (m_lock->isLocked())
        return true;
    m_blocker = Blocker();
    // A pipe by the lock's name would hold Qt's look at its holder until
    // something wrote to it: what is not a plain file is never opened.
    const QFileInfo existing(m_path);
    if (existing.isSymLink() || (existing.exists() && !existing.isFile())) {
        m_blocker.notAFile = existing.isSymLink() ? tr("a link")
                             : existing.isDir()   ? tr("a folder")
                                                  : tr("a pipe, a socket or a device");
        qWarning("InstallLock::tryLock()--%s is not a file", qPrintable(m_path));
        return false;
    }
    // Where the system cannot lock files Qt never takes a lock file over, not
    // even one whose holder has gone: such a file goes first.
    bool taken = m_lock->tryLock(0);
    if (!taken && m_lock->error() == QLockFile::LockFailedError && LockHolder::removeAbandoned(m_path))
        taken = m_lock->tryLock(0);
    if (taken) {
        m_refresh.start();
        return true;
    }
    if (m_lock->error() == QLockFile::LockFailedError)
        readBlocker();
    return false;
}

bool InstallLock::isLocked() const
{
    return m_lock->isLocked();
}

void InstallLock::unlock()
{
    m_refresh.stop();
    if (m_lock->isLocked())
        m_lock->unlock();
}

void InstallLock::readBlocker()
{
    m_blocker.held = true;
    m_blocker.contents = LockHolder::read(m_path);
    const QList<QByteArray> lines = m_blocker.contents.split('\n');
    m_blocker.pid = lines.value(0).trimmed().toLongLong();
    m_blocker.host = QString::fromUtf8(lines.value(2).trimmed());
    const QByteArray machine = lines.value(3).trimmed();
    // Cloned machines often share their name, not their id.
    m_blocker.elsewhere = (!m_blocker.host.isEmpty() && m_blocker.host != QSysInfo::machineHostName())
                          || (!machine.isEmpty() && machine != QSysInfo::machineUniqueId());
    const QFileInfo info(m_path);
    m_blocker.idleSeconds =
        info.exists() ? qMax<qint64>(0, info.lastModified().secsTo(QDateTime::currentDateTime())) : 0;
}

bool InstallLock::mayClear() const
{
    return m_blocker.held && m_blocker.elsewhere && m_blocker.idleSeconds > kStoppedAfterSeconds;
}

bool InstallLock::clearAndLock()
{
    if (!mayClear() || !LockHolder::removeUnchanged(m_path, m_blocker.contents))
        return false;
    return tryLock();
}

QString InstallLock::blockedText() const
{
    const QString file = QDir::toNativeSeparators(m_path);
    if (!m_blocker.notAFile.isEmpty())
        return tr("The update cannot begin: %1 in the working folder is not a lock file but %2, which no "
                  "installation makes. Remove it, then try again.")
            .arg(file, m_blocker.notAFile);
    if (!m_blocker.held)
        return tr("The update cannot begin: the lock file %1 cannot be made in the working folder.").arg(file);
    if (!m_blocker.elsewhere)
        return tr("The update cannot begin: another installation is under way in this folder on this computer "
                  "(the lock file %1). Wait until it has ended, then try again.")
            .arg(file);
    const qint64 minutes = m_blocker.idleSeconds / 60;
    if (mayClear())
        return tr("The update cannot begin: the lock file %1 says that the computer %2 is installing an update "
                  "into this folder, and it has not been refreshed for %3 minutes. If no update is being installed "
                  "on %2, try again and clear the lock.")
            .arg(file, m_blocker.host)
            .arg(minutes);
    return tr("The update cannot begin: the lock file %1 says that the computer %2 is installing an update into "
              "this folder (refreshed %3 minutes ago). Wait until it has ended, then try again. Should that computer "
              "have stopped during the installation, the lock can be cleared once it has not been refreshed for %4 "
              "minutes.")
        .arg(file, m_blocker.host)
        .arg(minutes)
        .arg(kStoppedAfterSeconds / 60);
}

QString InstallLock::clearQuestion() const
{
    return tr("The lock file %1 says that the computer %2 is installing an update into this folder, but it has not "
              "been refreshed for %3 minutes, longer than any installation takes: that installation has most "
              "likely stopped.\n\nClear the lock and go on with this update? Clear it only if no update is being "
              "installed on %2.")
        .arg(QDir::toNativeSeparators(m_path), m_blocker.host)
        .arg(m_blocker.idleSeconds / 60);
}

int InstallLock::removeLeftBeside()
{
    return isLocked() ? LockHolder::removeLeftBeside(m_path) : 0;
}

bool InstallLock::anyFileOf(const QString &path)
{
    return QFileInfo::exists(path) || LockHolder::hasLeftBeside(path);
}

void InstallLock::refresh()
{
    qint64 pid = 0;
    QString host;
    QString program;
    // Only a file that still names this process: one cleared and taken by
    // another computer is its own.
    if (!m_lock->isLocked() || !m_lock->getLockInfo(&pid, &host, &program)
        || pid != QCoreApplication::applicationPid() || host != QSysInfo::machineHostName())
        return;
    LockHolder::touch(m_path);
}
