#pragma once

#include <QObject>

class GradebookWindow;
class MobivoxManager;
class TallyvoxSettings;
class TallyvoxVariables;

// The download of students' remote registrations, opened from the gradebook's
// Sync action. Not built yet: the window tells the instructor so.
class Synchronize : public QObject
{
    Q_OBJECT
public:
    Synchronize(MobivoxManager *manager, TallyvoxSettings *settings, TallyvoxVariables *variables,
                GradebookWindow *gradebook, QObject *parent = nullptr);

public slots:
    void displaySynchronizeWindow();
};
