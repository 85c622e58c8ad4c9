#include "update/updaterlinux.h"

UpdaterLinux::UpdaterLinux(ActionList *actions, TallyvoxVariables *variables, QObject *parent)
    : IUpdater(actions, variables, parent)
{
}
