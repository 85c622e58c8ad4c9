#include "foundation/savefile.h"

#include "foundation/temporaryrecord.h"
#include "platform/filesystem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cstring>
#include <memory>
#include <vector>

namespace SaveFile {

namespace {

// Written by this program alone: what makes its temporary files its own to a
// reader. What removes one is its record (TemporaryRecord), never its name.
const QLatin1String kMarker(".tallyvox-save-");
constexpr int kDrawn = 16;
// The longest file name (in bytes) the usual Linux file systems take.
constexpr int kNameMax = 255;

bool isDrawnCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The target's name as its temporary files begin: cut, at a whole
// character, so that the marker and the drawn token still fit in a name.
QString stemOf(const QString &targetName)
{
    const int room = kNameMax - int(kMarker.size()) - kDrawn;
    QString stem = targetName;
    while (!stem.isEmpty() && QFile::encodeName(stem).size() > room)
        stem.chop(stem.size() > 1 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem;
}

// Where a save's temporary file's name begins; its record's token ends it.
QString temporaryStemOf(const QString &target)
{
    const QFileInfo info(target);
    return info.absolutePath() + QLatin1Char('/') + stemOf(info.fileName()) + kMarker;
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

} // namespace

// One save on its way: the temporary file beside the target, recorded before
// it is made, written and checked, renamed over the target by place().
struct Stream::Private {
    QString target;
    Access access = Access::Default;
    QString temporary; // made by this save and not yet renamed
    QFile file;
    // Written, synced and closed: ready to take the target's place.
    bool written = false;
    TemporaryRecord record;
    // The file replaced, whose set-ID and sticky bits the new one takes.
    bool keepsBits = false;
    // Its modification time, when the new one keeps it (invalid: a new time).
    bool keepTime = false;
    QDateTime modified;
    // For a guarded save: the target as it was read, and what the look
    // before the rename found.
    const FileSystem::FileState *expected = nullptr;
    Replaced outcome = Replaced::Failed;
    QString error;
    bool failed = false;

    ~Private() { drop(); }

    void drop()
    {
        if (file.isOpen())
            file.close();
        written = false;
        // A temporary that cannot go now (a share that lost its server)
        // keeps its record, and the next sweep removes it.
        if (!temporary.isEmpty() && !FileSystem::removeFile(temporary)
            && FileSystem::inspect(temporary) != FileSystem::Kind::Missing) {
            qWarning("SaveFile--%s is left for the next sweep", qPrintable(temporary));
            record.keep();
        }
        temporary.clear();
        record.close();
    }

    bool fail(const QString &reason)
    {
        error = reason;
        failed = true;
        drop();
        return false;
    }

    bool prepare()
    {
        drop();
        const QFileInfo existing(target);
        // Qt's own words, as QSaveFile refused them: a file made read-only
        // is not replaced.
        if (existing.isDir())
            return fail(QCoreApplication::translate("QSaveFile", "Filename refers to a directory"));
        if (existing.exists() && !existing.isWritable())
            return fail(QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable").arg(target));
        QString reason;
        // Owner-only until it has the replaced file's permissions: a password
        // is never readable by others, not even for a moment. A new file is
        // made as other programs make theirs, through the umask or the
        // folder's default access list.
        const bool ownerOnly = access == Access::OwnerOnly || existing.exists();
        // The name is drawn anew should it be taken (by chance, or by a copy
        // of an old temporary file).
        for (int tries = 0; tries < 4 && temporary.isEmpty(); ++tries) {
            QString unrecorded;
            if (!record.open(temporaryStemOf(target), TemporaryRecord::Kind::File, &unrecorded))
                qDebug("SaveFile--no record of the temporary file %s: %s", qPrintable(record.path()),
                       qPrintable(unrecorded));
            if (FileSystem::createNew(record.path(), &file, ownerOnly, &reason))
                temporary = record.path();
            else
                record.close();
        }
        if (temporary.isEmpty())
            return fail(reason);
        if (!existing.exists() && !FileSystem::takeFolderOwner(existing.absolutePath(), file, &reason))
            qWarning("SaveFile--%s is made without its folder's owner: %s", qPrintable(target), qPrintable(reason));
        if (existing.exists() && !FileSystem::keepOwner(target, file, access == Access::Default, &reason)) {
            // The saved file then belongs to this user; its mode below
            // keeps it readable to its (new) owner.
            qWarning("SaveFile--%s is saved without its %s", qPrintable(target), qPrintable(reason));
        }
        if (ownerOnly) {
            // The old file's mode; the "User" flags say what this process may
            // do with it (anything, for root) and would widen it.
            const QFileDevice::Permissions permissions =
                access == Access::OwnerOnly
                    ? QFileDevice::ReadOwner | QFileDevice::WriteOwner
                    : existing.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
            switch (FileSystem::setMode(file, permissions, &reason)) {
            case FileSystem::ModeSet::Set:
                break;
            case FileSystem::ModeSet::NotKept:
                // Such a file system (a share opened in the desktop's file
                // manager) takes every file's data but no mode: an ordinary
                // file is saved all the same, a file of passwords is not.
                if (access == Access::OwnerOnly)
                    return fail(QStringLiteral("the file system of %1 cannot keep a file for its owner alone (%2)")
                                    .arg(target, reason));
                qWarning("SaveFile--%s is saved without its permissions: %s", qPrintable(target), qPrintable(reason));
                break;
            case FileSystem::ModeSet::Failed:
                return fail(reason);
            }
        }
        keepsBits = access == Access::Default && existing.exists();
        modified = keepTime && existing.exists() ? existing.fileTime(QFileDevice::FileModificationTime) : QDateTime();
        return true;
    }

    bool append(const QByteArray &bytes)
    {
        if (failed || !file.isOpen())
            return false;
        QString reason;
        return writeWhole(file, bytes, &reason) || fail(reason);
    }

    // On the disk, not yet under the target's name.
    bool finish()
    {
        if (failed || !file.isOpen())
            return false;
        QString reason;
        if (!file.flush())
            return fail(file.errorString());
        // After the last write, which takes the set-ID bits away; the
        // permissions set before cannot carry them.
        if (keepsBits && !FileSystem::keepSpecialBits(target, file, &reason))
            qWarning("SaveFile--%s is saved without its %s", qPrintable(target), qPrintable(reason));
        // After the last write, which sets the time.
        if (modified.isValid() && !file.setFileTime(modified, QFileDevice::FileModificationTime))
            qWarning("SaveFile--%s is saved without its modification time: %s", qPrintable(target),
                     qPrintable(file.errorString()));
        if (!FileSystem::syncToDisk(file, &reason))
            return fail(reason);
        // Closed before the rename: some share clients refuse to rename a
        // file still open (having removed the target already), and one that
        // sends the data at the close says there whether it arrived.
        file.unsetError();
        file.close();
        if (file.error() != QFileDevice::NoError)
            return fail(file.errorString());
        written = true;
        return true;
    }

    bool place()
    {
        if (failed || !written)
            return false;
        QString reason;
        if (expected) {
            // The look and the rename as one step for every guarded save
            // that sees this lock; a share that passes no lock on leaves only
            // the moment between the two.
            const FileSystem::FolderLock lock(QFileInfo(target).absolutePath());
            if (lock.busy()) {
                // Another program's step that does not end: as if it changed the target.
                outcome = Replaced::Changed;
                return fail(QStringLiteral("%1's folder stays locked by another program").arg(target));
            }
            const FileSystem::FileState now = FileSystem::stateAt(target);
            if (now.error != 0)
                return fail(QStringLiteral("%1 could not be looked at: %2")
                                .arg(target, QString::fromLocal8Bit(std::strerror(now.error))));
            if (now != *expected) {
                outcome = now.exists ? Replaced::Changed : Replaced::Gone;
                return fail(now.exists ? QStringLiteral("%1 was changed by another program").arg(target)
                                       : QStringLiteral("%1 is no longer there").arg(target));
            }
            if (!FileSystem::replace(temporary, target, &reason))
                return recover(reason);
        } else if (!FileSystem::replace(temporary, target, &reason)) {
            return recover(reason);
        }
        return landed();
    }

    bool landed()
    {
        outcome = Replaced::Done;
        temporary.clear();
        record.close();
        return true;
    }

    // After a refused rename. Some share clients remove the target before
    // they rename, and then refuse: the temporary is the only copy left, and
    // goes where the target was, or stays.
    bool recover(const QString &reason)
    {
        const FileSystem::FileState now = FileSystem::stateAt(target);
        if (now.exists)
            return fail(reason);
        QString again;
        if (now.error == 0 && (FileSystem::replace(temporary, target, &again) || copyInPlace(&again))) {
            qWarning("SaveFile--%s was put in place only after its old file was gone (%s)", qPrintable(target),
                     qPrintable(reason));
            return landed();
        }
        // Not where the target was: no longer the program's to remove.
        const QString kept = temporary;
        temporary.clear();
        record.close();
        qWarning("SaveFile--%s could not be put in place of %s, which is not there; it is left as it is",
                 qPrintable(kept), qPrintable(target));
        return fail(QStringLiteral("%1 could not be replaced (%2) and is not there now: what was saved is in %3")
                        .arg(target, reason, kept));
    }

    // Copies the temporary into a file made new under the target's name,
    // synced and closed; a copy cut short goes, the temporary staying.
    bool copyInPlace(QString *reason)
    {
        QFile from(temporary);
        QFile to;
        if (!from.open(QIODevice::ReadOnly)
            || !FileSystem::createNew(target, &to, access == Access::OwnerOnly, reason)) {
            if (reason->isEmpty())
                *reason = from.errorString();
            return false;
        }
        bool copied = true;
        while (copied && !from.atEnd()) {
            const QByteArray piece = from.read(1 << 20);
            if (piece.isEmpty()) {
                *reason = from.errorString();
                copied = false;
            } else {
                copied = writeWhole(to, piece, reason);
            }
        }
        copied = copied && FileSystem::syncToDisk(to, reason);
        if (copied) {
            to.unsetError();
            to.close();
            copied = to.error() == QFileDevice::NoError;
            if (!copied)
                *reason = to.errorString();
        }
        if (!copied) {
            to.close();
            FileSystem::removeFile(target);
            return false;
        }
        from.close();
        if (!FileSystem::removeFile(temporary) && FileSystem::inspect(temporary) != FileSystem::Kind::Missing)
            record.keep(); // the target holds it all: the next sweep takes the temporary
        return true;
    }
};

namespace {

// Every new file is written, flushed, synced and checked before the first
// rename.
bool writeAll(const QStringList &paths, const QByteArray &bytes, QString *error, Access access,
              bool keepTime = false)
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
        save.keepTime = keepTime;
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

bool writeKeepingTime(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir())
        return write(path, bytes, error);
    return writeAll(QStringList{path}, bytes, error, Access::Default, true);
}

Replaced writeIfUnchanged(const QString &path, const QByteArray &bytes, const FileSystem::FileState &read,
                          bool keepTime, QString *error)
{
    Stream::Private save;
    save.target = finalPathOf(path);
    save.keepTime = keepTime;
    save.expected = &read;
    if (save.prepare() && save.append(bytes) && save.finish() && save.place())
        return Replaced::Done;
    if (error)
        *error = save.error;
    return save.outcome;
}

bool writeText(const QString &path, const QString &text, QString *error, Access access)
{
    return write(path, text.toUtf8(), error, access);
}

bool isTemporaryName(const QString &fileName, const QString &target)
{
    const int marker = fileName.size() - kDrawn - kMarker.size();
    if (marker < 1 || fileName.midRef(marker, kMarker.size()) != kMarker)
        return false;
    for (int i = fileName.size() - kDrawn; i < fileName.size(); ++i) {
        if (!isDrawnCharacter(fileName.at(i)))
            return false;
    }
    return target.isEmpty() || fileName.leftRef(marker) == stemOf(target);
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
    d->drop();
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
