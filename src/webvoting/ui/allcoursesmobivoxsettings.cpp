/*
 * Dialog that lists the manager's courses with check boxes and deletes the checked ones through
 * it. The constructor fills the list once; the Disable button runs deleteClicked, which passes
 * each checked name to the manager and closes the dialog as accepted, while Cancel closes it with
 * no deletion.
 */
#include "webvoting/ui/allcoursesmobivoxsettings.h"

#include "settings/tallyvoxsettings.h"
#include "webvoting/mobivoxmanager.h"
#include "ui_allcoursesmobivoxsettings.h"

#include <QListWidgetItem>
#include <QPushButton>

AllCoursesMobivoxSettings::AllCoursesMobivoxSettings(TallyvoxSettings* settings, MobivoxManager* manager,
                                                     QDialog* parent)
    : QDialog(parent)
    , ui(new Ui::AllCoursesMobivoxSettings)
    , m_settings(settings)
    , m_manager(manager)
{
    ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Manage Tallyvox Courses"));
    QPushButton* cancel = ui->buttonBox->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* disable = ui->buttonBox->addButton(tr("Disable Course(s)"), QDialogButtonBox::AcceptRole);
    showCourseList();
    connect(disable, &QPushButton::clicked, this, &AllCoursesMobivoxSettings::deleteClicked);
    connect(cancel, &QPushButton::clicked, this, &AllCoursesMobivoxSettings::reject);
}

AllCoursesMobivoxSettings::~AllCoursesMobivoxSettings()
{
    delete ui;
}

void AllCoursesMobivoxSettings::showCourseList()
{
    if (!m_manager)
        return;
    const QString current = m_settings ? m_settings->getCourseName() : QString();
    for (const QString& name : m_manager->getCoursesList()) {
        // The course currently open is left out, so it cannot be deleted from here. Without
        // settings the name is empty.
        if (name == current)
            continue;
        // Naming the list as parent adds the item and hands over its ownership.
        auto* item = new QListWidgetItem(name, ui->listCourses);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Setting a state is what makes the check box appear; the flag alone does not.
        item->setCheckState(Qt::Unchecked);
    }
}

void AllCoursesMobivoxSettings::deleteClicked()
{
    for (int row = 0; row < ui->listCourses->count(); ++row) {
        QListWidgetItem* item = ui->listCourses->item(row);
        if (item->checkState() == Qt::Checked && m_manager)
            m_manager->deleteCourse(item->text());
    }
    accept();
}
