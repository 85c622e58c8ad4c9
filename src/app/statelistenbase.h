#pragma once

#include <QState>

class Controller;
class ILoanClicker;
class IPollingToolbar;
class IStartWindow;
class SettingsWidget;
class TallyvoxSettings;

// The frequency pair is scanned for other bases nearby. Before a class
// session (mode 0) the saved pair is scanned; during one (mode 1) the pair
// chosen but not yet saved in the settings window. Leaving the state puts
// every base on the saved pair. Main thread only.
class StateListenBase : public QState
{
    Q_OBJECT
    Q_PROPERTY(unsigned int mode READ getMode WRITE setMode)
public:
    // startWindow is kept for the checks' symmetry; it is not used here.
    StateListenBase(Controller *controller, IPollingToolbar *toolbar, SettingsWidget *settingsWidget,
                    TallyvoxSettings *settings, ILoanClicker *loanClicker,
                    IStartWindow *startWindow, QState *parent = nullptr);
    // Restores the cursor when destroyed in the middle of a scan.
    ~StateListenBase() override;

    unsigned int getMode() const { return m_mode; }
    void setMode(unsigned int mode) { m_mode = mode; }

protected:
    void onEntry(QEvent *event) override;
    void onExit(QEvent *event) override;

private:
    Controller *m_controller;
    IPollingToolbar *m_toolbar;
    SettingsWidget *m_settingsWidget;
    TallyvoxSettings *m_settings;
    ILoanClicker *m_loanClicker;
    IStartWindow *m_startWindow;
    unsigned int m_mode = 0;
    bool m_cursorSet = false;
};
