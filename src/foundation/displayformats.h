#pragma once

#include <QString>

class QDateTime;

// Dates, times and numbers as a person reads them, in the interface
// language's forms (QLocale's default, which the language choice sets).
// Nothing written to a file or read by another program goes through here:
// those keep QLocale::c().
namespace DisplayFormats {

// The date without its weekday and the time without seconds:
// "January 26, 2026, 10:00 AM", "26 de janeiro de 2026, 10:00".
QString dateTime(const QDateTime &when);

// A number written in the C form ("15.00") as the interface writes it
// ("15,00" in Portuguese), with as many decimals as it had. Any other text
// comes back unchanged.
QString fromCNumber(const QString &text);

} // namespace DisplayFormats
