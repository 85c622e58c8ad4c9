/*
 * Finds English text left in a translated interface. load() sorts a catalogue's finished messages
 * into translations, exact English sources and patterns for sources with placeholders; sourceOf()
 * then looks a shown text up in that order and returns the normalised source it matches, or an
 * empty string. Both sides go through normalised(), so mnemonics and spacing make no difference.
 */
#include "support/englishsources.h"

#include "support/tscatalogue.h"
#include "support/widgettexts.h"


namespace {

const QRegularExpression kPlaceholder(QStringLiteral("%L?(\\d+|n)"));

// Letters a source keeps besides its placeholders: fewer, and it would match
// any text ("%1", "%1: %2").
int ownLetters(QString text)
{
    // The placeholders go first, as the L of "%L1" and the n of "%n" would count as letters.
    text.remove(kPlaceholder);
    int letters = 0;
    for (const QChar c : text)
        letters += c.isLetter() ? 1 : 0;
    return letters;
}

QRegularExpression patternOf(const QString &source)
{
    QString pattern;
    int last = 0;
    QRegularExpressionMatchIterator it = kPlaceholder.globalMatch(source);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        pattern += QRegularExpression::escape(source.mid(last, match.capturedStart() - last));
        pattern += QStringLiteral(".*");
        last = match.capturedEnd();
    }
    pattern += QRegularExpression::escape(source.mid(last));
    // "Page %1 of %2" becomes "Page .* of .*", which must match the whole text; a placeholder may
    // also stand for nothing at all.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

QString EnglishSources::normalised(const QString &text)
{
    return withoutMnemonic(text).simplified();
}

bool EnglishSources::load(const QString &tsFile, QString *error)
{
    QString failure;
    const QList<CatalogueMessage> messages = readCatalogue(tsFile, &failure);
    if (!failure.isEmpty()) {
        *error = failure;
        return false;
    }
    for (const CatalogueMessage &message : messages) {
        if (!message.finished())
            continue;
        QStringList translations;
        for (const QString &translation : message.translations)
            if (!translation.trimmed().isEmpty())
                translations << translation;
        if (translations.isEmpty())
            continue;
        const QString english = normalised(message.source);
        bool differs = false;
        for (const QString &translation : qAsConst(translations)) {
            // Kept even where it equals the source, so a word spelt alike in both languages is not
            // reported by sourceOf().
            m_translations.insert(normalised(translation));
            differs = differs || normalised(translation) != english;
        }
        if (!differs || english.isEmpty())
            continue;
        if (kPlaceholder.match(english).hasMatch()) {
            // "Page %1" has 4 letters of its own and is kept; "%1 of %2" has 2 and is left out.
            if (ownLetters(english) >= 4)
                m_patterns.append(qMakePair(patternOf(english), english));
        } else {
            m_exact.insert(english);
        }
    }
    return true;
}

QString EnglishSources::sourceOf(const QString &shown) const
{
    const QString text = normalised(shown);
    if (text.isEmpty() || m_translations.contains(text))
        return QString();
    if (m_exact.contains(text))
        return text;
    for (const auto &pattern : m_patterns) {
        if (pattern.first.match(text).hasMatch())
            return pattern.second;
    }
    return QString();
}
