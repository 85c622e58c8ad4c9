#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class IRoster;

// Reading and importing roster export files. Main thread; no state.
namespace RosterFile {

// No roster comes near this size; a file above it is refused (reading one
// of gigabytes would exhaust or overflow memory).
constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

enum class ReadResult { Read, Unreadable, NotAFile, TooLarge };
// The bytes of the file at path in *bytes. Only a regular file is read, and
// never more than kMaxBytes + 1 of it, whatever size it reports: a device
// (/dev/zero) or a pipe is refused without waiting for a writer, and a file
// that turns out longer than kMaxBytes is TooLarge.
ReadResult read(const QString &path, QByteArray *bytes);

// The text of a roster file: the bytes up to the first NUL, as UTF-8 without
// a byte-order mark, split at every CR and LF with empty pieces dropped.
QStringList linesOf(const QByteArray &bytes);
// No lines when the file is missing, unreadable, not a file or too large.
QStringList readLines(const QString &path);

// Runs the lines through the parser. onRow gets every line giving three or
// more fields; lines meant as students that give none are described in
// *problems (may be null) as "line N: reason".
void parse(const QStringList &lines, IRoster *parser,
           const std::function<void(const QStringList &)> &onRow, QStringList *problems);

// True when some line of the file gives a student under the parser of the
// type; the malformed lines go to *problems (may be null).
bool verify(quint32 lmsType, const QString &path, QStringList *problems = nullptr);

enum class ImportResult { Imported, SameFile, NoTarget, ReadFailed, WriteFailed, TooLarge, NotAFile };
// Copies the file into the course folder under the type's roster file name.
// The new roster replaces the old one only once it is whole on disk.
ImportResult import(quint32 lmsType, const QString &source, const QString &courseFolder);

} // namespace RosterFile
