#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class ActionList;
class BaseManagementEventsQt;
class IDesignStyle;
class MenuNoFocus;
class QAction;
class QActionGroup;
class TallyvoxSettings;
struct SessionsParameters;

namespace Ui {
class VoteControlWidget;
}

// The toolbar's poll controls: the start/stop button, whose drop-down menu
// picks the vote mode of the next poll, the results-chart button, the options
// button with the toolbar menu and the "AP mode" label. The buttons only emit
// the registry's actions 0 and 1; the chosen mode and the anonymous flag go
// into the shared poll parameters. The instructor remote's left and right keys
// step the mode. Main thread only.
class VoteControlWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString toolTipVoteTrigger READ getToolTipVoteTrigger WRITE setToolTipVoteTrigger)
    Q_PROPERTY(QString toolTipShowHideCharts READ getToolTipShowHideCharts WRITE setToolTipShowHideCharts)
public:
    // None of the pointers is owned; all may be null.
    VoteControlWidget(SessionsParameters *parameters, TallyvoxSettings *settings, ActionList *actions,
                      BaseManagementEventsQt *baseEvents, IDesignStyle *style, QWidget *parent = nullptr);
    ~VoteControlWidget() override;

    QString getToolTipVoteTrigger() const { return toolTipVoteTrigger; }
    void setToolTipVoteTrigger(const QString &text);
    QString getToolTipShowHideCharts() const { return toolTipShowHideCharts; }
    void setToolTipShowHideCharts(const QString &text);

    int getMode() const { return m_mode; }
    bool isAnonymous() const { return m_anonymous; }
    // Vote modes on offer, in the order the remote's arrows step through them.
    QList<int> offeredModes() const { return m_modeActions.keys(); }

    // Offers (true) or withdraws (false) the long-answer mode.
    void updateVoteModeMenu(bool show);
    // Back to the first mode (ignored while a poll runs).
    void reInit();

    void switchNormalStyle();
    void switchSmallStyle();

public slots:
    void refreshUiOnStartVotes();
    void refreshUiOnStopVotes();
    void setPolling(bool polling);
    void refreshWindowForVote();
    void disableControl();
    void modeSelected(QAction *action);
    void anonymusClicked(bool anonymous);
    void leftArrowClicked();
    void rightArrowClicked();
    void vclicked();
    void startStopClicked(bool checked);

signals:
    // Tied by name to the buttons' clicked() when the form is applied.
    void on_voteTriggerButton_clicked();
    void on_showBarchartToolButton_clicked();
    void on_optionToolButton_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void attachModeMenu();
    void selectMultipleChoice();
    void selectAction(QAction *action);
    void stepMode(int step);

    Ui::VoteControlWidget *ui;
    SessionsParameters *m_parameters;
    TallyvoxSettings *m_settings;
    ActionList *m_actions;
    BaseManagementEventsQt *m_baseEvents;
    IDesignStyle *m_style;
    MenuNoFocus *m_modeMenu = nullptr;
    QActionGroup *m_modeGroup = nullptr;
    QMap<int, QAction *> m_modeActions;
    QAction *m_longAnswerAction = nullptr;
    bool m_polling = false;
    int m_mode = 102;
    bool m_anonymous = false;
    QString toolTipVoteTrigger;
    QString toolTipShowHideCharts;
    bool m_longAnswerShown = true;
    bool m_multipleChoiceOnly = false;
};
