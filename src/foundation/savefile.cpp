#include "foundation/savefile.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace SaveFile {

namespace {

// Every new file is written, flushed and checked before the first rename.
bool writeAll(const QStringList &paths, const QByteArray &bytes, QString *error, Access access)
{
    std::vector<std::unique_ptr<QSaveFile>> files;
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        for (const auto &file : files) {
            file->cancelWriting();
            file->commit(); // removes the temporary file
        }
        return false;
    };
    for (const QString &path : paths) {
        files.push_back(std::make_unique<QSaveFile>(path));
        QSaveFile &file = *files.back();
        if (!file.open(QIODevice::WriteOnly))
            return fail(file.errorString());
        if (access == Access::OwnerOnly
            && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fail(file.errorString());
        if (file.write(bytes) != bytes.size() || !file.flush())
            return fail(file.errorString());
    }
    for (const auto &file : files) {
        if (!file->commit()) {
            if (error)
                *error = file->errorString();
            return false;
        }
    }
    return true;
}

} // namespace

bool write(const QString &path, const QByteArray &bytes, QString *error, Access access)
{
    // A device or a pipe (/dev/full, /dev/stdout) is written to, never
    // replaced by a regular file renamed over it.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || device.write(bytes) != bytes.size()) {
            if (error)
                *error = device.errorString();
            return false;
        }
        return true;
    }
    return writeAll(QStringList{path}, bytes, error, access);
}

bool write(const QStringList &paths, const QByteArray &bytes, QString *error)
{
    return writeAll(paths, bytes, error, Access::Default);
}

bool writeText(const QString &path, const QString &text, QString *error, Access access)
{
    return write(path, text.toUtf8(), error, access);
}

} // namespace SaveFile
