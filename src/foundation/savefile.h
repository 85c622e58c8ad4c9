#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// The one way user data reaches the disk. The bytes go to a temporary file
// beside the target, are flushed and synced, and only then renamed over it:
// a crash, a full disk or a closed folder leaves the old file whole.
// QSaveFile::commit() alone misses a failed flush of its last buffer, so the
// flush is checked before the rename. Any thread may call these.
namespace SaveFile {

enum class Access {
    Default,   // permissions of the file it replaces, or the umask's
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

// Text as UTF-8.
bool writeText(const QString &path, const QString &text, QString *error = nullptr,
               Access access = Access::Default);

// A save killed half-way leaves its temporary file "<target>.XXXXXX" (six
// random ASCII letters, each of either case: Qt may draw them all in one
// case) beside the target, perhaps holding a password. Each save removes
// those of its own target that are older than kStaleSeconds (younger ones may
// belong to a save still running) and whose letters are of both cases, so a
// person's fresh "Config.xml.backup" stays; start-up sweeps the program's
// folders for older ones of any case (Startup::removeStaleSaves).
constexpr qint64 kStaleSeconds = 10 * 60;

// True for a file name that a save of target (a file name; empty: any) may
// use for its temporary file: the target, a dot and six ASCII letters.
bool isTemporaryName(const QString &fileName, const QString &target = QString());

// Removes, in folder (not below it), the temporary files last written more
// than olderThanSeconds ago of the targets that isOwnTarget (given a target's
// file name) says this program saves there; returns how many went.
int removeStaleTemporaryFiles(const QString &folder, qint64 olderThanSeconds,
                              const std::function<bool(const QString &target)> &isOwnTarget);

} // namespace SaveFile
