#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The line-based registration files of a course (RemoteID.csv,
// GradebookRemovedID.csv): reading as their readers do, and every rewrite
// through SaveFile, so a failed write leaves the old file whole. Lines that a
// rewrite keeps are written back byte for byte (a CR before the line feed
// included). Any thread; no locking between processes.
namespace RegistrationLines {

QString sessionDataFile(const QString &coursePath, const QString &fileName);
QString remoteIdFile(const QString &coursePath); // .../SessionData/RemoteID.csv

// UTF-8, a byte-order mark dropped, line feed or CR LF ending a line. False
// when the file cannot be opened (missing included).
bool readText(const QString &path, QStringList *lines);

enum class RawRead { Read, Missing, Unreadable };
// Each line without its line feed; a last line without one is kept.
RawRead readRaw(const QString &path, QList<QByteArray> *lines);
// Each line followed by a line feed.
bool writeRaw(const QString &path, const QList<QByteArray> &lines, QString *error);

// The file without blank lines, repeated identical lines and every line that
// holds needle, then extraLine when it is not empty; a missing file is made
// with extraLine alone. False, file untouched, when it cannot be read or
// written (or is missing and there is no extraLine).
bool rewriteWithout(const QString &path, const QString &needle, const QString &extraLine,
                    QString *error);
// Adds one line at the end (the file is created when missing; a last line
// without its line feed gets one first).
bool append(const QString &path, const QString &line, QString *error);

} // namespace RegistrationLines
