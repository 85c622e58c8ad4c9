#pragma once

#include "update/iupdater.h"

// The installer of this platform: unpacks the package with tar into
// "newVersion", swaps the application folder of the working folder with the
// unpacked one in one atomic exchange (so a kill at any moment leaves a whole
// program in place), archives the old folder and starts the new program.
// The package must unpack to a real folder named like the application's,
// holding its program as a real file, with no link that leads out of the
// unpacked tree. The new program counts as started only once it has removed
// the start marker (IUpdater::confirmStart) within the confirmation time;
// otherwise it is stopped and the old version swapped back.
class UpdaterLinux : public IUpdater
{
    Q_OBJECT
public:
    static constexpr int StartConfirmationMs = 30000;

    UpdaterLinux(ActionList *actions, TallyvoxVariables *variables, QObject *parent = nullptr);

    // Tests shorten the wait for the new instance's confirmation.
    void setStartConfirmationTimeout(int milliseconds) { confirmationMs = milliseconds; }
    // Why the unpacked tree under root may not be installed, or empty when it
    // may: the application folder and its program must be real, and no link
    // may lead outside root.
    QString unpackedTreeProblem(const QString &root) const;

    // The application folder in the working folder, and its program.
    QString applicationFolder() const { return appFolderName; }
    QString programPath(const QString &folder) const;

protected:
    bool unzip() override;
    bool renameNew_tallyvox() override;
    bool rollback_renameNew_tallyvox() override;
    bool launchNewInstance() override;
    bool rollback_launchNewInstance() override;

private:
    QString appFolderName;
    int confirmationMs = StartConfirmationMs;
    // The new instance, while it may still have to be stopped.
    qint64 launchedPid = 0;
    // Set while the working folder holds the new version.
    bool swapped = false;
};
