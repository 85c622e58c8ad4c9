#pragma once

#include <QState>

class TallyvoxVariables;
class UpdaterGUI;

// The update window in front. The machine makes the window visible on entry;
// asking the update server is not built yet, so the state itself does
// nothing more. Main thread only.
class StateUpdater : public QState
{
    Q_OBJECT
public:
    StateUpdater(UpdaterGUI *window, TallyvoxVariables *variables, QState *parent = nullptr);
};
