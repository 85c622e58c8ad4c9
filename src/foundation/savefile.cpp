#include "foundation/savefile.h"

#include <QFileDevice>
#include <QSaveFile>

namespace SaveFile {

bool write(const QString &path, const QByteArray &bytes, QString *error, Access access)
{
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
