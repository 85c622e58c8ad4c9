#pragma once

#include <QMetaObject>
#include <QState>

class BaseManagementQtSignals;
class QAction;
class QSignalTransition;

// The instructor remote's E key lengthens the poll countdown (action 6)
// while this state is active. Two optional transitions lead to the
// select-answer state; other states attach and detach them through the two
// properties. Main thread only.
class StateEKeyAddSecondsToTimer : public QState
{
    Q_OBJECT
    Q_PROPERTY(bool transitionOnPollingVotesStoppedAdded READ isOnPollingVotesStoppedTransitionSet
                   WRITE setOnPollingVotesStoppedTransition)
    Q_PROPERTY(bool transitionOnChartShownAdded READ isOnChartShownTransitionSet WRITE
                   setOnChartShownTransition)
public:
    StateEKeyAddSecondsToTimer(BaseManagementQtSignals *events, QAction *action,
                               QState *parent = nullptr);

    // The transitions taken when the poll-stopped state, respectively the
    // chart-shown state, is entered; not owned until attached.
    void registerSpecificTransition(QSignalTransition *onPollingVotesStopped,
                                    QSignalTransition *onChartShown);

    bool isOnPollingVotesStoppedTransitionSet() const { return m_onStoppedAdded; }
    void setOnPollingVotesStoppedTransition(bool on);
    bool isOnChartShownTransitionSet() const { return m_onChartShownAdded; }
    void setOnChartShownTransition(bool on);

protected:
    void onEntry(QEvent *event) override;
    void onExit(QEvent *event) override;

private:
    void attach(QSignalTransition *transition, bool &added, bool on);

    BaseManagementQtSignals *m_events;
    QAction *m_action;
    QSignalTransition *m_onStopped = nullptr;
    QSignalTransition *m_onChartShown = nullptr;
    bool m_onStoppedAdded = false;
    bool m_onChartShownAdded = false;
    QMetaObject::Connection m_key;
};
