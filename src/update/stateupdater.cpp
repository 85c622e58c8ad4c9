#include "update/stateupdater.h"

StateUpdater::StateUpdater(UpdaterGUI *window, TallyvoxVariables *variables, QState *parent)
    : QState(parent)
{
}
