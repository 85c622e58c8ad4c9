/*
 * Runs the checks that precede a class session, all inside onEntry(): runChecks() fills m_checks,
 * outcomeOf() reduces them to a single outcome, and report() turns that into a call on the
 * controller, asking the user first when a check failed. The checks and the box both finish before
 * onEntry() returns. Without a controller nothing is reported, so this state gives no result to
 * leave on.
 */
#include "app/statecheckingbase.h"

#include "app/baseconnectionstate.h"
#include "app/controller.h"
#include "app/istartwindow.h"
#include "foundation/iuserprompt.h"
#include "settings/ui/settingswidget.h"
#include "settings/tallyvoxsettings.h"

#include <QApplication>
#include <QCursor>

StateCheckingBase::StateCheckingBase(Controller *controller, IPollingToolbar *toolbar,
                                     SettingsWidget *settingsWidget, TallyvoxSettings *settings,
                                     ILoanClicker *loanClicker, IStartWindow *startWindow,
                                     QState *parent)
    : QState(parent), m_controller(controller), m_toolbar(toolbar),
      m_settingsWidget(settingsWidget), m_settings(settings), m_loanClicker(loanClicker),
      m_startWindow(startWindow)
{
}

// The order matters because one cause can fail several checks. A stored version of 0 fails the
// firmware check too, so it must be caught first to get the milder message; 1283 falls through to
// FirmwareUpdateRequired. A failed network leaves sessionPassed false, so the network is tested
// before the session.
StateCheckingBase::Outcome StateCheckingBase::outcomeOf(const Checks &checks)
{
    if (checks.versionNotReported)
        return FirmwareMayRequireUpdate;
    if (!checks.firmwarePassed)
        return FirmwareUpdateRequired;
    if (!checks.networkPassed)
        return NetworkError;
    if (!checks.sessionPassed)
        return SessionError;
    return Passed;
}

bool StateCheckingBase::getMobivoxEnabled() const
{
    return m_startWindow && m_startWindow->getMobivoxEnabled();
}

// Firmware is judged only with a connected USB base and settings at hand; otherwise it counts as
// passed. The web checks follow whatever the firmware result.
StateCheckingBase::Checks StateCheckingBase::runChecks()
{
    Checks checks;
    if (m_controller && m_settings && m_controller->getRemoteBaseState() == BaseConnected) {
        const unsigned reported = m_controller->getBaseFirmwareVersion();
        // Zero means no report and must not overwrite a known version. The settings are written to
        // disk only when the version changed.
        if (reported != 0 && reported != m_settings->getBaseFirmwareVersion()) {
            m_settings->setBaseFirmwareVersion(reported);
            m_settings->saveGlobalPersistence(QStringLiteral("./"));
        }
        // A base that did not report keeps the version stored last time.
        const unsigned stored = m_settings->getBaseFirmwareVersion();
        // With 1284 stored this passes. If the base reports 0 while 1300 is stored, 1300 is judged
        // and passes; if nothing was ever stored, 0 fails and also sets versionNotReported.
        checks.firmwarePassed = stored >= MinimumFirmwareVersion;
        checks.versionNotReported = stored == 0;
    } else {
        checks.firmwarePassed = true;
    }
    if (!m_controller) {
        // With no controller there is no connection to test, so both web checks count as passed.
        checks.networkPassed = checks.sessionPassed = true;
        return checks;
    }
    // Re-emits the merged base state of the kind now in charge.
    m_controller->setWebCourseEnabled(getMobivoxEnabled());
    checks.networkPassed = m_controller->checkNetworkConnectionWithMobivoxServer(false);
    // The session is tried only over a working network, and passes untested when web voting is
    // off.
    if (checks.networkPassed)
        checks.sessionPassed =
            !m_controller->getWebCourseEnabled() || m_controller->checkMobivoxSession();
    return checks;
}

void StateCheckingBase::onEntry(QEvent *event)
{
    QState::onEntry(event);
    // Qt stacks override cursors, so this needs exactly one matching restore. It comes before
    // report(), so that the warning box does not appear under the wait cursor.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_checks = runChecks();
    QApplication::restoreOverrideCursor();
    report(outcomeOf(m_checks));
}

// With a controller, each path ends in one of three calls: passed, firmware not supported, or
// session cancelled. Firmware outcomes return from the first switch; the network and session ones
// go on to the second, which acts on the button chosen.
void StateCheckingBase::report(Outcome outcome)
{
    if (!m_controller)
        return;
    if (outcome == Passed) {
        m_controller->passBaseFirmwareAndNetworkChecking();
        return;
    }

    IUserPrompt::Box box;
    box.icon = IUserPrompt::Warning;
    box.parent = m_startWindow ? m_startWindow->startWindow() : nullptr;
    box.sheet = true;
    const IUserPrompt::BoxButton disable{tr("Disable and Continue"), IUserPrompt::AcceptRole,
                                         IUserPrompt::Ignore};
    const IUserPrompt::BoxButton cancel{tr("Cancel"), IUserPrompt::RejectRole,
                                        IUserPrompt::Cancel};
    switch (outcome) {
    case FirmwareMayRequireUpdate:
        box.text = tr("Base Firmware May Require Update");
        box.informativeText =
            tr("Try unplugging and plugging your base back in and try again. If you continue to "
               "see this message, you must update your firmware. Download the firmware updater "
               "from ")
            + m_siteHost + tr(" or contact your school admin for assistance.");
        // The answer is ignored: an unsupported base is refused however the box is closed.
        UserPrompt::instance()->askBox(box);
        m_controller->remoteBaseFirmwareNotSupported();
        return;
    case FirmwareUpdateRequired:
        box.text = tr("Base Firmware Update Required");
        box.informativeText =
            tr("You must update your base firmware to run a Tallyvox session. Visit the ")
            + m_siteHost
            + tr(" website to download the firmware updater utility or contact your school admin "
                 "for assistance.");
        UserPrompt::instance()->askBox(box);
        m_controller->remoteBaseFirmwareNotSupported();
        return;
    case NetworkError:
        box.text = tr("Mobivox Network Connection Error");
        box.informativeText =
            tr("There was an error connecting to the network. If you continue, Mobivox will be "
               "temporarily disabled for the session and only students with physical clickers "
               "may vote.");
        box.buttons = {disable, cancel};
        break;
    case SessionError:
        box.text = tr("Mobivox Session Error");
        box.informativeText =
            tr("There was an error initiating a Mobivox session. Verify your Mobivox settings "
               "or temporarily disable Mobivox and continue with the session. If you continue, "
               "only students with physical clickers may vote.");
        // Only the session error offers the settings, as its text asks the user to verify them.
        box.buttons = {disable,
                       {tr("Settings"), IUserPrompt::ActionRole, IUserPrompt::Open},
                       cancel};
        box.defaultButton = IUserPrompt::Cancel;
        break;
    case Passed:
        break;
    }

    switch (UserPrompt::instance()->askBox(box)) {
    case IUserPrompt::Ignore:
        // Web voting goes off before the pass is reported, so the session starts with physical
        // clickers only.
        m_controller->setWebCourseEnabled(false);
        m_controller->passBaseFirmwareAndNetworkChecking();
        break;
    case IUserPrompt::Open:
        if (m_settingsWidget)
            m_settingsWidget->displaySettingsWindow(true, 1);
        // Opening the settings also cancels this start; the checks run again at the next entry.
        m_controller->webBaseConnectionErrorSessionCancelled();
        break;
    case IUserPrompt::Cancel:
        m_controller->webBaseConnectionErrorSessionCancelled();
        break;
    default:
        // Closed without a button: go on as passed, web voting unchanged.
        m_controller->passBaseFirmwareAndNetworkChecking();
        break;
    }
}
