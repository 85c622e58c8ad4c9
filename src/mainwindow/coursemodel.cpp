/*
 * Prepares the folders for courses and deleted courses when the model is constructed, then hands
 * out their paths. The constructor runs createFolderStructure() once on the working folder.
 * Success leaves courseRoot and trashDir set and the ready flag true, while a failure is shown and
 * logged before the process is ended.
 */
#include "mainwindow/coursemodel.h"

#include "foundation/fatalexit.h"
#include "foundation/logging.h"
#include "foundation/error.h"
#include "foundation/workingfolder.h"

CourseModel::CourseModel(QApplication *application)
    : QObject(nullptr)
    , application(application)
    , workingDir(WorkingFolder::path())
{
    folderStructureReady = createFolderStructure();
    if (folderStructureReady)
        return;
    Error::critical(nullptr, tr("Error writing to disk"), tr("Unable to create course sub-folders."),
                    workingDir.absolutePath());
    logError(QtFatalMsg, QStringLiteral("CourseModel::CourseModel(): Ops: An error occurred in creating classes "
                                        "and trash folder. Exiting application!"));
    fatalExit(-1);
}

// The working folder is main's to choose (it is the folder that holds the
// application's folder); here the folders inside it are made when missing.
bool CourseModel::createFolderStructure()
{
    const QString working = workingDir.absolutePath();
    // QDir accepts a path that does not exist yet, so courseRoot can be set first and tested
    // afterwards.
    courseRoot = QDir(working + QLatin1Char('/') + classesFolder);
    // Without "Classes" no course could ever be created or selected.
    if (!courseRoot.exists() && !workingDir.mkdir(classesFolder)) {
        logError(QtFatalMsg, QStringLiteral("CourseModel::createFolderStructure(): Ops: failed to create %1 folder")
                                 .arg(classesFolder));
        return false;
    }

    // trashDir stands for "Resources" for a moment: mkdir() makes one level at a time, so the
    // parent has to exist before the trash folder inside it.
    trashDir = QDir(working + QStringLiteral("/Resources"));
    if (!trashDir.exists() && !workingDir.mkdir(QStringLiteral("Resources"))) {
        logError(QtFatalMsg, QStringLiteral("CourseModel::createFolderStructure(): Ops: failed to create Resource folder"));
        return false;
    }

    // A copy of the parent is kept because trashDir is pointed at the sub-folder next, while
    // mkdir() below still has to run in "Resources".
    const QDir resources(trashDir.absolutePath());
    trashDir = QDir(resources.absolutePath() + QLatin1Char('/') + trashFolder);
    if (!trashDir.exists() && !resources.mkdir(trashFolder)) {
        logError(QtFatalMsg, QStringLiteral("CourseModel::createFolderStructure(): Ops: failed to create trash folder %1")
                                 .arg(trashFolder));
        return false;
    }
    return true;
}
