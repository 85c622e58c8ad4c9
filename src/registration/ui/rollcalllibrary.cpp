/*
 * Creates the roll-call window behind a C-linkage function, so the application can find it by its
 * plain name.
 */
#include "registration/ui/rollcalllibrary.h"

#include "registration/ui/rollcallgui.h"

IRollCallScreen *tallyvoxNewRollCallScreen(TallyvoxSettings *settings, Controller *controller, RollCallModel *model,
                                           VoteEventsQt *voteEvents, IRosterStudents *roster)
{
    return new RollCallGUI(settings, controller, model, voteEvents, roster);
}
