/*
 * Copies parsed session figures into a form. Being a template, it serves unrelated generated form
 * classes, provided each has these seven fields.
 */
#pragma once

#include "base/stats/parsesessionstatistics.h"

#include <QTextEdit>

// Both statistics forms name their seven figure fields alike.
template <typename Form>
void showSessionStatisticsFigures(Form *form, const ParseSessionStatistics &figures)
{
    // Plain text keeps a session name containing markup, such as <b>, from being shown as
    // formatting.
    form->sessionName->setPlainText(figures.sessionName());
    form->totalLossesOfVotes->setPlainText(figures.totalLossesOfVotes());
    form->seqNumOfLosVotes->setPlainText(figures.lostSequenceNumbers());
    form->totalCountedVotes->setPlainText(figures.totalCountedVotes());
    form->totalCountedVotesAfterPollingStopped->setPlainText(figures.totalReceivedVotesAfterPollingStopped());
    form->totalRxVotes->setPlainText(figures.totalReceivedVotes());
    form->sessionRxHostoryFile->setPlainText(figures.historyFile());
}
