#include "reports/listsessions.h"

#include "foundation/iuserprompt.h"
#include "reports/dlexportdata.h"
#include "reports/sessiontable.h"
#include "settings/tallyvoxsettings.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {
void tell(QWidget *parent, const QString &title, const QString &text)
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Information;
    box.title = title;
    box.text = text;
    box.parent = parent;
    box.sheet = true;
    if (IUserPrompt *prompt = UserPrompt::instance())
        prompt->askBox(box);
}
} // namespace

ListSessions::ListSessions(ActionList *, TallyvoxSettings *settings, TallyvoxVariables *,
                           QWidget *gradebook)
    : QDialog(gradebook)
    , m_settings(settings)
    , m_gradebook(gradebook)
    , m_table(new SessionTable(this))
    , m_exportData(new DLExportData(this))
{
    // The picker shows no file format.
    m_table->formatCaption->hide();
    m_table->formatLabel->hide();
    connect(m_table->buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &ListSessions::nextButtonClicked);
    retranslate();
}

ListSessions::~ListSessions() = default;

void ListSessions::retranslate()
{
    m_table->retranslate(tr("Report Session Data"), tr("Select session(s) to report."));
}

bool ListSessions::loadTableData()
{
    m_exportData->loadLectures(m_source ? m_source->exportCourse()
                                        : ExportCourse::load(m_settings->getCurrentCoursePath(),
                                                             m_settings->getLMSType()));
    return m_table->loadTableData(*m_exportData);
}

void ListSessions::updateTableHeader()
{
    m_table->updateTableHeader();
}

void ListSessions::displayListSessionsWindow()
{
    if (!loadTableData()) {
        tell(m_gradebook, tr("Report Session Data"), tr("No session data to report"));
        return;
    }
    exec();
}

void ListSessions::selectAllButtonClicked()
{
    m_table->setAllChecked(true);
}

void ListSessions::deSelectAllButtonClicked()
{
    m_table->setAllChecked(false);
}

void ListSessions::nextButtonClicked()
{
    lastButtonClicked = QStringLiteral("nextButtonClicked");
    selectedSessions = m_table->checkedSessions();
    if (!selectedSessions.isEmpty())
        accept();
    else
        tell(this, tr("Report Session Data"), tr("No session selected to report"));
}

void ListSessions::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_table->restorePosition();
}

void ListSessions::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
