#pragma once

#include "session/sessionsparameters.h"
#include "session/ivoteelement.h"
#include "session/ivotesessionmutators.h"
#include "webvoting/iprotocolwebclicker.h"
#include "webvoting/iwebclickerapi.h"
#include "webvoting/registerinstrparameters.h"
#include "webvoting/webclickerexception.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <memory>
#include <vector>

// A poll that keeps what it is given: the votes in order and the usage count.
class RecordingPoll : public IVoteSessionMutators
{
public:
    // A copy of the vote's fields, since the vote object itself is gone once addVote() returns.
    struct Vote
    {
        QString clickerId;
        QString answer;
        int packet;
        int mode;
    };

    explicit RecordingPoll(unsigned int id = 1, IVoteConstants::VoteMode mode = IVoteConstants::MultipleChoice)
        : IVoteSessionMutators(id, mode, nullptr)
    {
    }

    void addVote(IVoteElement* vote) override
    {
        // Takes ownership: the vote is deleted at the end of this call, also if appending throws,
        // so the caller must not use it afterwards.
        std::unique_ptr<IVoteElement> owned(vote);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_votes.append({QString::fromStdString(vote->getClickerID()), QString::fromStdString(vote->getVoteAnswer()),
                        vote->getPacketNumber(), int(vote->getVoteMode())});
    }
    // usage falls again on release while registrations only grows. After two registrations and one
    // release they read 1 and 2, so a test can tell "never used" from "used and let go".
    void registerUsage() override { ++usage; ++registrations; }
    void unregisterUsage() override { --usage; }
    // This poll keeps no tally, so code under test that needs the totals cannot run with it.
    TotalAnswers* ptrTotalAnswers() override { return nullptr; }

    // Returns a copy made under the lock, so a test can go through it while votes still arrive.
    QList<Vote> votes() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_votes;
    }
    // One "clicker=answer" text per vote, in order of arrival. Repeats are kept: two equal votes
    // of s1 for A give "s1=A" twice.
    QStringList answers() const
    {
        QStringList out;
        for (const Vote& v : votes())
            out << v.clickerId + '=' + v.answer;
        return out;
    }

    std::atomic<int> usage{0};
    std::atomic<int> registrations{0};

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    QList<Vote> m_votes;
};

// A scripted facade: each operation answers from its function (or an empty
// text) and is recorded with its arguments. Safe from the collector thread.
class ScriptedWebClickerApi : public IWebClickerAPI
{
public:
    struct Call
    {
        QString operation;
        QStringList arguments;
    };

    std::function<std::string()> courseList = [] { return std::string(); };
    std::function<std::string(const WebServerCourse&)> sessionStart = [](const WebServerCourse&) { return std::string(); };
    std::function<std::string(const std::string&)> votes = [](const std::string&) { return std::string(); };
    std::function<std::string(const std::string&)> univs = [](const std::string&) { return std::string(); };
    std::function<std::string()> registration = [] { return std::string(); };
    // The function decides both the text and the success flag; the default reports success. A test
    // scripts a refusal by setting ok to false.
    std::function<std::string(bool&)> deletion = [](bool& ok) { ok = true; return std::string(); };
    std::function<std::string(bool&)> renaming = [](bool& ok) { ok = true; return std::string(); };
    std::function<std::string(const QString&)> clicker = [](const QString&) { return std::string(); };
    // One flag answers both pings, but they are recorded under their own names.
    bool ping = true;

    bool pingWS() override { record("pingWS", {}); return ping; }
    bool pingDB() override { record("pingDB", {}); return ping; }
    std::string getRegisteredForWebClickerId(const QString& id) override
    {
        // Records first and runs the script after the lock is released, as the other operations
        // do. A script may therefore call calls() or count() without a deadlock, and finds its own
        // call already listed.
        record("getRegisteredForWebClickerId", {id});
        return clicker(id);
    }
    std::string GetUnivMAC(const std::string& zip) override
    {
        record("GetUnivMAC", {QString::fromStdString(zip)});
        return univs(zip);
    }
    std::string fetchCourseList() override { record("fetchCourseList", {}); return courseList(); }
    std::string startSession(WebServerCourse course) override
    {
        // The arguments are listed in the order name, start, end, university, zip; tests compare
        // by position.
        record("startSession", {course.courseName, course.startTime, course.endTime, course.univName, course.zip});
        return sessionStart(course);
    }
    std::string closeSession(WebServerCourse course) override
    {
        record("closeSession", {course.courseName});
        return std::string();
    }
    std::string startPolling(IVoteSessionMutators* poll, const int& baseId, SessionsParameters* p) override
    {
        // Records the question number the poll has for this base, not the poll's own id. Missing
        // parameters are accepted and leave the session id empty.
        record("startPolling", {QString::number(poll->getBaseQuestionNumber(baseId)), p ? p->webSessionId : QString()});
        return std::string();
    }
    std::string stopPolling(SessionsParameters* p) override
    {
        // Unlike startPolling(), this reads the parameters directly, so they must not be null. The
        // vote mode is recorded as its number.
        record("stopPolling", {p->webSessionId, QString::number(p->questionNumber), QString::number(int(p->voteMode))});
        return std::string();
    }
    std::string FetchVotes(const std::string& sessionId) override
    {
        record("FetchVotes", {QString::fromStdString(sessionId)});
        return votes(sessionId);
    }
    std::string registerInstructorMAC(RegisterInstrParameters* r) override
    {
        // Ten values in a fixed order, with enabled and remote last.
        record("registerInstructorMAC", {r->firstName, r->middleName, r->lastName, r->courseName, r->startTime,
                                         r->endTime, r->univName, r->zip, r->enabled, r->remote});
        return registration();
    }
    std::string deleteCourse(std::string& name, bool& success) override
    {
        record("deleteCourse", {QString::fromStdString(name)});
        return deletion(success);
    }
    std::string renameCourse(std::string& oldName, std::string& newName, bool& success) override
    {
        record("renameCourse", {QString::fromStdString(oldName), QString::fromStdString(newName)});
        return renaming(success);
    }
    std::string sendCorrectAnswer(const std::string& answer, const std::string& sessionId, const int& q) override
    {
        record("sendCorrectAnswer", {QString::fromStdString(answer), QString::fromStdString(sessionId), QString::number(q)});
        return std::string();
    }

    // Works on a copy taken under the lock, so later calls do not change a list the test already
    // holds.
    QList<Call> calls() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_calls;
    }
    // Goes through calls() and so holds no lock while filtering; an operation that was never
    // called gives an empty list.
    QList<Call> calls(const QString& operation) const
    {
        QList<Call> out;
        for (const Call& c : calls())
            if (c.operation == operation)
                out << c;
        return out;
    }
    int count(const QString& operation) const { return calls(operation).size(); }
    // Forgets the recorded calls only; the scripted answers stay, so a test can drop the setup's
    // calls and count from zero.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.clear();
    }

private:
    // The single place that appends to the list, which keeps the order of calls from several
    // threads consistent.
    void record(const QString& operation, const QStringList& arguments)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.append({operation, arguments});
    }

    mutable std::mutex m_mutex;
    QList<Call> m_calls;
};

// A scripted SOAP adapter for the facade and the watchdog: pings answer from a
// flag, every other operation from throwNext (throws) or an empty text.
class ScriptedProtocol : public IProtocolWebClicker
{
public:
    // Atomic because a test flips it while a watchdog may be pinging from another thread.
    std::atomic<bool> pingOk{true};
    // Counts pingWS() only; pingDB() gives the same answer without being counted.
    std::atomic<int> pings{0};
    // Stays in force until it is reset: each operation other than the pings throws while it is
    // true.
    std::atomic<bool> throwing{false};
    // Written under the mutex but read directly by tests, so read it only when no call can be
    // running.
    QStringList accounts; // "email|password" of every call that carried the account

    bool pingWS() override { ++pings; return pingOk; }
    bool pingDB() override { return pingOk; }
    std::string getRegisteredForWebClickerId(const std::string&) override { maybeThrow(); return {}; }
    std::string GetUnivMAC(const std::string&) override { maybeThrow(); return {}; }
    // The account is noted before a possible throw, here and in the other operations that carry
    // it, so failed calls appear in accounts too. This operation returns an empty root element,
    // where the others return an empty text.
    std::string fetchCourseList(std::string& e, std::string& p) override { account(e, p); maybeThrow(); return "<R/>"; }
    std::string startSession(const WebServerCourse&, std::string& e, std::string& p) override { account(e, p); maybeThrow(); return {}; }
    std::string closeSession(const WebServerCourse&, std::string& e, std::string& p) override { account(e, p); maybeThrow(); return {}; }
    std::string startPolling(IVoteSessionMutators*, const int&, SessionsParameters*) override { maybeThrow(); return {}; }
    std::string stopPolling(SessionsParameters*) override { maybeThrow(); return {}; }
    std::string fetchVotes(const std::string&, std::string& e, std::string& p) override { account(e, p); maybeThrow(); return {}; }
    std::string registerInstructorMAC(RegisterInstrParameters*, std::string& e, std::string& p) override { account(e, p); maybeThrow(); return {}; }
    // The flag is set before a possible throw, so a caller that catches the exception still finds
    // ok true and cannot use it to detect the failure.
    std::string deleteCourse(std::string&, std::string& e, std::string& p, bool& ok) override { account(e, p); ok = true; maybeThrow(); return {}; }
    std::string renameCourse(std::string&, std::string&, std::string& e, std::string& p, bool& ok) override { account(e, p); ok = true; maybeThrow(); return {}; }
    std::string sendCorrectAnswer(const std::string&, const std::string&, const int&) override { maybeThrow(); return {}; }

private:
    void maybeThrow()
    {
        if (throwing)
            throw WebClickerException("boom");
    }
    // Joins both parts with a bar: e "a" and p "b" are kept as "a|b". Repeated calls add repeated
    // entries, so the list also shows how many calls carried an account.
    void account(const std::string& e, const std::string& p)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        accounts << QString::fromStdString(e + "|" + p);
    }
    std::mutex m_mutex;
};
