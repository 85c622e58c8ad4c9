#pragma once

#include "session/ivoteconstants.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>

// The JavaScript texts that the chart pages evaluate, and the page of each
// vote mode. Every key or answer reaches a page as a string literal, so an
// answer typed by a student (quotes, backslashes, line breaks, "</script>")
// arrives intact and never runs as script.
class ChartScript
{
public:
    // A double-quoted JavaScript string literal of text, in plain ASCII:
    // quote, backslash and every character outside printable ASCII escaped.
    static QString stringLiteral(const QString &text);

    static QString init();
    static QString clear();
    static QString setScrollDirection(const QString &direction);
    static QString loadPrecision(unsigned int precision);
    // One "loadAnswer" per answer, in order; none for an empty list.
    static QStringList loadCorrectAnswers(const QStringList &answers);
    static QString setColor(bool color);
    // "updateTotalVotes", "updateCurrentIndex", "updateData" for the bar pages.
    static QStringList updateValues(const QMap<QString, int> &values, unsigned int totalVotes,
                                    unsigned int firstIndex, int answerCount, int maxKeyLength);
    // "updateTotalVotes" and "updateData" for the histogram page; histogram is the object text built
    // by HistogramData, passed on unchanged.
    static QStringList updateHistogramData(const QString &histogram, unsigned int shownVotes);
    static QStringList reInitVertical();
    static QStringList reInitHorizontal();
    static QStringList reInitHistogramHorizontal();
    // The page's own words (menu entries, the histogram's statistics) and
    // decimal separator in the interface language; the pages are written in
    // English and keep their menu ids.
    static QString setTexts();
    // The English menu entries the pages hold, as their catalogue sources.
    static QStringList menuSources();
    static QString setBin(const QString &key);
    static QString unsetBin(const QString &key);

    static QUrl emptyPageUrl();
    // The page of a vote mode; an empty URL for a mode without a page.
    static QUrl pageUrl(IVoteConstants::VoteMode mode, bool notHistogram);

    // A text sent by a page read as a decimal integer or a number.
    static bool readInt(const QString &text, int *value);
    static bool readDouble(const QString &text, double *value);
};
