#pragma once

#include <QDir>
#include <QObject>
#include <QString>

class QApplication;

// The folder tree every course lives in. Built once at start-up, before the
// start window: it makes sure "Classes", "Resources" and
// "Resources/DeletedCourses" exist in the working folder (existing content is
// kept) and answers the "Classes" folder to the windows that resolve course
// names. Main thread only.
class CourseModel : public QObject
{
    Q_OBJECT
public:
    // A folder that cannot be created shows the disk error box and ends the
    // process with exit code -1; ready() is then false.
    explicit CourseModel(QApplication *application);

    // A copy of the "Classes" folder of the working folder.
    QDir getClassesFolder() const { return courseRoot; }
    QDir getTrashFolder() const { return trashDir; }
    bool ready() const { return folderStructureReady; }

    const QString classesFolder = QStringLiteral("Classes");
    const QString trashFolder = QStringLiteral("DeletedCourses");
    const QString imagesFolder = QStringLiteral("Images");
    const QString sessionDataFolder = QStringLiteral("SessionData");

private:
    bool createFolderStructure();

    QApplication *application;
    QDir workingDir;
    QDir courseRoot;
    QDir trashDir;
    bool folderStructureReady = false;
};
