#include "update/iupdater.h"

#include "app/actionlist.h"
#include "foundation/workingfolder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString IUpdater::updateFlagFileName = QStringLiteral("updateFlag");
const QString IUpdater::archiveFolderName = QStringLiteral("Archive");
const QString IUpdater::deleteFlagFileName = QStringLiteral("deleteAfter");

IUpdater::IUpdater(ActionList *actions, TallyvoxVariables *variables, QObject *parent)
    : QObject(parent)
    , actionList(actions)
    , variables(variables)
{
}

QString IUpdater::currentPath(const QString &name)
{
    return WorkingFolder::resolve(name);
}

bool IUpdater::updating() const
{
    return QFileInfo::exists(currentPath(updateFlagFileName));
}

void IUpdater::registerCallbackPostInstall(QAction *action)
{
    postInstallAction = action;
}

bool IUpdater::closeInstance()
{
    if (actionList) {
        if (QAction *quit = actionList->actions.value(ActionList::Quit, nullptr))
            quit->trigger();
    }
    qDebug("IUpdater::closeInstance()--return=true");
    return true;
}

bool IUpdater::emptyDir(QDir &folder)
{
    bool emptied = true;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            emptied = QDir(entry.absoluteFilePath()).removeRecursively() && emptied;
        else
            emptied = QFile::remove(entry.absoluteFilePath()) && emptied;
    }
    return emptied;
}

void IUpdater::postInstallation()
{
    qDebug("IUpdater::postInstallation() started");
    const QString archive = currentPath(archiveFolderName);
    if (QFileInfo(archive).isDir()) {
        qDebug("IUpdater::postInstallation()--archiveFolder exists, archiveFolderName=%s",
               qPrintable(archiveFolderName));
        const QFileInfoList folders = QDir(archive).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QFileInfo &info : folders) {
            const QString subDir = info.absoluteFilePath();
            qDebug("IUpdater::postInstallation()--subDir=%s", qPrintable(subDir));
            if (!QFileInfo::exists(subDir + QLatin1Char('/') + deleteFlagFileName))
                continue;
            QDir folder(subDir);
            const bool emptied = emptyDir(folder);
            const bool removed = QDir(archive).rmdir(info.fileName());
            qDebug("IUpdater::postInstallation()--subDir=%s, bEmpty=%d, bRmDir=%d", qPrintable(subDir), int(emptied),
                   int(removed));
        }
    }
    const QDir working(WorkingFolder::path());
    for (const QString &package :
         working.entryList({QStringLiteral("*.tar.gz"), QStringLiteral("*.zip")}, QDir::Files))
        QFile::remove(working.absoluteFilePath(package));
    if (QFileInfo::exists(currentPath(updateFlagFileName)))
        QFile::remove(currentPath(updateFlagFileName));
    if (postInstallAction)
        postInstallAction->activate(QAction::Trigger);
}
