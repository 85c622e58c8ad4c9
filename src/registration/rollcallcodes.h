#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>

// The roll-call letter codes: L letters from A to E, no two equal
// neighbours, L the smallest length (at least 2) whose 5 * 4^(L-1) codes
// cover the roster. The shuffle draws from MT19937 through a mapping of our
// own, so a seed gives the same codes with every standard library.
namespace RollCallCodes {

unsigned int codeLength(unsigned int rosterSize);
// False when two neighbouring letters are equal.
bool isValidCode(const QString &code);
// Every valid code of length L, leftmost letter changing fastest.
QStringList createCodes(unsigned int length);
// Uniform in 0 .. bound - 1 (bound >= 1), by rejection of the top of the
// 32-bit range.
std::uint32_t drawBelow(std::mt19937 &generator, std::uint32_t bound);
// For j = 0 .. m-2: r = drawBelow(m - j), swap j and j + r unless r is 0.
void shuffle(QStringList &codes, std::mt19937 &generator);
// The process's generator, in its default state (seed 5489) at start and
// never re-seeded, so the first roll calls after a start repeat their codes.
// Main thread only.
std::mt19937 &processGenerator();

} // namespace RollCallCodes
