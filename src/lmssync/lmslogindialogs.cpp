#include "lmssync/lmslogindialogs.h"

#include "gradebook/sheetprompt.h"

#include "lmssync/lmsloginservice.h"
#include "lmssync/lmsselectcourse.h"

#include <QCoreApplication>
#include <QDialog>
#include <QWidget>

namespace LmsLoginDialogs {

void showNoCourses(QWidget *dialog)
{
    SheetPrompt::tell(dialog, IUserPrompt::Information, dialog->windowTitle(),
              QCoreApplication::translate("LmsLoginDialogs", "No course was found in your LMS."),
              QCoreApplication::translate("LmsLoginDialogs",
                                          "Your LMS lists no course that you teach. Check your LMS account, "
                                          "then log in again."));
}

void showCourseNotFound(QWidget *dialog)
{
    SheetPrompt::tell(dialog, IUserPrompt::NoIcon, dialog->windowTitle(),
              QCoreApplication::translate("LmsLoginDialogs", "Course not found in LMS"),
              QCoreApplication::translate("LmsLoginDialogs", "Previously selected course was not found in LMS"));
}

void showNotWritten(QWidget *dialog)
{
    SheetPrompt::tell(dialog, IUserPrompt::Warning, dialog->windowTitle(),
              QCoreApplication::translate("LmsLoginDialogs", "Error writing to disk"));
}

bool pickCourse(TallyvoxSettings *settings, TallyvoxVariables *variables, const QMap<QString, QString> &courses,
                QWidget *dialog)
{
    LMSSelectCourse picker(settings, variables, courses, dialog);
    picker.exec();
    return picker.m_bLoggedOut;
}

bool conclude(QDialog *dialog, const LmsLoginOutcome &outcome, TallyvoxSettings *settings,
              TallyvoxVariables *variables)
{
    if (outcome.notWritten)
        showNotWritten(dialog);
    switch (outcome.kind) {
    case LmsLoginOutcome::NoCourses:
        // Not over a dialog that was left while the LMS was asked.
        if (dialog->isVisible())
            showNoCourses(dialog);
        return true;
    case LmsLoginOutcome::PickCourse:
        pickCourse(settings, variables, outcome.courses, dialog);
        dialog->close();
        return true;
    case LmsLoginOutcome::CourseNotFound:
        showCourseNotFound(dialog);
        dialog->close();
        return true;
    case LmsLoginOutcome::CourseConfirmed:
        dialog->close();
        return true;
    default:
        return false;
    }
}

} // namespace LmsLoginDialogs
