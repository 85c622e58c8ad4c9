#include "foundation/savefile.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <vector>

namespace SaveFile {

namespace {

// Qt draws each letter's case at random, so a suffix in one case, or only
// capitalised, is rare from Qt (3 in 64) and more likely a person's
// (".backup", ".Backup"): a save leaves those to the start-up sweep.
bool looksDrawn(const QString &fileName)
{
    bool upper = false;
    bool laterUpper = false;
    bool lower = false;
    for (int i = fileName.size() - 6; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            upper = true;
            laterUpper = laterUpper || i > fileName.size() - 6;
        } else {
            lower = true;
        }
    }
    return upper && lower && laterUpper;
}

bool isStale(const QFileInfo &file, qint64 olderThanSeconds)
{
    return file.isFile() && !file.isSymLink()
           && file.lastModified().secsTo(QDateTime::currentDateTimeUtc()) > olderThanSeconds;
}

// What a save killed earlier left of this target's temporary files. Names
// are compared as they are: a wildcard filter would be compiled into a
// regular expression on every save, and would read a '[' or '*' in the
// target's name as a pattern.
void removeStaleTemporariesOf(const QString &path)
{
    const QFileInfo target(path);
    const QString name = target.fileName();
    QStringList stale;
    QDirIterator entries(target.absolutePath(), QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        if (isTemporaryName(entries.fileName(), name) && looksDrawn(entries.fileName())
            && isStale(entries.fileInfo(), kStaleSeconds))
            stale << entries.filePath();
    }
    for (const QString &file : stale)
        QFile::remove(file);
}

// Every new file is written, flushed and checked before the first rename.
bool writeAll(const QStringList &paths, const QByteArray &bytes, QString *error, Access access)
{
    for (const QString &path : paths)
        removeStaleTemporariesOf(path);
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

bool isTemporaryName(const QString &fileName, const QString &target)
{
    const int dot = fileName.size() - 7;
    if (dot < 1 || fileName.at(dot) != QLatin1Char('.'))
        return false;
    if (!target.isEmpty() && fileName.leftRef(dot) != target)
        return false;
    for (int i = dot + 1; i < fileName.size(); ++i) {
        const QChar c = fileName.at(i);
        if (!(c >= QLatin1Char('A') && c <= QLatin1Char('Z')) && !(c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            return false;
    }
    return true;
}

int removeStaleTemporaryFiles(const QString &folder, qint64 olderThanSeconds,
                              const std::function<bool(const QString &target)> &isOwnTarget)
{
    int removed = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = file.fileName();
        if (isTemporaryName(name) && isOwnTarget(name.left(name.size() - 7)) && isStale(file, olderThanSeconds)
            && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

} // namespace SaveFile
