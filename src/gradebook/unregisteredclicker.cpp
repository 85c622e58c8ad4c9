/*
 * Connects the dialog's widgets to UnregisteredRemote, which does the record and registration
 * work. Accepting the dialog registers the remote to the student chosen in the list; the remove
 * button asks first, then takes out the remote's votes and closes. Each action clears its own
 * result flag first, so the opener reads the outcome of the latest attempt.
 */
#include "gradebook/unregisteredclicker.h"

#include "gradebook/sheetprompt.h"
#include "settings/tallyvoxsettings.h"
#include "ui_unregisteredclicker.h"

#include <QPushButton>

UnregisteredClicker::UnregisteredClicker(QString clicked, QList<UnregisteredRemote::Student> students,
                                         MobivoxManager *manager, TallyvoxSettings *settings,
                                         clsLectures *lectures, int unused,
                                         RemoteIDFileHandler *registrations, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::UnregisteredClicker)
    , m_settings(settings)
    , m_remote(clicked, registrations, lectures)
{
    Q_UNUSED(manager)
    Q_UNUSED(unused)
    ui->setupUi(this);
    ui->unregisteredClickerID->setText(m_remote.remoteId());
    // The ID rides along as item data: names may hold commas or parentheses.
    for (const UnregisteredRemote::Student &student : qAsConst(students))
        ui->studentNameList->addItem(student.display, student.id);
    connect(ui->removeButton, &QPushButton::clicked, this, &UnregisteredClicker::removeClickerID);
    // QDialog emits accepted after it has hidden itself, so a failed save cannot keep the dialog
    // open.
    connect(this, &QDialog::accepted, this, &UnregisteredClicker::saveClickerID);
}

UnregisteredClicker::~UnregisteredClicker()
{
    delete ui;
}

void UnregisteredClicker::saveClickerID()
{
    remoteAssigned = false;
    // With no student to choose, currentData() is an invalid QVariant and gives an empty string;
    // saving then ends quietly with remoteAssigned false.
    const QString studentId = ui->studentNameList->currentData().toString();
    if (m_remote.remoteId().isEmpty() || studentId.isEmpty())
        return;
    QString error;
    if (m_remote.assign(m_settings ? m_settings->getCurrentCoursePath() : QString(), studentId, &error))
        remoteAssigned = true;
    else
        showBox(tr("Unregistered Clicker"), IUserPrompt::Critical, tr("Error writing to disk"), error);
}

bool UnregisteredClicker::removeClickerID()
{
    remoteRemoved = false;
    // Declining leaves the dialog open, remoteRemoved false and the records untouched.
    if (!SheetPrompt::askYesNo(this, tr("Remove Tallyvox ID"),
                               tr("Are you sure you want to remove this Tallyvox remote or Mobivox ID from "
                                  "your existing session data?")))
        return false;
    QString error;
    const bool removed = m_remote.removeVotes(&error);
    if (removed)
        showBox(tr("Remove Tallyvox ID"), IUserPrompt::Information,
                tr("The clicker ID has been successfully removed from your roster."), QString());
    else
        showBox(tr("Remove Tallyvox ID"), IUserPrompt::Critical, tr("Error writing to disk"), error);
    // Records before a failing one did change, so the opener reloads either way.
    remoteRemoved = true;
    // close() rejects rather than accepts, so saveClickerID does not go on to register the remote
    // whose votes were just removed. The flag is already set when exec() returns to the opener.
    close();
    return removed;
}

void UnregisteredClicker::showBox(const QString &title, int icon, const QString &text,
                                  const QString &informative)
{
    // After Save the dialog is already hidden; the box then goes over the gradebook.
    SheetPrompt::tell(isVisible() ? static_cast<QWidget *>(this) : parentWidget(), IUserPrompt::Icon(icon),
                      title, text, informative);
}
