#include "gradebook/gradebookwindow.h"

#include "app/actionlist.h"
#include "roster/lmsmanagement.h"
#include "roster/registrationsync.h"
#include "roster/rosterimport.h"
#include "settings/tallyvoxsettings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QToolBar>

GradebookWindow::GradebookWindow(CourseModel *courseModel, Controller *controller,
                                 MobivoxManager *manager, TallyvoxSettings *settings,
                                 LoanClicker *loanClicker, SettingsWidget *settingsWidget,
                                 QSettings *store, ResumeSessionParser *resumeParser,
                                 ActionList *actions, IDesignStyle *style,
                                 TallyvoxVariables *variables, QSplashScreen *splash,
                                 QWidget *parent)
    : QMainWindow(parent)
    , m_settings(settings)
{
    setWindowTitle(tr("Gradebook"));
    if (actions && actions->gradebookToolbar) {
        actions->gradebookToolbar->setMovable(false);
        addToolBar(Qt::TopToolBarArea, actions->gradebookToolbar);
    }
    auto *label = new QLabel(tr("The gradebook is not available in this version."), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(640, 400);
}

void GradebookWindow::handleRosterImport_Action()
{
    RosterImport dialog(m_settings, this);
    dialog.setWindowFlags(dialog.windowFlags() | Qt::Sheet);
    if (dialog.exec() == QDialog::Accepted)
        updateTableData();
}

void GradebookWindow::updateTableData()
{
}

bool GradebookWindow::checkRosterFile()
{
    return LMSManagement::checkRosterFile(m_settings->getLMSType(), m_settings->getCurrentCoursePath(), this);
}

RegistrationCourseData GradebookWindow::registrationData()
{
    RegistrationCourseData data;
    LMSManagement::updateLoanClickerStudentList(m_settings->getCurrentCoursePath(), m_settings->getLMSType());
    addRosterStudents(data, LMSManagement::getLoanClickerStudentsList());
    return data;
}

IRegistrationCourse::WriteResult GradebookWindow::updateRemoteIDFile(const QString &remoteID,
                                                                    const QString &studentID)
{
    Q_UNUSED(remoteID)
    Q_UNUSED(studentID)
    return WriteResult::Refused;
}

void GradebookWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
    emit hidden();
}
