/*
 * Builds the letter codes for a roll call and puts them in random order. The length comes from the
 * roster size, the list from the length, and the shuffle reorders that list in place. The shared
 * generator keeps its state between calls, so each shuffle drawing from it continues the sequence.
 */
#include "registration/rollcallcodes.h"

#include <cmath>

namespace RollCallCodes {

unsigned int codeLength(unsigned int rosterSize)
{
    unsigned int p = 0;
    // 20 students stop at p = 1 (5 * 4 = 20), length 2; 21 need p = 2, length 3.
    while (static_cast<quint64>(std::pow(4.0, double(p)) * 5.0) < rosterSize)
        ++p;
    return qMax(p + 1, 2u);
}

bool isValidCode(const QString &code)
{
    for (int i = 1; i < code.size(); ++i)
        if (code.at(i) == code.at(i - 1))
            return false;
    return true;
}

QStringList createCodes(unsigned int length)
{
    QStringList codes;
    quint64 total = 1;
    for (unsigned int k = 0; k < length; ++k)
        total *= 5;
    QString code(int(length), QLatin1Char('A'));
    for (quint64 i = 0; i < total; ++i) {
        quint64 rest = i;
        for (unsigned int k = 0; k < length; ++k) {
            // Base-5 digits of i, lowest first: for length 2, i = 7 gives "CB".
            code[int(k)] = QLatin1Char(char('A' + rest % 5));
            rest /= 5;
        }
        if (isValidCode(code))
            codes.append(code);
    }
    return codes;
}

std::uint32_t drawBelow(std::mt19937 &generator, std::uint32_t bound)
{
    const std::uint64_t span = std::uint64_t(1) << 32;
    // For bound 3 the limit is 4294967295: one value is redrawn, keeping the remainders equally
    // likely.
    const std::uint64_t limit = span - span % bound;
    std::uint64_t x;
    do {
        x = generator();
    } while (x >= limit);
    return std::uint32_t(x % bound);
}

void shuffle(QStringList &codes, std::mt19937 &generator)
{
    const int m = codes.size();
    for (int j = 0; j + 1 < m; ++j) {
        const std::uint32_t r = drawBelow(generator, std::uint32_t(m - j));
        if (r != 0)
            codes.swapItemsAt(j, j + int(r));
    }
}

std::mt19937 &processGenerator()
{
    static std::mt19937 generator; // default seed 5489
    return generator;
}

} // namespace RollCallCodes
