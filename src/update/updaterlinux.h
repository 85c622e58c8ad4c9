#pragma once

#include "update/iupdater.h"

// The installer of this platform. Unpacking a package and replacing the
// installed application come with the update window; until then it does what
// the installer does at start-up.
class UpdaterLinux : public IUpdater
{
    Q_OBJECT
public:
    UpdaterLinux(ActionList *actions, TallyvoxVariables *variables, QObject *parent = nullptr);
};
