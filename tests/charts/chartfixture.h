/*
 * Supplies the real session objects behind a chart window: a temporary course folder, a settings
 * store, an events object and a session stack wired to the last two. A test opens a poll with
 * startPoll() and feeds it through vote(); the events object turns the report of a received vote
 * into a Qt signal a window can listen to.
 */
#pragma once

#include "session/ivoteevents.h"
#include "session/ivotesession.h"
#include "session/voteelement.h"
#include "session/votesessionstack.h"
#include "settings/tallyvoxsettings.h"
#include "support/tempworkingfolder.h"

#include <QDir>
#include <QObject>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <memory>

// Poll events as the application's Qt events object reports them: one signal
// per vote, named as the chart window expects.
class ChartTestVoteEvents : public QObject, public IVoteEvents
{
    Q_OBJECT
public:
    void voteAnswerReceived() override { emit voteAnswerReceivedSignal(); }
    void voteStarted() override {}
    void voteStopping() override {}
    void voteStopped() override {}
    void registerRemote(const QString &, const QString &) override {}
    void unregisterRemote(const QString &) override {}
    void captureRemoteID(const QString &, const QString &) override {}

signals:
    void voteAnswerReceivedSignal();
};

// A working folder with one course, its settings store and a class session.
struct ChartFixture
{
    // Declared first so that it is destroyed last: the folder outlives the settings that were
    // given a path inside it.
    TempWorkingFolder folder;
    std::unique_ptr<TallyvoxSettings> settings;
    ChartTestVoteEvents events;
    std::unique_ptr<VoteSessionStack> stack;

    ChartFixture()
    {
        QDir(folder.path()).mkpath(QStringLiteral("Resources"));
        QDir(folder.path()).mkpath(QStringLiteral("Classes/Chem/SessionData"));
        settings.reset(new TallyvoxSettings);
        settings->setCurrentCoursePath(folder.filePath(QStringLiteral("Classes/Chem")));
        settings->setChartColor(true);
        settings->setChartType(true);
        settings->setNumBins(5);
        settings->setShowMeanAndStd(true);
        settings->setLMSOnlyRegistered(false);
        settings->setAlphaPrecision(16);
        settings->setNumericPrecision(3);
        stack.reset(new VoteSessionStack(&events, settings.get(), nullptr, nullptr));
    }

    // Drops the stack while the events and settings, whose raw pointers it was given, still exist.
    ~ChartFixture() { stack.reset(); }

    // Opens a poll, started, and returns it.
    IVoteSession *startPoll(IVoteConstants::VoteMode mode, bool anonymous = false)
    {
        // Polls are looked up by id; callers use the returned pointer while the fixture lives and
        // do not delete it.
        const unsigned int id = stack->newVoteSession(mode, anonymous);
        IVoteSession *poll = stack->pointToSession(id);
        poll->setVoteStatus(IVoteSessionMutators::Started);
        return poll;
    }

    static void vote(IVoteSession *poll, const QString &remote, const QString &answer)
    {
        // The element takes its mode from the poll itself, so the same call serves letters,
        // numbers and free text.
        poll->addVote(new VoteElement(boost::posix_time::microsec_clock::local_time(), remote.toStdString(),
                                      answer.toStdString(), poll->getVoteMode(), 0, false, false));
    }
};
