/*
 * Both tables are filled once, in the constructor, and each later lookup reads only them, so a
 * change of language leaves the display names of an existing object as they were.
 */
#include "session/voteconstantsqt.h"

VoteConstantsQt::VoteConstantsQt()
    : QObject(nullptr)
{
    m_initials.insert(MultipleChoice, QStringLiteral("MC"));
    m_initials.insert(Numeric, QStringLiteral("NU"));
    m_initials.insert(ShortAnswer, QStringLiteral("AN"));
    m_initials.insert(LongAnswer, QStringLiteral("LA"));

    // The line break is part of the text that tr() looks up, so editing it loses the existing
    // translations.
    m_human.insert(MultipleChoice, tr("Multiple\nChoice"));
    m_human.insert(Numeric, tr("Numeric"));
    m_human.insert(ShortAnswer, tr("Short\nAnswer"));
    m_human.insert(LongAnswer, tr("Long\nAnswer"));
}

QString VoteConstantsQt::getInitialsFromVoteMode(IVoteConstants::VoteMode mode) const
{
    return m_initials.value(mode, QStringLiteral(""));
}

QString VoteConstantsQt::getHumanFromVoteMode(IVoteConstants::VoteMode mode) const
{
    return m_human.value(mode, QStringLiteral(""));
}
