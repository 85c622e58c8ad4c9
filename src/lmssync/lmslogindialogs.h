#pragma once

#include "foundation/iuserprompt.h"

#include <QMap>
#include <QString>

struct LmsLoginOutcome;
class QWidget;
class TallyvoxSettings;
class TallyvoxVariables;

// What the three login dialogs show alike once an attempt has an outcome.
// Boxes go through the user prompt, so tests answer and read them. Main thread.
namespace LmsLoginDialogs {

// A box over the dialog, shown as its sheet.
void showSheet(QWidget *dialog, IUserPrompt::Icon icon, const QString &title, const QString &text,
               const QString &informativeText = QString());
// Says that the LMS listed no course, so the instructor knows why nothing follows.
void showNoCourses(QWidget *dialog);
void showCourseNotFound(QWidget *dialog);
// The credentials could not be stored or cleared: the disk refused LMS_Wizard.xml.
void showNotWritten(QWidget *dialog);
// Runs the course picker over the dialog; true when the instructor logged out there.
bool pickCourse(TallyvoxSettings *settings, TallyvoxVariables *variables, const QMap<QString, QString> &courses,
                QWidget *dialog);

} // namespace LmsLoginDialogs
