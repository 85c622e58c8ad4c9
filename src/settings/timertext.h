#pragma once

#include <QRegExp>
#include <QString>

// The count-down time of the Polling page as text: "MM:SS" shown, minutes and
// seconds typed.
class TimerText
{
public:
    // Minutes of one or two digits, a colon and seconds, refusing a zero time
    // ("1:00", "0:30" and "00:05" pass; "0:00" and "01:00" do not).
    static QRegExp pattern();
    // Minutes and seconds, each at least two digits: 90 -> "01:30", 6000 -> "100:00".
    static QString format(unsigned int seconds);
    // Seconds of a count-down text. The part before the colon is minutes, the
    // part after it seconds; a text without a colon is minutes alone. Anything
    // that comes to zero (an unfinished "0:" or an empty text) gives 1 second,
    // so a count-down never stores 0.
    static unsigned int countDownSeconds(const QString &text);
};
