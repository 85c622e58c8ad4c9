#pragma once

#include "update/iupdater.h"

// The installer of this platform: unpacks the package with tar into
// "newVersion", swaps the application folder of the working folder with the
// unpacked one in one atomic exchange (so a kill at any moment leaves a whole
// program in place), archives the old folder and starts the new program.
// The package must unpack to a folder named like the application's.
class UpdaterLinux : public IUpdater
{
    Q_OBJECT
public:
    UpdaterLinux(ActionList *actions, TallyvoxVariables *variables, QObject *parent = nullptr);

    // The application folder in the working folder, and its program.
    QString applicationFolder() const { return appFolderName; }
    QString programPath(const QString &folder) const;

protected:
    bool unzip() override;
    bool renameNew_tallyvox() override;
    bool rollback_renameNew_tallyvox() override;
    bool launchNewInstance() override;

private:
    QString appFolderName;
    // Set while the working folder holds the new version.
    bool swapped = false;
};
