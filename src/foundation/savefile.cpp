#include "foundation/savefile.h"

#include "platform/filesystem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>
#include <vector>

namespace SaveFile {

namespace {

// Written by this program alone: what makes its temporary files its own.
const QLatin1String kMarker(".tallyvox-save-");
constexpr int kDrawn = 6;
// The longest file name (in bytes) the usual Linux file systems take.
constexpr int kNameMax = 255;

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool endsWithDrawnLetters(const QString &fileName)
{
    if (fileName.size() < kDrawn)
        return false;
    for (int i = fileName.size() - kDrawn; i < fileName.size(); ++i) {
        if (!isAsciiLetter(fileName.at(i)))
            return false;
    }
    return true;
}

// The target's name as its temporary files begin: cut, at a whole
// character, so that the marker and the drawn letters still fit in a name.
QString stemOf(const QString &targetName)
{
    const int room = kNameMax - int(kMarker.size()) - kDrawn;
    QString stem = targetName;
    while (!stem.isEmpty() && QFile::encodeName(stem).size() > room)
        stem.chop(stem.size() > 1 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem;
}

// Where a save of path writes: through links, as QSaveFile did, so a link
// the user made stays a link.
QString finalPathOf(const QString &path)
{
    QFileInfo info(path);
    int depth = 128;
    while (--depth > 0 && info.isSymLink())
        info.setFile(info.symLinkTarget());
    return depth > 0 ? info.filePath() : path;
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
        const QString entry = entries.fileName();
        if ((isTemporaryName(entry, name) && isStale(entries.fileInfo(), kStaleSeconds))
            || (isEarlierTemporaryName(entry, name) && isStale(entries.fileInfo(), kEarlierStaleSeconds)))
            stale << entries.filePath();
    }
    for (const QString &file : stale)
        QFile::remove(file);
}

struct Pending {
    QString target;
    std::unique_ptr<QTemporaryFile> file; // removes its file unless renamed
};

// Every new file is written, flushed, synced and checked before the first
// rename.
bool writeAll(const QStringList &paths, const QByteArray &bytes, QString *error, Access access)
{
    std::vector<Pending> pending;
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false; // the temporary files go with pending
    };
    for (const QString &path : paths) {
        const QString target = finalPathOf(path);
        const QFileInfo existing(target);
        // Qt's own words, as QSaveFile refused them: a file made read-only
        // is not replaced.
        if (existing.isDir())
            return fail(QCoreApplication::translate("QSaveFile", "Filename refers to a directory"));
        if (existing.exists() && !existing.isWritable())
            return fail(QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable").arg(target));
        removeStaleTemporariesOf(target);
        pending.push_back({target, std::make_unique<QTemporaryFile>(temporaryTemplate(target))});
        QTemporaryFile &file = *pending.back().file;
        // Made owner-only: a password is never readable by others, not even
        // before the permissions below are set.
        if (!file.open())
            return fail(file.errorString());
        QFileDevice::Permissions permissions;
        if (access == Access::OwnerOnly) {
            permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        } else if (existing.exists()) {
            // The old file's mode; the "User" flags say what this process may
            // do with it (anything, for root) and would widen it.
            permissions = existing.permissions()
                          & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        } else {
            permissions = FileSystem::newFilePermissions();
        }
        if (!file.setPermissions(permissions))
            return fail(file.errorString());
        if (file.write(bytes) != bytes.size() || !file.flush())
            return fail(file.errorString());
        QString reason;
        if (!FileSystem::syncToDisk(file, &reason))
            return fail(reason);
    }
    for (Pending &save : pending) {
        // Named only now where the file system makes nameless files.
        const QString temporary = save.file->fileName();
        QString reason;
        if (!isTemporaryName(QFileInfo(temporary).fileName()) || temporary == temporaryTemplate(save.target)
            || !FileSystem::replace(temporary, save.target, &reason))
            return fail(reason.isEmpty() ? save.file->errorString() : reason);
        save.file->setAutoRemove(false);
    }
    return true;
}

} // namespace

QString temporaryTemplate(const QString &path)
{
    const QFileInfo target(path);
    return target.absolutePath() + QLatin1Char('/') + stemOf(target.fileName()) + kMarker
           + QString(kDrawn, QLatin1Char('X'));
}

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
    const int marker = fileName.size() - kDrawn - kMarker.size();
    if (marker < 1 || !endsWithDrawnLetters(fileName) || fileName.midRef(marker, kMarker.size()) != kMarker)
        return false;
    return target.isEmpty() || fileName.leftRef(marker) == stemOf(target);
}

bool isEarlierTemporaryName(const QString &fileName, const QString &target)
{
    const int dot = fileName.size() - kDrawn - 1;
    if (dot < 1 || fileName.at(dot) != QLatin1Char('.') || !endsWithDrawnLetters(fileName))
        return false;
    const QStringRef stem = fileName.leftRef(dot);
    if (target.isEmpty() ? !stem.contains(QLatin1Char('.')) : stem != target)
        return false;
    // QSaveFile drew each letter's case at random; a person's suffix is in
    // one case, or capitalised only.
    bool upper = false;
    bool laterUpper = false;
    bool lower = false;
    for (int i = dot + 1; i < fileName.size(); ++i) {
        if (fileName.at(i).isUpper()) {
            upper = true;
            laterUpper = laterUpper || i > dot + 1;
        } else {
            lower = true;
        }
    }
    return upper && lower && laterUpper;
}

int removeStaleTemporaryFiles(const QString &folder, qint64 olderThanSeconds, const QString &target)
{
    int removed = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = file.fileName();
        if ((isTemporaryName(name, target) || isEarlierTemporaryName(name, target))
            && (olderThanSeconds < 0 ? file.isFile() && !file.isSymLink() : isStale(file, olderThanSeconds))
            && QFile::remove(file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

} // namespace SaveFile
