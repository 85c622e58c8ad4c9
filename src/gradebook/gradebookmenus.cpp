/*
 * Fills a window's menu bar with existing actions and opens a local user guide through the
 * desktop. The menus are created untitled and returned, so that the caller can set their titles.
 */
#include "gradebook/gradebookmenus.h"

#include "app/actionlist.h"
#include "foundation/workingfolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QUrl>

GradebookMenus buildGradebookMenus(QMainWindow *window, ActionList *actions, const GradebookMenuActions &own)
{
    QMenuBar *bar = window->menuBar();
    bar->setObjectName(QStringLiteral("menubar"));
    // Braced initializers are evaluated left to right, so the menus stand in the bar in the order
    // of the struct's fields: file, course, session, help.
    GradebookMenus menus{bar->addMenu(QString()), bar->addMenu(QString()), bar->addMenu(QString()),
                         bar->addMenu(QString())};
    menus.file->setObjectName(QStringLiteral("menuFile"));
    menus.course->setObjectName(QStringLiteral("menuCourse"));
    menus.session->setObjectName(QStringLiteral("menuSession"));
    menus.help->setObjectName(QStringLiteral("menuHelp"));
    // These two are optional: without an action list the pointers stay null, and the menus are
    // built without the entries.
    QAction *courseSettings = actions ? actions->actions.value(ActionList::CourseSettings) : nullptr;
    QAction *about = actions ? actions->actions.value(ActionList::AboutApplication) : nullptr;
    menus.file->addAction(own.openGradebook);
    if (courseSettings)
        menus.course->addAction(courseSettings);
    menus.course->addAction(own.loanClicker);
    menus.course->addSeparator();
    menus.course->addAction(own.deleteCourse);
    menus.session->addAction(own.startSession);
    menus.session->addAction(own.resumeSession);
    menus.help->addAction(own.help);
    menus.help->addSeparator();
    menus.help->addAction(own.downloads);
    menus.help->addAction(own.checkForUpdates);
    if (about)
        menus.help->addAction(about);
    window->statusBar()->setObjectName(QStringLiteral("statusbar"));
    return menus;
}

void openUserGuide(const QString &fileName)
{
    const QString path = WorkingFolder::resolve(fileName);
    // A missing file ends the call quietly; nothing is opened and the caller is not told.
    if (QFileInfo::exists(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
