#pragma once

#include <QString>

// The text of a number cut (not rounded) to a number of significant digits:
// what a numeric answer counts as in a live poll and in a stored record.
class SignificantDigits
{
public:
    // Cut toward minus infinity; "0" for 0; at least one digit is kept.
    static QString truncate(double x, unsigned int digits);

private:
    SignificantDigits() = delete;
};
