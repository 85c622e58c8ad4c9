/*
 * Runs the session list modally for a report and leaves the choice in public fields for the
 * caller. The table is loaded first; nextButtonClicked then closes the dialog only if a session is
 * ticked and leaveOutUnreadable returns true.
 */
#include "reports/listsessions.h"

#include "reports/sessiontable.h"

#include <QLabel>

ListSessions::ListSessions(ActionList *, TallyvoxSettings *settings, TallyvoxVariables *,
                           QWidget *gradebook)
    : SessionListDialog(settings, gradebook)
{
    // The picker shows no file format.
    m_table->formatCaption->hide();
    m_table->formatLabel->hide();
    retranslate();
}

void ListSessions::retranslate()
{
    m_table->retranslate(tr("Report Session Data"), tr("Select session(s) to report."));
}

void ListSessions::displayListSessionsWindow()
{
    if (!loadTableData()) {
        tell(m_gradebook, tr("Report Session Data"), tr("No session data to report"));
        return;
    }
    exec();
}

void ListSessions::nextButtonClicked()
{
    // Set before the checks, so it can be filled while selectedSessions is empty: Next with
    // nothing ticked, then the window closed.
    lastButtonClicked = QStringLiteral("nextButtonClicked");
    selectedSessions = m_table->checkedSessions();
    if (selectedSessions.isEmpty())
        tell(this, tr("Report Session Data"), tr("No session selected to report"));
    else if (leaveOutUnreadable(selectedSessions, tr("Report Session Data")))
        accept();
}
