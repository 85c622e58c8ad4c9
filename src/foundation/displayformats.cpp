/*
 * Both functions build QLocale anew on each call, so a changed default shows at once; only the two
 * patterns are kept between calls.
 */
#include "foundation/displayformats.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace DisplayFormats {

QString dateTime(const QDateTime &when)
{
    const QLocale locale;
    // The long form names the weekday first ("dddd, "); a list of dates reads
    // better without it.
    QString dateFormat = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("^\\s*dddd[,.]?\\s*|\\s*[,.]?\\s*dddd\\s*$"));
    dateFormat.remove(weekday);
    return locale.toString(when.date(), dateFormat) + QStringLiteral(", ")
           + locale.toString(when.time(), QLocale::ShortFormat);
}

QString fromCNumber(const QString &text)
{
    // The second group holds the digits after the point and sets the decimals written: "15.00"
    // captures "00" and gives two, "15" captures nothing and gives none. Text such as "1e5" does
    // not match and comes back untouched.
    static const QRegularExpression cNumber(QStringLiteral("^-?\\d+(\\.(\\d+))?$"));
    const QRegularExpressionMatch match = cNumber.match(text.trimmed());
    if (!match.hasMatch())
        return text;
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        return text;
    return QLocale().toString(value, 'f', match.captured(2).size());
}

} // namespace DisplayFormats
