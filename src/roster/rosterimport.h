#pragma once

#include <QObject>

class TallyvoxSettings;

// The roster import dialog held by the state machine. Roster import runs
// through the gradebook; this object is never shown.
class RosterImport : public QObject
{
    Q_OBJECT
public:
    explicit RosterImport(TallyvoxSettings *settings, QObject *parent = nullptr);
};
