#pragma once

#include <QState>

class IPollingToolbar;

// A base is ready. With a class session open (mode 1) the machine goes
// straight back to the session's ready state, otherwise to idle.
// Main thread only.
class StateStandby : public QState
{
    Q_OBJECT
    Q_PROPERTY(unsigned int mode READ getMode WRITE setMode)
public:
    StateStandby(IPollingToolbar *toolbar, QState *parent = nullptr);

    unsigned int getMode() const { return m_mode; }
    void setMode(unsigned int mode) { m_mode = mode; }

signals:
    void autoTransition();
    void normalTransition();

protected:
    void onEntry(QEvent *event) override;

private:
    IPollingToolbar *m_toolbar;
    unsigned int m_mode = 0;
};
