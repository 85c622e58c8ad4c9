#pragma once

#include <QFile>
#include <QFileDevice>
#include <QString>

// The file-system calls that Qt does not offer. Any thread.
namespace FileSystem {

// Renames from to to in one step, over a file of that name: to names the old
// file or the new one at every moment, never neither. Both in one folder (one
// file system). False, with the reason in *error (may be null), when nothing
// was renamed.
bool replace(const QString &from, const QString &to, QString *error);

// Waits until what was written to the open file is on the disk (flush Qt's
// buffer first). False, with the reason, when the disk refused it: a full
// network share or a failing device reports it only here.
bool syncToDisk(const QFileDevice &file, QString *error);

// The permissions a new file gets when its creator asks for reading and
// writing for all: those less the process's umask.
QFileDevice::Permissions newFilePermissions();

// The text of the link at path as it was made (relative or absolute, with
// any ".." in it), empty when path is no link.
QString linkText(const QString &path);

enum class OpenResult { Opened, Unreadable, NotAFile };
// Opens path for reading when it names a regular file (following links),
// with *size the size it reports. A pipe without a writer is refused at
// once, not waited for; so are a device and a folder.
OpenResult openRegularFile(const QString &path, QFile *file, qint64 *size);

} // namespace FileSystem
