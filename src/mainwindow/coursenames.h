#pragma once

#include <QDir>
#include <QRegExp>
#include <QString>

// What a course name may be, for creating and for renaming a course: a plain
// folder name directly inside "Classes". The typing pattern keeps awkward
// characters out of the name fields; check() is the rule every folder
// operation relies on, whatever reached the field.
class CourseNames
{
public:
    enum Check { Valid = 0, Empty, TooLong, NotPlain };
    enum RenameResult { Renamed = 0, Failed = -1, Exists = -2, Invalid = -3 };

    // Longest name in bytes of UTF-8: the longest file name of the file systems.
    static constexpr int MaxBytes = 255;

    // The 21 characters the name fields refuse: % / ! { } @ # = . : + ] ^ [ ( ) & " ' * $
    static QString forbiddenCharacters();
    // "[^" + the escaped forbidden characters + "]+", case-sensitive.
    static QRegExp typingPattern();

    // Empty: blank; TooLong: more than MaxBytes in UTF-8; NotPlain: ".", "..",
    // anything holding "..", "/", "\", a control character (NUL, line break,
    // escape, line or paragraph separator, text-direction control), or an
    // absolute path.
    static Check check(const QString &name);
    static bool isValid(const QString &name) { return check(name) == Valid; }

    // Renames the folder oldName to newName inside classesDir and answers a
    // RenameResult. A change of letter case only goes through a temporary
    // name; if its second step fails the folder gets its old name back, so a
    // failed rename always leaves the course as it was.
    static int rename(const QDir &classesDir, const QString &oldName, const QString &newName);

private:
    static bool hasEntry(const QDir &dir, const QString &name);
};
