/*
 * Shows the fetched courses and records the one chosen. Each list item carries the course id
 * beside its visible text, and Select joins the two into one string for the settings. Neither
 * button reports through the dialog's result: the caller reads the settings for the pick and
 * m_bLoggedOut for a log out.
 */
#include "lmssync/lmsselectcourse.h"

#include "foundation/iuserprompt.h"
#include "lmssync/lmscoursepick.h"
#include "settings/tallyvoxsettings.h"
#include "ui_lmsselectcourse.h"

#include <QPushButton>

LMSSelectCourse::LMSSelectCourse(TallyvoxSettings *settings, TallyvoxVariables *variables,
                                 QMap<QString, QString> courses, QWidget *parent)
    : QDialog(parent)
    , form(new Ui::LMSSelectCourse)
    , settings(settings)
    , variables(variables)
    , courses(courses)
{
    form->setupUi(this);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Learning Management System"));
    form->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    form->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("Select"));
    connect(form->buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &LMSSelectCourse::selectButtonClicked);
    connect(form->logOut, &QPushButton::clicked, this, &LMSSelectCourse::logOutButtonClicked);
    // In the map's order, that of the id texts, not of what is shown.
    for (auto it = this->courses.constBegin(); it != this->courses.constEnd(); ++it) {
        // Passing the list as parent adds the item to it and makes the list its owner.
        auto *item = new QListWidgetItem(it.value(), form->lstCourse);
        // The id is kept out of sight here, so two courses with the same name can still be told
        // apart.
        item->setData(Qt::UserRole, it.key());
    }
}

LMSSelectCourse::~LMSSelectCourse()
{
    delete form;
}

void LMSSelectCourse::selectButtonClicked()
{
    const QList<QListWidgetItem *> selected = form->lstCourse->selectedItems();
    // With nothing selected the method returns before touching the settings, and the instructor
    // can choose again.
    if (selected.isEmpty()) {
        IUserPrompt::Box box;
        box.icon = IUserPrompt::NoIcon;
        box.text = tr("Please select a course and try again.");
        box.parent = this;
        UserPrompt::instance()->askBox(box);
        return;
    }
    const QListWidgetItem *item = selected.first();
    // Id 42 shown as Biology is stored as "42|Biology", the form courseLabel later takes its text
    // from.
    settings->setSelectedCourseMapForLms(LmsCoursePick::compose(item->data(Qt::UserRole).toString(),
                                                                item->data(Qt::DisplayRole).toString()));
    // The pick stays in memory and goes out with the next save of the course.
    if (!settings->saveToDisk()) {
        IUserPrompt::Box box;
        box.title = windowTitle();
        box.text = tr("Error writing to disk");
        box.parent = this;
        UserPrompt::instance()->askBox(box);
    }
    close();
}

void LMSSelectCourse::logOutButtonClicked()
{
    // Set before reject ends exec, since the caller looks at the flag as soon as exec returns.
    m_bLoggedOut = true;
    reject();
}
