#pragma once

#include "session/ivoteconstants.h"

#include <QString>

// The parameters of the poll being started, shared by the Controller, the
// toolbar's vote controls and every base. main creates the one record; the
// Controller owns it and fills the poll fields before each poll. Main thread.
struct SessionsParameters
{
    IVoteConstants::VoteMode voteMode = IVoteConstants::MultipleChoice; // set by the toolbar
    bool anonymous = false;                                             // set by the toolbar
    int questionNumber = 0;   // id of the poll being started
    QString questionName;     // "Question <id>"
    int sessionPoints = 0;
    int partReq = 0;
    int perfPoints = 0;
    int correctPoints = 0;
    int partPoints = 0;
    int capPoints = 0;
    QString timerMode;        // "Down" with a poll timer, else "Up"
    int timerValue = 0;       // the timer setting in seconds
    QString webSessionId;     // written by the web base when it starts a poll
};
