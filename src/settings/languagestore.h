#pragma once

#include <QString>

class QSettings;

// The interface language, whether to ask for it at every start, and the build
// the chooser last completed for, kept together in the user's settings store:
// a new or another working folder starts in the chosen language without
// asking again, and two users of one working folder each keep their own. A
// language an earlier version kept in the working folder's settings file is
// taken over from there once, while the store holds none; this version's
// copy there is never taken (it may be another user's). Main thread only.
class LanguageStore
{
public:
    static const QString MarkerKey;   // "language": "build" + the build number
    static const QString LanguageKey; // "interfaceLanguage": "English" or "Portuguese"
    static const QString AskKey;      // "showLanguageSelection": true to ask at every start

    // store is not owned; null keeps nothing.
    explicit LanguageStore(QSettings *store);

    // The stored language, else earlierVersionLanguage (the old place).
    QString language(const QString &earlierVersionLanguage) const;
    // True when the user asked for the chooser at every start.
    bool asksEveryStart() const;
    // Copies an earlier version's language and question in when the store
    // holds no language yet; true when it did and the store was written.
    bool adopt(const QString &earlierVersionLanguage, bool asksEveryStart);
    // Takes back what adopt copied in.
    void forget();
    // Reads the store's file again, as another start may have written it.
    void reload();
    bool askedFor(const QString &marker) const;
    // False when nothing written to the store would be there at the next
    // start (no writable home folder).
    bool writable() const;

    // Each writes the store to disk at once; false (nothing to rely on at
    // the next start) when it could not be written.
    bool save(const QString &language, const QString &marker, bool asksEveryStart);
    bool saveLanguage(const QString &language);
    bool saveAsking(bool asksEveryStart);
    // The store's file, for a message that it could not be written.
    QString location() const;

private:
    bool written() const;

    QSettings *store;
};
