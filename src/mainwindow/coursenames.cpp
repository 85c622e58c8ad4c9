/*
 * Decides which course names are acceptable and renames course folders by that rule.
 * typingPattern() is a stricter filter for input fields, whereas check() judges a finished name
 * and is what rename() applies to both names before it touches the disk.
 */
#include "mainwindow/coursenames.h"

#include <QFileInfo>

#include <algorithm>

QString CourseNames::forbiddenCharacters()
{
    return QStringLiteral("%/!{}@#=.:+]^[()&\"'*$");
}

QRegExp CourseNames::typingPattern()
{
    // The list holds "]" and "^", which would end or negate the set, so it is escaped before it
    // goes between the brackets.
    return QRegExp(QStringLiteral("[^") + QRegExp::escape(forbiddenCharacters()) + QStringLiteral("]+"),
                   Qt::CaseSensitive);
}

namespace {

// Line breaks, escapes and direction overrides make a name that shows as
// another one, or breaks the one-line files it is written into.
bool isControl(QChar ch)
{
    const ushort u = ch.unicode();
    switch (ch.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    // These direction marks belong to the format category, which the switch lets through. Other
    // format characters, such as the joiner U+200D, stay allowed.
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

CourseNames::Check CourseNames::check(const QString &name)
{
    if (name.trimmed().isEmpty())
        return Empty;
    // Bytes count, not letters: 127 times "é" is 254 bytes and fits, 128 times is 256 and is too
    // long.
    if (name.toUtf8().size() > MaxBytes)
        return TooLong;
    if (name.contains(QLatin1String("..")) || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)) || name == QLatin1String(".")
        || QDir::isAbsolutePath(name) || std::any_of(name.cbegin(), name.cend(), isControl))
        return NotPlain;
    return Valid;
}

// Exact, case-sensitive lookup, so that on a case-sensitive file system
// "Math" is seen as another course than "math".
bool CourseNames::hasEntry(const QDir &dir, const QString &name)
{
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .contains(name, Qt::CaseSensitive);
}

int CourseNames::rename(const QDir &classesDir, const QString &oldName, const QString &newName)
{
    if (!isValid(oldName) || !isValid(newName))
        return Invalid;
    QDir dir(classesDir);
    if (!QFileInfo(dir.filePath(oldName)).isDir())
        return Failed;
    if (oldName == newName)
        return Renamed;

    if (oldName.toLower() == newName.toLower()) {
        // Asks for the exact spelling, because on a file system that ignores case
        // QFileInfo::exists() would find the old folder itself.
        if (hasEntry(dir, newName))
            return Exists;
        QString temporary;
        for (int n = 1;; ++n) {
            temporary = QStringLiteral("temp_(%1)").arg(n);
            if (!QFileInfo::exists(dir.filePath(temporary)))
                break;
        }
        if (!dir.rename(oldName, temporary))
            return Failed;
        if (!dir.rename(temporary, newName)) {
            dir.rename(temporary, oldName);
            return Failed;
        }
        return Renamed;
    }

    // Both tests are needed: the listing also shows links whose target is gone, and exists() finds
    // "Physics" for "PHYSICS" where the file system ignores case.
    if (hasEntry(dir, newName) || QFileInfo::exists(dir.filePath(newName)))
        return Exists;
    return dir.rename(oldName, newName) ? Renamed : Failed;
}
