/*
 * Puts a checkable session list before the user and turns the checked rows into a map of session
 * index to title. Loading takes the course from the source, or else from the settings, reads its
 * sessions into m_exportData and fills m_table from that. The OK button leads to the subclass's
 * nextButtonClicked; takeCheckedSessions then tests the roster file, the checked rows and the
 * unreadable records in that order. The map's keys are positions in m_exportData's list, so the
 * table and the builder have to come from the same load.
 */
#include "reports/sessionlistdialog.h"

#include "foundation/iuserprompt.h"
#include "reports/dlexportdata.h"
#include "reports/sessionpicklist.h"
#include "reports/sessiontable.h"
#include "roster/lmsmanagement.h"
#include "settings/tallyvoxsettings.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>

SessionListDialog::SessionListDialog(TallyvoxSettings *settings, QWidget *gradebook)
    : QDialog(gradebook)
    , m_settings(settings)
    , m_gradebook(gradebook)
    , m_table(new SessionTable(this))
    , m_exportData(new DLExportData(this))
{
    // Wired to the button itself, not to the box's accepted signal, so a click closes nothing on
    // its own.
    connect(m_table->buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &SessionListDialog::nextButtonClicked);
}

SessionListDialog::~SessionListDialog() = default;

int SessionListDialog::tell(QWidget *parent, const QString &title, const QString &text,
                            const QString &informativeText)
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Information;
    box.title = title;
    box.text = text;
    box.informativeText = informativeText;
    box.parent = parent;
    box.sheet = true;
    IUserPrompt *prompt = UserPrompt::instance();
    // Without a prompt object nothing is shown and the answer reads as Ok.
    return prompt ? prompt->askBox(box) : IUserPrompt::Ok;
}

ExportCourse SessionListDialog::currentCourse()
{
    if (m_source)
        return m_source->exportCourse();
    return ExportCourse::load(m_settings->getCurrentCoursePath(), m_settings->getLMSType());
}

bool SessionListDialog::takeCheckedSessions(QMap<int, QStringList> &selected, unsigned int &lmsType,
                                            const QString &title, const QString &noneChecked)
{
    unsigned int type = m_settings->getLMSType();
    if (type == 0)
        type = 1;
    // Set before any check can fail, so the caller gets the type even when this returns false.
    lmsType = type;
    if (type != 1 && LMSManagement::isInfoNeeded(type, m_settings->getCurrentCoursePath())) {
        tell(this, QString(), QString(), tr("File %1 not found").arg(LMSManagement::getFileName(type)));
        return false;
    }
    selected = m_table->checkedSessions();
    if (!selected.isEmpty())
        return leaveOutUnreadable(selected, title);
    tell(this, title, noneChecked);
    return false;
}

bool SessionListDialog::leaveOutUnreadable(QMap<int, QStringList> &selected, const QString &title)
{
    const SessionPickList::Choice choice = SessionPickList::choose(*m_exportData, selected.keys());
    if (choice.text.isEmpty())
        return true;
    tell(this, title, choice.text, choice.reasons);
    // erase already returns the next entry, so the iterator is advanced by hand only for a kept
    // one. With 1, 2 and 4 chosen and 2 unreadable, 1 and 4 stay with their titles.
    for (auto it = selected.begin(); it != selected.end();) {
        if (choice.readable.contains(it.key()))
            ++it;
        else
            it = selected.erase(it);
    }
    return choice.goesOn();
}

bool SessionListDialog::loadTableData()
{
    m_exportData->loadLectures(currentCourse());
    return m_table->loadTableData(*m_exportData);
}

void SessionListDialog::updateTableHeader()
{
    m_table->updateTableHeader();
}

void SessionListDialog::selectAllButtonClicked()
{
    m_table->setAllChecked(true);
}

void SessionListDialog::deSelectAllButtonClicked()
{
    m_table->setAllChecked(false);
}

void SessionListDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_table->restorePosition();
}

void SessionListDialog::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
