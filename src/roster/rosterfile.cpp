/*
 * Reads roster files within a size limit, runs their lines through a format's parser and copies
 * accepted files into a course folder. Checking goes from read through linesOf and parse to
 * verify, which only asks whether a student came out. Importing copies the raw bytes without
 * parsing them, so a caller wanting a checked roster calls verify first.
 */
#include "roster/rosterfile.h"

#include "foundation/savefile.h"
#include "foundation/xmlguard.h"
#include "platform/filesystem.h"
#include "roster/iroster.h"
#include "roster/lmsmanagement.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace RosterFile {

QStringList linesOf(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    QString text = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Compiled once: a roster is split on every read and every check.
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    // CR LF yields an empty piece between the two characters, which is dropped, so all line-ending
    // styles give the same lines. Blank lines vanish too and are not counted later.
    return text.split(lineBreak, Qt::SkipEmptyParts);
}

ReadResult read(const QString &path, QByteArray *bytes)
{
    bytes->clear();
    QFile file;
    qint64 size = 0;
    switch (FileSystem::openRegularFile(path, &file, &size)) {
    case FileSystem::OpenResult::Opened:
        break;
    case FileSystem::OpenResult::Unreadable:
        return ReadResult::Unreadable;
    case FileSystem::OpenResult::NotAFile:
        return ReadResult::NotAFile;
    }
    // Refuses a file that already reports too much before any of it is loaded.
    if (size > kMaxBytes)
        return ReadResult::TooLarge;
    // A smaller size is not trusted: a file in /proc reports none, a file
    // still being written grows.
    XmlGuard::readAtMost(&file, kMaxBytes + 1, bytes);
    // Bytes read before the error are discarded, so a caller never gets part of a roster.
    if (file.error() != QFileDevice::NoError) {
        bytes->clear();
        return ReadResult::Unreadable;
    }
    // The one byte read beyond the limit tells a full file from a longer one: 67108864 bytes pass,
    // 67108865 do not.
    if (bytes->size() > kMaxBytes) {
        bytes->clear();
        return ReadResult::TooLarge;
    }
    return ReadResult::Read;
}

QStringList readLines(const QString &path)
{
    QByteArray bytes;
    if (read(path, &bytes) != ReadResult::Read)
        return {};
    return linesOf(bytes);
}

void parse(const QStringList &lines, IRoster *parser,
           const std::function<void(const QStringList &)> &onRow, QStringList *problems)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = parser->parseLine(lines.at(i));
        if (fields.size() >= 3)
            onRow(fields);
        else if (problems && !parser->lastProblem().isEmpty())
            *problems << QCoreApplication::translate("IRoster", "line %1: %2").arg(i + 1).arg(parser->lastProblem());
    }
}

bool verify(quint32 lmsType, const QString &path, QStringList *problems)
{
    if (LMSManagement::getFileName(lmsType).isEmpty())
        return false;
    std::unique_ptr<IRoster> parser(LMSManagement::createParser(lmsType));
    bool student = false;
    // An unreadable file gives no lines here, so the result is false with no problem recorded.
    parse(readLines(path), parser.get(), [&](const QStringList &) { student = true; }, problems);
    return student;
}

ImportResult import(quint32 lmsType, const QString &source, const QString &courseFolder)
{
    const QString name = LMSManagement::getFileName(lmsType);
    if (name.isEmpty() || courseFolder.trimmed().isEmpty())
        return ImportResult::NoTarget;
    const QString target = courseFolder + QLatin1Char('/') + name;
    const QFileInfo from(source.trimmed());
    const QFileInfo to(target.trimmed());
    // Canonical paths also catch a link to the target. They are empty for missing files, hence the
    // test that the target exists: two missing files would otherwise compare equal.
    if (from.absoluteFilePath() == to.absoluteFilePath()
        || (to.exists() && from.canonicalFilePath() == to.canonicalFilePath()))
        return ImportResult::SameFile;
    QByteArray bytes;
    // The source is fully in memory before the target is touched, so a failed read leaves the old
    // roster in place.
    switch (read(source, &bytes)) {
    case ReadResult::Read:
        break;
    case ReadResult::Unreadable:
        return ImportResult::ReadFailed;
    case ReadResult::NotAFile:
        return ImportResult::NotAFile;
    case ReadResult::TooLarge:
        return ImportResult::TooLarge;
    }
    return SaveFile::write(target, bytes) ? ImportResult::Imported : ImportResult::WriteFailed;
}

} // namespace RosterFile
