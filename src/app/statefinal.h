#pragma once

#include <QFinalState>

class Controller;
class IPollingToolbar;

// The machine's end, entered on quit: stores the toolbar's position and stops
// every base's activity. Main thread only.
class StateFinal : public QFinalState
{
    Q_OBJECT
public:
    StateFinal(Controller *controller, IPollingToolbar *toolbar, QState *parent = nullptr);

protected:
    void onEntry(QEvent *event) override;

private:
    Controller *m_controller;
    IPollingToolbar *m_toolbar;
};
