#include "platform/processlock.h"

#include "platform/lockholder.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QStringList>

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int inheritedHandle(const QString &path)
{
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return -1;
    const QStringList handles = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System);
    for (const QString &name : handles) {
        bool number = false;
        const int handle = name.toInt(&number);
        struct stat info;
        if (!number || ::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != target.st_dev
            || info.st_ino != target.st_ino)
            continue;
        const int flags = ::fcntl(handle, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            return handle;
    }
    return -1;
}

// The system cannot lock files there (a network share without a lock
// service, a file system without locks).
bool locksUnsupported(int error)
{
    return error == ENOLCK || error == ENOSYS || error == EOPNOTSUPP;
}

QByteArray contentsOf(int handle)
{
    QByteArray contents(4096, '\0');
    const ssize_t size = ::pread(handle, contents.data(), size_t(contents.size()), 0);
    return size > 0 ? contents.left(int(size)) : QByteArray();
}

qint64 holderOf(const QByteArray &contents)
{
    return contents.split('\n').value(0).trimmed().toLongLong();
}

// The lock files this process holds by naming itself: a file naming this
// process's number that is not among them is an earlier process's, which
// had the same number (a container's programs often do).
QSet<QString> &heldByName()
{
    static QSet<QString> paths;
    return paths;
}

} // namespace

ProcessLock::ProcessLock(const QString &path)
    : m_path(path)
{
}

ProcessLock::~ProcessLock()
{
    close();
}

ProcessLock::Result ProcessLock::lock(bool adoptInherited)
{
    if (m_handle >= 0)
        return Locked;
    const int inherited = adoptInherited ? inheritedHandle(m_path) : -1;
    if (inherited >= 0) {
        // A handed-over descriptor holds the lock already (locking it again
        // keeps it); without system locks what was handed over is taken as
        // it is.
        const bool byHolder = ::flock(inherited, LOCK_EX | LOCK_NB) != 0;
        if (byHolder && !locksUnsupported(errno)) {
            ::close(inherited);
            return Failed;
        }
        hold(inherited, byHolder);
        return Locked;
    }
    const QByteArray path = QFile::encodeName(m_path);
    // Without system locks, a start gets in only by making the file itself:
    // two starts in the same instant cannot both find it free. A file whose
    // holder has gone is moved aside first; a few rounds settle a race with
    // another start doing the same.
    for (int round = 0; round < 8; ++round) {
        bool made = true;
        int handle = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (handle < 0 && errno == EEXIST) {
            made = false;
            handle = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
            if (handle < 0 && errno == ENOENT)
                continue;
        }
        if (handle < 0)
            return Failed;
        if (::flock(handle, LOCK_EX | LOCK_NB) == 0) {
            hold(handle, false);
            return Locked;
        }
        const int error = errno;
        if (!locksUnsupported(error)) {
            ::close(handle);
            return error == EWOULDBLOCK ? Busy : Failed;
        }
        if (made) {
            // Named before anyone may judge it, then checked to be the file
            // at the path still: another start may have moved an empty one
            // aside as a gone holder's.
            hold(handle, true);
            struct stat mine;
            struct stat there;
            if (::fstat(handle, &mine) == 0 && ::stat(path.constData(), &there) == 0 && mine.st_dev == there.st_dev
                && mine.st_ino == there.st_ino)
                return Locked;
            heldByName().remove(m_path);
            ::close(m_handle);
            m_handle = -1;
            m_byHolder = false;
            continue;
        }
        // The file's holder decides, as with Qt's lock files: a live process
        // other than this one keeps it.
        const QByteArray contents = contentsOf(handle);
        const qint64 holder = holderOf(contents);
        struct stat info;
        const qint64 age = ::fstat(handle, &info) == 0 ? qint64(::time(nullptr)) - qint64(info.st_mtime) : 0;
        ::close(handle);
        const bool mine = holder == QCoreApplication::applicationPid();
        const bool free = (mine && !heldByName().contains(m_path)) || (!mine && LockHolder::gone(contents, age));
        if (!free || !LockHolder::removeUnchanged(m_path, contents))
            return Busy;
    }
    return Busy;
}

void ProcessLock::hold(int handle, bool byHolder)
{
    ::fcntl(handle, F_SETFD, FD_CLOEXEC);
    m_handle = handle;
    m_byHolder = byHolder;
    if (byHolder) {
        heldByName().insert(m_path);
        writeContents(LockHolder::ofThisProcess());
    }
}

void ProcessLock::closeInheritedSiblings(const QString &nameFilter)
{
    QSet<QPair<quint64, quint64>> files;
    const QFileInfo lockFile(m_path);
    const QDir folder = lockFile.dir();
    for (const QString &name : folder.entryList({nameFilter}, QDir::Files | QDir::Hidden | QDir::System)) {
        struct stat info;
        if (::lstat(QFile::encodeName(folder.filePath(name)).constData(), &info) == 0 && S_ISREG(info.st_mode))
            files.insert(qMakePair(quint64(info.st_dev), quint64(info.st_ino)));
    }
    const QStringList handles = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System);
    for (const QString &name : handles) {
        bool number = false;
        const int handle = name.toInt(&number);
        struct stat info;
        if (!number || handle == m_handle || ::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)
            || !files.contains(qMakePair(quint64(info.st_dev), quint64(info.st_ino))))
            continue;
        const int flags = ::fcntl(handle, F_GETFD);
        // Closing never unlocks: the process that handed it over keeps it.
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::close(handle);
    }
}

bool ProcessLock::writeContents(const QByteArray &contents)
{
    return m_handle >= 0 && ::ftruncate(m_handle, 0) == 0
           && ::pwrite(m_handle, contents.constData(), size_t(contents.size()), 0) == contents.size();
}

void ProcessLock::shareWithChildren(bool on)
{
    if (m_handle >= 0)
        ::fcntl(m_handle, F_SETFD, on ? 0 : FD_CLOEXEC);
}

void ProcessLock::close()
{
    // Without system locks the file names its holder, and the next start
    // must make it anew: it goes while it names this process.
    if (m_handle >= 0 && m_byHolder) {
        heldByName().remove(m_path);
        struct stat mine;
        struct stat there;
        if (holderOf(contentsOf(m_handle)) == QCoreApplication::applicationPid() && ::fstat(m_handle, &mine) == 0
            && ::lstat(QFile::encodeName(m_path).constData(), &there) == 0 && mine.st_dev == there.st_dev
            && mine.st_ino == there.st_ino)
            ::unlink(QFile::encodeName(m_path).constData());
    }
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
    m_byHolder = false;
}
