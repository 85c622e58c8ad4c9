/*
 * Decides from the text alone whether it has the form of a radio remote's ID or of a web-voting
 * ID.
 */
#include "registration/tallyvoxremoteidvalidator.h"

#include <QByteArray>

namespace {

bool hexDigits(const QString &text, int count)
{
    if (text.size() != count)
        return false;
    for (const QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                         || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
                         || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        if (!hex)
            return false;
    }
    return true;
}

} // namespace

bool tallyvoxRemoteIDValidator::checkSum(const QString &text)
{
    // fromHex skips what is not a digit, so "12 34 56 70" or "1234567G0"
    // would pass: the form is checked first.
    if (!hexDigits(text, 8))
        return false;
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    // For "12345670", 12 xor 34 is 26, and 26 xor 56 is 70, the last byte, so it passes. The xor
    // yields an int, so it is cast back to char for the comparison.
    return bytes.size() == 4 && char(bytes.at(0) ^ bytes.at(1) ^ bytes.at(2)) == bytes.at(3);
}

bool tallyvoxRemoteIDValidator::isWebClickerId(const QString &text)
{
    return hexDigits(text, 12);
}
