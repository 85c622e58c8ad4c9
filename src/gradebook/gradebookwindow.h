#pragma once

#include "roster/iregistrationcourse.h"

#include <QMainWindow>

class ActionList;
class Controller;
class CourseModel;
class IDesignStyle;
class LoanClicker;
class MobivoxManager;
class QSettings;
class QSplashScreen;
class ResumeSessionParser;
class SettingsWidget;
class TallyvoxSettings;
class TallyvoxVariables;

// The gradebook window. The grade sheet is not built yet: the window carries
// the gradebook toolbar and says that the gradebook is not available.
// Closing it hides it and emits hidden(). Main thread only.
class GradebookWindow : public QMainWindow, public IRegistrationCourse
{
    Q_OBJECT
    Q_PROPERTY(bool displayWin READ getDisplayWin WRITE setDisplayWin)
public:
    GradebookWindow(CourseModel *courseModel, Controller *controller, MobivoxManager *manager,
                    TallyvoxSettings *settings, LoanClicker *loanClicker,
                    SettingsWidget *settingsWidget, QSettings *store,
                    ResumeSessionParser *resumeParser, ActionList *actions, IDesignStyle *style,
                    TallyvoxVariables *variables, QSplashScreen *splash,
                    QWidget *parent = nullptr);

    bool getDisplayWin() const { return m_displayWin; }

    // When the course's LMS is not General and its roster file is missing,
    // says so ("File %1 not found") and returns false.
    bool checkRosterFile() override;
    // The course roster; the voters and registrations come with the loaded
    // course, which this version does not hold yet.
    RegistrationCourseData registrationData() override;
    WriteResult updateRemoteIDFile(const QString &remoteID, const QString &studentID) override;
    void setDisplayWin(bool display) { m_displayWin = display; }

signals:
    void hidden();

public slots:
    // Runs a roster import dialog of its own; reloads after an accepted run.
    void handleRosterImport_Action();
    // Reloads the table from the course; nothing to reload in this version.
    void updateTableData();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_displayWin = false;
    TallyvoxSettings *m_settings;
};
