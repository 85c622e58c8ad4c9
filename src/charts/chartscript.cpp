/*
 * Turns C++ values into the text of JavaScript calls and picks the built-in page for a vote mode;
 * it runs no script and keeps no state. Text arguments go through stringLiteral(), while plain
 * counts are formatted directly and the histogram object is inserted as it comes. A function that
 * returns a list gives one call per entry, to be evaluated in list order. readInt() and
 * readDouble() work the other way, on text that comes from a page.
 */
#include "charts/chartscript.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

QString ChartScript::stringLiteral(const QString &text)
{
    QString out;
    // Room for the text and its two quotes; escapes make the result longer, and the string then
    // grows by itself.
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const ushort u = c.unicode();
        switch (u) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            // Printable ASCII stays; everything else (controls, U+2028/9 which
            // end a line in older engines, any non-ASCII) becomes \uXXXX.
            if (u >= 0x20 && u < 0x7f) {
                out += c;
            } else {
                out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
            }
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString ChartScript::init()
{
    return QStringLiteral("init()");
}

QString ChartScript::clear()
{
    return QStringLiteral("clear()");
}

QString ChartScript::setScrollDirection(const QString &direction)
{
    return QStringLiteral("setScrollDirection(%1)").arg(stringLiteral(direction));
}

QString ChartScript::loadPrecision(unsigned int precision)
{
    // The number travels as quoted text: 3 gives loadPrecision("3").
    return QStringLiteral("loadPrecision(%1)").arg(stringLiteral(QString::number(precision)));
}

QStringList ChartScript::loadCorrectAnswers(const QStringList &answers)
{
    QStringList scripts;
    for (const QString &answer : answers)
        scripts << QStringLiteral("loadAnswer(%1)").arg(stringLiteral(answer));
    return scripts;
}

QString ChartScript::setColor(bool color)
{
    return QStringLiteral("setColor(%1)").arg(color ? 1 : 0);
}

// For {A: 3, B: 1}, 4 votes, first index 0, 2 answers and key length 1 the calls are
// updateTotalVotes(4), updateCurrentIndex("0", "2") and updateData([{key: "A", value: 3},{key:
// "B", value: 1}],1). QMap iterates in key order, so "10" comes before "2".
QStringList ChartScript::updateValues(const QMap<QString, int> &values, unsigned int totalVotes,
                                      unsigned int firstIndex, int answerCount, int maxKeyLength)
{
    QStringList items;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        items << QStringLiteral("{key: %1, value: %2}").arg(stringLiteral(it.key())).arg(it.value());
    return {
        QStringLiteral("updateTotalVotes(%1)").arg(totalVotes),
        QStringLiteral("updateCurrentIndex(%1, %2)")
            .arg(stringLiteral(QString::number(firstIndex)), stringLiteral(QString::number(answerCount))),
        QStringLiteral("updateData([%1],%2)").arg(items.join(QLatin1Char(','))).arg(maxKeyLength),
    };
}

QStringList ChartScript::updateHistogramData(const QString &histogram, unsigned int shownVotes)
{
    // The histogram text is not quoted or escaped, so it must already be a valid JavaScript
    // expression.
    return {
        QStringLiteral("updateTotalVotes(%1)").arg(shownVotes),
        QStringLiteral("updateData(%1)").arg(histogram),
    };
}

QStringList ChartScript::reInitVertical()
{
    return {clear(), QStringLiteral("initVertical()")};
}

QStringList ChartScript::reInitHorizontal()
{
    return {clear(), QStringLiteral("initHorizontal()")};
}

QStringList ChartScript::reInitHistogramHorizontal()
{
    return {clear(), QStringLiteral("initHistogram()")};
}

namespace {
// The macro only marks the words for the translation tools; the lookup happens in setTexts(), so
// it follows the language in use at that moment.
const char *const kMenuSources[] = {
    QT_TRANSLATE_NOOP("ChartPage", "Answer"),
    QT_TRANSLATE_NOOP("ChartPage", "[None]"),
    QT_TRANSLATE_NOOP("ChartPage", "Compare"),
    QT_TRANSLATE_NOOP("ChartPage", "Characters"),
    QT_TRANSLATE_NOOP("ChartPage", "Type"),
    QT_TRANSLATE_NOOP("ChartPage", "Number of bins"),
    QT_TRANSLATE_NOOP("ChartPage", "Histogram"),
    QT_TRANSLATE_NOOP("ChartPage", "Bar Chart - Vertical"),
    QT_TRANSLATE_NOOP("ChartPage", "Bar Chart - Horizontal"),
};
} // namespace

QStringList ChartScript::menuSources()
{
    QStringList sources;
    for (const char *source : kMenuSources)
        sources << QString::fromUtf8(source);
    return sources;
}

QString ChartScript::setTexts()
{
    QStringList menu;
    // Each entry maps the English word to its translation; where there is none, translate()
    // returns the source and the pair reads "Answer":"Answer".
    for (const char *source : kMenuSources)
        menu << stringLiteral(QString::fromUtf8(source)) + QLatin1Char(':')
                    + stringLiteral(QCoreApplication::translate("ChartPage", source));
    // The four texts go in through one arg() call, which replaces in a single pass. Chained calls
    // would take the %1 inside "Mean = %1" for a place of their own.
    return QStringLiteral("setTexts({mean:%1,stdev:%2,decimalPoint:%3,menu:{%4}})")
        .arg(stringLiteral(QCoreApplication::translate("ChartPage", "Mean = %1")),
             stringLiteral(QCoreApplication::translate("ChartPage", "Std dev = %1")),
             stringLiteral(QString(QLocale().decimalPoint())), menu.join(QLatin1Char(',')));
}

QString ChartScript::setBin(const QString &key)
{
    return QStringLiteral("setBin(%1)").arg(stringLiteral(key));
}

QString ChartScript::unsetBin(const QString &key)
{
    return QStringLiteral("unsetBin(%1)").arg(stringLiteral(key));
}

QUrl ChartScript::emptyPageUrl()
{
    return QUrl(QStringLiteral("qrc:/html/barchartEmpty.html"));
}

QUrl ChartScript::pageUrl(IVoteConstants::VoteMode mode, bool notHistogram)
{
    // notHistogram matters for Numeric alone. With no default case, a compiler can warn when
    // VoteMode gains a value.
    switch (mode) {
    case IVoteConstants::MultipleChoice:
        return QUrl(QStringLiteral("qrc:/html/barchartMC.html"));
    case IVoteConstants::Numeric:
        return QUrl(notHistogram ? QStringLiteral("qrc:/html/barchartNU.html")
                                 : QStringLiteral("qrc:/html/histogram.html"));
    case IVoteConstants::ShortAnswer:
    case IVoteConstants::LongAnswer:
        return QUrl(QStringLiteral("qrc:/html/barchartAN.html"));
    }
    return QUrl();
}

// " 12 " gives 12; "", "3.5" and numbers beyond int fail and leave *value untouched.
bool ChartScript::readInt(const QString &text, int *value)
{
    bool ok = false;
    const int read = text.trimmed().toInt(&ok, 10);
    if (ok)
        *value = read;
    return ok;
}

bool ChartScript::readDouble(const QString &text, double *value)
{
    bool ok = false;
    const double read = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}
