/*
 * Answers two requests of the gradebook window by running a modal dialog on the model's current
 * course, then reloading the table if the dialog changed something. Both functions return the
 * reload's result, or false when nothing was opened or changed. The object is a child of the
 * window and is deleted with it.
 */
#include "gradebook/gradebookstudentdialogs.h"

#include "gradebook/gradebookwindow.h"
#include "gradebook/studentdetails.h"
#include "gradebook/unregisteredclicker.h"

GradebookStudentDialogs::GradebookStudentDialogs(GradebookWindow *window, MobivoxManager *manager,
                                                 TallyvoxSettings *settings)
    : QObject(window)
    , m_window(window)
    , m_manager(manager)
    , m_settings(settings)
{
    connect(window, &GradebookWindow::studentDetailsRequested, this,
            &GradebookStudentDialogs::openStudentDetails);
    connect(window, &GradebookWindow::unregisteredRemoteRequested, this,
            &GradebookStudentDialogs::openUnregisteredRemote);
}

bool GradebookStudentDialogs::openStudentDetails(int row)
{
    GradebookModel &model = m_window->model();
    // The roster map has keys for student rows alone, so a click on a fixed or unregistered row
    // ends here.
    if (!model.isLoaded() || !model.maps().studentRoster.contains(row))
        return false;
    // The dialog works on the model's own lectures and registrations, so the reload waits until
    // exec() has returned.
    StudentDetails dialog(m_window->getCurrentCourseName(), m_manager, m_settings, model.lectures(), -1,
                          model.maps().studentRoster.value(row), model.registrations(),
                          model.maps().studentLoanClickerIDListMap, m_window);
    const int result = dialog.exec();
    // Saved changes count only with an accepted result, a deletion however the dialog was closed.
    if ((result == QDialog::Accepted && dialog.changesSaved) || dialog.studentDeleted)
        return m_window->loadTableData();
    return false;
}

bool GradebookStudentDialogs::openUnregisteredRemote(const QString &clicked)
{
    GradebookModel &model = m_window->model();
    if (!model.isLoaded())
        return false;
    QStringList ids;
    // Lower case matches the spelling of the ID that commit() puts into the display names.
    for (const StudentInfo &student : model.maps().studentRoster)
        ids << student.studentId.toLower();
    UnregisteredClicker dialog(clicked, UnregisteredRemote::students(model.maps().studentDisplayNameList, ids),
                               m_manager, m_settings, model.lectures(), -1, model.registrations(), m_window);
    const int result = dialog.exec();
    if ((result == QDialog::Accepted && dialog.remoteAssigned) || dialog.remoteRemoved)
        return m_window->loadTableData();
    return false;
}
