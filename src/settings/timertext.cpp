/*
 * Converts a count-down time between text and a number of seconds, and supplies the expression
 * that limits what can be typed; the functions are static and keep no state.
 */
#include "settings/timertext.h"

#include <QLocale>
#include <QStringList>

QRegExp TimerText::pattern()
{
    // Each alternative requires one nonzero digit: the last digit of the seconds, their tens
    // digit, or the first digit of the minutes.
    return QRegExp(QStringLiteral("(?:^\\d\\d?:[0-5]?[1-9]$|^\\d\\d?:[1-5]\\d$|^[1-9]\\d?:[0-5]?\\d$)"),
                   Qt::CaseSensitive);
}

QString TimerText::format(unsigned int seconds)
{
    const QLatin1Char zero('0');
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, zero).arg(seconds % 60, 2, 10, zero);
}

unsigned int TimerText::countDownSeconds(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    const QLocale c = QLocale::c();
    // value() gives an empty part, read as 0, when the text has no colon.
    const unsigned int minutes = c.toUInt(parts.value(0).trimmed());
    // toUInt() gives 0 for a part it cannot read, so "1:x" counts as 60 seconds.
    const unsigned int seconds = c.toUInt(parts.value(1).trimmed());
    const unsigned int total = minutes * 60 + seconds;
    return total == 0 ? 1u : total;
}
