#pragma once

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class MenuNoFocus;
class QAction;
class QActionGroup;
class QToolBar;
class TallyvoxVariables;

// Every command the user or the instructor's remote can give, as one QAction
// under a fixed id. Windows only add these actions to their own buttons, menus
// and toolbars; the state machine moves on their triggered() signals and sets
// their enabled, checked and text properties. Members are read directly.
// Main thread only.
class ActionList : public QObject
{
    Q_OBJECT
public:
    enum ActionId {
        StartStopPolling = 0,
        ShowHideChart = 1,
        AnonymousPolling = 2,
        LoanClickerAction = 3,
        RightArrow = 4,
        LeftArrow = 5,
        IncreaseTimer = 6,
        DecreaseTimer = 7,
        HorizontalBars = 8,
        SelectNextAnswer = 9,
        CourseSettings = 10,
        MinimizeToolbar = 11,
        Quit = 12,
        StopwatchMode = 13,
        MaximizeToolbarSize = 14,
        MinimizeToolbarSize = 15,
        CloseToolbar = 16,
        ScanFrequency = 17,
        AddCourse = 18,
        AboutApplication = 19,
        CloseApplication = 20,
        CheckForUpdate = 21,
        UpdateFirmware = 22,
        RollCallRegistration = 23,
        ActiveSessionStatistics = 24,
        GradebookSync = 25,
        GradebookSyncRoster = 26,
        GradebookImportRoster = 27,
        GradebookSyncScores = 28,
        GradebookSettings = 29,
        GradebookReports = 30,
        GradebookExport = 31,
        GradebookUploadScores = 32,
        SessionSummary = 33,
        SessionScoring = 34,
        Separator = 35,
    };

    // Actions and their group get actionParent as their parent; the registry
    // still deletes them (and its menu) when it is destroyed.
    ActionList(TallyvoxVariables *variables, QObject *actionParent = nullptr);
    ~ActionList() override;

    QMap<int, QAction *> actions;
    QList<int> toolbarMenuIds;
    QMap<int, QActionGroup *> actionGroups;
    MenuNoFocus *toolbarMenu = nullptr;
    // Created without parent and handed to the gradebook and session review
    // windows; the registry never deletes them.
    QToolBar *gradebookToolbar = nullptr;
    QList<int> gradebookToolbarIds;
    QToolBar *sessionViewToolbar = nullptr;
    QList<int> sessionViewToolbarIds;
    QString startStopTextIdle;
    QString startStopToolTipIdle;
    QString startStopTextPolling;
    QString startStopToolTipPolling;
    QString chartTextHidden;
    QString chartToolTipHidden;
    QString chartTextShown;
    QString chartToolTipShown;
    QObject *actionParent = nullptr;
    TallyvoxVariables *variables = nullptr;
    QMap<int, QKeySequence> hiddenShortcuts;

    // Sets every action's text and tool tip in the current language; done on
    // every language change, and by the start window on its own.
    void retranslate();

signals:
    // The texts above follow the language now.
    void retranslated();

public slots:
    // Takes the shortcuts of the pop-up menu's actions away; a second call
    // keeps the shortcuts stored by the first.
    void hideToolbarMenuShortcuts();
    void showToolbarMenuShortcuts();
    void triggerSettingsAction();
    void closeApplicationSlot();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void createActions();
    void createMenu();
    void createGradebookToolbar();
    void createGradebookSessionViewToolbar();

    QAction *addAction(int id, const QString &text, const char *objectName,
                       const QKeySequence &shortcut, bool autoRepeat = false, bool checkable = false);
    void fillToolbar(QToolBar *toolbar, const QList<int> &ids);

    QList<QPointer<QObject>> owned;
};
