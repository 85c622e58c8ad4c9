/*
 * Keeps the parts of a poll that do not depend on how votes are counted: times and duration,
 * question title, base session IDs and the vote snapshots handed to readers. The start and stop
 * times are stamped by setVoteStatus in the base class under m_infoMutex, and are converted here
 * from boost to Qt types. The vote containers have their own lock, m_voteLock, so reading a title
 * or time never waits for a vote being counted. The snapshot functions copy pointers, not votes.
 */
#include "session/ivotesession.h"

#include "session/annotatedlocks.h"
#include "session/ivoteelement.h"

#include <QLocale>

#include <boost/date_time/posix_time/posix_time.hpp>

const QString IVoteSession::NoAnswer = QStringLiteral("");

IVoteSession::IVoteSession(unsigned int id, IVoteConstants::VoteMode voteMode, bool anonymous,
                           IVoteEvents *events, TallyvoxSettings *settings, IVoteSessionStack *stack)
    : IVoteSessionMutators(id, voteMode, events)
    , m_stack(stack)
    , m_settings(settings)
    , m_anonymous(anonymous)
{
}

IVoteSession::~IVoteSession()
{
    // m_remoteVotes holds borrowed pointers to votes that m_allVotes owns, so it is emptied before
    // they are deleted. qDeleteAll leaves the dangling pointers in the vector, hence the clear
    // after it.
    VoteLocker locker(&m_voteLock);
    m_remoteVotes.clear();
    qDeleteAll(m_allVotes);
    m_allVotes.clear();
}

boost::posix_time::ptime IVoteSession::getStartTime() const
{
    AnnotatedMutexLocker locker(&m_infoMutex);
    return m_startTime;
}

boost::posix_time::ptime IVoteSession::getStopTime() const
{
    AnnotatedMutexLocker locker(&m_infoMutex);
    return m_stopTime;
}

QString IVoteSession::getStartTimeString() const
{
    const QTime time = getStartQTime();
    return time.isValid() ? QLocale::c().toString(time, QStringLiteral("hh:mm:ss")) : QString(QStringLiteral(""));
}

QString IVoteSession::getStopTimeString() const
{
    const QTime time = getStopQTime();
    return time.isValid() ? QLocale::c().toString(time, QStringLiteral("hh:mm:ss")) : QString(QStringLiteral(""));
}

QDateTime IVoteSession::getStartQDateTime() const { return timeToQDateTime(getStartTime()); }
QDateTime IVoteSession::getStopQDateTime() const { return timeToQDateTime(getStopTime()); }
QTime IVoteSession::getStartQTime() const { return timeToQTime(getStartTime()); }
QTime IVoteSession::getStopQTime() const { return timeToQTime(getStopTime()); }

QDateTime IVoteSession::timeToQDateTime(const boost::posix_time::ptime &time)
{
    if (time.is_special())
        return QDateTime();
    const boost::gregorian::date day = time.date();
    const boost::posix_time::time_duration of = time.time_of_day();
    return QDateTime(QDate(int(day.year()), int(day.month()), int(day.day())),
                     QTime(int(of.hours()), int(of.minutes()), int(of.seconds()), 0), Qt::LocalTime);
}

QTime IVoteSession::timeToQTime(const boost::posix_time::ptime &time)
{
    // An unstamped time is not-a-date-time and has no hours to convert. The invalid QTime lets the
    // string getters tell it from midnight and return an empty string.
    if (time.is_special())
        return QTime();
    const boost::posix_time::time_duration of = time.time_of_day();
    return QTime(int(of.hours()), int(of.minutes()), int(of.seconds()), 0);
}

unsigned int IVoteSession::voteSessionDuration() const
{
    QDateTime from;
    QDateTime to;
    switch (getVoteStatus()) {
    case Started:
        from = getStartQDateTime();
        to = timeToQDateTime(now());
        break;
    case Stopping:
    case Stopped:
        from = getStartQDateTime();
        to = getStopQDateTime();
        break;
    default:
        return 0;
    }
    // setVoteStatus publishes the status before it stamps the time, so another thread can see
    // Started or Stopping while the matching time is still unset.
    if (!from.isValid() || !to.isValid())
        return 0;
    const qint64 msecs = from.msecsTo(to);
    // A clock set back during the poll must not wrap round to a huge duration.
    return msecs > 0 ? static_cast<unsigned int>(msecs / 1000) : 0;
}

QString IVoteSession::voteSessionDurationString() const
{
    // 125 seconds become the time 00:02:05, shown as "02:05".
    return QLocale::c().toString(QTime(0, 0, 0).addSecs(int(voteSessionDuration())), QStringLiteral("mm:ss"));
}

bool IVoteSession::isRegisteredRemote(const QString &) const
{
    return false;
}

void IVoteSession::setQuestionTitle(const QString &title)
{
    AnnotatedMutexLocker locker(&m_infoMutex);
    m_questionTitle = title;
}

QString IVoteSession::getQuestionTitle() const
{
    AnnotatedMutexLocker locker(&m_infoMutex);
    return m_questionTitle;
}

void IVoteSession::setQBaseSessionID(const QString &sessionID, const int &baseId)
{
    AnnotatedMutexLocker locker(&m_infoMutex);
    m_baseSessionIDs.insert(baseId, sessionID);
}

// Reads the same map as getBaseSessionID, but without the conversion to std::string, which would
// turn a null QString into a plain empty string.
QString IVoteSession::getQBaseSessionID(const int &baseId) const
{
    AnnotatedMutexLocker locker(&m_infoMutex);
    return m_baseSessionIDs.value(baseId);
}

QList<IVoteElement *> IVoteSession::getAllVotes() const
{
    VoteLocker locker(&m_voteLock);
    return QList<IVoteElement *>(m_allVotes.cbegin(), m_allVotes.cend());
}

// The pointer to member picks lastAccepted or lastRejected, so both getters share one loop. A
// remote whose chosen pointer is null is left out, and the QMap sorts the rest by remote ID.
QMap<QString, IVoteElement *> IVoteSession::lastVotes(IVoteElement *RemoteVotes::*which) const
{
    QMap<QString, IVoteElement *> votes;
    VoteLocker locker(&m_voteLock);
    for (auto it = m_remoteVotes.cbegin(); it != m_remoteVotes.cend(); ++it) {
        if ((*it).*which)
            votes.insert(it.key(), (*it).*which);
    }
    return votes;
}

QMap<QString, IVoteElement *> IVoteSession::getLastAcceptedVotes() const
{
    return lastVotes(&RemoteVotes::lastAccepted);
}

// A later rejection does not erase this summary. After two accepted votes and one rejected, a
// remote is listed here with count 2, is missing from getLastAcceptedVotes and appears in
// getLastRejectedVotes.
QHash<QString, AcceptedVotes> IVoteSession::getAcceptedVotes() const
{
    QHash<QString, AcceptedVotes> votes;
    VoteLocker locker(&m_voteLock);
    for (auto it = m_remoteVotes.cbegin(); it != m_remoteVotes.cend(); ++it) {
        if (it->accepted.count > 0)
            votes.insert(it.key(), it->accepted);
    }
    return votes;
}

QMap<QString, IVoteElement *> IVoteSession::getLastRejectedVotes() const
{
    return lastVotes(&RemoteVotes::lastRejected);
}
