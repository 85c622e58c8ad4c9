#include "platform/processlock.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>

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
    int handle = adoptInherited ? inheritedHandle(m_path) : -1;
    if (handle < 0)
        handle = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0)
        return Failed;
    // A handed-over descriptor holds the lock already; locking it again
    // keeps it.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(handle);
        return error == EWOULDBLOCK ? Busy : Failed;
    }
    ::fcntl(handle, F_SETFD, FD_CLOEXEC);
    m_handle = handle;
    return Locked;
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
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
}
