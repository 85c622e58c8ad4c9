#pragma once

#include <QString>

class QSettings;

// The interface language and the build the chooser last completed for, kept
// together in the user's settings store: a new or another working folder
// starts in the chosen language without asking again. A language chosen
// before it lived here is in the working folder's settings file; it is
// taken over from there while the store holds none. Main thread only.
class LanguageStore
{
public:
    static const QString MarkerKey;   // "language": "build" + the build number
    static const QString LanguageKey; // "interfaceLanguage": "English" or "Portuguese"

    // store is not owned; null keeps nothing.
    explicit LanguageStore(QSettings *store);

    // The stored language, else workingFolderLanguage (the old place).
    QString language(const QString &workingFolderLanguage) const;
    // Copies workingFolderLanguage in when the store holds no language yet;
    // false only when that write failed.
    bool adopt(const QString &workingFolderLanguage);
    bool askedFor(const QString &marker) const;

    // Each writes the store to disk at once; false (nothing to rely on at
    // the next start) when it could not be written.
    bool save(const QString &language, const QString &marker);
    bool saveLanguage(const QString &language);

private:
    bool written() const;

    QSettings *store;
};
