#pragma once

#include <QObject>
#include <QString>

class ActionList;
class QAction;
class QDir;
class TallyvoxVariables;

// The installer of software updates, as far as start-up needs it: whether
// this start finishes an installation (the "updateFlag" marker in the working
// folder), the clean-up after an installation or a failed download, and
// closing this instance. Downloading and installing a package come with the
// update window. Main thread only.
class IUpdater : public QObject
{
    Q_OBJECT
public:
    static const QString updateFlagFileName;  // "updateFlag"
    static const QString archiveFolderName;   // "Archive"
    static const QString deleteFlagFileName;  // "deleteAfter"

    ~IUpdater() override = default;

    // True while the working folder holds "updateFlag".
    virtual bool updating() const;
    // The action post-installation triggers last; not owned.
    virtual void registerCallbackPostInstall(QAction *action);
    // Triggers the quit action (12).
    virtual bool closeInstance();

    // Empties folder recursively and keeps the folder itself.
    static bool emptyDir(QDir &folder);
    // Absolute path of name in the working folder.
    static QString currentPath(const QString &name);

public slots:
    // After an installation (or a failed download): removes the archive
    // folders marked for deletion, the downloaded packages ("*.tar.gz",
    // "*.zip") and "updateFlag", then triggers the registered action.
    virtual void postInstallation();

protected:
    // None of the pointers is owned.
    IUpdater(ActionList *actions, TallyvoxVariables *variables, QObject *parent = nullptr);

    ActionList *const actionList;
    TallyvoxVariables *const variables;
    QAction *postInstallAction = nullptr;
};
