#pragma once

#include "roster/rosterheadercolumns.h"

// The Blackboard grade export: the first line is the header, naming "Last
// Name", "First Name" and "Username". An older export has no header: every
// line reads "Surname, First (studentid)".
class RosterBlackBoard : public RosterHeaderColumns
{
public:
    explicit RosterBlackBoard(IRoster *parent = nullptr);
    QStringList parseLine(const QString &line) override;

private:
    bool m_firstLine = false;
    bool m_olderForm = false;
};
