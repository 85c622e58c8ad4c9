#pragma once

#include <QState>

class IPollingToolbar;

// A base was found and is being opened. Main thread only.
class StateConnectingBase : public QState
{
    Q_OBJECT
public:
    StateConnectingBase(IPollingToolbar *toolbar, QState *parent = nullptr);

protected:
    void onEntry(QEvent *event) override;

private:
    IPollingToolbar *m_toolbar;
};
