#pragma once

#include <QState>

class IPollingToolbar;

// No base yet: the toolbar shows that a base is being searched for.
// Main thread only.
class StateSearchingBase : public QState
{
    Q_OBJECT
public:
    StateSearchingBase(IPollingToolbar *toolbar, QState *parent = nullptr);

protected:
    void onEntry(QEvent *event) override;

private:
    IPollingToolbar *m_toolbar;
};
