/*
 * Holds the messages, the course picker call and the layout fitting that the login dialogs share.
 * conclude is the centre: it takes the outcome of an attempt, shows what belongs to it, closes the
 * dialog where the login ends, and tells the caller whether anything is left to answer. The two
 * fitting functions measure real text sizes, so they belong after setupUi and before the dialog's
 * size is fixed.
 */
#include "lmssync/lmslogindialogs.h"

#include "gradebook/sheetprompt.h"

#include "lmssync/lmsloginservice.h"
#include "lmssync/lmsselectcourse.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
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
    // Tells a logout apart from any other way of leaving the picker.
    return picker.m_bLoggedOut;
}

bool conclude(QDialog *dialog, const LmsLoginOutcome &outcome, TallyvoxSettings *settings,
              TallyvoxVariables *variables)
{
    // Stands before the switch because a failed write can come with different outcomes and does
    // not end the login.
    if (outcome.notWritten)
        showNotWritten(dialog);
    switch (outcome.kind) {
    case LmsLoginOutcome::NoCourses:
        // Not over a dialog that was left while the LMS was asked.
        if (dialog->isVisible())
            showNoCourses(dialog);
        // True although the dialog stays open: the outcome has been dealt with, and the caller
        // only has to enable its button again.
        return true;
    case LmsLoginOutcome::PickCourse:
        // The picker's logout answer is not needed, since the dialog closes either way.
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
    // Nothing was shown for the outcome itself and the dialog is still open; the caller has to
    // respond.
    default:
        return false;
    }
}

void fitLabelColumn(const QList<QLabel *> &labels)
{
    int width = 0;
    for (QLabel *label : labels) {
        // Applies the style and its font first; a size hint taken before that could be too small.
        label->ensurePolished();
        // With minimum widths of 80 and text widths of 95 and 70, the column becomes 95 wide.
        width = qMax(width, qMax(label->minimumWidth(), label->sizeHint().width()));
    }
    for (QLabel *label : labels)
        label->setFixedWidth(width);
}

void fitPlacedForm(QDialog *dialog)
{
    dialog->ensurePolished();
    QList<QWidget *> placed;
    int right = 0;
    int bottom = 0;
    for (QWidget *widget : dialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Child windows such as message boxes have a place of their own on the screen and must not
        // count towards the form's extent.
        if (widget->isWindow())
            continue;
        widget->ensurePolished();
        placed << widget;
        right = qMax(right, widget->geometry().right());
        bottom = qMax(bottom, widget->geometry().bottom());
    }
    // The margins are taken before anything grows, so the final resize can restore them. With a
    // dialog 400 wide and the rightmost edge at 379 the margin is 21; if that edge moves to 419,
    // the dialog becomes 440 wide.
    const int rightMargin = dialog->width() - right;
    const int bottomMargin = dialog->height() - bottom;
    for (QWidget *widget : qAsConst(placed)) {
        // Read anew for each widget, because a wrapped label handled earlier may have pushed this
        // one down.
        const QRect was = widget->geometry();
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->wordWrap()) {
            // A wrapped label keeps its width and gains only height. If it is 16 high and its text
            // needs 48, grow is 32 and the widgets below move down by 32.
            const int grow = label->heightForWidth(was.width()) - was.height();
            if (grow <= 0)
                continue;
            label->resize(was.width(), was.height() + grow);
            for (QWidget *below : qAsConst(placed)) {
                // Compares with the bottom edge from before the resize; the new edge could already
                // lie past widgets that have to move.
                if (below != label && below->y() >= was.bottom())
                    below->move(below->x(), below->y() + grow);
            }
        } else if (label || qobject_cast<QAbstractButton *>(widget)) {
            // One-line labels and buttons grow only to the right, so nothing below them has to
            // move.
            widget->resize(qMax(was.width(), widget->sizeHint().width()), was.height());
        } else if (widget->layout()) {
            // A container with a layout needs room for its contents, so the layout's minimum width
            // counts.
            widget->resize(qMax(was.width(), widget->minimumSizeHint().width()), was.height());
        }
    }
    right = 0;
    bottom = 0;
    for (QWidget *widget : qAsConst(placed)) {
        right = qMax(right, widget->geometry().right());
        bottom = qMax(bottom, widget->geometry().bottom());
    }
    // The dialog may grow but does not shrink below the size it was designed with.
    dialog->resize(qMax(dialog->width(), right + rightMargin), qMax(dialog->height(), bottom + bottomMargin));
}

} // namespace LmsLoginDialogs
