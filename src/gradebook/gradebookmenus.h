#pragma once

class ActionList;
class QAction;
class QMainWindow;
class QMenu;
class QString;

// The window's own actions in the menu bar that the gradebook and the
// session review window both carry.
struct GradebookMenuActions {
    QAction *openGradebook;
    QAction *loanClicker;
    QAction *deleteCourse;
    QAction *startSession;
    QAction *resumeSession;
    QAction *help;
    QAction *downloads;
    QAction *checkForUpdates;
};

struct GradebookMenus {
    QMenu *file;
    QMenu *course;
    QMenu *session;
    QMenu *help;
};

// Builds that menu bar (titles left to the window's retranslation), with the
// application's course settings and about actions where actions has them,
// and names the status bar.
GradebookMenus buildGradebookMenus(QMainWindow *window, ActionList *actions, const GradebookMenuActions &own);

// Opens the user guide of that (translated) file name from the working folder, when it is there.
void openUserGuide(const QString &fileName);
