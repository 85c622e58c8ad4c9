/*
 * Keeps three values in a QSettings store that may be null: reads then fall back, and the save
 * methods report success because there is nothing to write. Each write ends in written, which
 * syncs and turns the store's status into the result.
 */
#include "settings/languagestore.h"

#include <QSettings>

const QString LanguageStore::MarkerKey = QStringLiteral("language");
const QString LanguageStore::LanguageKey = QStringLiteral("interfaceLanguage");
const QString LanguageStore::AskKey = QStringLiteral("showLanguageSelection");

namespace {
// An exact, case-sensitive match; any other stored text counts as no language.
bool known(const QString &language)
{
    return language == QLatin1String("English") || language == QLatin1String("Portuguese");
}
} // namespace

LanguageStore::LanguageStore(QSettings *store) : store(store) {}

QString LanguageStore::language(const QString &earlierVersionLanguage) const
{
    const QString stored = store ? store->value(LanguageKey).toString() : QString();
    return known(stored) ? stored : earlierVersionLanguage;
}

bool LanguageStore::asksEveryStart() const
{
    return store && store->value(AskKey, false).toBool();
}

bool LanguageStore::adopt(const QString &earlierVersionLanguage, bool asksEveryStart)
{
    // A known language already in the store wins, so a second call changes nothing and returns
    // false.
    if (!store || !known(earlierVersionLanguage) || known(store->value(LanguageKey).toString()))
        return false;
    store->setValue(LanguageKey, earlierVersionLanguage);
    store->setValue(AskKey, asksEveryStart);
    if (written())
        return true;
    // Both keys are taken out again, so the store does not look adopted and a later call can
    // retry.
    forget();
    return false;
}

void LanguageStore::forget()
{
    if (!store)
        return;
    store->remove(LanguageKey);
    store->remove(AskKey);
    store->sync();
}

void LanguageStore::reload()
{
    if (store)
        store->sync();
}

bool LanguageStore::writable() const
{
    return store && store->isWritable();
}

QString LanguageStore::location() const
{
    return store ? store->fileName() : QString();
}

bool LanguageStore::askedFor(const QString &marker) const
{
    // The contains test keeps a missing marker from equalling an empty one.
    return store && store->contains(MarkerKey) && store->value(MarkerKey, QString()).toString() == marker;
}

bool LanguageStore::save(const QString &language, const QString &marker, bool asksEveryStart)
{
    if (!store)
        return true;
    store->setValue(LanguageKey, language);
    store->setValue(AskKey, asksEveryStart);
    store->setValue(MarkerKey, marker);
    if (written())
        return true;
    // Without the language the marker would skip the question at the next
    // start and open in English: neither is kept in memory either.
    store->remove(MarkerKey);
    return false;
}

bool LanguageStore::saveLanguage(const QString &language)
{
    if (!store)
        return true;
    store->setValue(LanguageKey, language);
    return written();
}

bool LanguageStore::saveAsking(bool asksEveryStart)
{
    if (!store)
        return true;
    store->setValue(AskKey, asksEveryStart);
    return written();
}

bool LanguageStore::written() const
{
    // setValue changes memory only; sync forces the write, so the status read after it covers that
    // write.
    store->sync();
    return store->status() == QSettings::NoError;
}
