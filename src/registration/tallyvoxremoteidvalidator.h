#pragma once

#include <QString>

// The one check of a radio remote's ID, used by every validator, the ID entry
// and the loaner dialog: exactly 8 hexadecimal digits (either case, nothing
// else), the fourth byte the XOR of the first three. Any thread.
class tallyvoxRemoteIDValidator
{
public:
    static bool checkSum(const QString &text);
    // A web-voting (Mobivox) ID: exactly 12 hexadecimal digits, either case,
    // with no check digits; only the web voting service can tell whether it
    // is registered.
    static bool isWebClickerId(const QString &text);
};
