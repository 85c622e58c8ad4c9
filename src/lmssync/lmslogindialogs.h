#pragma once

#include "foundation/iuserprompt.h"

#include <QDialogButtonBox>
#include <QMap>
#include <QPushButton>
#include <QString>

struct LmsLoginOutcome;
class QDialog;
class QLabel;
class QWidget;
class TallyvoxSettings;
class TallyvoxVariables;

// What the three login dialogs show alike once an attempt has an outcome.
// Boxes go through the user prompt, so tests answer and read them. Main thread.
namespace LmsLoginDialogs {

// Says that the LMS listed no course, so the instructor knows why nothing follows.
void showNoCourses(QWidget *dialog);
void showCourseNotFound(QWidget *dialog);
// The credentials could not be stored or cleared: the disk refused LMS_Wizard.xml.
void showNotWritten(QWidget *dialog);
// Runs the course picker over the dialog; true when the instructor logged out there.
bool pickCourse(TallyvoxSettings *settings, TallyvoxVariables *variables, const QMap<QString, QString> &courses,
                QWidget *dialog);

// What every login dialog does once its attempt has an outcome with a course
// list or none: says a refused write, says that no course came (the dialog
// stays for another try), runs the picker, says that the stored course is
// gone, and closes the dialog where the login ends. False for the outcomes
// the dialog answers itself (blank field, refusal, unhandled type).
bool conclude(QDialog *dialog, const LmsLoginOutcome &outcome, TallyvoxSettings *settings,
              TallyvoxVariables *variables);

// Gives the labels in front of a login form's fields one width, that of the
// widest text at least the form's own: the fields line up, and a longer
// language cuts nothing.
void fitLabelColumn(const QList<QLabel *> &labels);

// For a form that places its widgets itself: labels and check boxes grow to
// their texts (a wrapped label grows down and pushes what stands below it),
// and the dialog grows to hold them. Made once, after the form is set up.
void fitPlacedForm(QDialog *dialog);

// Window-modal, titled, OK relabelled and wired with Cancel to the login
// dialog's slots.
template <class Dialog>
void wireLoginButtons(Dialog *dialog, QDialogButtonBox *buttons, const QString &title, const QString &logIn)
{
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(title);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(logIn);
    QObject::connect(ok, &QPushButton::clicked, dialog, &Dialog::loginButtonClicked);
    QObject::connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, dialog,
                     &Dialog::cancelButtonClicked);
}

} // namespace LmsLoginDialogs
