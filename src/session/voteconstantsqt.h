#pragma once

#include "session/ivoteconstants.h"

#include <QMap>
#include <QObject>
#include <QString>

// The initials and translated display names of the vote modes. The names are
// translated when the object is built; make one where it is needed.
class VoteConstantsQt : public QObject, public IVoteConstants
{
    Q_OBJECT
public:
    VoteConstantsQt();

    // "" for a value that is not a vote mode.
    virtual QString getInitialsFromVoteMode(IVoteConstants::VoteMode mode) const;
    virtual QString getHumanFromVoteMode(IVoteConstants::VoteMode mode) const;

    QMap<IVoteConstants::VoteMode, QString> getVoteModeInitialsList() const { return m_initials; }
    QMap<IVoteConstants::VoteMode, QString> getVoteModeHumanReadableList() const { return m_human; }

private:
    QMap<IVoteConstants::VoteMode, QString> m_initials;
    QMap<IVoteConstants::VoteMode, QString> m_human;
};
