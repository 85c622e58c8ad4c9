#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QVector>

// The program's English texts as its Portuguese catalogue holds them, to tell
// whether a text shown under that catalogue is still English. Only texts whose
// translation differs count ("OK", "LMS" read the same in both), and a shown
// text that is itself a translation of some text is Portuguese. A text with
// placeholders matches whatever stands in for them ("Question %1" matches
// "Question 3"), when enough of its own words remain to tell.
class EnglishSources
{
public:
    // Reads a .ts catalogue; false (with the reason in *error) when it cannot.
    bool load(const QString &tsFile, QString *error);

    // The English text that shown is, or an empty string.
    QString sourceOf(const QString &shown) const;

    int size() const { return m_exact.size() + m_patterns.size(); }

    static QString normalised(const QString &text);

private:
    QSet<QString> m_exact;
    QSet<QString> m_translations;
    QVector<QPair<QRegularExpression, QString>> m_patterns;
};
