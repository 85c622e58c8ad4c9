#include "platform/filesystem.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace FileSystem {

namespace {

bool failed(QString *error)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// The extended attributes' names of the file, each ended by a zero byte.
QByteArray attributeNames(const QByteArray &path)
{
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
        if (size <= 0)
            return QByteArray();
        QByteArray names(int(size), Qt::Uninitialized);
        const ssize_t got = ::listxattr(path.constData(), names.data(), size_t(names.size()));
        if (got >= 0)
            return names.left(int(got));
        if (errno != ERANGE)
            return QByteArray();
    }
    return QByteArray();
}

// FUSE clients whose connection to the server breaks on an extended-attribute
// listing (smbnetfs: every call to the share then fails for seconds), so no
// attribute is asked of them.
bool attributesBreakConnection(const QByteArray &path, dev_t device)
{
    constexpr long kFuseMagic = 0x65735546;
    struct statfs system;
    if (::statfs(path.constData(), &system) != 0 || long(system.f_type) != kFuseMagic)
        return false;
    FILE *mounts = std::fopen("/proc/self/mountinfo", "re");
    if (!mounts)
        return false;
    const QByteArray wanted = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    bool found = false;
    char *line = nullptr;
    size_t size = 0;
    while (!found && ::getline(&line, &size, mounts) > 0) {
        // "id parent major:minor root point options [tags...] - type source ..."
        const QList<QByteArray> fields = QByteArray(line).split(' ');
        if (fields.size() < 3 || fields.at(2) != wanted)
            continue;
        const int dash = fields.indexOf("-");
        found = dash > 0 && dash + 1 < fields.size() && fields.at(dash + 1) == "fuse.smbnetfs";
    }
    std::free(line);
    std::fclose(mounts);
    return found;
}

QByteArray attributeValue(const QByteArray &path, const char *name, bool *ok)
{
    *ok = false;
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = ::getxattr(path.constData(), name, nullptr, 0);
        if (size < 0)
            return QByteArray();
        QByteArray value(int(size), Qt::Uninitialized);
        const ssize_t got = ::getxattr(path.constData(), name, value.data(), size_t(value.size()));
        if (got >= 0) {
            *ok = true;
            return value.left(int(got));
        }
        if (errno != ERANGE)
            return QByteArray();
    }
    return QByteArray();
}

} // namespace

Kind inspect(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Other;
    if (S_ISREG(status.st_mode))
        return Kind::File;
    if (S_ISDIR(status.st_mode))
        return Kind::Folder;
    return Kind::Other;
}

bool createNew(const QString &path, QFile *file, bool ownerOnly, QString *error)
{
    // Asked for reading and writing by all, the system takes away what the
    // umask or the folder's default access list says, as for any program's
    // new file; a later chmod would narrow the access list's mask.
    const mode_t mode = ownerOnly ? S_IRUSR | S_IWUSR : S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return failed(error);
    file->setFileName(path);
    if (!file->open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (error)
            *error = file->errorString();
        ::close(fd);
        ::unlink(QFile::encodeName(path).constData());
        return false;
    }
    return true;
}

bool removeFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    for (int tries = 0;; ++tries) {
        if (::unlink(name.constData()) == 0)
            return true;
        if (errno != EBUSY || tries == 20)
            return false;
        QThread::msleep(10);
    }
}

bool createFolder(const QString &path, QString *error)
{
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0)
        return failed(error);
    return true;
}

bool takeFolderOwner(const QString &folder, const QFileDevice &file, QString *error)
{
    const uid_t self = ::geteuid();
    if (self != 0)
        return true;
    struct stat status;
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return failed(error);
    if (status.st_uid == self)
        return true;
    if (file.handle() < 0) {
        errno = EBADF;
        return failed(error);
    }
    if (::fchown(file.handle(), status.st_uid, status.st_gid) != 0)
        return failed(error);
    return true;
}

bool lockExclusively(const QFileDevice &file, bool wait)
{
    const int fd = file.handle();
    if (fd < 0)
        return false;
    for (;;) {
        if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

namespace {

// The content's digest, read at the descriptor's start whatever its offset;
// empty where it cannot be read whole.
QByteArray digestOf(int handle)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    char buffer[64 * 1024];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(handle, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return QByteArray();
        if (got == 0)
            return hash.result();
        hash.addData(buffer, int(got));
        at += got;
    }
}

// Times in whole seconds cannot tell two saves within a second apart.
bool timesAreCoarse(const struct stat &status)
{
    return S_ISREG(status.st_mode) && status.st_mtim.tv_nsec == 0 && status.st_ctim.tv_nsec == 0;
}

FileState stateOfStatus(const struct stat &status)
{
    FileState state;
    state.exists = true;
    state.device = quint64(status.st_dev);
    state.inode = quint64(status.st_ino);
    state.size = qint64(status.st_size);
    state.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    state.changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return state;
}

} // namespace

FileState stateOf(const QFileDevice &file)
{
    struct stat status;
    if (file.handle() < 0 || ::fstat(file.handle(), &status) != 0)
        return FileState();
    FileState state = stateOfStatus(status);
    if (timesAreCoarse(status))
        state.digest = digestOf(file.handle());
    return state;
}

FileState stateAt(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    // Opened, never waited on (a pipe), so that NFS and SMB clients ask the
    // server instead of answering from their cache.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        FileState state;
        const bool got = ::fstat(fd, &status) == 0;
        if (got) {
            state = stateOfStatus(status);
            if (timesAreCoarse(status))
                state.digest = digestOf(fd);
        }
        ::close(fd);
        if (got)
            return state;
    }
    // A file this user may not read is still there.
    if (::stat(name.constData(), &status) != 0) {
        FileState unknown;
        if (errno != ENOENT && errno != ENOTDIR)
            unknown.error = errno;
        return unknown;
    }
    return stateOfStatus(status);
}

bool isBack(const QString &path)
{
    for (int wait = 0; wait < 20; ++wait) {
        if (stateAt(path).exists)
            return true;
        QThread::msleep(10);
    }
    return stateAt(path).exists;
}

bool openOnceBack(QFile *file, QIODevice::OpenMode mode)
{
    return file->open(mode) || (isBack(file->fileName()) && file->open(mode));
}

QStringList listFolder(const QString &folder, const QStringList &patterns, QDir::Filters filters,
                       QDir::SortFlags sort)
{
    const QString hidden = QStringLiteral(".fuse_hidden");
    const QDir dir(folder);
    // One listing gives both the names and whether a file is hidden: a
    // second look could come after the hidden file went.
    const auto list = [&](bool *hiding) {
        const QStringList wanted = patterns.isEmpty() ? patterns : patterns + QStringList{hidden + QLatin1Char('*')};
        QStringList names = dir.entryList(wanted, filters | QDir::Hidden, sort);
        *hiding = false;
        for (auto name = names.begin(); name != names.end();) {
            const bool marker = name->startsWith(hidden);
            *hiding = *hiding || marker;
            if (marker || (!(filters & QDir::Hidden) && name->startsWith(QLatin1Char('.'))))
                name = names.erase(name);
            else
                ++name;
        }
        return names;
    };
    bool hiding = false;
    QStringList names = list(&hiding);
    for (int wait = 0; hiding && wait < 20; ++wait) {
        QThread::msleep(10);
        const QStringList again = list(&hiding);
        if (again == names)
            break;
        names = again;
        hiding = true; // the listings differ: one more, to see which holds
    }
    return names;
}

namespace {

std::mutex g_clockMutex;
WaitClock g_clock; // guarded by g_clockMutex; empty: the steady clock

} // namespace

void setWaitClock(WaitClock clock)
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    g_clock = std::move(clock);
}

std::chrono::steady_clock::time_point waitClockNow()
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return g_clock ? g_clock() : std::chrono::steady_clock::now();
}

FolderLock::FolderLock(const QString &path, std::chrono::milliseconds wait)
{
    m_handle = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_handle < 0)
        return;
    // Tried, not waited on in flock: a program stopped while it holds the
    // lock (a share that no longer answers it) would hold this thread, the
    // interface's, for good.
    const auto deadline = waitClockNow() + wait;
    std::chrono::milliseconds pause(1);
    for (;;) {
        if (::flock(m_handle, LOCK_EX | LOCK_NB) == 0)
            return;
        if (errno == EINTR)
            continue;
        const bool taken = errno == EWOULDBLOCK;
        if (!taken || waitClockNow() >= deadline) {
            ::close(m_handle);
            m_handle = -1;
            m_busy = taken;
            return;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

FolderLock::~FolderLock()
{
    if (m_handle >= 0)
        ::close(m_handle);
}

bool hasName(const QFileDevice &file)
{
    struct stat status;
    return file.handle() >= 0 && ::fstat(file.handle(), &status) == 0 && status.st_nlink > 0;
}

bool keepOwner(const QString &original, const QFileDevice &copy, bool attributes, QString *error)
{
    const QByteArray path = QFile::encodeName(original);
    const int fd = copy.handle();
    struct stat was;
    struct stat now;
    if (fd < 0 || ::stat(path.constData(), &was) != 0 || ::fstat(fd, &now) != 0)
        return failed(error);
    QStringList lost;
    // The owner first: a change of owner clears the set-ID bits, which the
    // mode set afterwards gives back.
    if (was.st_uid != now.st_uid || was.st_gid != now.st_gid) {
        if (::fchown(fd, was.st_uid, was.st_gid) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            // The group alone may be kept where the owner may not.
            if (was.st_gid != now.st_gid && ::fchown(fd, uid_t(-1), was.st_gid) == 0)
                lost << QStringLiteral("owner %1 (%2)").arg(was.st_uid).arg(reason);
            else
                lost << QStringLiteral("owner %1 and group %2 (%3)").arg(was.st_uid).arg(was.st_gid).arg(reason);
        }
    }
    if (attributes && !attributesBreakConnection(path, was.st_dev)) {
        const QByteArray names = attributeNames(path);
        for (const QByteArray &name : names.split('\0')) {
            if (name.isEmpty())
                continue;
            bool ok = false;
            const QByteArray value = attributeValue(path, name.constData(), &ok);
            if (!ok || ::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
                lost << QStringLiteral("attribute %1 (%2)")
                            .arg(QString::fromLatin1(name), QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    if (lost.isEmpty())
        return true;
    if (error)
        *error = lost.join(QStringLiteral(", "));
    return false;
}

ModeSet setMode(const QFileDevice &file, QFileDevice::Permissions permissions, QString *error)
{
    const uint bits = uint(permissions);
    const mode_t mode = mode_t(((bits >> 12) & 7) << 6 | ((bits >> 4) & 7) << 3 | (bits & 7));
    if (file.handle() < 0) {
        errno = EBADF;
        failed(error);
        return ModeSet::Failed;
    }
    if (::fchmod(file.handle(), mode) == 0) {
        // Read back: a client may say yes and leave the server's mode (smbnetfs
        // leaves rw-r--r--, which others on the server may read).
        struct stat status;
        if (::fstat(file.handle(), &status) != 0) {
            failed(error);
            return ModeSet::Failed;
        }
        if ((status.st_mode & 0777) == mode)
            return ModeSet::Set;
        if (error)
            *error = QStringLiteral("mode %1 asked, %2 kept")
                         .arg(uint(mode), 3, 8, QLatin1Char('0'))
                         .arg(uint(status.st_mode & 0777), 3, 8, QLatin1Char('0'));
        return ModeSet::NotKept;
    }
    const int reason = errno;
    failed(error);
    // Refused on a file this process made and owns: the file system takes
    // no modes, whatever the file holds.
    return reason == EOPNOTSUPP || reason == ENOSYS || reason == EPERM ? ModeSet::NotKept : ModeSet::Failed;
}

bool keepSpecialBits(const QString &original, const QFileDevice &copy, QString *error)
{
    const int fd = copy.handle();
    struct stat was;
    struct stat now;
    if (fd < 0 || ::stat(QFile::encodeName(original).constData(), &was) != 0 || ::fstat(fd, &now) != 0)
        return failed(error);
    const mode_t special = S_ISUID | S_ISGID | S_ISVTX;
    const mode_t wanted = was.st_mode & special;
    if ((now.st_mode & special) == wanted)
        return true;
    // The system drops a bit it does not allow without saying so: read back.
    if (::fchmod(fd, (now.st_mode & 0777) | wanted) != 0 || ::fstat(fd, &now) != 0)
        return failed(error);
    QStringList lost;
    const mode_t missing = wanted & ~now.st_mode;
    if (missing & S_ISUID)
        lost << QStringLiteral("set-user-ID bit");
    if (missing & S_ISGID)
        lost << QStringLiteral("set-group-ID bit");
    if (missing & S_ISVTX)
        lost << QStringLiteral("sticky bit");
    if (lost.isEmpty())
        return true;
    if (error)
        *error = lost.join(QStringLiteral(", "));
    return false;
}

bool replace(const QString &from, const QString &to, QString *error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return failed(error);
    return true;
}

bool syncToDisk(const QFileDevice &file, QString *error)
{
    const int fd = file.handle();
    if (fd < 0) {
        errno = EBADF;
        return failed(error);
    }
    if (::fsync(fd) != 0)
        return failed(error);
    return true;
}

bool syncFolder(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failed(error);
    const int synced = ::fsync(fd);
    const int reason = errno;
    ::close(fd);
    if (synced == 0 || reason == EINVAL || reason == EOPNOTSUPP)
        return true;
    errno = reason;
    return failed(error);
}

QString linkText(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    QByteArray text(4096, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(name.constData(), text.data(), size_t(text.size()));
        if (length < 0)
            return QString();
        if (length < text.size())
            return QFile::decodeName(text.left(int(length)));
        text.resize(text.size() * 2);
    }
}

// The umask as the kernel reports it; reading it with umask() would have to
// set it, and another thread creating a file meanwhile would get the wrong one.
unsigned int umaskBits()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mask & 0777;
            }
        }
    }
    return 022;
}

OpenResult openRegularFile(const QString &path, QFile *file, qint64 *size)
{
    // Opened without blocking, so a pipe with no writer cannot hold the
    // caller in open(); only then is it known what the path names.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return OpenResult::Unreadable;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return OpenResult::NotAFile;
    }
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return OpenResult::Unreadable;
    }
    *size = qint64(status.st_size);
    return OpenResult::Opened;
}

bool ownedByThisUser(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == ::geteuid();
}

} // namespace FileSystem
