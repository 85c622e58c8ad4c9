#include "lmssync/lmslogindialogs.h"

#include "lmssync/lmsselectcourse.h"

#include <QCoreApplication>
#include <QWidget>

namespace LmsLoginDialogs {

void showSheet(QWidget *dialog, IUserPrompt::Icon icon, const QString &title, const QString &text,
               const QString &informativeText)
{
    IUserPrompt::Box box;
    box.icon = icon;
    box.title = title;
    box.text = text;
    box.informativeText = informativeText;
    box.parent = dialog;
    box.sheet = true;
    UserPrompt::instance()->askBox(box);
}

void showNoCourses(QWidget *dialog)
{
    showSheet(dialog, IUserPrompt::Information, dialog->windowTitle(),
              QCoreApplication::translate("LmsLoginDialogs", "No course was found in your LMS."),
              QCoreApplication::translate("LmsLoginDialogs",
                                          "Your LMS lists no course that you teach. Check your LMS account, "
                                          "then log in again."));
}

void showCourseNotFound(QWidget *dialog)
{
    showSheet(dialog, IUserPrompt::NoIcon, dialog->windowTitle(),
              QCoreApplication::translate("LmsLoginDialogs", "Course not found in LMS"),
              QStringLiteral("Previously selected course was not found in LMS"));
}

void showNotWritten(QWidget *dialog)
{
    showSheet(dialog, IUserPrompt::Warning, dialog->windowTitle(),
              QCoreApplication::translate("LmsLoginDialogs", "Error writing to disk"));
}

bool pickCourse(TallyvoxSettings *settings, TallyvoxVariables *variables, const QMap<QString, QString> &courses,
                QWidget *dialog)
{
    LMSSelectCourse picker(settings, variables, courses, dialog);
    picker.exec();
    return picker.m_bLoggedOut;
}

} // namespace LmsLoginDialogs
