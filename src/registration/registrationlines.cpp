/*
 * Reads and rewrites line-based files in two ways: as decoded text for parsing, and as raw bytes
 * for edits that must keep untouched lines exact. An edit reads the whole file, changes the list
 * of lines in memory and writes the list back in one go. An unreadable file stops the edit before
 * anything is written.
 */
#include "registration/registrationlines.h"

#include "foundation/savefile.h"
#include "foundation/workingfolder.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

namespace RegistrationLines {

namespace {

QByteArray withoutCr(const QByteArray &line)
{
    return line.endsWith('\r') ? line.left(line.size() - 1) : line;
}

} // namespace

QString sessionDataFile(const QString &coursePath, const QString &fileName)
{
    return WorkingFolder::resolve(coursePath + QStringLiteral("/SessionData/") + fileName);
}

QString remoteIdFile(const QString &coursePath)
{
    return sessionDataFile(coursePath, QStringLiteral("RemoteID.csv"));
}

// Lines are added to what the list already holds; it is not emptied first.
bool readText(const QString &path, QStringList *lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        QString line = in.readLine();
        // readLine has already taken off a line feed or CR LF; this drops one more CR, such as the
        // one left by CR CR LF.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines->append(line);
    }
    return true;
}

RawRead readRaw(const QString &path, QList<QByteArray> *lines)
{
    QFile file(path);
    if (!file.exists())
        return RawRead::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return RawRead::Unreadable;
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before a failure. Without this check a rewrite would replace the
    // file with that partial content.
    if (file.error() != QFileDevice::NoError)
        return RawRead::Unreadable;
    // Splitting empty bytes would give one blank line, which an append would then write ahead of
    // its own.
    if (bytes.isEmpty())
        return RawRead::Read;
    QList<QByteArray> split = bytes.split('\n');
    if (bytes.endsWith('\n'))
        split.removeLast(); // the empty text after the last line feed
    *lines = split;
    return RawRead::Read;
}

bool writeRaw(const QString &path, const QList<QByteArray> &lines, QString *error)
{
    QByteArray bytes;
    for (const QByteArray &line : lines) {
        bytes += line;
        bytes += '\n';
    }
    return SaveFile::write(path, bytes, error);
}

bool rewriteWithout(const QString &path, const QString &needle, const QString &extraLine,
                    QString *error)
{
    QList<QByteArray> lines;
    const RawRead read = readRaw(path, &lines);
    // A missing file holds no line to remove; a new record then starts it,
    // as an append does.
    if (read == RawRead::Unreadable || (read == RawRead::Missing && extraLine.isEmpty())) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QByteArray needleBytes = needle.toUtf8();
    QList<QByteArray> kept;
    QSet<QByteArray> seen;
    for (const QByteArray &line : qAsConst(lines)) {
        // The CR is ignored for comparing, so the same record with and without it counts as a
        // repeat; the first one is kept, with its own ending. An empty needle would match every
        // line.
        const QByteArray text = withoutCr(line);
        if (text.isEmpty() || seen.contains(text) || text.contains(needleBytes))
            continue;
        seen.insert(text);
        kept.append(line);
    }
    // Added after the filter, so it may hold the needle itself: this is how a record is replaced
    // in a single write.
    if (!extraLine.isEmpty())
        kept.append(extraLine.toUtf8());
    return writeRaw(path, kept, error);
}

bool append(const QString &path, const QString &line, QString *error)
{
    QList<QByteArray> lines;
    if (readRaw(path, &lines) == RawRead::Unreadable) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    lines.append(line.toUtf8());
    return writeRaw(path, lines, error);
}

} // namespace RegistrationLines
