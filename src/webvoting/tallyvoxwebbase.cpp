/*
 * Runs polls against the web voting service and turns its XML replies into votes, courses and
 * registration answers. openSession looks the course up, keeps it in m_course and takes the
 * session ID from the reply. startVotes needs that ID: it registers a WebVotes entry under the
 * poll's question number and starts a detached collector thread, which stores fetched votes until
 * a stop, a close or the poll's status ends it. Separate mutexes serialise the collectors, guard
 * the entries and guard the collector count the destructor waits on. Entries a collector may still
 * hold are retired, not deleted.
 */
#include "webvoting/tallyvoxwebbase.h"

#include "foundation/iuserprompt.h"
#include "foundation/xmlguard.h"
#include "session/sessionsparameters.h"
#include "base/basemanagementeventsqt.h"
#include "base/sleeperboost.h"
#include "foundation/tallyvoxvariables.h"
#include "session/ivotesessionmutators.h"
#include "webvoting/iwebclickerapi.h"
#include "webvoting/mobivoxmanager.h"
#include "webvoting/registerinstrparameters.h"
#include "webvoting/webbasemanagement.h"
#include "webvoting/webvotes.h"

#include <QTimer>
#include <QXmlStreamReader>

#include <thread>

namespace {

const char* const kNetworkError = "Network error";

// Walks the start elements of a reply document (taken up to its first NUL) with
// namespace processing off, stopping at the end, at the first XML error, or when
// visit returns false. A text that is not XML yields no element; elements after
// a token XmlGuard refuses are not visited.
template <typename Visit>
void forEachStartElement(const std::string& reply, Visit visit)
{
    QXmlStreamReader xml(QString::fromUtf8(reply.c_str()));
    // Without namespace processing a prefix that is never declared is no error, and
    // qualifiedName() below gives the name as written, prefix included.
    xml.setNamespaceProcessing(false);
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        // A DTD, an entity or deep nesting is no reply of the service.
        if (xml.hasError() || !XmlGuard::acceptsToken(xml, &depth))
            return;
        if (xml.isStartElement() && !visit(xml.qualifiedName(), xml.attributes()))
            return;
    }
}

// An attribute that is missing reads as an empty string, so callers cannot tell it from one that
// is present but empty.
QString attribute(const QXmlStreamAttributes& attributes, const char* name)
{
    return attributes.value(QLatin1String(name)).toString();
}

WebServerCourse courseFrom(const QXmlStreamAttributes& a)
{
    return WebServerCourse(attribute(a, "CourseName"), attribute(a, "StartTime"), attribute(a, "EndTime"),
                           attribute(a, "UnivName"), attribute(a, "Zip"));
}

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

// m_sleeper reads m_ownSleeper, so m_ownSleeper must stay declared before it in the class; members
// are initialised in declaration order. A sleeper passed in is not owned and must outlive the
// collectors, as must the API object they fetch through.
TallyvoxWebBase::TallyvoxWebBase(BaseManagementEventsQt* events, IWebClickerAPI* api, MobivoxManager* manager,
                                 TallyvoxVariables* variables, QObject* splash, QObject* parent,
                                 ISleeper* sleeper)
    : TallyvoxInterface(BaseKindWeb, parent)
    , m_events(events)
    , m_api(api)
    , m_manager(manager)
    , m_variables(variables)
    , m_splash(splash)
    , m_management(new WebBaseManagement(events))
    , m_ownSleeper(sleeper ? nullptr : new SleeperBoost)
    , m_sleeper(sleeper ? sleeper : m_ownSleeper.get())
{
}

TallyvoxWebBase::~TallyvoxWebBase()
{
    // The order matters: the flag makes running and queued collectors leave their loop, the wait
    // lets them finish using this object, and only then may the entries they point to be deleted.
    m_shuttingDown = true;
    {
        std::unique_lock<std::mutex> lock(m_threadsMutex);
        // The threads are detached and cannot be joined, so the count stands in for a join. The
        // predicate also covers the case of no collector at all.
        m_threadsDone.wait(lock, [this] { return m_runningCollectors == 0; });
    }
    clearPollVotes();
}

QObject* TallyvoxWebBase::getBaseManagementEvents()
{
    return m_events;
}

int TallyvoxWebBase::runningCollectors() const
{
    std::lock_guard<std::mutex> lock(m_threadsMutex);
    return m_runningCollectors;
}

// ---- Session and polls -------------------------------------------------

void TallyvoxWebBase::takeSessionIdFrom(const std::string& reply)
{
    forEachStartElement(reply, [this](const QStringRef& name, const QXmlStreamAttributes& a) {
        // A reply without a Session element leaves m_sessionId as it was; with several, the last
        // one counts.
        if (name == QLatin1String("Session"))
            m_sessionId = attribute(a, "ID");
        return true;
    });
}

// Deletes entries without looking for collectors, so it may be called only once none is running.
void TallyvoxWebBase::clearPollVotes()
{
    std::lock_guard<std::mutex> lock(m_pollVotesMutex);
    qDeleteAll(m_pollVotes);
    m_pollVotes.clear();
    qDeleteAll(m_retiredPollVotes);
    m_retiredPollVotes.clear();
}

// The two mutexes are taken one after the other, never nested. A count of zero stays zero until
// the end of this method, because startVotes, the one place that raises it, runs on the same
// thread. If a collector ends just after the count was read, its entries merely wait for the next
// call.
void TallyvoxWebBase::retirePollVotes()
{
    bool collecting = false;
    {
        std::lock_guard<std::mutex> lock(m_threadsMutex);
        collecting = m_runningCollectors != 0;
    }
    std::lock_guard<std::mutex> lock(m_pollVotesMutex);
    for (WebVotes* votes : qAsConst(m_pollVotes))
        m_retiredPollVotes.append(votes);
    m_pollVotes.clear();
    // A collector still running may hold the entries; the next call after it
    // has ended deletes them.
    if (!collecting) {
        qDeleteAll(m_retiredPollVotes);
        m_retiredPollVotes.clear();
    }
}

std::string TallyvoxWebBase::openSession(const QString& courseName)
{
    // A collector of the previous class session stops after its fetch in
    // progress; nothing here waits for it, so a slow service never holds the
    // GUI thread longer than the calls below.
    if (m_currentCollector)
        m_currentCollector->abort = true;
    if (m_manager && m_manager->getMobivoxEnabled()) {
        QStringList names;
        // Called for its side effect: it sets m_course to the course of that name, or to an empty
        // one when the service does not list it. The returned list is dropped, and names stays
        // empty because no instructor is asked for.
        askCourseList(courseName, names, false);
        if (!m_course.courseName.isEmpty())
            takeSessionIdFrom(m_api->startSession(m_course));
    }
    // Question numbers are the keys of the map, so entries of the previous class session must
    // leave it before new polls are added.
    retirePollVotes();
    m_questionNumber = -1;
    return utf8(m_sessionId);
}

void TallyvoxWebBase::closeSession()
{
    if (m_currentCollector)
        m_currentCollector->abort = true;
    // m_course still describes the course the session was opened for, and the service is told only
    // when a session ID is held. The poll votes stay, since a collector may still be storing into
    // them; the next openSession or checkMobivoxSession retires them.
    if (!m_sessionId.isEmpty())
        m_api->closeSession(m_course);
    m_questionNumber = -1;
    m_sessionId.clear();
}

// Needs an open session and a poll. The entry and the Started status must both be in place before
// the thread starts: the collector copies the map once at its beginning, and a stopped status left
// from earlier would start its countdown at once.
bool TallyvoxWebBase::startVotes(IVoteSessionMutators* poll, const int& baseId, SessionsParameters* parameters)
{
    if (m_sessionId.isEmpty() || !poll)
        return false;
    SessionsParameters local;
    // The caller may pass no record; a local one then carries the session ID to the service. A
    // record that is passed in keeps the ID afterwards.
    SessionsParameters* record = parameters ? parameters : &local;
    record->webSessionId = m_sessionId;
    m_questionNumber = poll->getBaseQuestionNumber(baseId);
    {
        std::lock_guard<std::mutex> lock(m_pollVotesMutex);
        // A replaced entry may still be in an earlier collector's hands; it is
        // deleted with the session's other entries.
        if (WebVotes* replaced = m_pollVotes.value(m_questionNumber, nullptr))
            m_retiredPollVotes.append(replaced);
        m_pollVotes.insert(m_questionNumber, new WebVotes(poll));
    }
    m_api->startPolling(poll, baseId, record);
    poll->setVoteStatus(IVoteSessionMutators::Started);

    // An earlier collector that never saw its poll stop must not block this one.
    if (m_currentCollector)
        m_currentCollector->ending = true;
    // Every collector gets flags of its own, so ending an old one does not touch the new one. The
    // shared pointer keeps them alive for the thread after m_currentCollector has moved on.
    auto control = std::make_shared<CollectorControl>();
    m_currentCollector = control;
    {
        std::lock_guard<std::mutex> lock(m_threadsMutex);
        // Counted before the thread exists; were the thread to count itself, the destructor or
        // retirePollVotes could see zero while it was still starting up.
        ++m_runningCollectors;
    }
    // The session ID goes in as a copy, because closeSession clears m_sessionId while the thread
    // may still be fetching. If an earlier collector is still making its last fetches, the new
    // thread waits on m_mutex first.
    std::thread(&TallyvoxWebBase::collectVotes, this, utf8(m_sessionId), poll, control).detach();
    return true;
}

bool TallyvoxWebBase::stopVotes()
{
    // Set before the checks below, so the collector ends even when there is no session or question
    // left to stop.
    if (m_currentCollector)
        m_currentCollector->ending = true;
    if (m_sessionId.isEmpty() || m_questionNumber <= 0) {
        m_questionNumber = -1;
        return false;
    }
    SessionsParameters record;
    record.voteMode = IVoteConstants::MultipleChoice;
    record.anonymous = false;
    record.questionNumber = m_questionNumber;
    record.webSessionId = m_sessionId;
    m_api->stopPolling(&record);
    // Back to -1, so a second call returns false and sends nothing.
    m_questionNumber = -1;
    return true;
}

void TallyvoxWebBase::collectVotes(std::string sessionId, IVoteSessionMutators* poll,
                                   std::shared_ptr<CollectorControl> control)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A snapshot of the entries present now. Entries added later are left to the collector of
        // their own poll, whose usage is registered there.
        std::set<WebVotes*> registered;
        std::set<IVoteSessionMutators*> polls;
        {
            std::lock_guard<std::mutex> votesLock(m_pollVotesMutex);
            for (WebVotes* votes : qAsConst(m_pollVotes)) {
                registered.insert(votes);
                // Several questions can share one poll object; the set makes registerUsage run
                // once for it, matching the single unregisterUsage at the end.
                if (polls.insert(votes->poll()).second)
                    votes->poll()->registerUsage();
            }
        }

        // Votes may still arrive after the stop, so three more fetches follow the pass that
        // notices it. If pass 10 sees the poll stopped, passes 11, 12 and 13 bring remaining to 2,
        // 1 and 0, and the loop ends after pass 13.
        int remaining = 3;
        bool ending = false;
        // Shutdown and abort are looked at only here, so the pass in progress, with its fetch and
        // its sleep, is completed first. A collector aborted while waiting for m_mutex fetches
        // nothing.
        while (!m_shuttingDown && !control->abort) {
            analyseVotesResponse(m_api->FetchVotes(sessionId), registered);
            m_sleeper->longSleep();
            const IVoteSessionMutators::VoteStatus status = poll->getVoteStatus();
            // Tested before ending is updated, so the pass that notices the stop does not count as
            // one of the three.
            if (ending)
                --remaining;
            if (status == IVoteSessionMutators::Stopping || status == IVoteSessionMutators::Stopped
                || control->ending)
                ending = true;
            if (remaining <= 0)
                break;
        }

        for (IVoteSessionMutators* p : polls)
            p->unregisterUsage();
    }
    // m_mutex is already released here, so the destructor cannot destroy it while it is held.
    // Notifying under the lock likewise keeps the destructor from going on, and destroying the
    // condition variable, before notify_all has returned.
    std::lock_guard<std::mutex> lock(m_threadsMutex);
    --m_runningCollectors;
    m_threadsDone.notify_all();
}

void TallyvoxWebBase::analyseVotesResponse(const std::string& reply, const std::set<WebVotes*>& allowed)
{
    if (reply.empty())
        return;
    forEachStartElement(reply, [&](const QStringRef& name, const QXmlStreamAttributes& a) {
        if (name != QLatin1String("Poll"))
            return true;
        const int question = attribute(a, "IdX").toInt(); // not a number reads as 0
        WebVotes* votes = nullptr;
        {
            // Held for the lookup only. The pointer stays valid afterwards because entries are not
            // deleted while a collector is counted as running.
            std::lock_guard<std::mutex> lock(m_pollVotesMutex);
            votes = m_pollVotes.value(question, nullptr);
        }
        // Only polls this collector holds in use; a newer poll's own collector
        // fetches its votes again.
        if (votes && allowed.count(votes))
            votes->insertVote(attribute(a, "Vote"), attribute(a, "StudentID"));
        return true;
    });
}

void TallyvoxWebBase::soundFrequencies(unsigned seconds, unsigned char, unsigned char)
{
    // In milliseconds, with one second added to any duration but zero: 5 seconds give 6000, 0
    // gives 0. Even with 0 the signal comes from the event loop, not from inside this call.
    const int delay = seconds == 0 ? 0 : int(seconds) * 1000 + 1000;
    QTimer::singleShot(delay, this, &TallyvoxWebBase::fireBaseFrequencyFreeSignal);
}

void TallyvoxWebBase::fireBaseFrequencyFreeSignal()
{
    m_management->frequenceFree();
}

bool TallyvoxWebBase::checkNetworkConnectionWithMobivoxServer(const QString&, bool force)
{
    // With web voting switched off and no force, nothing is sent and the connection counts as
    // good. force pings the service regardless.
    if (force || (m_manager && m_manager->getMobivoxEnabled()))
        return m_api->pingWS();
    return true;
}

bool TallyvoxWebBase::checkMobivoxSession(const QString& courseName)
{
    if (!m_manager || !m_manager->getMobivoxEnabled())
        return false;
    // Uses ending and not abort, so a running collector still makes its last fetches while the
    // check goes on.
    if (m_currentCollector)
        m_currentCollector->ending = true;
    QStringList names;
    askCourseList(courseName, names, false);
    if (!m_course.courseName.isEmpty())
        takeSessionIdFrom(m_api->startSession(m_course));
    // Remembered now, because the ID is cleared before returning. The close needs m_course, which
    // askCourseList has just set.
    const bool opened = !m_sessionId.isEmpty();
    retirePollVotes();
    if (opened)
        m_api->closeSession(m_course);
    m_questionNumber = -1;
    m_sessionId.clear();
    return opened;
}

// ---- Course, account and registration queries ---------------------------

void TallyvoxWebBase::showNetworkError()
{
    const QString product = m_variables ? m_variables->mobivoxName : QString();
    // Called by name because the splash is held as a plain QObject. The QPointer becomes null if
    // the splash has been destroyed in the meantime.
    if (m_splash)
        QMetaObject::invokeMethod(m_splash, "close");
    UserPrompt::warning(tr("%1: Network or server error").arg(product),
                        tr("A network or server error has occurred. The server cannot be reached.\n\n"
                           "Please check your internet connection and try again."));
}

// Common part of askCourseList and askOneCourseInfo. With courses Bio and Chem and Chem asked for,
// the first returns both and the second only Chem; either way m_course becomes Chem. Names must
// match exactly, including case.
QList<WebServerCourse> TallyvoxWebBase::readCourses(const QString& courseName, QStringList& details,
                                                    bool withInstructor, bool onlyAskedCourse)
{
    // Reset before the fetch, so after a failure or an unlisted course the name is empty;
    // openSession and checkMobivoxSession test exactly that before starting a session.
    m_course = WebServerCourse();
    QList<WebServerCourse> courses;
    const std::string reply = m_api->fetchCourseList();
    // The API reports an unreachable service as this text in place of a reply, and the user is
    // told. An empty reply just gives an empty list.
    if (reply == kNetworkError) {
        showNetworkError();
        return courses;
    }
    if (reply.empty())
        return courses;
    forEachStartElement(reply, [&](const QStringRef& name, const QXmlStreamAttributes& a) {
        if (name == QLatin1String("Cd")) {
            const WebServerCourse course = courseFrom(a);
            if (course.courseName == courseName) {
                m_course = course;
                courses.append(course);
                // Returning false ends the walk at the asked course, so an InstHdr element placed
                // after it is not read in that mode.
                return !onlyAskedCourse;
            }
            if (!onlyAskedCourse)
                courses.append(course);
        } else if (withInstructor && name == QLatin1String("InstHdr")) {
            details << attribute(a, "FirstName") << attribute(a, "MiddleName") << attribute(a, "LastName");
        }
        return true;
    });
    return courses;
}

QList<WebServerCourse> TallyvoxWebBase::askCourseList(const QString& courseName, QStringList& details,
                                                      bool withInstructor)
{
    return readCourses(courseName, details, withInstructor, false);
}

QList<WebServerCourse> TallyvoxWebBase::askOneCourseInfo(const QString& courseName, QStringList& details,
                                                         bool withInstructor)
{
    return readCourses(courseName, details, withInstructor, true);
}

// Makes a fetch of its own and leaves m_course alone, unlike readCourses. Each InstHdr adds three
// entries in the order first, middle, last; a missing name is added as an empty string, so the
// positions hold.
QStringList TallyvoxWebBase::askInstrDetails()
{
    QStringList names;
    const std::string reply = m_api->fetchCourseList();
    if (reply == kNetworkError) {
        showNetworkError();
        return names;
    }
    forEachStartElement(reply, [&](const QStringRef& name, const QXmlStreamAttributes& a) {
        if (name == QLatin1String("InstHdr"))
            names << attribute(a, "FirstName") << attribute(a, "MiddleName") << attribute(a, "LastName");
        return true;
    });
    return names;
}

QStringList TallyvoxWebBase::askUnivList(const QString& zip, MobivoxSettings*)
{
    QStringList schools;
    const std::string reply = m_api->GetUnivMAC(utf8(zip));
    // An empty reply is what brings up the warning. A reply that merely contains no U element
    // returns an empty list without a message.
    if (reply.empty()) {
        UserPrompt::warning(tr("Invalid Institution Zip/Postal Code"),
                            tr("Please check the Institution ZIP/Postal Code entered; or contact support if you "
                               "feel the information is correct but does not exist in the database."));
        return schools;
    }
    forEachStartElement(reply, [&](const QStringRef& name, const QXmlStreamAttributes& a) {
        if (name == QLatin1String("U"))
            schools << attribute(a, "UnivName");
        return true;
    });
    return schools;
}

bool TallyvoxWebBase::RegisterInstructor(const QString& courseName)
{
    RegisterInstrParameters registration;
    // Without a manager the name and school fields stay empty and the request is still sent.
    if (m_manager) {
        m_manager->getMobivoxInfoInstr(registration.firstName, registration.middleName, registration.lastName);
        m_manager->getMobivoxInfoSchool(registration.zip, registration.univName);
    }
    registration.courseName = courseName;
    registration.startTime = QStringLiteral("000000");
    registration.endTime = QStringLiteral("000000");
    registration.enabled = QStringLiteral("True");
    registration.remote = QStringLiteral("False");
    const std::string reply = m_api->registerInstructorMAC(&registration);
    bool success = false;
    // The presence of a Success element decides; its content is not read, and the walk stops at
    // the first one.
    forEachStartElement(reply, [&](const QStringRef& name, const QXmlStreamAttributes&) {
        if (name == QLatin1String("Success"))
            success = true;
        return !success;
    });
    return success;
}

bool TallyvoxWebBase::deleteWebCourse(const QString& courseName)
{
    bool success = false;
    std::string name = utf8(courseName);
    const std::string reply = m_api->deleteCourse(name, success);
    // Both signs are needed: the success flag set by the API and an empty reply. Any text in the
    // reply counts as a failure.
    return success && reply.empty();
}

bool TallyvoxWebBase::renameWebCourse(const QString& oldName, const QString& newName)
{
    bool success = false;
    std::string current = utf8(oldName);
    std::string renamed = utf8(newName);
    const std::string reply = m_api->renameCourse(current, renamed, success);
    return success && reply.empty();
}

// Fills the four output strings from the S element and leaves them untouched when there is none,
// so they are meaningful only after a true result. With several S elements the last one wins.
bool TallyvoxWebBase::getRegisteredForWebClickerId(const QString& webClickerId, QString& studentId,
                                                   QString& lastName, QString& firstName, QString& middleName,
                                                   MobivoxSettings*)
{
    const std::string reply = m_api->getRegisteredForWebClickerId(webClickerId);
    if (reply.empty())
        return false;
    bool found = false;
    forEachStartElement(reply, [&](const QStringRef& name, const QXmlStreamAttributes& a) {
        if (name == QLatin1String("S")) {
            studentId = attribute(a, "StudentId");
            lastName = attribute(a, "LastName");
            firstName = attribute(a, "FirstName");
            middleName = attribute(a, "MiddleName");
            found = true;
        }
        return true;
    });
    return found;
}

// Checks known details against the registration in place of returning them. Either the student ID
// matches, or last and first name both do: a different ID with the same two names is still a
// match, the same last name alone is not. The middle name is ignored.
bool TallyvoxWebBase::getRegisteredForWebClickerId(const QString& webClickerId, const QString& studentId,
                                                   const QString& lastName, const QString& firstName,
                                                   const QString&, MobivoxSettings*)
{
    const std::string reply = m_api->getRegisteredForWebClickerId(webClickerId);
    if (reply.empty())
        return false;
    bool matches = false;
    forEachStartElement(reply, [&](const QStringRef& name, const QXmlStreamAttributes& a) {
        if (name == QLatin1String("S")
            && (attribute(a, "StudentId") == studentId
                || (attribute(a, "LastName") == lastName && attribute(a, "FirstName") == firstName)))
            matches = true;
        return !matches;
    });
    return matches;
}

void TallyvoxWebBase::sendCorrectAnswer(const QString& answer, IVoteSessionMutators* poll)
{
    if (!poll)
        return;
    // The poll is asked for its session and question numbers under this base's own ID, the same
    // way startVotes asks with the ID it is given.
    const int id = getId();
    m_api->sendCorrectAnswer(utf8(answer), poll->getBaseSessionID(id), poll->getBaseQuestionNumber(id));
}

// ---- Operations without meaning for the web service ----------------------

void TallyvoxWebBase::reStart() {}
// From here on the methods send nothing and change nothing; callers get a fixed result. Those
// returning true report the step as done.
bool TallyvoxWebBase::startCaptureBaseCode(IVoteSessionMutators*, const int&, SessionsParameters*) { return true; }
bool TallyvoxWebBase::stopCaptureBaseCode() { return true; }
void TallyvoxWebBase::printToScreenDevice(const QString&, const int&) {}
bool TallyvoxWebBase::setInstructorId(std::string) { return true; }
bool TallyvoxWebBase::setWelcomeMessage(std::string) { return true; }
bool TallyvoxWebBase::changeFrequencies(unsigned char, unsigned char, std::string) { return true; }
bool TallyvoxWebBase::setFixedFrequencies(unsigned char, unsigned char) { return true; }
// Returns false although setFixedFrequencies returns true, so the two results must not be taken
// for one another.
bool TallyvoxWebBase::setEnableFixedFrequencies(bool) { return false; }
bool TallyvoxWebBase::stopDeviceReaderLoop() { return false; }
bool TallyvoxWebBase::startDeviceReaderLoop() { return false; }
void TallyvoxWebBase::readDeviceOnce(unsigned char*, int) {}
bool TallyvoxWebBase::setRFMicroFirmwareCRC(unsigned char, unsigned char, bool) { return false; }
bool TallyvoxWebBase::setRFMicroFirmwareDataRecord(unsigned char, unsigned char, unsigned char*, int, bool) { return false; }
bool TallyvoxWebBase::startRFMicroFirmwareDownload(bool) { return false; }
bool TallyvoxWebBase::endRFMicroFirmwareDownload(bool) { return false; }
bool TallyvoxWebBase::startUSBMicroFirmwareUpdate(unsigned char, unsigned char, unsigned char, bool) { return false; }
bool TallyvoxWebBase::setUSBMicroFirmwareUpdate(unsigned char*, int, bool) { return false; }
bool TallyvoxWebBase::endUSBMicroFirmwareUpdate(unsigned char, unsigned char, unsigned char, bool) { return false; }
void TallyvoxWebBase::sendQueryBaseFirmwareVersionRequest() {}
void TallyvoxWebBase::sendQueryBaseFixedFrequencyRequest() {}
void TallyvoxWebBase::sendQueryBaseStatusRequest() {}
void TallyvoxWebBase::sendQueryBaseBootloaderModeWithOriginalInterfaceRequest() {}
void TallyvoxWebBase::login() {}
void TallyvoxWebBase::logout() {}
unsigned TallyvoxWebBase::getBaseFirmwareVersion() { return 0; }
