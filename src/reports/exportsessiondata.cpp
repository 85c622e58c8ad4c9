/*
 * Runs the score export as a chain of windows. displayExportSessionDataWindow checks the roster,
 * loads the session table and runs the list modally; nextButtonClicked stores the ticked sessions
 * and accepts, which leads to the options dialog. That dialog calls back into exportButtonClicked,
 * which reads the options, asks for a path and writes the file from m_selectedSessions, so the
 * list has to be accepted before an export makes sense.
 */
#include "reports/exportsessiondata.h"

#include "foundation/iuserprompt.h"
#include "reports/dlexportdata.h"
#include "reports/exportcustomization.h"
#include "reports/scoreexport.h"
#include "reports/sessiontable.h"
#include "roster/lmsmanagement.h"
#include "settings/tallyvoxsettings.h"

#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace {
// QT_TRANSLATE_NOOP only marks the text; tr() looks it up when the box is built. The context given
// here has to stay the class name, or that lookup misses the translation.
const char *const kRosterNotFound = QT_TRANSLATE_NOOP(
    "ExportSessionData",
    "There is no roster file present for the LMS selected in settings. Please check your settings "
    "to ensure you have selected the correct LMS. To manually import your roster, select Import "
    "Roster. Click OK to close this window.");
} // namespace

ExportSessionData::ExportSessionData(ActionList *actions, TallyvoxSettings *settings,
                                     TallyvoxVariables *, QWidget *gradebook)
    : SessionListDialog(settings, gradebook)
    , m_actions(actions)
    , m_customization(nullptr)
{
    m_customization = new ExportCustomization(this, actions, 0, 0, gradebook);
    m_chooseFile = [](QWidget *parent, const QString &proposed) {
        return QFileDialog::getSaveFileName(parent, tr("Save Export File"), proposed,
                                            tr("Csv Files (*.csv)"));
    };
    // Called here because a virtual call made while the base constructor runs would not reach this
    // class's override.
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

void ExportSessionData::displayExportSessionDataWindow()
{
    const unsigned int type = m_settings->getLMSType();
    const QString coursePath = m_settings->getCurrentCoursePath();
    // Type 1 skips the roster question. Whatever the user answers, control goes on to the session
    // list below.
    if (!LMSManagement::lmsWizardXmlFileExists() && type != 1
        && LMSManagement::isInfoNeeded(type, coursePath)) {
        IUserPrompt::Box box;
        box.icon = IUserPrompt::Information;
        box.text = tr(kRosterNotFound);
        box.parent = m_gradebook;
        box.sheet = true;
        const int importRoster = IUserPrompt::Open;
        box.buttons = {{tr("OK"), IUserPrompt::RejectRole, IUserPrompt::Ok},
                       {tr("Import Roster"), IUserPrompt::AcceptRole, importRoster}};
        box.defaultButton = importRoster;
        IUserPrompt *prompt = UserPrompt::instance();
        // The slot is found by its name at run time, so renaming it in the gradebook breaks the
        // import without a compile error.
        if (prompt && prompt->askBox(box) == importRoster && m_gradebook)
            QMetaObject::invokeMethod(m_gradebook, "handleRosterImport_Action");
    }
    // The LMSs' names are their own; "General" is ours, and also the file of a
    // type without a grade file of its own.
    const QString lmsName = type == 1 ? QString() : LMSManagement::convertToLongQString(type);
    m_table->formatLabel->setText(lmsName.isEmpty() ? tr("General") : lmsName);
    if (!loadTableData()) {
        tell(m_gradebook, tr("Export Session Data"), tr("No session data to export"));
        return;
    }
    if (exec() == QDialog::Accepted)
        showOptions();
}

void ExportSessionData::showOptions()
{
    if (m_gradebook)
        m_gradebook->setEnabled(false);
    // Disabling a widget passes down to its children, so the options dialog is enabled after the
    // gradebook is disabled, not before.
    m_customization->setEnabled(true);
    m_customization->show();
}

void ExportSessionData::nextButtonClicked()
{
    // A false result leaves the list open, so the user can change the ticks and try again.
    if (takeCheckedSessions(m_selectedSessions, m_exportLmsType, tr("Export Session Data"),
                            tr("No session selected to export")))
        accept();
}

bool ExportSessionData::exportButtonClicked()
{
    const QString path = m_chooseFile(this, m_settings->getCurrentCoursePath() + QStringLiteral("/UploadFile.csv"));
    bool lastName, firstName, studentId, remoteId;
    // Read before the test for a cancelled file dialog, so the two modes are kept in the members
    // even when nothing is written.
    m_customization->getUserInputs(lastName, firstName, studentId, remoteId, m_sessionMode, m_pointsMode);
    if (path.isEmpty())
        return true; // cancelled: nothing to write, nothing to say
    // Types without a grade file of their own (0, 8, 9) export as General.
    ExportCourse course = m_exportData->course();
    // The course is a local copy; the type in the settings at this moment replaces its own before
    // the lectures are loaded.
    course.lmsType = m_settings->getLMSType();
    m_exportData->loadLectures(course);
    // Cleared so that the rows of an earlier export do not mix with this one's.
    m_outputRows.clear();
    if (ScoreExport::write(*m_exportData, path, m_selectedSessions, m_sessionMode, m_pointsMode,
                           &m_outputRows))
        return true;
    tell(this, tr("Export Session Data"), tr("Error writing to disk"));
    return false;
}
