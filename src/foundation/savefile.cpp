#include "foundation/savefile.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

namespace SaveFile {

bool write(const QString &path, const QByteArray &bytes, QString *error, Access access)
{
    // A device or a pipe (/dev/full, /dev/stdout) is written to, never
    // replaced by a regular file renamed over it.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
            || device.write(bytes) != bytes.size()) {
            if (error)
                *error = device.errorString();
            return false;
        }
        return true;
    }
    QSaveFile file(path);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        file.cancelWriting();
        file.commit(); // removes the temporary file
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (access == Access::OwnerOnly
        && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return fail(file.errorString());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool writeText(const QString &path, const QString &text, QString *error, Access access)
{
    return write(path, text.toUtf8(), error, access);
}

} // namespace SaveFile
