#pragma once

#include <QMetaObject>
#include <QState>

class BaseManagementQtSignals;
class QAction;

// The instructor remote's E key moves the correct-answer mark to the next
// answer (action 9) while this state is active. Main thread only.
class StateEKeySelectAnswer : public QState
{
    Q_OBJECT
public:
    StateEKeySelectAnswer(BaseManagementQtSignals *events, QAction *action,
                          QState *parent = nullptr);

protected:
    void onEntry(QEvent *event) override;
    void onExit(QEvent *event) override;

private:
    BaseManagementQtSignals *m_events;
    QAction *m_action;
    QMetaObject::Connection m_key;
};
