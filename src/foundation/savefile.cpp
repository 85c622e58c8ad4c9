#include "foundation/savefile.h"

#include "platform/filesystem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileDevice>
#include <QFileInfo>
#include <QSet>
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
// the user made stays a link. A relative link's text is read from the
// link's folder as the system reads it: "../shared" in a linked folder
// leads beside the folder the link leads to, not beside the link.
QString finalPathOf(const QString &path)
{
    QString current = path;
    for (int depth = 0; depth < 40; ++depth) {
        if (!QFileInfo(current).isSymLink())
            return current;
        const QString text = FileSystem::linkText(current);
        if (text.isEmpty())
            return path;
        // Joined as text, never cleaned: the link's own folder and any ".."
        // are resolved on the disk; a missing folder leaves the path for the
        // save to fail on.
        const int cut = current.lastIndexOf(QLatin1Char('/'));
        const QString linkFolder = cut < 0 ? QStringLiteral(".") : cut == 0 ? QStringLiteral("/") : current.left(cut);
        const QString next = QDir::isAbsolutePath(text) ? text : linkFolder + QLatin1Char('/') + text;
        const int slash = next.lastIndexOf(QLatin1Char('/'));
        const QString folder = QDir(slash > 0 ? next.left(slash) : QStringLiteral("/")).canonicalPath();
        if (folder.isEmpty())
            return next;
        current = (folder == QLatin1String("/") ? QString() : folder) + QLatin1Char('/') + next.mid(slash + 1);
    }
    return path; // a loop: the save fails on the original name
}

bool isStale(const QFileInfo &file, qint64 olderThanSeconds)
{
    return file.isFile() && !file.isSymLink()
           && (olderThanSeconds < 0
               || file.lastModified().secsTo(QDateTime::currentDateTimeUtc()) > olderThanSeconds);
}

// Writes all of bytes: on a full disk the system takes what fits and then
// refuses with the reason, which Qt reports only for a write that took
// nothing.
bool writeWhole(QFileDevice &file, const QByteArray &bytes, QString *error)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 written = file.write(data, left);
        if (written <= 0) {
            if (error)
                *error = file.errorString();
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Unbuffered, so that every write reaches the system at once and a short one
// is seen and retried (a buffered flush would name no reason).
class TemporaryFile : public QTemporaryFile
{
public:
    using QTemporaryFile::QTemporaryFile;
    bool openUnbuffered() { return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

} // namespace

// One save on its way: the temporary file beside the target, written and
// checked, renamed over the target by place().
struct Stream::Private {
    QString target;
    Access access = Access::Default;
    std::unique_ptr<TemporaryFile> file; // removes its file unless renamed
    QString error;
    bool failed = false;

    bool fail(const QString &reason)
    {
        error = reason;
        failed = true;
        file.reset();
        return false;
    }

    bool prepare()
    {
        const QFileInfo existing(target);
        // Qt's own words, as QSaveFile refused them: a file made read-only
        // is not replaced.
        if (existing.isDir())
            return fail(QCoreApplication::translate("QSaveFile", "Filename refers to a directory"));
        if (existing.exists() && !existing.isWritable())
            return fail(QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable").arg(target));
        removeStaleTemporaryFiles(existing.absolutePath(), QStringList{existing.fileName()}, Marked::OfTheTargets,
                                  kStaleSeconds, kEarlierStaleSeconds);
        file = std::make_unique<TemporaryFile>(temporaryTemplate(target));
        // Made owner-only: a password is never readable by others, not even
        // before the permissions below are set.
        if (!file->openUnbuffered())
            return fail(file->errorString());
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
        if (!file->setPermissions(permissions))
            return fail(file->errorString());
        return true;
    }

    bool append(const QByteArray &bytes)
    {
        if (failed || !file)
            return false;
        QString reason;
        return writeWhole(*file, bytes, &reason) || fail(reason);
    }

    // On the disk, not yet under the target's name.
    bool finish()
    {
        if (failed || !file)
            return false;
        QString reason;
        if (!file->flush())
            return fail(file->errorString());
        return FileSystem::syncToDisk(*file, &reason) || fail(reason);
    }

    bool place()
    {
        if (failed || !file)
            return false;
        // Named only now where the file system makes nameless files.
        const QString temporary = file->fileName();
        QString reason;
        if (!isTemporaryName(QFileInfo(temporary).fileName()) || temporary == temporaryTemplate(target)
            || !FileSystem::replace(temporary, target, &reason))
            return fail(reason.isEmpty() ? file->errorString() : reason);
        file->setAutoRemove(false);
        file->close();
        return true;
    }
};

namespace {

// Every new file is written, flushed, synced and checked before the first
// rename.
bool writeAll(const QStringList &paths, const QByteArray &bytes, QString *error, Access access)
{
    std::vector<std::unique_ptr<Stream::Private>> pending;
    auto fail = [&](const Stream::Private &save) {
        if (error)
            *error = save.error;
        return false; // the temporary files go with pending
    };
    for (const QString &path : paths) {
        pending.push_back(std::make_unique<Stream::Private>());
        Stream::Private &save = *pending.back();
        save.target = finalPathOf(path);
        save.access = access;
        if (!save.prepare() || !save.append(bytes) || !save.finish())
            return fail(save);
    }
    for (const auto &save : pending) {
        if (!save->place())
            return fail(*save);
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
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            if (error)
                *error = device.errorString();
            return false;
        }
        return writeWhole(device, bytes, error);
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
    if (target.isEmpty() || dot < 1 || fileName.at(dot) != QLatin1Char('.') || !endsWithDrawnLetters(fileName)
        || fileName.leftRef(dot) != target)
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

QDateTime installedAt()
{
    if (!QCoreApplication::instance())
        return QDateTime();
    // Its birth where the file system keeps one: a later chmod or a new
    // hard link moves the status change, not the birth.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QDateTime born = program.birthTime();
    return born.isValid() ? born : program.metadataChangeTime();
}

int removeStaleTemporaryFiles(const QString &folder, const QStringList &targets, Marked marked, qint64 markedAge,
                              qint64 earlierAge, const QDateTime &earlierBefore)
{
    // Names are compared as they are: a wildcard filter would be compiled
    // into a regular expression, and would read a '[' or '*' in a target's
    // name as a pattern.
    QSet<QString> stems;
    QSet<QString> names;
    for (const QString &target : targets) {
        stems.insert(stemOf(target));
        names.insert(target);
    }
    QStringList stale;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        qint64 age;
        if (isTemporaryName(name)) {
            if (marked == Marked::OfTheTargets
                && !stems.contains(name.left(name.size() - kDrawn - int(kMarker.size()))))
                continue;
            age = markedAge;
        } else {
            if (name.size() <= kDrawn + 1)
                continue;
            const QString target = name.left(name.size() - kDrawn - 1);
            if (!earlierBefore.isValid() || !names.contains(target) || !isEarlierTemporaryName(name, target)
                || !(entries.fileInfo().lastModified() < earlierBefore))
                continue;
            age = earlierAge;
        }
        if (isStale(entries.fileInfo(), age))
            stale << entries.filePath();
    }
    int removed = 0;
    for (const QString &file : qAsConst(stale)) {
        if (QFile::remove(file))
            ++removed;
    }
    return removed;
}

Stream::Stream(const QString &path, Access access)
    : d(std::make_unique<Private>())
{
    d->target = finalPathOf(path);
    d->access = access;
}

Stream::~Stream() = default;

bool Stream::open()
{
    d->failed = false;
    d->error.clear();
    return d->prepare();
}

bool Stream::write(const QByteArray &piece)
{
    return d->append(piece);
}

bool Stream::commit()
{
    return d->finish() && d->place();
}

void Stream::cancel()
{
    d->file.reset();
    d->failed = true;
}

QString Stream::errorString() const
{
    return d->error;
}

QString Stream::fileName() const
{
    return d->target;
}

} // namespace SaveFile
