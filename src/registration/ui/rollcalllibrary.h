#pragma once

#include <QtGlobal>

class Controller;
class IRollCallScreen;
class IRosterStudents;
class RollCallModel;
class TallyvoxSettings;
class VoteEventsQt;

// The library of the roll-call window, with Qt Quick behind it: the
// application loads it from its lib folder at the first roll call, so its
// start does without Qt Quick and QML.
namespace RollCallLibrary {
constexpr char name[] = "tallyvox_rollcall";
constexpr char factory[] = "tallyvoxNewRollCallScreen";
using Factory = IRollCallScreen *(*)(TallyvoxSettings *, Controller *, RollCallModel *, VoteEventsQt *,
                                     IRosterStudents *);
} // namespace RollCallLibrary

// A new roll-call window (RollCallGUI) without a parent, owned by the caller.
// Main thread.
extern "C" Q_DECL_EXPORT IRollCallScreen *tallyvoxNewRollCallScreen(TallyvoxSettings *settings,
                                                                    Controller *controller, RollCallModel *model,
                                                                    VoteEventsQt *voteEvents,
                                                                    IRosterStudents *roster);
