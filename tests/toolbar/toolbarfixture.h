/*
 * Wires the toolbar's collaborators together with raw pointers and keeps ownership of them, so the
 * fixture must outlive whatever it hands out. The constructor leaves the toolbar unmade until a
 * test calls makeToolbar(). Opening a poll needs only the stack, and votes then enter through the
 * session that startPoll() returns.
 */
#pragma once

// The polling toolbar with real collaborators: a settings store on a
// temporary working folder with one course, the action registry, the poll
// parameters, the USB base's events, a class-session stack reporting through
// VoteEventsQt, the White skin and a poll clock.

#include "app/actionlist.h"
#include "session/sessionsparameters.h"
#include "app/votetimer.h"
#include "base/basemanagementeventsqt.h"
#include "base/voteeventsqt.h"
#include "session/voteelement.h"
#include "session/votesession.h"
#include "session/votesessionstack.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"
#include "toolbar/stylewhite.h"
#include "toolbar/tallyvoxlite.h"

#include <QApplication>
#include <QDir>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <memory>

struct ToolbarFixture
{
    TempWorkingFolder folder;
    std::unique_ptr<TallyvoxSettings> settings;
    std::unique_ptr<ActionList> actions;
    SessionsParameters parameters;
    BaseManagementEventsQt baseEvents;
    VoteEventsQt voteEvents;
    std::unique_ptr<VoteSessionStack> stack;
    StyleWhite style;
    std::unique_ptr<VoteTimer> voteTimer;
    std::unique_ptr<TallyvoxLite> toolbar;

    explicit ToolbarFixture(bool normalSkin = true, unsigned timerSeconds = 0)
    {
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        // mkpath creates parents too, so this also makes the Classes/Chem folder that coursePath()
        // names, before the settings are pointed at it.
        QDir(folder.path()).mkpath(QStringLiteral("Classes/Chem/SessionData"));
        settings.reset(new TallyvoxSettings);
        settings->setCurrentCoursePath(coursePath());
        settings->setToolBarSize(normalSkin);
        actions.reset(new ActionList(nullptr));
        stack.reset(new VoteSessionStack(&voteEvents, settings.get(), nullptr, nullptr));
        voteTimer.reset(new VoteTimer(timerSeconds, 20));
    }

    // The toolbar goes first because it was given a pointer to the stack; the stack goes next,
    // while voteEvents and the settings it was given still exist.
    ~ToolbarFixture()
    {
        toolbar.reset();
        stack.reset();
    }

    QString coursePath() const { return folder.filePath(QStringLiteral("Classes/Chem")); }

    // On a second call the new toolbar is built before reset() deletes the old one, so both exist
    // for a moment and the pointer returned earlier dangles.
    TallyvoxLite *makeToolbar()
    {
        toolbar.reset(new TallyvoxLite(qApp, stack.get(), &parameters, settings.get(), actions.get(),
                                       voteTimer.get(), &baseEvents, &style, nullptr));
        return toolbar.get();
    }

    // Opens a multiple-choice poll and marks it started, as the controller does.
    VoteSession *startPoll()
    {
        const unsigned id = stack->newVoteSession(IVoteConstants::MultipleChoice, false);
        auto *poll = static_cast<VoteSession *>(stack->pointToSession(id));
        poll->setVoteStatus(IVoteSessionMutators::Started);
        return poll;
    }

    static void vote(VoteSession *poll, int remote, const QString &answer)
    {
        // Eight upper-case hex digits with leading zeros: remote 26 becomes "0000001A".
        const std::string id = QStringLiteral("%1").arg(remote, 8, 16, QLatin1Char('0')).toUpper().toStdString();
        poll->addVote(new VoteElement(boost::posix_time::microsec_clock::local_time(), id, answer.toStdString(),
                                      IVoteConstants::MultipleChoice, 0, false, false));
    }
};
