#include "platform/filesystem.h"

#include <QByteArray>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSystem {

namespace {

bool failed(QString *error)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// The umask as the kernel reports it; reading it with umask() would have to
// set it, and another thread creating a file meanwhile would get the wrong one.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    return 022;
}

} // namespace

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

QFileDevice::Permissions newFilePermissions()
{
    const mode_t mode = 0666 & ~currentUmask();
    QFileDevice::Permissions permissions;
    const struct {
        mode_t bit;
        QFileDevice::Permission permission;
    } bits[] = {{S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner},
                {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
                {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}};
    for (const auto &bit : bits) {
        if (mode & bit.bit)
            permissions |= bit.permission;
    }
    return permissions;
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

} // namespace FileSystem
