#pragma once

#include <QObject>

class GradebookWindow;
class MobivoxManager;
class TallyvoxSettings;

// Runs the student details and unregistered-remote dialogs for the
// gradebook's name cells over its last completed load, and reloads the
// table when a dialog saved or removed something. A child of the window.
// Main thread only.
class GradebookStudentDialogs : public QObject
{
    Q_OBJECT
public:
    GradebookStudentDialogs(GradebookWindow *window, MobivoxManager *manager, TallyvoxSettings *settings);

public slots:
    // Each returns whether the table was reloaded.
    bool openStudentDetails(int row);
    bool openUnregisteredRemote(const QString &clicked);

private:
    GradebookWindow *m_window;
    MobivoxManager *m_manager;
    TallyvoxSettings *m_settings;
};
