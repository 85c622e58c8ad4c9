/*
 * Shows one student's details and lets the user edit the registered IDs. Each change goes to
 * m_edit and to the list widget together, so a widget row is also an index into m_edit's list.
 * Additions and removals wait there until the button box is accepted and saveButtonClicked runs,
 * while a deletion goes straight to the roster. Results reach the opener through two public flags.
 */
#include "gradebook/studentdetails.h"

#include "gradebook/addclickerid.h"
#include "gradebook/sheetprompt.h"
#include "settings/tallyvoxsettings.h"
#include "ui_studentdetails.h"
#include "webvoting/mobivoxmanager.h"

#include <QPushButton>

StudentDetails::StudentDetails(QString courseName, MobivoxManager *manager, TallyvoxSettings *settings,
                               clsLectures *lectures, int unused, StudentInfo student,
                               RemoteIDFileHandler *registrations,
                               const QMap<QString, QStringList> &loans, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::StudentDetails)
    , m_manager(manager)
    , m_settings(settings)
    , m_edit(student, registrations, lectures)
{
    Q_UNUSED(courseName)
    Q_UNUSED(unused)
    Q_UNUSED(loans)
    ui->setupUi(this);
    ui->studentID->setText(student.studentId);
    ui->firstName->setText(student.firstName);
    ui->lastName->setText(student.surname);
    ui->email->setText(student.extra2);
    // m_edit read the registrations in the initializer list, so the IDs are ready here, and the
    // rows start out in its order.
    ui->listWidget->addItems(m_edit.listed());
    // Remove acts on the current entry, so it waits until there is one.
    updateRemoveButton();
    // Deletion needs settings that report LMS type 1; without settings the button is off as well.
    if (!m_settings || m_settings->getLMSType() != 1)
        ui->deleteStudentButton->setEnabled(false);

    connect(ui->listWidget, &QListWidget::currentRowChanged, this, &StudentDetails::updateRemoveButton);
    connect(ui->addButton, &QPushButton::clicked, this, &StudentDetails::addTallyvoxID);
    connect(ui->removeButton, &QPushButton::clicked, this, &StudentDetails::removeRegisteredTallyvoxID);
    connect(ui->deleteStudentButton, &QPushButton::clicked, this, &StudentDetails::deleteStudent);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &StudentDetails::saveButtonClicked);
}

StudentDetails::~StudentDetails()
{
    delete ui;
}

// Runs at construction, on each row change and after a removal, since taking out the last entry
// leaves no current item.
void StudentDetails::updateRemoveButton()
{
    ui->removeButton->setEnabled(ui->listWidget->currentItem() != nullptr);
}

void StudentDetails::addClickerIdToListWidget(QString id)
{
    // Both lists grow at the end, which keeps their row numbers equal. Selecting the new row gives
    // Remove a current entry to act on.
    m_edit.add(id);
    ui->listWidget->addItem(id);
    ui->listWidget->setCurrentRow(ui->listWidget->count() - 1);
}

bool StudentDetails::ifClickerIDAssingedToStudent(QString id)
{
    return m_edit.isAssigned(id);
}

bool StudentDetails::getRegisteredForWebClickerId(QString id)
{
    // With no manager the ID counts as not registered for the web. The student's ID and names
    // filled in below are dropped; the caller gets only yes or no.
    if (!m_manager)
        return false;
    QString studentId, lastName, firstName, middleName;
    return m_manager->getRegisteredForWebClickerId(id, studentId, lastName, firstName, middleName, nullptr);
}

void StudentDetails::addTallyvoxID()
{
    AddClickerID dialog(this);
    dialog.exec();
}

void StudentDetails::removeRegisteredTallyvoxID()
{
    const int row = ui->listWidget->currentRow();
    if (row < 0)
        return;
    if (!SheetPrompt::askYesNo(this, tr("Remove Tallyvox ID"),
                               tr("Are you sure you want to remove this Tallyvox remote or Mobivox ID from "
                                  "your existing session data?")))
        return;
    // The same row leaves both lists; dropping it from one alone would make the next removal hit a
    // different ID. takeItem hands over ownership of the item, hence the delete.
    m_edit.removeAt(row);
    delete ui->listWidget->takeItem(row);
    updateRemoveButton();

    // Nothing is written until Save, and Cancel keeps the registration.
    SheetPrompt::tell(this, IUserPrompt::Information, tr("Remove Tallyvox ID"),
                      tr("The clicker ID will be removed from your roster when you save."));
}

void StudentDetails::deleteStudent()
{
    if (!SheetPrompt::askYesNo(this, tr("Delete Student"),
                               tr("Are you sure you want to delete this student from your roster? This "
                                  "action cannot be undone.")))
        return;
    const QString coursePath = m_settings ? m_settings->getCurrentCoursePath() : QString();
    const unsigned int type = m_settings ? m_settings->getLMSType() : 1;
    // A failed write or a missing student returns with the dialog open and studentDeleted not set,
    // so the user can try again or cancel.
    switch (m_edit.deleteFromRoster(coursePath, type)) {
    case LMSManagement::DeleteResult::WriteFailed:
        showError(tr("Delete Student"), tr("Error writing to disk"),
                  tr("The roster file could not be rewritten; the student stays."));
        return;
    case LMSManagement::DeleteResult::NotFound:
        showError(tr("Delete Student"), tr("The student was not found in the roster file."), QString());
        return;
    case LMSManagement::DeleteResult::NotGeneral:
    case LMSManagement::DeleteResult::Deleted:
        break;
    }
    studentDeleted = true;
    SheetPrompt::tell(this, IUserPrompt::Information, tr("Delete Student"),
                      tr("The student has been deleted from your roster."));
    // close() rejects the dialog, so saveButtonClicked does not run and ID changes still pending
    // are dropped.
    close();
}

void StudentDetails::saveButtonClicked()
{
    QString error;
    const bool saved = m_edit.save(m_settings ? m_settings->getCurrentCoursePath() : QString(), &error);
    // Copied even when the save failed, because earlier writes stand: with two additions of which
    // the second fails, saved is false but changesSaved is true.
    changesSaved = m_edit.changesSaved();
    if (!saved)
        showError(tr("Student Details"), tr("Error writing to disk"), error);
}

void StudentDetails::showError(const QString &title, const QString &text, const QString &reason)
{
    // Save has already closed the dialog; the box then goes over the gradebook.
    SheetPrompt::tell(isVisible() ? this : parentWidget(), IUserPrompt::Critical, title, text, reason);
}
