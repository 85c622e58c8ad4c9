#pragma once

#include <QObject>

class ActionList;
class GradebookWindow;
class MobivoxManager;
class TallyvoxSettings;
class TallyvoxVariables;
class UploadSessionData;

// The roster and score synchronisation with the learning management system,
// opened from the gradebook's Sync Roster and Sync Scores actions. Not built
// yet: each window tells the instructor so.
class SyncLMS : public QObject
{
    Q_OBJECT
public:
    SyncLMS(MobivoxManager *manager, UploadSessionData *upload, ActionList *actions,
            TallyvoxSettings *settings, TallyvoxVariables *variables, GradebookWindow *gradebook,
            QObject *parent = nullptr);

public slots:
    void displaySyncRosterWindow();
    void displaySyncScoresWindow();
};
