#include "foundation/significantdigits.h"

#include <algorithm>
#include <cmath>

namespace {

// Adds one unit in the last place of a string of decimal digits; returns false
// when the carry runs out of the string ("99" becomes "00").
bool incrementDigits(QString &digits)
{
    for (int i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return true;
        }
        digits[i] = QLatin1Char('0');
    }
    return false;
}
} // namespace

// Cuts toward minus infinity to `digits` significant digits. The cut is made on
// the decimal text of x (rounded to 15 significant digits first), not in binary
// floating point, where 0.29 is 0.28999... and would lose its last digit.
QString SignificantDigits::truncate(double x, unsigned int digits)
{
    if (!std::isfinite(x))
        return QString::number(x);
    if (x == 0)
        return QStringLiteral("0");
    const int n = std::max(1, int(digits));

    const QString scientific = QString::number(std::fabs(x), 'e', 14);
    const int ePos = scientific.indexOf(QLatin1Char('e'));
    QString mantissa = scientific.left(ePos);
    mantissa.remove(QLatin1Char('.'));
    int k = scientific.mid(ePos + 1).toInt();

    QString kept = mantissa.left(n);
    if (kept.size() < n)
        kept += QString(n - kept.size(), QLatin1Char('0'));
    const bool negative = x < 0;
    bool droppedNonZero = false;
    for (int i = n; i < mantissa.size(); ++i)
        droppedNonZero = droppedNonZero || mantissa.at(i) != QLatin1Char('0');
    if (negative && droppedNonZero && !incrementDigits(kept)) {
        // 9.99 cut away from zero at 2 digits is 10.
        kept = QLatin1Char('1') + QString(n - 1, QLatin1Char('0'));
        ++k;
    }

    const int p = n - k - 1;
    const bool exactPowerOf10 = kept.at(0) == QLatin1Char('1')
                                && kept.mid(1).count(QLatin1Char('0')) == n - 1;
    const bool plain = k >= -14 && (k < 14 || (k == 14 && exactPowerOf10));
    QString text;
    if (plain) {
        // Digit of kept at decimal position pos (10^pos), zero elsewhere.
        auto digitAt = [&](int pos) {
            const int index = k - pos;
            return (index >= 0 && index < n) ? kept.at(index) : QLatin1Char('0');
        };
        for (int pos = std::max(k, 0); pos >= 0; --pos)
            text += digitAt(pos);
        if (p > 0) {
            text += QLatin1Char('.');
            for (int pos = -1; pos >= -p; --pos)
                text += digitAt(pos);
            int removable = p;
            while (removable > 0 && text.endsWith(QLatin1Char('0'))) {
                text.chop(1);
                --removable;
            }
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    } else {
        text = kept.left(1);
        if (n > 1)
            text += QLatin1Char('.') + kept.mid(1);
        const int magnitude = std::abs(k);
        text += QLatin1Char('E');
        text += QLatin1Char(k < 0 ? '-' : '+');
        text += QString::number(magnitude).rightJustified(2, QLatin1Char('0'));
    }
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text;
}
