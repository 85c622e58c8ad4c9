/*
 * Keeps one absolute folder for the process behind a mutex and builds absolute paths from it;
 * until set() is called, the current directory serves instead.
 */
#include "foundation/workingfolder.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex folderMutex;
QString folderPath;
}

QString WorkingFolder::path()
{
    QMutexLocker lock(&folderMutex);
    return folderPath.isEmpty() ? QDir::currentPath() : folderPath;
}

void WorkingFolder::set(const QString &path)
{
    QMutexLocker lock(&folderMutex);
    folderPath = QDir::cleanPath(QDir(path).absolutePath());
}

QString WorkingFolder::resolve(const QString &relative)
{
    if (QDir::isAbsolutePath(relative))
        return QDir::cleanPath(relative);
    return QDir::cleanPath(path() + QLatin1Char('/') + relative);
}

QString WorkingFolder::fromApplicationDir(const QString &applicationDir)
{
    QString result = applicationDir;
    // "/opt/w/app/bin" loses "/bin", then "/app", and leaves "/opt/w". A trailing slash would use
    // up one of the two cuts.
    for (int i = 0; i < kLevelsAboveExecutable; ++i) {
        const int slash = result.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            break;
        result.truncate(slash);
    }
    return result;
}
