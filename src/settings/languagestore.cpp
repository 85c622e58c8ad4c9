#include "settings/languagestore.h"

#include <QSettings>

const QString LanguageStore::MarkerKey = QStringLiteral("language");
const QString LanguageStore::LanguageKey = QStringLiteral("interfaceLanguage");

namespace {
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

bool LanguageStore::adopt(const QString &earlierVersionLanguage)
{
    if (!store || !known(earlierVersionLanguage) || known(store->value(LanguageKey).toString()))
        return false;
    return saveLanguage(earlierVersionLanguage);
}

QString LanguageStore::location() const
{
    return store ? store->fileName() : QString();
}

bool LanguageStore::askedFor(const QString &marker) const
{
    return store && store->contains(MarkerKey) && store->value(MarkerKey, QString()).toString() == marker;
}

bool LanguageStore::save(const QString &language, const QString &marker)
{
    if (!store)
        return true;
    store->setValue(LanguageKey, language);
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

bool LanguageStore::written() const
{
    store->sync();
    return store->status() == QSettings::NoError;
}
