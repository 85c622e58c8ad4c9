#pragma once

#include "platform/filesystem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

// The one way user data reaches the disk. The bytes go to a temporary file
// beside the target, every write, the flush and the sync to disk checked, and
// only then is it renamed over the target: a crash, a full disk or a closed
// folder leaves the old file whole. A target that is a link is saved where
// the link leads, the link kept. Any thread may call these.
namespace SaveFile {

enum class Access {
    Default,   // permissions of the file it replaces; a new file's as any program's new file
               // (the umask, or the folder's default access list)
    OwnerOnly  // credentials: 0600, also when an older file was wider
};

// Returns false, with the reason in *error (may be null), when the file could
// not be replaced; the old file is then unchanged.
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr,
           Access access = Access::Default);

// The same bytes into several files (a record and its copy): every new file is
// written and flushed before the first one replaces its predecessor, so a
// full disk or a missing folder leaves them all as they were.
bool write(const QStringList &paths, const QByteArray &bytes, QString *error = nullptr);

// A save written in pieces, for what arrives in pieces (a download): the
// same temporary file, checks and rename as write(), the bytes never all in
// memory. What is not committed is removed with the object. One thread at a
// time.
class Stream
{
public:
    explicit Stream(const QString &path, Access access = Access::Default);
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // Makes the temporary file; false with the reason in errorString().
    bool open();
    // False once a piece could not be written whole; the save has failed
    // then and takes no more.
    bool write(const QByteArray &piece);
    // Puts what was written on the disk and in the target's place; false
    // with the reason, the old file then unchanged.
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();
    QString errorString() const;
    // The file a commit replaces (where a link leads).
    QString fileName() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

// The same, the new file keeping the modification time of the file it
// replaces, for a file whose time is its date (a session record named
// without one). The time is set before the rename, so the file is never
// seen with another.
bool writeKeepingTime(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// What a guarded save did.
enum class Replaced {
    Done,    // the new file is in the target's place
    Changed, // the target is no longer the file read, or another program keeps
             // its folder locked (nothing written)
    Gone,    // the target read is no longer there (nothing written, nothing made)
    Failed   // not written, for the reason given; the old file unchanged
};

// The same as write(), keepTime as writeKeepingTime(), for a file that was
// read and is written back changed: it replaces the target only while the
// target is still the file read (read: its state when it was read; a state
// of a missing file makes a new one only while there is still none).
// Another program, on this computer or another one sharing the folder, may
// have replaced it meanwhile; the caller then reads it again. The target is
// looked at last, immediately before the rename, under a lock of its
// folder that every guarded save takes for that step.
Replaced writeIfUnchanged(const QString &path, const QByteArray &bytes, const FileSystem::FileState &read,
                          bool keepTime, QString *error = nullptr);

// Text as UTF-8.
bool writeText(const QString &path, const QString &text, QString *error = nullptr,
               Access access = Access::Default);

// A save writes to a temporary file beside its target, named
// "<target>.tallyvox-save-" and its record's token, sixteen letters and
// digits drawn at random (the target's name cut when the whole would be too
// long for a file name). Its record (TemporaryRecord) is written before it
// is made: a save killed half-way leaves both, and the next save or start
// removes the file, which may hold a password. Nothing is removed for its
// name alone: a person's "Grades.csv.OldVer" beside a save, and an earlier
// version's leftovers, stay.
// The file replaced keeps its owner, group, mode (set-ID and sticky bits
// too) and extended attributes where this process may give them (the
// superuser may); where it may not, the log says so. A file the superuser
// makes new in another user's folder is given the folder's owner and group.
// True for a save's temporary file of target (a file name; empty: any).
bool isTemporaryName(const QString &fileName, const QString &target = QString());

} // namespace SaveFile
