#pragma once

#include "roster/iroster.h"

// The application's own roster file "roster.txt": surname, first name,
// student ID and optional further fields, comma-separated, no header; lines
// starting with "!" are comments. Fields are returned untrimmed.
class RosterGeneral : public IRoster
{
public:
    explicit RosterGeneral(IRoster *parent = nullptr);
    QStringList parseLine(const QString &line) override;
};
