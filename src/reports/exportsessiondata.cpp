#include "reports/exportsessiondata.h"

#include "foundation/iuserprompt.h"
#include "reports/csvfilehandler.h"
#include "reports/dlexportdata.h"
#include "reports/exportcustomization.h"
#include "reports/scoreexport.h"
#include "reports/sessiontable.h"
#include "roster/lmsmanagement.h"
#include "settings/tallyvoxsettings.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace {
const QString kRosterNotFound = QStringLiteral(
    "There is no roster file present for the LMS selected in settings. Please check your settings "
    "to ensure you have selected the correct LMS. To manually import your roster, select Import "
    "Roster. Click OK to close this window.");

IUserPrompt::Box infoBox(QWidget *parent, const QString &title, const QString &text)
{
    IUserPrompt::Box box;
    box.icon = IUserPrompt::Information;
    box.title = title;
    box.text = text;
    box.parent = parent;
    box.sheet = true;
    return box;
}

int ask(const IUserPrompt::Box &box)
{
    IUserPrompt *prompt = UserPrompt::instance();
    return prompt ? prompt->askBox(box) : IUserPrompt::Ok;
}
} // namespace

ExportSessionData::ExportSessionData(ActionList *actions, TallyvoxSettings *settings,
                                     TallyvoxVariables *, QWidget *gradebook)
    : QDialog(gradebook)
    , m_actions(actions)
    , m_settings(settings)
    , m_gradebook(gradebook)
    , m_table(new SessionTable(this))
    , m_customization(nullptr)
    , m_exportData(new DLExportData(this))
{
    m_customization = new ExportCustomization(this, actions, 0, 0, gradebook);
    m_chooseFile = [](QWidget *parent, const QString &proposed) {
        return QFileDialog::getSaveFileName(parent, tr("Save Export File"), proposed,
                                            tr("Csv Files (*.csv)"));
    };
    connect(m_table->buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &ExportSessionData::nextButtonClicked);
    retranslate();
}

ExportSessionData::~ExportSessionData() = default;

void ExportSessionData::setSaveFileChooser(std::function<QString(QWidget *, const QString &)> chooser)
{
    m_chooseFile = std::move(chooser);
}

void ExportSessionData::retranslate()
{
    m_table->retranslate(tr("Export Session Data"), tr("Select session(s) to export."));
}

ExportCourse ExportSessionData::currentCourse()
{
    if (m_source)
        return m_source->exportCourse();
    return ExportCourse::load(m_settings->getCurrentCoursePath(), m_settings->getLMSType());
}

bool ExportSessionData::loadTableData()
{
    m_exportData->loadLectures(currentCourse());
    return m_table->loadTableData(*m_exportData);
}

void ExportSessionData::updateTableHeader()
{
    m_table->updateTableHeader();
}

void ExportSessionData::displayExportSessionDataWindow()
{
    const unsigned int type = m_settings->getLMSType();
    const QString coursePath = m_settings->getCurrentCoursePath();
    if (!LMSManagement::lmsWizardXmlFileExists() && type != 1
        && LMSManagement::isInfoNeeded(type, coursePath)) {
        IUserPrompt::Box box = infoBox(m_gradebook, QString(), tr(qPrintable(kRosterNotFound)));
        const int importRoster = IUserPrompt::Open;
        box.buttons = {{tr("OK"), IUserPrompt::RejectRole, IUserPrompt::Ok},
                       {tr("Import Roster"), IUserPrompt::AcceptRole, importRoster}};
        box.defaultButton = importRoster;
        if (ask(box) == importRoster && m_gradebook)
            QMetaObject::invokeMethod(m_gradebook, "handleRosterImport_Action");
    }
    m_table->formatLabel->setText(LMSManagement::convertToLongQString(type));
    if (!loadTableData()) {
        ask(infoBox(m_gradebook, tr("Export Session Data"), tr("No session data to export")));
        return;
    }
    if (exec() == QDialog::Accepted)
        showOptions();
}

void ExportSessionData::showOptions()
{
    if (m_gradebook)
        m_gradebook->setEnabled(false);
    m_customization->setEnabled(true);
    m_customization->show();
}

void ExportSessionData::selectAllButtonClicked()
{
    m_table->setAllChecked(true);
}

void ExportSessionData::deSelectAllButtonClicked()
{
    m_table->setAllChecked(false);
}

void ExportSessionData::nextButtonClicked()
{
    unsigned int type = m_settings->getLMSType();
    if (type == 0)
        type = 1;
    m_exportLmsType = type;
    if (type != 1 && LMSManagement::isInfoNeeded(type, m_settings->getCurrentCoursePath())) {
        IUserPrompt::Box box = infoBox(this, QString(), QString());
        box.informativeText = tr("File %1 not found").arg(LMSManagement::getFileName(type));
        ask(box);
        return;
    }
    m_selectedSessions = m_table->checkedSessions();
    if (!m_selectedSessions.isEmpty())
        accept();
    else
        ask(infoBox(this, tr("Export Session Data"), tr("No session selected to export")));
}

void ExportSessionData::feedOutputData()
{
    m_outputRows.clear();
    m_exportData->feedOutputData(m_outputRows, m_selectedSessions, true, true, true, true,
                                 m_sessionMode, m_pointsMode);
}

void ExportSessionData::feedOutputDataForLMSExport()
{
    m_outputRows.clear();
    m_sessionDetails.clear();
    m_exportData->feedOutputDataForLMSExport(m_outputRows, m_sessionDetails, m_selectedSessions,
                                             true, true, true, true, m_sessionMode, m_pointsMode);
}

bool ExportSessionData::exportButtonClicked()
{
    const QString path = m_chooseFile(this, m_settings->getCurrentCoursePath() + QStringLiteral("/UploadFile.csv"));
    bool lastName, firstName, studentId, remoteId;
    m_customization->getUserInputs(lastName, firstName, studentId, remoteId, m_sessionMode, m_pointsMode);
    if (path.isEmpty())
        return true; // cancelled: nothing to write, nothing to say
    // Types without a grade file of their own (0, 8, 9) export as General.
    ExportCourse course = m_exportData->course();
    course.lmsType = m_settings->getLMSType();
    m_exportData->loadLectures(course);
    m_outputRows.clear();
    if (ScoreExport::write(*m_exportData, path, m_selectedSessions, m_sessionMode, m_pointsMode,
                           &m_outputRows))
        return true;
    IUserPrompt::Box box = infoBox(this, tr("Export Session Data"), tr("Error writing to disk"));
    box.icon = IUserPrompt::Warning;
    ask(box);
    return false;
}

void ExportSessionData::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_table->restorePosition();
}

void ExportSessionData::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}
