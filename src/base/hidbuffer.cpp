/*
 * Renders a report's bytes as hex text and converts single hex digits to their values.
 */
#include "base/hidbuffer.h"

#include <cstdio>

std::string BufferToOut(const unsigned char *report, const std::string &label)
{
    static const char digits[] = "0123456789abcdef";
    std::string text = label;
    if (report) {
        // A byte adds at most three characters, a blank and two digits.
        text.reserve(label.size() + 64 * 3);
        for (int i = 0; i < 64; ++i) {
            text += ' ';
            // A zero high digit is left out: 0x05 gives " 5", 0x5A gives " 5a".
            if (report[i] >= 0x10)
                text += digits[report[i] >> 4];
            text += digits[report[i] & 0x0F];
        }
    }
    std::fflush(stdout);
    return text;
}

unsigned char convertHexAsciiToChar(char digit)
{
    if (digit >= '0' && digit <= '9')
        return static_cast<unsigned char>(digit - '0');
    if (digit >= 'A' && digit <= 'F')
        return static_cast<unsigned char>(digit - 'A' + 10);
    if (digit >= 'a' && digit <= 'f')
        return static_cast<unsigned char>(digit - 'a' + 10);
    return 0;
}
