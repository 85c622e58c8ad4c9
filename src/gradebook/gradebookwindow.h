#pragma once

#include "gradebook/gradebookmodel.h"
#include "registration/carddata.h"
#include "roster/iregistrationcourse.h"
#include "roster/iregistrationwindow.h"

#include <QMainWindow>

#include <atomic>
#include <memory>

class ActionList;
class Controller;
class CourseModel;
class IDesignStyle;
class LoanClicker;
class MobivoxManager;
class MyQProgressDialog;
class QAction;
class QMenu;
class QSettings;
class QSplashScreen;
class QTableWidget;
class QTableWidgetItem;
class ResumeSessionParser;
class SessionViewWindow;
class SettingsWidget;
class TallyvoxSettings;
class TallyvoxVariables;

// The course's grade sheet: one row per student, one column per stored
// session, class figures in rows 1-3 and course figures in columns 1-4. The
// data and every cell's text come from a GradebookModel; the sessions are
// read on a LoadSessionsThread under a cancellable progress dialog, and a
// cancelled load leaves the previous table and maps as they were.
// Main thread only.
class GradebookWindow : public QMainWindow, public IRegistrationCourse, public IRegistrationWindow
{
    Q_OBJECT
    Q_PROPERTY(bool displayWin READ getDisplayWin WRITE setDisplayWin)
public:
    static constexpr int numOfFixedColumns = 5;
    static constexpr int numOfFixedRows = 4;
    static const char *const LMS_Roster_Not_Found_Message;

    GradebookWindow(CourseModel *courseModel, Controller *controller, MobivoxManager *manager,
                    TallyvoxSettings *settings, LoanClicker *loanClicker,
                    SettingsWidget *settingsWidget, QSettings *store,
                    ResumeSessionParser *resumeParser, ActionList *actions, IDesignStyle *style,
                    TallyvoxVariables *variables, QSplashScreen *splash,
                    QWidget *parent = nullptr);
    ~GradebookWindow() override;

    bool getDisplayWin() const { return m_displayWin; }
    // Runs the LMS set-up check; true loads the table and shows the window.
    void setDisplayWin(bool display);

    // The LMS actions of the toolbar and, once, the set-up prompt; true when
    // it opened the settings window.
    bool doLmsSyncAndCheck();
    // Roster check, then the load. False when the user chose to import a
    // roster or the load was cancelled.
    bool loadTableData();
    // The load itself; false when cancelled or while another load runs.
    bool loadTableDataWork();
    void clearLoadTableDataWork();
    bool isLoading() const { return m_loading; }

    // When the course's LMS is not General and its roster file is missing,
    // says so ("File %1 not found") and returns false.
    bool checkRosterFile() override;
    RegistrationCourseData registrationData() override;
    QWidget *registrationDialogParent() override { return this; }
    IRegistrationCourse *registrationCourse() override { return this; }
    void reloadRegistrations() override { updateTableData(); }
    WriteResult updateRemoteIDFile(const QString &remoteID, const QString &studentID) override;

    QString getCurrentCoursePath() const;
    QString getCurrentCourseName() const;
    // Of the last completed load.
    const GradebookModel &model() const { return m_model; }
    GradebookModel &model() { return m_model; }
    const StudentIdMaps &maps() const { return m_model.maps(); }
    const QMap<int, StudentInfo> &getStudentRoster() const { return maps().studentRoster; }
    const QMap<QString, QStringList> &getStudentClickerIDList() const { return maps().studentClickerIDList; }
    const QMap<QString, QStringList> &getStudentFirstLastNameToStudentIDListMap() const
    {
        return maps().studentFirstLastNameToStudentIDListMap;
    }
    const QMap<QString, bool> &getStudentFirstNameMap() const { return maps().studentFirstNameMap; }
    const QMap<QString, bool> &getStudentLastNameMap() const { return maps().studentLastNameMap; }
    const QMap<QString, QString> &getClickerIDMap() const;
    const QMap<QString, CardData> &getStudentInfo() const;
    // Empty while nothing is loaded.
    QStringList getUniqueLectureClickerIDList() const { return m_model.getUniqueLectureClickerIDList(); }

    QTableWidget *tableWidget() const { return m_table; }
    // The session review window a "View" cell opens; built once, never shown
    // together with this window.
    SessionViewWindow *sessionViewWindow() const { return m_sessionView.get(); }
    MyQProgressDialog *progressDialog() const { return m_progress; }

    // What a click on the cell leads to.
    enum class ClickTarget { Nothing, Session, UnregisteredRemote, Student };
    ClickTarget clickTarget(int row, int column, const QString &text) const;

signals:
    void hidden();
    // The sessions started loading (the progress dialog is up).
    void sessionsLoadingStarted();
    // A "View" cell: the review window opens session k.
    void sessionViewRequested(int k);
    // A name cell of an unregistered remote or of a roster student (row).
    void unregisteredRemoteRequested(const QString &remoteID);
    void studentDetailsRequested(int row);

public slots:
    void setVisible(bool visible) override;
    // Runs the roster import dialog; loads after an accepted run.
    void handleRosterImport_Action();
    void courseNameEdited(const QString &name);
    void itemClicked(QTableWidgetItem *item);
    void updateTableData();
    void actionTallyvox_HelpRequest();
    void actionDownloadsRequest();
    void actionUser_GuideRequest();
    // Shows session k of the last completed load in the review window.
    void openSessionView(int k);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void retranslateForm();
    void refreshTitle();
    void closeProgressDialog();
    void fillTable();
    void updateHorizontalHeader();

    TallyvoxSettings *m_settings;
    SettingsWidget *m_settingsWidget;
    QSettings *m_store;
    ActionList *m_actions;
    GradebookModel m_model;
    MyQProgressDialog *m_progress = nullptr;
    QTableWidget *m_table = nullptr;
    QMenu *m_menuFile = nullptr;
    QMenu *m_menuCourse = nullptr;
    QMenu *m_menuSession = nullptr;
    QMenu *m_menuHelp = nullptr;
    QAction *m_openGradebook = nullptr;
    QAction *m_deleteCourse = nullptr;
    QAction *m_startNewSession = nullptr;
    QAction *m_resumeSession = nullptr;
    QAction *m_help = nullptr;
    QAction *m_downloads = nullptr;
    QAction *m_checkForUpdates = nullptr;
    QAction *m_loanClicker = nullptr;
    std::atomic_bool m_keepLoading{false};
    bool m_loading = false;
    bool m_displayWin = false;
    QString m_courseName;
    std::unique_ptr<SessionViewWindow> m_sessionView;
};
