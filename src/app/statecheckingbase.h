#pragma once

#include <QState>
#include <QString>

class Controller;
class ILoanClicker;
class IPollingToolbar;
class IStartWindow;
class SettingsWidget;
class TallyvoxSettings;

// Before a class session starts: the USB base's firmware and the web voting
// connection are tested. The outcome goes back through the Controller
// (passed, firmware not supported, or session cancelled), after a warning box
// when a check failed. Main thread only; the checks block under the wait
// cursor.
class StateCheckingBase : public QState
{
    Q_OBJECT
    Q_PROPERTY(unsigned int mode READ getMode WRITE setMode)
public:
    // The oldest firmware that runs a class session.
    static constexpr unsigned MinimumFirmwareVersion = 1284;

    struct Checks {
        bool firmwarePassed = false;
        bool versionNotReported = false;
        bool networkPassed = false;
        bool sessionPassed = false;
    };
    enum Outcome {
        Passed,
        FirmwareMayRequireUpdate, // the base did not report its version
        FirmwareUpdateRequired,
        NetworkError,
        SessionError
    };
    // First failed check wins.
    static Outcome outcomeOf(const Checks &checks);

    StateCheckingBase(Controller *controller, IPollingToolbar *toolbar,
                      SettingsWidget *settingsWidget, TallyvoxSettings *settings,
                      ILoanClicker *loanClicker, IStartWindow *startWindow,
                      QState *parent = nullptr);

    unsigned int getMode() const { return m_mode; }
    void setMode(unsigned int mode) { m_mode = mode; }
    // The start window's answer; false without one.
    bool getMobivoxEnabled() const;
    // The maker's web site named by the firmware boxes.
    void setSiteHost(const QString &host) { m_siteHost = host; }
    // The checks of the last entry.
    Checks lastChecks() const { return m_checks; }

protected:
    void onEntry(QEvent *event) override;

private:
    Checks runChecks();
    void report(Outcome outcome);

    Controller *m_controller;
    IPollingToolbar *m_toolbar;
    SettingsWidget *m_settingsWidget;
    TallyvoxSettings *m_settings;
    ILoanClicker *m_loanClicker;
    IStartWindow *m_startWindow;
    unsigned int m_mode = 0;
    QString m_siteHost = QStringLiteral("www.tallyvox.com");
    Checks m_checks;
};
